#pragma once

#include <cstdint>
#include <memory>

#include "lab/qt/labfiles.h"
#include "platform/windowsystem.h"
#include "run/runloop.h"
#include "setups/qt/setuphost.h"
#include "views/mainformport.h"
#include "workspace/qt/labwindows.h"

class LabModel;

// The lab's windows with no main window at all: the run loop, the setups'
// actions, Instruments and the export dialogs, over the lab model alone. For
// a workspace that runs by itself, and for the tests that show it needs
// nothing more. The described windows are not there: their entries show
// nothing, and the source table is built from the Wave Generator's
// settings as the lab model holds them, as a hidden window would build it.
// It stands in for the main window where the run loop and the setups ask
// for one: it keeps the first cell shown, and draws nothing.
class StandaloneWindows : public LabWindows, public SetupHost, public MainFormPort {
public:
    StandaloneWindows(LabModel& model, WindowSystem& system);
    ~StandaloneWindows() override;
    StandaloneWindows(const StandaloneWindows&) = delete;
    StandaloneWindows& operator=(const StandaloneWindows&) = delete;

    // Initialises the problem, as the main window's Load does; the line
    // loaded is what the first edit is an edit of.
    void load();
    RunLoop& runLoop() { return run; }

    SetupActions& setups() override { return *setupActions; }
    InstrumentsForm& instruments() override { return instrumentsCreated(); }
    InstrumentsForm* builtInstruments() const override { return instrumentsWindow.get(); }
    ExportDialogs& exportDialogs() override { return dialogs; }
    bool mainWindowShown() const override { return false; }
    void showMainWindow() override {}
    // The cells a main window at the same first cell would show.
    CellSpan mainWindowCells() const override;
    void showWaveGenerator() override;
    void showMaterialsDesign() override {}
    void showProblemParameters() override {}
    void showInstruments() override;
    QAction* animationAction(QWidget* parent) override;
    FrameCaption frameCaption() override;

    QWidget* actionWindow() override { return nullptr; }
    std::int16_t scrollValue() const override { return scroll; }
    void setScrollValue(int value) override;
    InstrumentsForm& instrumentsCreated() override;

    void loadWaveGenerator() override;
    // A new line starts at its first cell, as the main window's bar does.
    void layOut() override { scroll = 1; }

private:
    LabModel& lab;
    RunLoop run;
    ExportDialogs dialogs;
    std::int16_t scroll = 1; // as the main window's bar starts
    std::unique_ptr<SetupActions> setupActions;
    std::unique_ptr<InstrumentsForm> instrumentsWindow;
};
