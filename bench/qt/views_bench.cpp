// The views on the real picture box and a whole run of the real main window,
// offscreen. A field redraw (901 bars and 901 curve segments) has a budget
// of 60 us; a whole run, with the label set at every step and a redraw and
// a yield every 10 steps, should keep at least half the bare step rate. The
// steps right after a redraw show whether the drawing left the upper halves
// of the vector registers dirty.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/calculations.h"
#include "engine/initroutines.h"
#include "engine/mainroutines.h"
#include "platform/qt/picturebox.h"
#include "platform/qt/qtwindowsystem.h"
#include "platform/qt/vectorstate.h"
#include "source/lightsourceroutines.h"
#include "views/ethergraphics.h"
#include "views/qt/mainform.h"

namespace {

using Clock = std::chrono::steady_clock;

// The physics of one step, without the label.
void bareStep()
{
    updateElectricField();
    injectSource(0);
    applyAbsorbingBoundaries();
    updateMagneticField();
}

// A line filled with pulses of the default Gaussian: while the first fronts
// spread over zeros they hold subnormal numbers, which are slow, and a view
// of a quiet line would draw black bars only.
void fillLine()
{
    initializeProblem();
    generateSourceWaveform(WaveSettings{}, nullptr);
    for (int i = 0; i < 6000; ++i) bareStep();
}

double bareStepsPerSecond(double seconds)
{
    const auto start = Clock::now();
    const auto until = start + std::chrono::duration<double>(seconds);
    long steps = 0;
    while (Clock::now() < until) {
        for (int i = 0; i < 100; ++i) bareStep();
        steps += 100;
    }
    return steps / std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_FieldViewRedraw(benchmark::State& state)
{
    fillLine();
    PictureBox box;
    box.setGeometry(0, 0, 900, 100);
    for (auto _ : state) paintFieldView(box, 1);
    benchmark::DoNotOptimize(box.pixel(450, 50));
}
BENCHMARK(BM_FieldViewRedraw)->Unit(benchmark::kMicrosecond);

void BM_DielectricViewRedraw(benchmark::State& state)
{
    fillLine();
    PictureBox box;
    box.setGeometry(0, 0, 900, 100);
    for (auto _ : state) paintMaterialsView(box, 1);
    benchmark::DoNotOptimize(box.pixel(450, 93));
}
BENCHMARK(BM_DielectricViewRedraw)->Unit(benchmark::kMicrosecond);

// Ten bare steps right after Qt has drawn the field view's image the way a
// repaint does, with (1) or without (0) clearing the upper halves of the
// vector registers between the drawing and the steps.
void BM_TenStepsAfterQtDrawing(benchmark::State& state)
{
    const bool clear = state.range(0) != 0;
    fillLine();
    PictureBox box;
    box.setGeometry(0, 0, 900, 100);
    paintFieldView(box, 1);
    QImage backingStore(1024, 341, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        {
            QPainter painter(&backingStore);
            painter.drawImage(QPoint(0, 17), box.image());
        }
        if (clear) clearUpperVectorHalves();
        const auto start = Clock::now();
        for (int i = 0; i < 10; ++i) bareStep();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_TenStepsAfterQtDrawing)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The real window and run loop for a few seconds, ended by a click on EXIT,
// beside the bare rate on the same line just before and after.
void BM_WholeRun(benchmark::State& state)
{
    const double seconds = 3;
    for (auto _ : state) {
        QtWindowSystem system(false);
        installWindowSystem(&system);
        MainForm form;
        form.load();
        form.show();
        QCoreApplication::processEvents();
        fillLine();

        const double bareBefore = bareStepsPerSecond(1);
        const int firstStep = stepCount;
        QTimer::singleShot(int(seconds * 1000), &form, [&form] { form.exitCommand->click(); });
        const auto start = Clock::now();
        form.startCommand->click();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const double runRate = (stepCount - firstStep) / elapsed;
        installWindowSystem(nullptr);
        const double bareAfter = bareStepsPerSecond(1);

        const double bare = (bareBefore + bareAfter) / 2;
        state.counters["run_steps_per_s"] = runRate;
        state.counters["bare_before_steps_per_s"] = bareBefore;
        state.counters["bare_after_steps_per_s"] = bareAfter;
        state.counters["not_physics_fraction"] = 1 - runRate / bare;
        state.counters["run_over_bare"] = runRate / bare;
        std::printf(
            "whole run: %.0f steps/s; bare: %.0f before, %.0f after; %.1f %% of the run is not physics\n",
            runRate, bareBefore, bareAfter, 100 * (1 - runRate / bare));
    }
}
BENCHMARK(BM_WholeRun)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
