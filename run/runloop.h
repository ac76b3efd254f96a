#pragma once

#include <string>

#include "platform/windowsystem.h"
#include "run/simulation.h"
#include "views/mainformport.h"

// The run loop and the main window's run commands, for one simulation shown
// on one main window. The Qt window connects its buttons to these; tests
// drive them through a scripted window system and a headless main window.
class RunLoop {
public:
    RunLoop(Simulation& sim, MainFormPort& form, WindowSystem& system) : sim(sim), form(form), system(system) {}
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

    // initializeProblem and the two views, for this simulation and window.
    void initializeProblem();
    void drawFieldView(const std::string& dimension);
    void drawMaterialsView(const std::string& dimension);

private:
    Simulation& sim;
    MainFormPort& form;
    WindowSystem& system;
    bool loopActive = false;
    std::string labelText; // the caption the step hands to timeLabel, reused so a step allocates nothing
};
