#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "files/csvwriter.h"
#include "run/simulation.h"
#include "runner/runner.h"
#include "runner/runneroptions.h"

// The line file a simulation's line gives, as the runner's --line writes it,
// so a window's line and the runner's can be compared byte for byte.
inline std::string lineFileOf(const Simulation& sim)
{
    std::vector<double> ex, hy;
    std::vector<float> eps;
    for (int k = 0; k <= 3000; ++k) {
        const GridCell cell = sim.line.grid(0, 0, k);
        ex.push_back(cell.ex);
        hy.push_back(cell.hy);
        eps.push_back(cell.dielectricConstant);
    }
    return lineCsv(sim.run.stepCount, ex, hy, eps);
}

// The runner's line file on these arguments, written to file; its run must
// succeed.
inline std::string runnerLineFile(std::vector<std::string> arguments, const std::string& file)
{
    arguments.insert(arguments.end(), {"--line", file});
    const RunnerParse parsed = parseRunnerOptions(arguments);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    std::ostringstream out, err;
    EXPECT_EQ(runHeadless(parsed.options, out, err), 0) << err.str();
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
