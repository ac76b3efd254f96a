// A flat-out run with the lab workspace open (Arg 1), against the bare step
// rate on the same line just before and after, as the main window's whole
// run is measured beside it; and the same run loop with no window shown at
// all (Arg 0), which is what the loop itself costs. The workspace draws from
// a timer at the display's frame rate inside the run loop's yields and
// leaves the step untouched, so the run should keep at least 0.95 of the
// bare rate on a real X display, as the main window's does.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "engine/timestep.h"
#include "lab/qt/instrumentsform.h"
#include "platform/qt/qtwindowsystem.h"
#include "run/initialize.h"
#include "run/simulation.h"
#include "source/injection.h"
#include "source/qt/wavegeneratorform.h"
#include "source/synthesis.h"
#include "views/qt/mainform.h"
#include "workspace/qt/lineviewwidget.h"
#include "workspace/qt/workspacewindow.h"

namespace {

using Clock = std::chrono::steady_clock;

void bareStep(Simulation& sim)
{
    advanceLine(sim.line, sim.ends, [&sim](Line& line) { injectSource(sim.source, line, 0); });
}

double bareStepsPerSecond(Simulation& sim, double seconds)
{
    long steps = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    while (elapsed < seconds) {
        for (int i = 0; i < 100; ++i) bareStep(sim);
        steps += 100;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return steps / elapsed;
}

void BM_WorkspaceRun(benchmark::State& state)
{
    const double seconds = 3;
    for (auto _ : state) {
        QtWindowSystem system(false);
        Simulation sim;
        MainForm form(sim, system);
        form.load();
        QTemporaryDir folder;
        QSettings settings(folder.filePath("settings.ini"), QSettings::IniFormat);
        const bool shown = state.range(0) == 1;
        WorkspaceWindow workspace(form, settings);
        if (shown) {
            workspace.open();
            if (!QTest::qWaitForWindowExposed(&workspace))
                state.SkipWithError("the workspace was never shown");
        }
        QCoreApplication::processEvents();
        // A line full of pulses, as the main window's run is measured on.
        readPulseSettings(sim.source, WaveSettings{});
        generateSourceWaveform(sim.source, WaveSettings{}, nullptr);
        for (int i = 0; i < 6000; ++i) bareStep(sim);
        // Marked built, so Start opens no Wave Generator over the view.
        form.showWaveGeneratorForm();
        form.waveGeneratorForm()->hide();

        const double bareBefore = bareStepsPerSecond(sim, 1);
        const int firstStep = sim.run.stepCount;
        const long drawingsBefore = workspace.view()->drawings();
        QTimer::singleShot(int(seconds * 1000), &workspace, [&form] { form.exitCommand->click(); });
        const auto start = Clock::now();
        form.startCommand->click();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const double runRate = (sim.run.stepCount - firstStep) / elapsed;
        const double bareAfter = bareStepsPerSecond(sim, 1);
        const double bare = (bareBefore + bareAfter) / 2;
        const double drawings = (workspace.view()->drawings() - drawingsBefore) / elapsed;
        state.counters["run_steps_per_s"] = runRate;
        state.counters["bare_steps_per_s"] = bare;
        state.counters["run_over_bare"] = runRate / bare;
        state.counters["workspace_drawings_per_s"] = drawings;
        state.SetLabel(QGuiApplication::platformName().toStdString());
        std::printf("%s on %s: %.0f steps/s; bare: %.0f before, %.0f after; %.2f of the bare rate; the "
                    "workspace drew %.0f times a second\n",
                    shown ? "workspace run" : "run loop, no window shown",
                    qPrintable(QGuiApplication::platformName()), runRate, bareBefore, bareAfter,
                    runRate / bare, drawings);
    }
}
BENCHMARK(BM_WorkspaceRun)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
