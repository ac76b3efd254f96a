// The views on the real picture box and a whole run of the real main window,
// offscreen by default or on a real X display with QT_QPA_PLATFORM=xcb (the
// platform is the whole run's label). A field redraw (901 bars and 901 curve
// segments) has a budget of 40 us. In a whole run the field view and the time
// label are made only when the screen shows a frame, at most once a display
// refresh, and a 10th step copies only the shown cells and yields once a
// millisecond at most: it should keep 0.95 of the bare step rate offscreen
// and on a real X display. The steps right after a redraw show whether the drawing left the
// upper halves of the vector registers dirty.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/timestep.h"
#include "platform/qt/picturebox.h"
#include "platform/qt/qtwindowsystem.h"
#include "platform/qt/vectorstate.h"
#include "platform/windowsystem.h"
#include "run/initialize.h"
#include "run/simulation.h"
#include "source/injection.h"
#include "source/synthesis.h"
#include "views/fieldviews.h"
#include "views/mainformport.h"
#include "views/qt/mainform.h"

namespace {

using Clock = std::chrono::steady_clock;

// The physics of one step, without the label.
void bareStep(Simulation& sim)
{
    advanceLine(sim.line, sim.ends, [&sim](Line& line) { injectSource(sim.source, line, 0); });
}

// A line filled with pulses of the default Gaussian: while the first fronts
// spread over zeros they hold subnormal numbers, which are slow, and a view
// of a quiet line would draw black bars only.
void fillLine(Simulation& sim, MainFormPort& form, WindowSystem& system)
{
    initializeProblem(sim, form, system);
    // The table is built as the window builds it: the count read first.
    readPulseSettings(sim.source, WaveSettings{});
    generateSourceWaveform(sim.source, WaveSettings{}, nullptr);
    for (int i = 0; i < 6000; ++i) bareStep(sim);
}

// The same without a window: a headless main window and window system.
void fillLine(Simulation& sim)
{
    MainFormPort headless;
    WindowSystem system;
    fillLine(sim, headless, system);
}

double bareStepsPerSecond(Simulation& sim, double seconds)
{
    const auto start = Clock::now();
    const auto until = start + std::chrono::duration<double>(seconds);
    long steps = 0;
    while (Clock::now() < until) {
        for (int i = 0; i < 100; ++i) bareStep(sim);
        steps += 100;
    }
    return steps / std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_FieldViewRedraw(benchmark::State& state)
{
    Simulation sim;
    fillLine(sim);
    PictureBox box;
    box.setGeometry(0, 0, 900, 100);
    // The pixel read writes what the box held back, as a paint would.
    for (auto _ : state) {
        paintFieldView(box, sim.line, sim.view, 1);
        benchmark::DoNotOptimize(box.pixel(450, 50));
    }
}
BENCHMARK(BM_FieldViewRedraw)->Unit(benchmark::kMicrosecond);

void BM_DielectricViewRedraw(benchmark::State& state)
{
    Simulation sim;
    fillLine(sim);
    PictureBox box;
    box.setGeometry(0, 0, 900, 100);
    for (auto _ : state) {
        paintMaterialsView(box, sim.line, sim.view, 1);
        benchmark::DoNotOptimize(box.pixel(450, 93));
    }
}
BENCHMARK(BM_DielectricViewRedraw)->Unit(benchmark::kMicrosecond);

// Ten bare steps right after Qt has drawn the field view's image the way a
// repaint does, with (1) or without (0) clearing the upper halves of the
// vector registers between the drawing and the steps.
void BM_TenStepsAfterQtDrawing(benchmark::State& state)
{
    const bool clear = state.range(0) != 0;
    Simulation sim;
    fillLine(sim);
    PictureBox box;
    box.setGeometry(0, 0, 900, 100);
    paintFieldView(box, sim.line, sim.view, 1);
    QImage backingStore(1024, 341, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        {
            QPainter painter(&backingStore);
            painter.drawImage(QPoint(0, 17), box.image());
        }
        if (clear) clearUpperVectorHalves();
        const auto start = Clock::now();
        for (int i = 0; i < 10; ++i) bareStep(sim);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_TenStepsAfterQtDrawing)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Counts the paints of a widget: on a real display each one is a push of
// its picture to the X server.
struct PaintCounter : QObject {
    long paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The Qt window system, keeping count of its yields and the time they take.
// Only one yield in 16 is timed: reading the clock twice at every yield
// would itself be a part of the run's cost beside the step.
struct TimedWindowSystem : QtWindowSystem {
    using QtWindowSystem::QtWindowSystem;
    void yield() override
    {
        if (yields++ % 16 != 0) return QtWindowSystem::yield();
        const auto start = Clock::now();
        QtWindowSystem::yield();
        spent += Clock::now() - start;
        ++timed;
    }
    Clock::duration spent{};
    long yields = 0;
    long timed = 0;
};

// The real window and run loop for a few seconds, ended by a click on EXIT,
// beside the bare rate on the same line just before and after.
void BM_WholeRun(benchmark::State& state)
{
    const double seconds = 3;
    for (auto _ : state) {
        TimedWindowSystem system(false);
        Simulation sim;
        MainForm form(sim, system);
        form.load();
        form.show();
        // On a real display the window is mapped some time later; before
        // that nothing would be painted, and the run would look cheap.
        if (!QTest::qWaitForWindowExposed(&form)) state.SkipWithError("the main window was never shown");
        QCoreApplication::processEvents();
        fillLine(sim, form, system);
        PaintCounter pushes;
        form.fieldMap()->installEventFilter(&pushes);

        const double bareBefore = bareStepsPerSecond(sim, 1);
        const int firstStep = sim.run.stepCount;
        QTimer::singleShot(int(seconds * 1000), &form, [&form] { form.exitCommand->click(); });
        system.spent = {};
        system.yields = system.timed = 0;
        const auto start = Clock::now();
        form.startCommand->click();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const double runRate = (sim.run.stepCount - firstStep) / elapsed;
        const double bareAfter = bareStepsPerSecond(sim, 1);

        const double bare = (bareBefore + bareAfter) / 2;
        state.counters["run_steps_per_s"] = runRate;
        state.counters["bare_before_steps_per_s"] = bareBefore;
        state.counters["bare_after_steps_per_s"] = bareAfter;
        state.counters["not_physics_fraction"] = 1 - runRate / bare;
        state.counters["run_over_bare"] = runRate / bare;
        state.counters["field_paints_per_s"] = pushes.paints / elapsed;
        const double yieldUs = std::chrono::duration<double, std::micro>(system.spent).count() / system.timed;
        state.counters["yield_us"] = yieldUs;
        state.SetLabel(QGuiApplication::platformName().toStdString());
        std::printf("whole run on %s: %.0f steps/s; bare: %.0f before, %.0f after; %.1f %% of the run is not "
                    "physics; the field view painted %.0f times a second; a yield took %.1f us\n",
                    qPrintable(QGuiApplication::platformName()), runRate, bareBefore, bareAfter,
                    100 * (1 - runRate / bare), pushes.paints / elapsed, yieldUs);
    }
}
BENCHMARK(BM_WholeRun)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The windows measured keep their settings to themselves, not the user's.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
