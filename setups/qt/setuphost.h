#pragma once

#include <cstdint>

class InstrumentsForm;
class QWidget;

// What the setups' actions ask of the window they serve, and no more: the
// main window in the program, a stand-in where the workspace runs without
// one. The rest (the line, the source, the pace, the probes) they read from
// the lab model.
class SetupHost {
public:
    virtual ~SetupHost() = default;
    // The window whose keys run the actions, which takes dropped setups and
    // which a dialog opens over when no window is active; nullptr for none.
    virtual QWidget* actionWindow() = 0;
    // The first cell the field view shows, as a setup saves it and sets it.
    virtual std::int16_t scrollValue() const = 0;
    virtual void setScrollValue(int value) = 0;
    // Instruments as it exists now, or nullptr; instrumentsCreated builds it
    // hidden, for a setup that sets its probes without showing it.
    virtual InstrumentsForm* builtInstruments() const = 0;
    virtual InstrumentsForm& instrumentsCreated() = 0;
};
