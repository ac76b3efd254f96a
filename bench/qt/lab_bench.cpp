// The lab's costs on the real main window, offscreen. A paced run waits for
// its frames instead of spinning, so its CPU time should grow with its pace
// and stay near the flat-out cost of the steps it takes; the counters give
// the CPU time per step and the share of the wall clock spent on the CPU.
// Measure, from its click to the plotted spectrum, against the bare steps
// its two runs take, automatic and explicit, with the window idle and with
// a run going on.

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/timestep.h"
#include "lab/measurement.h"
#include "lab/qt/instrumentsform.h"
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

void bareStep(Simulation& sim)
{
    advanceLine(sim.line, sim.ends, [&sim](Line& line) { injectSource(sim.source, line, 0); });
}

// Measure from its click to the plotted spectrum, with the steps chosen by
// the measurement (explicit 0: Auto ticked) or an explicit 20,000 (Auto
// unticked: setting the box to the value it already holds would leave Auto
// ticked), with the window idle (running 0) or beside a flat-out run. Its
// reference is the bare steps its two runs took, on the program's
// 3000-cell line, timed after it from the same start, as often as a tenth
// of a second takes; its runs' lines are longer, so the counters also give
// it against its cell updates.
void BM_MeasureOverBareSteps(benchmark::State& state)
{
    const bool explicitSteps = state.range(0) != 0;
    const bool running = state.range(1) != 0;
    constexpr int steps = 20000;
    for (auto _ : state) {
        QtWindowSystem system(false);
        Simulation sim;
        MainForm form(sim, system);
        form.load();
        form.show();
        QCoreApplication::processEvents();
        buildSource(sim);
        for (int k = 300; k <= 319; ++k) sim.line.grid(0, 0, k).dielectricConstant = 4;
        form.showInstruments();
        InstrumentsForm& instruments = *form.instruments();
        instruments.reflectCellBox->setValue(200);
        instruments.transmitCellBox->setValue(320);
        if (explicitSteps) instruments.measureStepsBox->setValue(steps);
        instruments.measureAutoCheck->setChecked(!explicitSteps);
        Simulation bare = sim;

        const int firstStep = sim.run.stepCount;
        QEventLoop idle;
        QObject::connect(&instruments, &InstrumentsForm::measurementEnded, &form, [&] {
            if (running) form.exitCommand->click();
            idle.quit();
        });
        const double start = wallSeconds();
        instruments.measureCommand->click();
        if (running)
            form.startCommand->click();
        else
            idle.exec();
        const double seconds = wallSeconds() - start;
        const Measurement* measured = instruments.lastMeasurement();
        if (!measured || !measured->error.empty() || measured->stepsTaken <= 0) {
            state.SkipWithError("the measurement did not run");
            return;
        }

        // The same steps bare, from the line the measurement started from,
        // again and again for a tenth of a second at least: an automatic
        // spectrum's steps take a few milliseconds, too short to time once.
        const int taken = measured->stepsTaken;
        int repeats = 0;
        const double bareStart = wallSeconds();
        do {
            Simulation again = bare;
            for (int n = 0; n < 2 * taken; ++n) bareStep(again);
            benchmark::DoNotOptimize(again.line.grid(0, 0, 1000).ex);
            ++repeats;
        } while (wallSeconds() - bareStart < 0.1);
        const double bareSeconds = (wallSeconds() - bareStart) / repeats;
        const double cellUpdates = 2.0 * taken * static_cast<double>(measured->lineCells);
        const double bareCellUpdates = 2.0 * taken * bare.line.cellCount;

        state.counters["measure_over_bare"] = seconds / bareSeconds;
        state.counters["measure_over_cell_updates"] = seconds / (bareSeconds * cellUpdates / bareCellUpdates);
        state.counters["measure_s"] = seconds;
        state.counters["steps_taken"] = taken;
        state.counters["line_cells"] = static_cast<double>(measured->lineCells);
        state.counters["interactive_steps"] = sim.run.stepCount - firstStep;
        std::printf(
            "Measure, %s, of 2 x %d steps on %lld cells%s: %.3f s, %.2fx the bare steps' %.3f s, %.2fx "
            "its cell updates; %d interactive steps meanwhile\n",
            explicitSteps ? "explicit" : "automatic", taken, static_cast<long long>(measured->lineCells),
            running ? " beside a run" : "", seconds, seconds / bareSeconds, bareSeconds,
            seconds / (bareSeconds * cellUpdates / bareCellUpdates), sim.run.stepCount - firstStep);
    }
}
BENCHMARK(BM_MeasureOverBareSteps)
    ->ArgNames({"explicit", "running"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
