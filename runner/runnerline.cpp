#include "runner/runnerline.h"

#include <algorithm>
#include <chrono>

#include "runner/runnersetup.h"
#include "setups/setupline.h"

// The options become the setup they describe, which goes on the line by the
// program's own call for an opened setup: one way from a setup to a line.
RunnerLine::RunnerLine(const RunnerOptions& options)
{
    lab.attachRunLoop(&runLoop);
    lab.setPace(0);
    runLoop.mainFormLoad();
    std::size_t cut = 0;
    if (!applySetup(sim, setupOfOptions(options), &cut).empty())
        note = "the layer trains reached their budget of " + std::to_string(mostSetupLayerVisits) +
               " cell visits in material " + std::to_string(cut + 1) + " of " +
               std::to_string(options.materials.size()) +
               " (the profile entries, --eps and --layers in order): it was cut short and the " +
               std::to_string(options.materials.size() - cut - 1) + " after it were left out";
}

void RunnerLine::run(std::int32_t steps)
{
    system.resume();
    lab.runSteps(steps);
}

double RunnerLine::HeadlessSystem::clock() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::vector<int> runnerProbeCells(const RunnerOptions& options)
{
    std::vector<int> cells = options.probes;
    for (const auto& probe : {options.reflectProbe, options.transmitProbe})
        if (probe && std::find(cells.begin(), cells.end(), *probe) == cells.end()) cells.push_back(*probe);
    return cells;
}
