#pragma once

#include <cstdint>
#include <string>

#include "platform/surface.h"
#include "views/fieldframe.h"

// The time label's caption for a step's elapsed length and seconds.
std::string timeLabelCaption(double elapsedLength, double elapsedSeconds);

// What the core needs of the main window and of the windows it opens. The Qt
// main window is one; a plain MainFormPort is a headless main window that
// shows nothing, for tests and for runs without a screen.
class MainFormPort {
public:
    virtual ~MainFormPort() = default;
    virtual void setSizeLabel(const std::string& caption) { (void)caption; }
    virtual void setTimeLabel(const std::string& caption) { (void)caption; }
    // The time label of a step. The run sets it at every step, far more often
    // than any screen shows it, so a window may compose the caption only when
    // the label is shown or read; by default it is composed and set at once.
    virtual void setElapsedTime(double elapsedLength, double elapsedSeconds)
    {
        setTimeLabel(timeLabelCaption(elapsedLength, elapsedSeconds));
    }
    // The layout after the dimension and viewWidth rules, ending with a yield.
    virtual void layOut() {}
    // The scroll bar's Value: the first cell the views show.
    virtual std::int16_t scrollValue() const { return 1; }
    // nullptr when there is nothing to draw on.
    virtual DrawingSurface* fieldMap() { return nullptr; }
    virtual DrawingSurface* materialsPlot() { return nullptr; }
    // Where a field redraw copies the cells it shows.
    FieldFrame& fieldFrame() { return frame; }
    // A field redraw has just filled fieldFrame(). By default the view is
    // drawn at once on fieldMap(); a window may draw it when it next presents
    // the view or anything reads its picture, and skip what nobody sees.
    virtual void showFieldFrame()
    {
        if (DrawingSurface* surface = fieldMap()) paintFieldFrame(*surface, frame);
    }
    // Shows the Wave Generator window without waiting; loading it first runs
    // its Load, which builds the source table.
    virtual void showWaveGenerator() {}
    // Loads the Wave Generator window when it is not loaded yet, which builds
    // the table its show would build, without showing it or moving the
    // keyboard focus; a loaded window keeps the table it last built.
    virtual void loadWaveGenerator() {}

private:
    FieldFrame frame;
};
