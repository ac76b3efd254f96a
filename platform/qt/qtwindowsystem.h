#pragma once

#include <QElapsedTimer>

#include "platform/windowsystem.h"

// The window system on Qt: a yield handles the queued events inside the
// handler that runs the loop, and ending the process leaves at once, since
// quitting the application would not end a loop nested in a handler.
class QtWindowSystem : public WindowSystem {
public:
    // With exits false, endProcess only marks the process ended and returns,
    // so a test regains control; every later yield then handles nothing.
    explicit QtWindowSystem(bool exits = true) : exits(exits) { steady.start(); }

    void yield() override;
    // Picture boxes push the picture they held back before the wait (they
    // listen for it), so a stopped run shows its last picture.
    void waitForEvents() override;
    void waitForEventsUntil(double deadline) override;
    double clock() const override;
    // Flushes the standard streams and leaves with status 0.
    void endProcess() override;
    // The primary screen: its width and the twips per pixel, 1440 over its
    // logical dots per inch.
    ScreenMetrics screen() const override;

private:
    bool exits;
    QElapsedTimer steady;
};
