#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "lab/qt/instrumentsform.h"
#include "run/simulation.h"
#include "setups/qt/setupactions.h"
#include "source/qt/wavegeneratorform.h"
#include "support/scriptedwindowsystem.h"
#include "views/qt/mainform.h"
#include "views/readouts.h"
#include "workspace/qt/lineviewwidget.h"
#include "workspace/qt/workspacewindow.h"

// The status bar's readouts say what is true: a field too small for anyone
// to see reads 0, not a subnormal's digits, and the Wave Generator's clock
// runs while the steps do, whether or not its window was ever opened.
namespace {

// The program as `tamsevo --lab` starts it: the workspace alone, the Wave
// Generator never opened.
class LessonReadouts : public ::testing::Test {
protected:
    LessonReadouts() : form(sim, system), settings(folder.filePath("settings.ini"), QSettings::IniFormat)
    {
        form.load();
        SetupDialogs& dialogs = form.setupActions()->dialogs;
        dialogs.showDescription = [](QWidget*, const QString&, const QString&) {};
        dialogs.reportFailure = [](QWidget*, const QString&, const QString& message) {
            ADD_FAILURE() << message.toStdString();
        };
        workspace = std::make_unique<WorkspaceWindow>(form, settings);
        workspace->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(workspace.get()));
    }
    ~LessonReadouts() override
    {
        workspace.reset();
        if (auto* w = form.waveGeneratorForm()) w->close();
    }

    void openExample(const QString& name)
    {
        emit form.setupActions()->examplesMenu->aboutToShow();
        for (QAction* entry : form.setupActions()->examplesMenu->actions())
            if (entry->objectName() == name) return entry->trigger();
        ADD_FAILURE() << "no example " << name.toStdString();
    }

    // Runs the workspace's Start and reads the clock's readout inside the
    // run's 20th yield.
    QString clockWhileRunning()
    {
        QString seen;
        system.everyYield = [&](int yield) {
            if (yield != 20) return;
            workspace->refresh();
            seen = workspace->waveClockReadout();
            form.instruments()->refresh();
            instrumentsClock = form.instruments()->timeLabel->text();
            stepsSeen = sim.run.stepCount;
            form.runLoop().exitCommandClick();
        };
        workspace->startStopAction->trigger();
        system.everyYield = nullptr;
        return seen;
    }

    Simulation sim;
    ScriptedWindowSystem system;
    MainForm form;
    QTemporaryDir folder;
    QSettings settings;
    std::unique_ptr<WorkspaceWindow> workspace;
    int stepsSeen = 0;
    QString instrumentsClock; // Instruments' clock at the same yield
};

// The Bragg mirror plays its tone burst: Start opens no Wave Generator, and
// the clock still counts the steps in the unit its boxes hold.
TEST_F(LessonReadouts, TheClockRunsWithTheStepsThoughTheWaveGeneratorNeverOpened)
{
    EXPECT_EQ(workspace->waveClockReadout(), "Wave Generator clock: no time step yet") << "before any table";
    openExample("05-bragg-mirror");
    const QString clock = clockWhileRunning();
    ASSERT_GT(stepsSeen, 0);
    EXPECT_EQ(form.waveGeneratorForm(), nullptr) << "the scenario: no Wave Generator";
    // 1 fs over the table's 150 steps, the boxes' defaults, in fs.
    const WaveSettings& wave = form.model().wave();
    const double perStep = std::stod(wave.realTimeText) / sim.source.sampleCount;
    const QString time = QString("%1 fs").arg(stepsSeen * double(float(perStep)), 0, 'g', 6);
    EXPECT_EQ(clock, "Wave Generator clock: " + time);
    EXPECT_EQ(instrumentsClock, time) << "Instruments' clock, docked in the workspace";
}

struct FieldRow {
    const char* name;
    double ex, hy;
    const char* shown;
};

class LessonFieldReadouts : public LessonReadouts, public ::testing::WithParamInterface<FieldRow> {};

// A field below readoutZero reads 0; one above it reads its five digits.
TEST_P(LessonFieldReadouts, TheCellUnderThePointerReadsNoSubnormal)
{
    const FieldRow& row = GetParam();
    ASSERT_TRUE(sim.line.grid.exists());
    const int cell = 1200;
    sim.line.grid(0, 0, cell).ex = row.ex;
    sim.line.grid(0, 0, cell).hy = row.hy;
    LineViewWidget& view = *workspace->view();
    view.showWholeLine();
    emit view.pointerCell(cell);
    EXPECT_EQ(workspace->pointerLabel->text(),
              QString("cell 1200   ex %1   hy %2   eps 1").arg(row.shown, row.shown));
}

INSTANTIATE_TEST_SUITE_P(Fields, LessonFieldReadouts,
                         ::testing::Values(FieldRow{"subnormal", 8.3187e-312, -8.3187e-312, "0"},
                                           FieldRow{"belowRounding", 3e-13, -3e-13, "0"},
                                           FieldRow{"zero", 0, 0, "0"},
                                           FieldRow{"small", 2.5e-9, 2.5e-9, "2.5e-09"},
                                           FieldRow{"ordinary", 0.123456, 0.123456, "0.12346"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The first Start opens the Wave Generator before the loop runs; a frame
// drawn meanwhile (a window system serves the frame timer as the window
// shows) sees a run about to begin, so the timer goes on and draws the run
// from its first steps.
TEST_F(LessonReadouts, AFrameDrawnWhileTheFirstStartOpensTheWaveGeneratorKeepsTheTimer)
{
    struct FrameAtShow : QObject {
        std::function<void()> frame;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->objectName() == "waveGeneratorForm" && frame) {
                frame();
                frame = nullptr;
            }
            return false;
        }
    } frameAtShow;
    bool lookedBeforeTheLoop = false, awakeThen = false, awakeRunning = false;
    frameAtShow.frame = [&] {
        lookedBeforeTheLoop = !form.runLoop().runLoopActive();
        workspace->refresh();
        awakeThen = workspace->awake();
    };
    qApp->installEventFilter(&frameAtShow);
    system.everyYield = [&](int) {
        if (sim.run.stepCount < 20) return;
        awakeRunning = workspace->awake();
        form.runLoop().exitCommandClick();
    };
    workspace->startStopAction->trigger();
    system.everyYield = nullptr;
    qApp->removeEventFilter(&frameAtShow);
    ASSERT_NE(form.waveGeneratorForm(), nullptr) << "the scenario: Start opened the Wave Generator";
    ASSERT_TRUE(lookedBeforeTheLoop) << "the scenario: a frame before the loop ran";
    EXPECT_TRUE(awakeThen);
    EXPECT_TRUE(awakeRunning) << "the run went undrawn";
}
