#pragma once

#include <string>

#include "platform/windowsystem.h"
#include "run/simulation.h"
#include "views/mainformport.h"

// Sees the simulation after every time step; the lab's probes record
// through one. The run loop has none unless one is set.
class StepObserver {
public:
    virtual ~StepObserver() = default;
    virtual void afterStep(const Simulation& sim) = 0;
};

// The run loop and the main window's run commands, for one simulation shown
// on one main window. The Qt window connects its buttons to these; tests
// drive them through a scripted window system and a headless main window.
class RunLoop {
public:
    RunLoop(Simulation& sim, MainFormPort& form, WindowSystem& system) : sim(sim), form(form), system(system)
    {
    }
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    Simulation& simulation() { return sim; }
    MainFormPort& mainForm() { return form; }
    WindowSystem& windowSystem() { return system; }

    // One time step in its fixed order: count and time label, electric field,
    // source, boundaries, magnetic field.
    void timeStep();
    // The time label's text for the current stepCount.
    std::string timeLabelText() const;

    // Entered from Start; returns only when the process has been ended by a
    // window system that returns from endProcess (tests).
    void runSimulation();
    // True while runSimulation is on the stack, so Start never nests a loop.
    bool runLoopActive() const { return loopActive; }

    void mainFormLoad();
    void mainFormUnload();
    void startCommandClick();
    void stopCommandClick();
    void exitCommandClick();

    // The pace: 0 runs flat out, steps back to back as the program always
    // has, drawn and yielding at a 10th step once a millisecond at most (at
    // every 10th when the window system's clock stands still); otherwise the
    // run takes about this many steps a second, from slowestPace to
    // fastestPace. A step whose successor is due half a millisecond or more
    // later is drawn, yields and waits for events until then, so at up to
    // 2,000 steps a second every step is drawn; a faster run, or one behind
    // its pace, is drawn every 10th step and waits there. A change keeps the
    // state and the step count.
    static constexpr double slowestPace = 10;
    static constexpr double fastestPace = 100000;
    void setPace(double stepsPerSecond);
    double pace() const { return stepsPerSecond; }

    // True while the loop is taking steps (not stopped, not idle).
    bool running() const { return loopActive && !sim.run.stopRequested; }
    // With the run stopped or not yet started: exactly one time step, then the
    // field view is redrawn. While running it does nothing. Neither this nor
    // runSteps shows a window: a table still to build is built hidden.
    void singleStep();
    // With the run stopped or not yet started: n steps at the pace, then the
    // run stops with the last step's field view drawn. While running it does
    // nothing. Start or Stop ends the count.
    void runSteps(std::int32_t n);
    // Steps still to take of a runSteps, 0 when none is counting.
    std::int32_t stepsToGo() const { return stepsLeft; }

    // The observer told of every step from now on; nullptr for none.
    void setStepObserver(StepObserver* observer) { stepObserver = observer; }

    // initializeProblem and the two views, for this simulation and window.
    void initializeProblem();
    void drawFieldView(const std::string& dimension);
    void drawMaterialsView(const std::string& dimension);

private:
    // Shows the Wave Generator when no table has been built since the last
    // initialisation, as Start does; false when the process ended there.
    bool sourceBuilt();
    // The same table, loaded without showing the Wave Generator: for the
    // single step and the counted run.
    bool sourceLoaded();
    // After a redraw of a paced run: waits, handling events, until the frame
    // is due.
    void waitForFrame();
    // At a pace, whether the next step is due half a millisecond or more from now.
    bool nextStepWaits() const;
    void restartPace();
    // At a 10th step, whether its redraw is drawn and yields now: flat out,
    // at most once a millisecond by the window system's clock; at a pace, always.
    bool redrawYieldsNow() const;

    Simulation& sim;
    MainFormPort& form;
    WindowSystem& system;
    bool loopActive = false;
    double stepsPerSecond = 0;
    double paceOrigin = 0;      // the clock when the paced steps began to count
    double pacedSteps = 0;      // steps taken since paceOrigin
    std::int32_t stepsLeft = 0; // of a runSteps; 0 when none is counting
    double lastYield = 0;       // the clock when the loop last came back from a yield
    StepObserver* stepObserver = nullptr;
};
