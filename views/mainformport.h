#pragma once

#include <cstdint>
#include <string>

#include "platform/surface.h"

// What the core needs of the main window and of the windows it opens. The Qt
// main window is one; a plain MainFormPort is a headless main window that
// shows nothing, for tests and for runs without a screen.
class MainFormPort {
public:
    virtual ~MainFormPort() = default;
    virtual void setSizeLabel(const std::string& caption) { (void)caption; }
    virtual void setTimeLabel(const std::string& caption) { (void)caption; }
    // The layout after the dimension and viewWidth rules, ending with a yield.
    virtual void layOut() {}
    // The scroll bar's Value: the first cell the views show.
    virtual std::int16_t scrollValue() const { return 1; }
    // nullptr when there is nothing to draw on.
    virtual DrawingSurface* fieldMap() { return nullptr; }
    virtual DrawingSurface* materialsPlot() { return nullptr; }
    // Shows the Wave Generator window without waiting; loading it first runs
    // its Load, which builds the source table.
    virtual void showWaveGenerator() {}
    // Loads the Wave Generator window when it is not loaded yet, which builds
    // the table its show would build, without showing it or moving the
    // keyboard focus; a loaded window keeps the table it last built.
    virtual void loadWaveGenerator() {}
};
