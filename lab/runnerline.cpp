#include "lab/runnerline.h"

#include <algorithm>

#include "lab/runnersetup.h"
#include "setups/setupline.h"

// The options become the setup they describe, which goes on the line by the
// program's own call for an opened setup: one way from a setup to a line.
RunnerLine::RunnerLine(const RunnerOptions& options)
{
    runLoop.mainFormLoad();
    applySetup(sim, setupOfOptions(options));
}

std::vector<int> runnerProbeCells(const RunnerOptions& options)
{
    std::vector<int> cells = options.probes;
    for (const auto& probe : {options.reflectProbe, options.transmitProbe})
        if (probe && std::find(cells.begin(), cells.end(), *probe) == cells.end()) cells.push_back(*probe);
    return cells;
}
