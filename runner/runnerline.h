#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/labmodel.h"
#include "platform/windowsystem.h"
#include "run/runloop.h"
#include "run/simulation.h"
#include "runner/runneroptions.h"
#include "views/mainformport.h"

// The line tamsevo-run steps, for the runner and for anything else that must
// take the runner's steps bit for bit (the Python module): a simulation on a
// main window that shows nothing, loaded as the program loads at start, then
// given the setup the options describe as the program opens one: the
// Materials Design's Accepts, the losses, the ends and source modes, then the
// table the Wave Generator builds from its boxes. Its lab model holds the
// run's state, as the program's does: the probes, the pace (none: flat out)
// and the steps, taken by the same run loop.
class RunnerLine {
public:
    explicit RunnerLine(const RunnerOptions& options);
    RunnerLine(const RunnerLine&) = delete;
    RunnerLine& operator=(const RunnerLine&) = delete;

    Simulation& simulation() { return sim; }
    const Simulation& simulation() const { return sim; }
    RunLoop& loop() { return runLoop; }
    LabModel& model() { return lab; }
    // A counted run of the model, steps of the run loop at its pace;
    // returns after the last. Runs follow one another from where the last
    // left the line.
    void run(std::int32_t steps);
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

    // No events come: the loop's wait once a counted run is done ends the
    // run. Its clock lets the loop skip redraws that nobody sees.
    class HeadlessSystem : public WindowSystem {
    public:
        void waitForEvents() override { endProcess(); }
        void resume() { ended = false; }
        double clock() const override;
    };

    Simulation sim;
    HeadlessForm form;
    HeadlessSystem system;
    RunLoop runLoop{sim, form, system};
    LabModel lab{sim};
    std::string note;
};

// Every probe the options name, --probe ones first, then the spectrum's
// reflect and transmit probes, each cell once.
std::vector<int> runnerProbeCells(const RunnerOptions& options);
