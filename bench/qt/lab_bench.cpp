// The lab's costs on the real main window, offscreen. A paced run waits for
// its frames instead of spinning, so its CPU time should grow with its pace
// and stay near the flat-out cost of the steps it takes; the counters give
// the CPU time per step and the share of the wall clock spent on the CPU.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/timestep.h"
#include "platform/qt/qtwindowsystem.h"
#include "run/initialize.h"
#include "run/simulation.h"
#include "source/injection.h"
#include "source/synthesis.h"
#include "views/qt/mainform.h"

namespace {

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The default Gaussian's table, built as the Wave Generator builds it.
void buildSource(Simulation& sim)
{
    readPulseSettings(sim.source, WaveSettings{});
    generateSourceWaveform(sim.source, WaveSettings{}, nullptr);
}

// Arg: the pace in steps a second, 0 for flat out.
void BM_PacedRunCpu(benchmark::State& state)
{
    const double pace = double(state.range(0));
    const double seconds = 2;
    for (auto _ : state) {
        QtWindowSystem system(false);
        Simulation sim;
        MainForm form(sim, system);
        form.load();
        form.show();
        QCoreApplication::processEvents();
        buildSource(sim);
        form.runLoop().setPace(pace);

        const int firstStep = sim.run.stepCount;
        QTimer::singleShot(int(seconds * 1000), &form, [&form] { form.exitCommand->click(); });
        const double cpuStart = cpuSeconds(), wallStart = wallSeconds();
        form.startCommand->click();
        const double cpu = cpuSeconds() - cpuStart, wall = wallSeconds() - wallStart;
        const double steps = sim.run.stepCount - firstStep;

        state.counters["steps_per_s"] = steps / wall;
        state.counters["cpu_us_per_step"] = 1e6 * cpu / steps;
        state.counters["cpu_share"] = cpu / wall;
        std::printf("pace %s: %.0f steps/s, %.2f us of CPU a step, CPU busy %.1f %% of the time\n",
                    pace > 0 ? std::to_string(int(pace)).c_str() : "flat out", steps / wall,
                    1e6 * cpu / steps, 100 * cpu / wall);
    }
}
BENCHMARK(BM_PacedRunCpu)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
