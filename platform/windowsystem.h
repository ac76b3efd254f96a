#pragma once

// The few services the run loop and the handlers need of the window system.
// The Qt program installs its own; tests install one that runs scripted
// clicks inside the yields and turns "end the process" into a return.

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
    // Ends the process at once. Only a test's window system returns from
    // it; afterwards processEnded() is true and the run loop returns.
    virtual void endProcess() { ended = true; }
    bool processEnded() const { return ended; }
    virtual ScreenMetrics screen() const { return {}; }

protected:
    bool ended = false;
};

// The installed window system; a headless one that does nothing until a
// window system is installed.
WindowSystem& windowSystem();
// nullptr reinstalls the headless default. The caller keeps ownership.
void installWindowSystem(WindowSystem* system);
