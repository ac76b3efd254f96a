#pragma once

#include <string>
#include <vector>

#include "runner/runneroptions.h"
#include "platform/windowsystem.h"
#include "run/runloop.h"
#include "run/simulation.h"
#include "views/mainformport.h"

// The line tamsevo-run steps, for the runner and for anything else that must
// take the runner's steps bit for bit (the Python module): a simulation on a
// main window that shows nothing, loaded as the program loads at start, then
// given the setup the options describe as the program opens one: the
// Materials Design's Accepts, the losses, the ends and source modes, then the
// table the Wave Generator builds from its boxes.
class RunnerLine {
public:
    explicit RunnerLine(const RunnerOptions& options);
    RunnerLine(const RunnerLine&) = delete;
    RunnerLine& operator=(const RunnerLine&) = delete;

    Simulation& simulation() { return sim; }
    const Simulation& simulation() const { return sim; }
    RunLoop& loop() { return runLoop; }
    // One line when the layer trains ran out of their one budget of cell
    // visits (mostSetupLayerVisits) and the materials were cut short there;
    // else empty.
    const std::string& materialsNote() const { return note; }

private:
    // The runner shows no time label, so a step composes no caption for it.
    class HeadlessForm : public MainFormPort {
    public:
        void setElapsedTime(double, double) override {}
    };

    Simulation sim;
    HeadlessForm form;
    WindowSystem system;
    RunLoop runLoop{sim, form, system};
    std::string note;
};

// Every probe the options name, --probe ones first, then the spectrum's
// reflect and transmit probes, each cell once.
std::vector<int> runnerProbeCells(const RunnerOptions& options);
