#pragma once

// The few services the run loop and the handlers need of the window system,
// handed to them by reference. The Qt program passes its own; tests pass one
// that runs scripted clicks inside the yields and turns "end the process"
// into a return. A plain WindowSystem is headless and handles nothing.

struct ScreenMetrics {
    float widthTwips = 1024 * 15;
    float twipsPerPixelX = 15;
    float twipsPerPixelY = 15;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Handles every pending event, each handler to its end, then returns.
    virtual void yield() {}
    // Waits for the next event and handles what is pending: the stopped
    // loop's yield, so that a stopped run does not spin a core.
    virtual void waitForEvents() { yield(); }
    // Waits for events until the clock reaches deadline, handling them as
    // they come; returns early after any event. A paced run waits here for
    // its next frame, so it uses no CPU while early.
    virtual void waitForEventsUntil(double deadline)
    {
        (void)deadline;
        yield();
    }
    // Seconds on a steady clock, for the run's pace; only differences count.
    virtual double clock() const { return 0; }
    // Ends the process at once. Only a test's window system returns from
    // it; afterwards processEnded() is true and the run loop returns.
    virtual void endProcess() { ended = true; }
    bool processEnded() const { return ended; }
    virtual ScreenMetrics screen() const { return {}; }

protected:
    bool ended = false;
};
