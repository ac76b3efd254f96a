// The lab's costs as ratios inside one run: four probes against the bare time
// step (target: at most 5 % more), a spectrum measurement, two runs of
// 20,000 steps and their analysis, against 40,000 bare steps, and the
// runner's trace file against the same run without it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lab/measurement.h"
#include "lab/probes.h"
#include "platform/windowsystem.h"
#include "run/runloop.h"
#include "run/simulation.h"
#include "runner/runner.h"
#include "runner/runneroptions.h"
#include "source/synthesis.h"
#include "views/mainformport.h"

namespace {

using Clock = std::chrono::steady_clock;

// A headless main window that takes each step's time as the real one does:
// it keeps the two numbers and composes the label's text only when the
// label is shown or read, never at every step.
class LabelOnlyForm : public MainFormPort {
public:
    void setElapsedTime(double elapsedLength, double elapsedSeconds) override
    {
        length = elapsedLength;
        seconds = elapsedSeconds;
    }
    double length = 0, seconds = 0;
};

struct LabProgram {
    explicit LabProgram(const Simulation& start) : sim(start) {}
    Simulation sim;
    LabelOnlyForm form;
    WindowSystem system;
    RunLoop run{sim, form, system};
};

// The program after its load and a Start with the default Wave Generator,
// with a slab of eps 4 at cells 300 to 319.
Simulation startedLine()
{
    Simulation sim;
    LabelOnlyForm form;
    WindowSystem system;
    RunLoop run(sim, form, system);
    run.mainFormLoad();
    for (int k = 300; k < 320; ++k) sim.line.grid(0, 0, k).dielectricConstant = 4;
    const WaveSettings settings;
    readPulseSettings(sim.source, settings);
    generateSourceWaveform(sim.source, settings, nullptr);
    return sim;
}

// The line 20,000 steps on, full of pulses: while the first ones spread over
// a line of zeros their fronts hold subnormal numbers, which are slow.
const Simulation& filledLine()
{
    static const Simulation filled = [] {
        LabProgram program(startedLine());
        for (int n = 0; n < 20000; ++n) program.run.timeStep();
        return program.sim;
    }();
    return filled;
}

double nanoseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::nano>(to - from).count();
}

// The step with and without four probes in short alternating blocks from the
// same line, keeping each one's fastest block: on a shared machine the ratio
// of these minimums is steadier than that of two separate runs. Both must end
// on the same fields, or the probes wrote into the line.
void BM_ProbeOverhead(benchmark::State& state)
{
    double bare = 0, probed = 0;
    bool same = true;
    std::size_t recorded = 0;
    for (auto _ : state) {
        LabProgram plain(filledLine());
        LabProgram withProbes(filledLine());
        // Bounded as a window keeps its traces over a long run.
        Probes probes(1 << 16);
        for (int cell : {150, 310, 1000, 2500}) probes.add(cell);
        withProbes.run.setStepObserver(&probes);
        constexpr int blocks = 400, steps = 25;
        bare = probed = std::numeric_limits<double>::infinity();
        for (int block = 0; block < blocks; ++block) {
            const auto t0 = Clock::now();
            for (int n = 0; n < steps; ++n) plain.run.timeStep();
            const auto t1 = Clock::now();
            for (int n = 0; n < steps; ++n) withProbes.run.timeStep();
            const auto t2 = Clock::now();
            bare = std::min(bare, nanoseconds(t0, t1) / steps);
            probed = std::min(probed, nanoseconds(t1, t2) / steps);
        }
        const Line& a = plain.sim.line;
        const Line& b = withProbes.sim.line;
        for (int k = 0; k <= a.cellCount; ++k) {
            const GridCell cellA = a.grid(0, 0, k), cellB = b.grid(0, 0, k);
            if (std::memcmp(&cellA, &cellB, sizeof(GridCell)) != 0) same = false;
        }
        recorded = probes.size();
    }
    state.counters["step_ns"] = bare;
    state.counters["probed_step_ns"] = probed;
    state.counters["probe_overhead"] = probed / bare - 1;
    state.counters["same_results"] = same ? 1 : 0;
    state.counters["steps_recorded"] = static_cast<double>(recorded);
}
BENCHMARK(BM_ProbeOverhead)->Iterations(1)->Unit(benchmark::kMillisecond);

// A whole measurement of the slab from the program's setup, against all
// the 40,000 steps of its two runs taken bare from the same start: the ratio is
// what the probes, the copies, the transforms and the theory add. Each is
// timed three times, alternately, and the fastest kept.
void BM_SpectrumVsBareSteps(benchmark::State& state)
{
    const MeasurementSetup setup = measurementSetup(startedLine(), 200, 320, 20000);
    double measured = std::numeric_limits<double>::infinity();
    double bare = std::numeric_limits<double>::infinity();
    std::size_t bins = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const auto t0 = Clock::now();
            const Measurement m = runSpectrumMeasurement(setup);
            const auto t1 = Clock::now();
            for (int run = 0; run < 2; ++run) {
                LabProgram program(startedLine());
                for (int n = 0; n < setup.steps; ++n) program.run.timeStep();
                benchmark::DoNotOptimize(program.sim.line.grid(0, 0, 320).ex);
            }
            const auto t2 = Clock::now();
            measured = std::min(measured, nanoseconds(t0, t1));
            bare = std::min(bare, nanoseconds(t1, t2));
            bins = m.rows.size();
        }
    }
    state.counters["spectrum_ms"] = measured * 1e-6;
    state.counters["bare_steps_ms"] = bare * 1e-6;
    state.counters["spectrum_vs_bare_steps"] = measured / bare;
    state.counters["bins"] = static_cast<double>(bins);
}
BENCHMARK(BM_SpectrumVsBareSteps)->Iterations(1)->Unit(benchmark::kMillisecond);

// The runner with one probe over 3,000,000 steps, with and without --trace,
// each twice, alternately, the fastest kept: the trace, written as the
// steps come, should cost at most 1.25 times the run without it.
void BM_TraceOverRun(benchmark::State& state)
{
    std::string folder = (std::filesystem::temp_directory_path() / "tamsevo-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string trace = folder + "/trace.csv";
    const std::vector<std::string> run = {"--steps", "3000000", "--probe", "1500"};
    std::vector<std::string> traced = run;
    traced.insert(traced.end(), {"--trace", trace});
    const auto timedRun = [](const std::vector<std::string>& arguments) {
        const RunnerParse parsed = parseRunnerOptions(arguments);
        std::ostringstream out, err;
        const auto start = Clock::now();
        const int status = runHeadless(parsed.options, out, err);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return status == 0 ? seconds : std::numeric_limits<double>::quiet_NaN();
    };
    double bare = std::numeric_limits<double>::infinity(), withTrace = bare;
    for (auto _ : state) {
        for (int round = 0; round < 2; ++round) {
            bare = std::min(bare, timedRun(run));
            withTrace = std::min(withTrace, timedRun(traced));
        }
    }
    state.counters["run_s"] = bare;
    state.counters["traced_run_s"] = withTrace;
    state.counters["trace_over_run"] = withTrace / bare;
    state.counters["trace_bytes"] = static_cast<double>(std::filesystem::file_size(trace));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TraceOverRun)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
