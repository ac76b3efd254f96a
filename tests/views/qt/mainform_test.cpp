#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "materials/qt/materialdesignform.h"
#include "parameters/qt/paramform.h"
#include "platform/qt/qtwindowsystem.h"
#include "platform/qt/twips.h"
#include "run/simulation.h"
#include "source/qt/wavegeneratorform.h"
#include "source/sourcetable.h"
#include "views/colourmap.h"
#include "views/qt/mainform.h"

namespace {

constexpr Colour yellow = RGB(255, 255, 0);

// The real Qt window system, except that ending the process hands control
// back to the test, the screen is 1024 pixels wide at 15 twips per pixel,
// its clock stands still, so a flat-out run yields at every 10th step as the
// described loop does instead of once a millisecond, and a script runs its
// next action inside the first yield whose condition holds. A run that outlasts its budget of yields or of
// time is ended and reported, so no test hangs.
class RunWindowSystem : public QtWindowSystem {
public:
    struct Step {
        std::function<bool()> when;
        std::function<void()> action;
    };

    // Records the steps of sim.
    explicit RunWindowSystem(const Simulation& sim) : QtWindowSystem(false), sim(sim) {}

    void yield() override
    {
        steps.push_back(sim.run.stepCount);
        play();
        QtWindowSystem::yield();
        guard();
    }
    void waitForEvents() override
    {
        ++waits;
        play();
        // A heartbeat, so that a script waiting for the stopped loop to go
        // round a few times never sleeps.
        if (!processEnded()) QTimer::singleShot(1, qApp, [] {});
        QtWindowSystem::waitForEvents();
        guard();
    }
    ScreenMetrics screen() const override { return metrics; }
    double clock() const override { return 0; }

    void script(std::vector<Step> next)
    {
        plan = std::move(next);
        position = 0;
    }
    bool scriptDone() const { return position == plan.size(); }

    // The stepCount at each yield of the run loop and the layout.
    std::vector<int> steps;
    int waits = 0;
    bool overran = false;
    ScreenMetrics metrics{1024 * 15, 15, 15};

private:
    // The action goes through the event queue, so it runs in this very yield
    // as a queued click would.
    void play()
    {
        if (position < plan.size() && plan[position].when())
            QTimer::singleShot(0, qApp, plan[position++].action);
    }
    void guard()
    {
        if (!processEnded() && steps.size() + waits > 5000) {
            overran = true;
            endProcess();
        }
    }

    const Simulation& sim;
    std::vector<Step> plan;
    std::size_t position = 0;
};

// Keeps every caption the run loop writes into the time label.
class RecordingMainForm : public MainForm {
public:
    using MainForm::MainForm;
    void setElapsedTime(double elapsedLength, double elapsedSeconds) override
    {
        if (captions.size() < 20) captions.push_back(timeLabelCaption(elapsedLength, elapsedSeconds));
        MainForm::setElapsedTime(elapsedLength, elapsedSeconds);
    }
    std::vector<std::string> captions;
};

QRect pixels(float left, float top, float width, float height)
{
    return {twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width), twipsToPixelsY(height)};
}

void closeOtherWindows(MainForm& form)
{
    if (auto* w = form.waveGeneratorForm()) w->close();
    if (auto* w = form.materialDesign()) w->close();
    if (auto* w = form.paramForm()) w->close();
}

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override { form = std::make_unique<RecordingMainForm>(sim, system); }

    void TearDown() override
    {
        closeOtherWindows(*form);
        form.reset();
    }

    void loadAndShow()
    {
        form->load();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Clicks Start, which runs the loop until the script or the watchdog
    // ends the process.
    void run(std::vector<RunWindowSystem::Step> steps)
    {
        system.script(std::move(steps));
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            watchdogFired = true;
            system.endProcess();
        });
        watchdog.start(60000);
        QTest::mouseClick(form->startCommand, Qt::LeftButton);
        EXPECT_FALSE(watchdogFired) << "the run did not end in time";
        EXPECT_FALSE(system.overran) << "the run did not end within its yields";
        EXPECT_TRUE(system.scriptDone());
    }

    // The yields of the run, without the layout's at loading.
    std::vector<int> runYields() const { return {system.steps.begin() + 1, system.steps.end()}; }

    auto atStep(int n) const
    {
        return [this, n] { return sim.run.stepCount >= n; };
    }

    Simulation sim;
    RunWindowSystem system{sim};
    std::unique_ptr<RecordingMainForm> form;
    bool watchdogFired = false;
};

using Step = RunWindowSystem::Step;

struct ControlRow {
    const char* name;
    const char* className;
    const char* caption;
    bool coloured;
    Colour back, text;
    bool designPlace;
    float left, top, width, height;
};

// clang-format off
const ControlRow controls[] = {
    {"timeLabel", "QLabel", "time", true, RGB(64, 64, 0), RGB(255, 255, 0), false, 0, 0, 0, 0},
    {"fieldMap", "PictureBox", nullptr, false, 0, 0, false, 0, 0, 0, 0},
    {"materialsPlot", "PictureBox", nullptr, false, 0, 0, false, 0, 0, 0, 0},
    {"propagationHScroll", "QScrollBar", nullptr, false, 0, 0, false, 0, 0, 0, 0},
    {"sizeLabel", "QLabel", "size", true, RGB(0, 0, 0), RGB(255, 255, 0), false, 0, 0, 0, 0},
    {"startCommand", "QPushButton", "Start", false, 0, 0, false, 0, 0, 0, 0},
    {"stopCommand", "QPushButton", "Stop", false, 0, 0, false, 0, 0, 0, 0},
    {"waveCommand", "QPushButton", "Wave Generator", false, 0, 0, true, 240, 4080, 2175, 495},
    {"exitCommand", "QPushButton", "EXIT", false, 0, 0, true, 2820, 4080, 1215, 495},
    {"Label1", "QLabel", "Label1", false, 0, 0, true, 1080, 4800, 1935, 495},
    {"parametersCmd", "QPushButton", "Problem parameters", false, 0, 0, true, 1200, 5880, 1935, 375},
};
// clang-format on

QColor qColour(Colour c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

TEST_F(MainFormTest, ControlsAsBuilt)
{
    EXPECT_EQ(form->windowTitle(), "Tamsevo");
    EXPECT_EQ(form->objectName(), "mainForm");
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(0, 0, 0));
    for (const ControlRow& row : controls) {
        SCOPED_TRACE(row.name);
        auto* control = form->findChild<QWidget*>(row.name);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->inherits(row.className));
        if (row.caption) {
            const auto* label = qobject_cast<QLabel*>(control);
            const auto* button = qobject_cast<QPushButton*>(control);
            EXPECT_EQ(label ? label->text() : button->text(), row.caption);
        }
        if (row.coloured) {
            EXPECT_EQ(control->palette().color(QPalette::Window), qColour(row.back));
            EXPECT_EQ(control->palette().color(QPalette::WindowText), qColour(row.text));
            EXPECT_TRUE(control->autoFillBackground());
        }
        if (row.designPlace) {
            EXPECT_EQ(control->geometry(), pixels(row.left, row.top, row.width, row.height));
        }
    }
    // Label1 keeps the platform's colours rather than the window's black.
    EXPECT_EQ(form->Label1->palette().color(QPalette::Window),
              QApplication::palette(form->Label1).color(QPalette::Window));
    EXPECT_EQ(form->propagationHScroll->orientation(), Qt::Horizontal);
    for (PictureBox* view : {form->fieldMap(), form->materialsPlot()}) {
        EXPECT_EQ(view->backColour(), RGB(0, 0, 0));
        EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
        EXPECT_TRUE(view->hasMouseTracking());
    }
    EXPECT_FALSE(sim.line.grid.exists()) << "only loading initialises the problem";
}

// The described height, a third of 1024 pixels, would end at 341, above
// Label1's bottom and Problem parameters: the window grows to hold them, and
// every place stays the described one.
TEST_F(MainFormTest, LoadLaysTheWindowOutToA1024PixelScreen)
{
    form->propagationHScroll->setValue(700);
    loadAndShow();
    EXPECT_EQ(&form->runLoop().mainForm(), form.get());
    EXPECT_EQ(form->sizeLabel->text(), "Size=3000 units");
    EXPECT_EQ(system.steps.size(), 1u) << "the layout ends with one yield";

    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_EQ(form->size(), QSize(1024, 392 + 25 + 8));
    // clang-format off
    const struct {
        QWidget* control;
        QRect at;
    } rows[] = {
        {form->timeLabel, {0, 0, 900, 17}},
        {form->fieldMap(), {0, 17, 900, 100}},
        {form->materialsPlot(), {0, 117, 900, 100}},
        {form->propagationHScroll, {0, 217, 900, 17}},
        {form->sizeLabel, {0, 234, 137, 17}},
        {form->startCommand, {900, 17, 81, 25}},
        {form->stopCommand, {900, 42, 81, 25}},
        {form->waveCommand, {16, 272, 145, 33}},
        {form->exitCommand, {188, 272, 81, 33}},
        {form->Label1, {72, 320, 129, 33}},
        {form->parametersCmd, {80, 392, 129, 25}},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.control->objectName().toStdString());
        EXPECT_EQ(row.control->geometry(), row.at);
    }
    EXPECT_FLOAT_EQ(form->places().stopCommand.top, 255 + 375);
    EXPECT_EQ(form->propagationHScroll->minimum(), 1);
    EXPECT_EQ(form->propagationHScroll->maximum(), 3000);
    EXPECT_EQ(form->propagationHScroll->value(), 1);
    EXPECT_EQ(form->scrollValue(), 1);
    EXPECT_EQ(form->fieldMap()->image().size(), QSize(900, 100));

    // Every initialisation lays out again and puts the scroll bar back.
    form->propagationHScroll->setValue(2500);
    system.metrics = ScreenMetrics{800 * 15, 15, 15};
    form->runLoop().initializeProblem();
    EXPECT_EQ(form->propagationHScroll->value(), 1);
    EXPECT_EQ(form->size(), QSize(800, 425));
    EXPECT_EQ(form->fieldMap()->geometry(), QRect(0, 17, 900, 100));
}

// Start with no source: the Wave Generator opens and builds the table, the
// dielectric view is drawn, step 1 labels the time, step 10 draws the field.
TEST_F(MainFormTest, RoadOfOneStart)
{
    loadAndShow();
    std::string labelAtFirstRedraw;
    bool generatorShown = false;
    int samplesAtFirstRedraw = 0;
    run({
        {atStep(1),
         [&] {
             labelAtFirstRedraw = form->timeLabel->text().toStdString();
             generatorShown = form->waveGeneratorForm() && form->waveGeneratorForm()->isVisible();
             samplesAtFirstRedraw = sim.source.sampleCount;
         }},
        {atStep(20), [&] { QTest::mouseClick(form->exitCommand, Qt::LeftButton); }},
    });
    EXPECT_TRUE(system.processEnded());
    EXPECT_TRUE(generatorShown);
    EXPECT_EQ(samplesAtFirstRedraw, 150);
    EXPECT_EQ(sim.source.sourceReady, flagTrue);
    ASSERT_GE(form->captions.size(), 10u);
    EXPECT_EQ(form->captions[0], "3.00E17 nm / 3.34E-18 sec");
    EXPECT_EQ(form->captions[9], "3.00E18 nm / 3.34E-17 sec");
    EXPECT_EQ(labelAtFirstRedraw, "3.00E18 nm / 3.34E-17 sec");
    EXPECT_EQ(runYields(), (std::vector<int>{0, 10, 20}))
        << "the dielectric view's yield, then every 10 steps";
    EXPECT_EQ(sim.run.stepCount, 20);

    // The dielectric view of a cleared grid: a flat line 1/15 above the
    // bottom, across the whole view.
    const PictureBox& strip = *form->materialsPlot();
    for (int x = 0; x < 900; ++x) {
        ASSERT_EQ(strip.pixel(x, 93), yellow) << "column " << x;
        ASSERT_EQ(strip.pixel(x, 92), RGB(0, 0, 0)) << "column " << x;
    }
}

// At a redraw the field view shows the grid of that moment: each column the
// colour of its cell's ex, except where the yellow hy curve passes, and the
// curve's pixel of each cell on its own column.
void expectFieldViewShowsGrid(const PictureBox& view, const Simulation& sim, int start, int& columnsLit)
{
    ASSERT_EQ(view.image().size(), QSize(900, 100));
    columnsLit = 0;
    for (int column = 0; column < 900; ++column) {
        const ConstCellRef cell = sim.line.grid(0, 0, start + column);
        const Colour bar = fieldColour(cell.ex, sim.view.fieldScale);
        const double row = (double(float(cell.hy)) - 2.0) * 100 / -4.0;
        if (row >= 0 && row < 100) {
            ASSERT_EQ(view.pixel(column, int(row)), yellow) << "curve at column " << column;
        }
        for (int y = 0; y < 100; ++y) {
            const Colour c = view.pixel(column, y);
            ASSERT_TRUE(c == bar || c == yellow) << "column " << column << " row " << y;
        }
        if (bar != RGB(0, 0, 0)) ++columnsLit;
        // Red for a positive field, blue for a negative one (a field too
        // small for one step of the ramp is black).
        ASSERT_TRUE(cell.ex <= 0 || blueOf(bar) == 0) << "column " << column;
        ASSERT_TRUE(cell.ex >= 0 || redOf(bar) == 0) << "column " << column;
        ASSERT_TRUE(cell.ex <= 1e-2 || redOf(bar) > 0) << "column " << column;
        ASSERT_TRUE(cell.ex >= -1e-2 || blueOf(bar) > 0) << "column " << column;
    }
}

TEST_F(MainFormTest, FieldViewShowsTheGridAtItsRedrawsAndFollowsTheScrollBar)
{
    loadAndShow();
    int litAt300 = -1, litAt310 = -1;
    run({
        {atStep(300),
         [&] {
             expectFieldViewShowsGrid(*form->fieldMap(), sim, 1, litAt300);
             form->propagationHScroll->setValue(40);
         }},
        {atStep(310), [&] { expectFieldViewShowsGrid(*form->fieldMap(), sim, 40, litAt310); }},
        {atStep(320), [&] { QTest::mouseClick(form->exitCommand, Qt::LeftButton); }},
    });
    // Two pulses of the 150-sample table are on their way by step 300.
    EXPECT_GT(litAt300, 100);
    EXPECT_GT(litAt310, 100);
}

TEST_F(MainFormTest, StopHoldsAfterTheRedrawAndStartResumesTenStepsLater)
{
    loadAndShow();
    int stoppedAt = -1;
    int waitsAtStop = 0;
    std::string labelWhileStopped;
    run({
        {atStep(30),
         [&] {
             QTest::mouseClick(form->stopCommand, Qt::LeftButton);
             stoppedAt = sim.run.stepCount;
             waitsAtStop = system.waits;
         }},
        {[&] { return system.waits >= waitsAtStop + 5; },
         [&] {
             labelWhileStopped = form->timeLabel->text().toStdString();
             EXPECT_EQ(sim.run.stepCount, stoppedAt) << "no step while stopped";
             QTest::mouseClick(form->startCommand, Qt::LeftButton);
         }},
        {atStep(60), [&] { QTest::mouseClick(form->exitCommand, Qt::LeftButton); }},
    });
    EXPECT_EQ(stoppedAt % 10, 0);
    EXPECT_EQ(labelWhileStopped, "8.99E18 nm / 1.00E-16 sec") << "the label of step 30";
    // Run start, the redraws up to the stop, Start's dielectric view, then
    // redraws every 10 steps from the step it stopped at.
    EXPECT_EQ(runYields(), (std::vector<int>{0, 10, 20, 30, 30, 40, 50, 60}));
}

TEST_F(MainFormTest, StartWhileRunningRedrawsTheStripAndGoesOnWithoutAJump)
{
    loadAndShow();
    bool generatorHidden = false;
    run({
        {atStep(20),
         [&] {
             form->waveGeneratorForm()->hide();
             QTest::mouseClick(form->startCommand, Qt::LeftButton);
             generatorHidden = !form->waveGeneratorForm()->isVisible();
         }},
        {atStep(40), [&] { QTest::mouseClick(form->exitCommand, Qt::LeftButton); }},
    });
    EXPECT_TRUE(generatorHidden) << "a built source does not open the Wave Generator again";
    EXPECT_EQ(runYields(), (std::vector<int>{0, 10, 20, 20, 30, 40}));
    EXPECT_EQ(sim.run.stepCount, 40);
}

TEST_F(MainFormTest, ExitEndsTheRunAndTheIdleProgram)
{
    loadAndShow();
    run({{atStep(10), [&] { QTest::mouseClick(form->exitCommand, Qt::LeftButton); }}});
    EXPECT_TRUE(system.processEnded());
    EXPECT_EQ(sim.run.exitRequested, flagTrue);
    EXPECT_EQ(sim.run.stopRequested, flagTrue);
    EXPECT_EQ(sim.run.stepCount, 10) << "nothing runs after the end";

    // A second program, loaded and never started.
    Simulation idleSim;
    RunWindowSystem idle{idleSim};
    MainForm idleForm(idleSim, idle);
    idleForm.load();
    ASSERT_FALSE(idle.processEnded());
    QTest::mouseClick(idleForm.exitCommand, Qt::LeftButton);
    EXPECT_TRUE(idle.processEnded());
}

TEST_F(MainFormTest, ClosingTheWindowEndsTheRunAndTheIdleProgram)
{
    loadAndShow();
    run({{atStep(10), [&] { form->close(); }}});
    EXPECT_TRUE(system.processEnded());
    EXPECT_EQ(sim.run.stepCount, 10);

    // A second program, loaded and never started.
    Simulation idleSim;
    RunWindowSystem idle{idleSim};
    MainForm idleForm(idleSim, idle);
    idleForm.load();
    idleForm.show();
    ASSERT_FALSE(idle.processEnded());
    idleForm.close();
    EXPECT_TRUE(idle.processEnded());
}

// A double click on the strip, through Qt's own double-click detection,
// stops the stepping and opens the Materials Design window; Start resumes.
// The window is loaded and hidden beforehand, so its own loading cannot be
// what stops the run.
TEST_F(MainFormTest, DoubleClickOnTheStripStopsAndOpensMaterialsDesign)
{
    loadAndShow();
    form->showMaterialDesign();
    ASSERT_NE(form->materialDesign(), nullptr);
    form->materialDesign()->hide();
    int stoppedAt = -1;
    int waitsAtStop = 0;
    bool designShown = false;
    QWindow* window = form->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint onStrip = form->materialsPlot()->geometry().center();
    run({
        {atStep(20),
         [&] {
             QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, onStrip);
             stoppedAt = sim.run.stepCount;
             waitsAtStop = system.waits;
             designShown = form->materialDesign() && form->materialDesign()->isVisible();
         }},
        {[&] { return system.waits >= waitsAtStop + 3; },
         [&] { QTest::mouseClick(form->startCommand, Qt::LeftButton); }},
        {[&] { return sim.run.stepCount >= stoppedAt + 10; },
         [&] { QTest::mouseClick(form->exitCommand, Qt::LeftButton); }},
    });
    EXPECT_EQ(stoppedAt, 20);
    EXPECT_TRUE(designShown);
    EXPECT_EQ(sim.run.stepCount, 30);
}

TEST_F(MainFormTest, OpeningTheOtherWindowsDuringARunDoesNotStopIt)
{
    loadAndShow();
    bool parametersShown = false, generatorShown = false;
    run({
        {atStep(10),
         [&] {
             form->waveGeneratorForm()->hide();
             QTest::mouseClick(form->parametersCmd, Qt::LeftButton);
             QTest::mouseClick(form->waveCommand, Qt::LeftButton);
             parametersShown = form->paramForm() && form->paramForm()->isVisible();
             generatorShown = form->waveGeneratorForm()->isVisible();
         }},
        {atStep(30), [&] { QTest::mouseClick(form->exitCommand, Qt::LeftButton); }},
    });
    EXPECT_TRUE(parametersShown);
    EXPECT_TRUE(generatorShown);
    EXPECT_EQ(runYields(), (std::vector<int>{0, 10, 20, 30}));
}

// Typing into the Wave Generator during a run rebuilds the table at every key
// between two steps; the run takes the new table at its next injection, with
// the index beyond the shorter table brought back to its first sample.
TEST_F(MainFormTest, TypingIntoTheWaveGeneratorDuringARunTakesEffectAtTheNextStep)
{
    loadAndShow();
    int indexBeforeTyping = 0;
    double cellOneAt140 = 0;
    run({
        {atStep(130),
         [&] {
             indexBeforeTyping = sim.source.sourceIndex;
             QLineEdit* steps = form->waveGeneratorForm()->timeStepsText;
             steps->selectAll();
             QTest::keyClicks(steps, "100");
         }},
        {atStep(140),
         [&] {
             cellOneAt140 = sim.line.grid(0, 0, 1).ex;
             QTest::mouseClick(form->exitCommand, Qt::LeftButton);
         }},
    });
    EXPECT_EQ(indexBeforeTyping, 131);
    EXPECT_EQ(sim.source.sampleCount, 100);
    ASSERT_EQ(sim.source.sourceSamples.size(), 101u);
    EXPECT_DOUBLE_EQ(sim.source.sourceSamples[50], 1.0) << "the new Gaussian peaks at its centre";
    // Steps 131 to 140 wrote samples 1 to 10 of the new table.
    EXPECT_EQ(cellOneAt140, sim.source.sourceSamples[10]);
    EXPECT_EQ(sim.source.sourceIndex, 11);
    EXPECT_EQ(runYields(), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140}))
        << "the run went on without a break";
}

// The strip's pixel rows of the dielectric constants 1 and 4 on its 15..0 scale.
constexpr int stripRowOf1 = 93;
constexpr int stripRowOf4 = 73;

// The strip shows the cells from start: each column at the row of its cell's
// constant, for the constants 1 and 4 that the tests lay.
void expectStripShows(const PictureBox& strip, const Simulation& sim, int start)
{
    ASSERT_EQ(strip.image().size(), QSize(900, 100));
    for (int column = 1; column < 900; ++column) {
        const float dc = sim.line.grid(0, 0, start + column).dielectricConstant;
        const float before = sim.line.grid(0, 0, start + column - 1).dielectricConstant;
        if (dc != before) continue; // the rising and falling edges
        ASSERT_EQ(strip.pixel(column, stripRowOf1), dc == 1 ? yellow : RGB(0, 0, 0)) << "column " << column;
        ASSERT_EQ(strip.pixel(column, stripRowOf4), dc == 4 ? yellow : RGB(0, 0, 0)) << "column " << column;
    }
}

void laySlab(Simulation& sim, int from, int to)
{
    for (int i = from; i <= to; ++i) sim.line.grid(0, 0, i).dielectricConstant = 4;
}

// Stopped (here never started), the scroll bar's changes redraw both views at
// once, each change without a yield and without a step: a drag of the thumb
// is a stream of them.
TEST_F(MainFormTest, TheScrollBarRedrawsBothViewsAtOnceWhileStopped)
{
    loadAndShow();
    laySlab(sim, 300, 500);
    laySlab(sim, 2200, 2300);
    for (int i = 2100; i <= 3000; i += 7) sim.line.grid(0, 0, i).ex = (i % 2 ? 1.5 : -0.75);
    for (int i = 2100; i <= 3000; i += 5) sim.line.grid(0, 0, i).hy = 0.5;
    form->runLoop().drawMaterialsView("1D");
    expectStripShows(*form->materialsPlot(), sim, 1);
    const std::size_t yields = system.steps.size();
    const Flag stopped = sim.run.stopRequested;

    for (int value = 1; value <= 2100; value += 30) form->propagationHScroll->setValue(value);
    form->propagationHScroll->setValue(2100);
    int lit = 0;
    expectFieldViewShowsGrid(*form->fieldMap(), sim, 2100, lit);
    EXPECT_GT(lit, 100);
    expectStripShows(*form->materialsPlot(), sim, 2100);
    EXPECT_EQ(system.steps.size(), yields) << "no yield inside the scroll bar's changes";
    EXPECT_EQ(sim.run.stepCount, 0);
    EXPECT_EQ(sim.run.stopRequested, stopped);
    EXPECT_FALSE(form->runLoop().runLoopActive());

    // Beyond 2100 the window is pulled back to the last one.
    form->propagationHScroll->setValue(2900);
    expectStripShows(*form->materialsPlot(), sim, 2100);
    // Back at the start: the slab at 300-500 is drawn again.
    form->propagationHScroll->setValue(1);
    expectStripShows(*form->materialsPlot(), sim, 1);
}

// Running, a change of the scroll bar in a yield redraws both views there
// and then, and the run goes on without a break.
TEST_F(MainFormTest, TheScrollBarRedrawsBothViewsAtOnceWhileRunning)
{
    loadAndShow();
    laySlab(sim, 300, 500);
    int lit = -1;
    run({
        {atStep(300),
         [&] {
             form->propagationHScroll->setValue(2100);
             expectFieldViewShowsGrid(*form->fieldMap(), sim, 2100, lit);
             expectStripShows(*form->materialsPlot(), sim, 2100);
             form->propagationHScroll->setValue(40);
             expectFieldViewShowsGrid(*form->fieldMap(), sim, 40, lit);
             expectStripShows(*form->materialsPlot(), sim, 40);
         }},
        {atStep(320), [&] { QTest::mouseClick(form->exitCommand, Qt::LeftButton); }},
    });
    EXPECT_GT(lit, 100);
    std::vector<int> every10{0};
    for (int step = 10; step <= 320; step += 10) every10.push_back(step);
    EXPECT_EQ(runYields(), every10) << "the changes took no step and no yield of their own";
}

// Problem parameters' Accept re-initialises: the strip shows the cleared
// profile at once, with the layout's yield the only one.
TEST_F(MainFormTest, AfterReinitialisationTheStripShowsTheClearedProfile)
{
    loadAndShow();
    laySlab(sim, 300, 500);
    form->runLoop().drawMaterialsView("1D");
    ASSERT_EQ(form->materialsPlot()->pixel(400, stripRowOf4), yellow);
    ASSERT_EQ(form->propagationHScroll->value(), 1) << "so the bar does not move at the layout";
    form->showParamForm();
    const std::size_t yields = system.steps.size();
    QTest::mouseClick(form->paramForm()->okCommand, Qt::LeftButton);
    EXPECT_EQ(system.steps.size(), yields + 1);
    EXPECT_EQ(sim.line.grid(0, 0, 400).dielectricConstant, 1.0f);
    expectStripShows(*form->materialsPlot(), sim, 1);
    EXPECT_EQ(form->materialsPlot()->pixel(400, stripRowOf4), RGB(0, 0, 0));
}

// An Accept of Problem parameters while Materials Design is open: its strip
// shows the cleared line at once, as the main strip does.
TEST_F(MainFormTest, AnOpenMaterialsDesignShowsTheLineInitialisedAnew)
{
    loadAndShow();
    laySlab(sim, 300, 500);
    form->showMaterialDesign();
    MaterialDesignForm* design = form->materialDesign();
    ASSERT_NE(design, nullptr);
    const auto shows = [design](float cell, float value) {
        const QPointF p = design->materialMap->toPixel(QPointF(cell, value));
        return design->materialMap->pixel(int(p.x()), int(p.y())) == yellow;
    };
    ASSERT_TRUE(shows(400.5f, 4));
    form->showParamForm();
    QTest::mouseClick(form->paramForm()->okCommand, Qt::LeftButton);
    ASSERT_TRUE(design->isVisible());
    EXPECT_FALSE(shows(400.5f, 4));
    EXPECT_TRUE(shows(400.5f, 1));
}

// The boxes show the flags at the first open, after Accept and at every
// show, also of a window already on screen.
TEST_F(MainFormTest, ProblemParametersShowsTheFlagsAtEveryOpening)
{
    loadAndShow();
    QTest::mouseClick(form->parametersCmd, Qt::LeftButton);
    ParamForm* w = form->paramForm();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->applyBCleft->isChecked());
    EXPECT_TRUE(w->applyBCright->isChecked());
    EXPECT_TRUE(w->applyBCall->isChecked());

    QTest::mouseClick(w->applyBCright, Qt::LeftButton, {}, QPoint(6, w->applyBCright->height() / 2));
    ASSERT_EQ(sim.ends.absorbRight, flagFalse);
    // A side's Click writes its own flag only; "all" shows that not both
    // ends absorb.
    EXPECT_FALSE(w->applyBCall->isChecked());
    EXPECT_EQ(sim.ends.absorbLeft, flagTrue);
    QTest::mouseClick(w->okCommand, Qt::LeftButton);
    EXPECT_EQ(sim.ends.absorbRight, flagTrue);
    QTest::mouseClick(form->parametersCmd, Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->applyBCright->isChecked());
    EXPECT_TRUE(w->applyBCall->isChecked());

    // A flag switched behind the open window's back, as no click of its own
    // could: the next press of the button shows it.
    sim.ends.absorbLeft = flagFalse;
    QTest::mouseClick(form->parametersCmd, Qt::LeftButton);
    EXPECT_FALSE(w->applyBCleft->isChecked());
    EXPECT_TRUE(w->applyBCright->isChecked());
    EXPECT_FALSE(w->applyBCall->isChecked());
    EXPECT_EQ(sim.ends.absorbLeft, flagFalse);
    EXPECT_EQ(sim.ends.absorbRight, flagTrue);
}

// "." steps by key. Opening the Wave Generator for its table would hand the
// next presses to its Time steps box; the table is built unseen instead, in
// a fresh program and after each Accept alike, and the focus stays put.
TEST_F(MainFormTest, ThePeriodKeyStepsWithoutOpeningOrTypingIntoAWindow)
{
    loadAndShow();
    const auto pressPeriodThrice = [this] {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QWidget* focused = QApplication::focusWidget();
        for (int n = 0; n < 3; ++n) QTest::keyClick(form.get(), Qt::Key_Period);
        EXPECT_EQ(QApplication::activeWindow(), form.get());
        EXPECT_EQ(QApplication::focusWidget(), focused);
        WaveGeneratorForm* generator = form->waveGeneratorForm();
        ASSERT_NE(generator, nullptr) << "the table comes from the window's loading";
        EXPECT_FALSE(generator->isVisible());
        EXPECT_EQ(generator->timeStepsText->text(), "150");
        EXPECT_EQ(generator->realTimeText->text(), "1");
    };
    pressPeriodThrice();
    EXPECT_EQ(sim.run.stepCount, 3);
    EXPECT_EQ(sim.source.sourceReady, flagTrue);
    EXPECT_EQ(sim.line.grid(0, 0, 1).ex, sim.source.sourceSamples[3]);

    QTest::mouseClick(form->parametersCmd, Qt::LeftButton);
    QTest::mouseClick(form->paramForm()->okCommand, Qt::LeftButton);
    ASSERT_EQ(sim.run.stepCount, 0);
    pressPeriodThrice();
    EXPECT_EQ(sim.run.stepCount, 3);
    EXPECT_EQ(sim.line.grid(0, 0, 1).ex, sim.source.sourceSamples[3]) << "the table the window last built";
}

// With a frame the outer size is the described one once the frame is known,
// wherever a third of the screen's width holds every control. The offscreen
// platform's frame of 2 pixels stands in for a window manager's; by default
// the window ignores it there.
TEST_F(MainFormTest, WithAFrameTheOuterSizeIsTheDescribedOne)
{
    EXPECT_FALSE(form->followsFrame()) << "the offscreen platform's frame is drawn by no one";
    system.metrics = ScreenMetrics{1920 * 15, 15, 15};
    form->followFrame(true);
    loadAndShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().size() == QSize(1920, 640); }))
        << form->frameGeometry().width() << "x" << form->frameGeometry().height();
    const QSize frame = form->frameGeometry().size() - form->size();
    EXPECT_GT(frame.width(), 0);
    EXPECT_EQ(form->size(), QSize(1920, 640) - frame);
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(0, 0));

    // Moved by the user it keeps its size; laid out again it is put back.
    form->move(40, 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().topLeft() == QPoint(40, 30); }));
    EXPECT_EQ(form->frameGeometry().size(), QSize(1920, 640));
    system.metrics = ScreenMetrics{1536 * 15, 15, 15};
    form->runLoop().initializeProblem();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().topLeft() == QPoint(0, 0); }));
    EXPECT_EQ(form->frameGeometry().size(), QSize(1536, 512));
}

// The height for each screen width: the described third wherever it holds
// every control with its margin (Problem parameters ends at 417 pixels, the
// margin is 8), else just enough for them. The offscreen frame is 4 pixels
// high: with it 1280 / 3 is too low by 2.
TEST_F(MainFormTest, TheWindowIsAThirdOfTheWidthHighWhereThatHoldsEveryControl)
{
    struct Row {
        const char* name;
        int screenWidth;
        bool frame;
        int clientHeight;
    };
    const Row rows[] = {
        {"1920 wide: the described third", 1920, false, 640},
        {"1920 wide with a frame: the described third", 1920, true, 636},
        {"1280 wide: 427 holds 417 and the margin", 1280, false, 427},
        {"1280 wide with a frame", 1280, true, 425},
        {"1152 wide", 1152, false, 425},
        {"1024 wide", 1024, false, 425},
        {"1024 wide with a frame", 1024, true, 425},
    };
    loadAndShow();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        system.metrics = ScreenMetrics{float(row.screenWidth) * 15, 15, 15};
        form->followFrame(row.frame);
        form->runLoop().initializeProblem();
        const QSize frame = row.frame ? form->frameGeometry().size() - form->size() : QSize(0, 0);
        EXPECT_EQ(form->width() + frame.width(), row.screenWidth);
        EXPECT_EQ(form->height(), row.clientHeight);
        for (QWidget* control :
             {static_cast<QWidget*>(form->parametersCmd), static_cast<QWidget*>(form->Label1),
              static_cast<QWidget*>(form->waveCommand), static_cast<QWidget*>(form->exitCommand),
              static_cast<QWidget*>(form->startCommand), static_cast<QWidget*>(form->stopCommand)})
            EXPECT_TRUE(form->rect().contains(control->geometry())) << control->objectName().toStdString();
        EXPECT_EQ(form->parametersCmd->geometry(), QRect(80, 392, 129, 25)) << "the described place";
    }
}

} // namespace
