// The spectrum's costs as ratios inside one run: an explicit 40,000-step
// spectrum against the bare steps of as many cell updates (target: at most
// 0.75, its two runs on two cores), and the steps an automatic spectrum
// takes against the fewest that give a valid one (target: at most 1.5).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/timestep.h"
#include "lab/measurement.h"
#include "platform/windowsystem.h"
#include "run/initialize.h"
#include "run/simulation.h"
#include "source/injection.h"
#include "source/synthesis.h"
#include "views/mainformport.h"

namespace {

using Clock = std::chrono::steady_clock;

double nanoseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::nano>(to - from).count();
}

// The program's line of 3000 cells in vacuum with the Wave Generator's
// default pulse, probes at 200 and 320, and a change of profile.
MeasurementSetup lineSetup(const std::function<void(std::vector<float>&)>& profile, std::int32_t steps)
{
    SourceTable table;
    const WaveSettings settings;
    readPulseSettings(table, settings);
    generateSourceWaveform(table, settings, nullptr);
    MeasurementSetup setup;
    setup.dielectricConstant.assign(3001, 1.0f);
    profile(setup.dielectricConstant);
    setup.sourceSamples = table.sourceSamples;
    setup.sampleCount = table.sampleCount;
    setup.reflectProbe = 200;
    setup.transmitProbe = 320;
    setup.steps = steps;
    return setup;
}

void fill(std::vector<float>& eps, int first, int last, float value)
{
    for (int k = first; k <= last; ++k) eps[k] = value;
}

void slab(std::vector<float>& eps) { fill(eps, 300, 319, 4); }

// Bare steps of the program's line, its step without the label, open ends
// and the default pulse: nanoseconds a cell update, the fastest of three.
double bareCellUpdate()
{
    Simulation sim;
    MainFormPort form;
    WindowSystem system;
    initializeProblem(sim, form, system);
    sim.ends.absorbLeft = sim.ends.absorbRight = flagTrue;
    const WaveSettings settings;
    readPulseSettings(sim.source, settings);
    generateSourceWaveform(sim.source, settings, nullptr);
    constexpr int steps = 20000;
    double fastest = std::numeric_limits<double>::infinity();
    for (int round = 0; round < 3; ++round) {
        const auto t0 = Clock::now();
        for (int n = 0; n < steps; ++n)
            advanceLine(sim.line, sim.ends, [&sim](Line& line) { injectSource(sim.source, line, 0); });
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(sim.line.grid(0, 0, 320).ex);
        fastest =
            std::min(fastest, nanoseconds(t0, t1) / (static_cast<double>(steps) * (sim.line.cellCount + 1)));
    }
    return fastest;
}

// An explicit 40,000-step spectrum of the slab, against the bare steps of its
// cell updates (both lines, every step): what its probes, its transforms, its
// theory and the thread it starts cost, and what the second core gives back.
void BM_ExplicitSpectrumOverItsCellUpdates(benchmark::State& state)
{
    const MeasurementSetup setup = lineSetup(slab, 40000);
    const MeasurementPlan plan = planMeasurement(setup);
    double measured = std::numeric_limits<double>::infinity(), bare = 0;
    for (auto _ : state) {
        bare = bareCellUpdate();
        for (int round = 0; round < 3; ++round) {
            const auto t0 = Clock::now();
            const Measurement m = runSpectrumMeasurement(setup);
            const auto t1 = Clock::now();
            benchmark::DoNotOptimize(m.rows.data());
            measured = std::min(measured, nanoseconds(t0, t1));
        }
    }
    state.counters["spectrum_ms"] = measured * 1e-6;
    state.counters["cell_updates"] = plan.cellUpdates;
    state.counters["over_bare_cell_updates"] = measured / (plan.cellUpdates * bare);
}
BENCHMARK(BM_ExplicitSpectrumOverItsCellUpdates)->Iterations(1)->Unit(benchmark::kMillisecond);

// The fewest explicit steps from the least that give a valid spectrum,
// found upwards in steps of 2 %, then of 0.5 % from the last invalid count.
std::int32_t fewestValidSteps(MeasurementSetup setup)
{
    const std::int32_t least = planMeasurement(setup).leastSteps;
    const auto valid = [&](std::int32_t steps) {
        setup.steps = steps;
        return runSpectrumMeasurement(setup).valid();
    };
    std::int32_t below = least, above = least;
    while (!valid(above) && above < defaultStepCap)
        below = above, above = static_cast<std::int32_t>(above * 1.02) + 1;
    for (std::int32_t steps = below; steps < above; steps = static_cast<std::int32_t>(steps * 1.005) + 1)
        if (valid(steps)) return steps;
    return above;
}

// The automatic spectrum's steps and time against those of the fewest
// explicit steps that give a valid spectrum, for a slab, half-spaces and a
// Bragg mirror; the largest ratio of all is the row's.
void BM_AutomaticStepsOverTheFewestValid(benchmark::State& state)
{
    const struct {
        const char* name;
        std::function<void(std::vector<float>&)> profile;
    } structures[] = {
        {"slab", slab},
        {"half-space of eps 4", [](std::vector<float>& eps) { fill(eps, 300, 3000, 4); }},
        {"half-space of eps 15", [](std::vector<float>& eps) { fill(eps, 300, 3000, 15); }},
        {"Bragg mirror",
         [](std::vector<float>& eps) {
             for (int layer = 0; layer < 8; ++layer) fill(eps, 230 + 15 * layer, 234 + 15 * layer, 4);
         }},
    };
    double worstSteps = 0, worstTime = 0;
    for (auto _ : state) {
        for (const auto& structure : structures) {
            MeasurementSetup setup = lineSetup(structure.profile, automaticSteps);
            setup.transmitProbe = 400;
            const auto t0 = Clock::now();
            const Measurement automatic = runSpectrumMeasurement(setup);
            const auto t1 = Clock::now();
            const std::int32_t fewest = fewestValidSteps(setup);
            setup.steps = fewest;
            const auto t2 = Clock::now();
            benchmark::DoNotOptimize(runSpectrumMeasurement(setup).rows.data());
            const auto t3 = Clock::now();
            const double steps = static_cast<double>(automatic.stepsTaken) / fewest;
            const double time = nanoseconds(t0, t1) / nanoseconds(t2, t3);
            state.counters[std::string(structure.name) + " steps"] = steps;
            state.counters[std::string(structure.name) + " time"] = time;
            worstSteps = std::max(worstSteps, steps);
            worstTime = std::max(worstTime, time);
        }
    }
    state.counters["worst_steps_over_fewest"] = worstSteps;
    state.counters["worst_time_over_fewest"] = worstTime;
}
BENCHMARK(BM_AutomaticStepsOverTheFewestValid)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
