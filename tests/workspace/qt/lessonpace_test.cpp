#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "model/pacescale.h"
#include "run/runloop.h"
#include "support/qt/labprogram.h"
#include "support/qt/workspacetest.h"
#include "support/scriptedwindowsystem.h"
#include "views/qt/mainform.h"
#include "workspace/qt/workspacewindow.h"

// A pace a class can watch: the slider's round stops, the presets beside it,
// and the workspace's first Start, which goes at the normal pace where the
// main window's goes flat out.
namespace {

class LessonPace : public WorkspaceTest {
protected:
    RunLoop& run() { return program.form.runLoop(); }
    LabModel& lab() { return program.form.model(); }
    QAction* preset(const char* name) { return workspace->findChild<QAction*>(name); }

    // What a run shows inside a yield: its pace and pace readout.
    struct Seen {
        double pace = -1;
        QString readout;
    };
    Seen seen() { return {run().pace(), workspace->paceLabel->text()}; }

    // Runs start, and inside the run's yields each of then in turn, one a
    // yield from the first-th on; after the last the program ends.
    template <class Start> void script(Start start, std::vector<std::function<void()>> then, int first = 3)
    {
        std::size_t next = 0;
        program.system.everyYield = [&](int yield) {
            if (yield < first) return;
            if (next < then.size()) then[next++]();
            if (next == then.size()) run().exitCommandClick();
        };
        start();
        program.system.everyYield = nullptr;
        ASSERT_EQ(next, then.size()) << "the run ended early";
        ASSERT_FALSE(program.system.watchdogFired);
    }
    void startInWorkspace() { workspace->startStopAction->trigger(); }
};

// 1, 1.5, 2, 3, 4, 5 or 7 times a power of ten: a pace a teacher says.
bool roundPace(double pace)
{
    const double mantissa = pace / std::pow(10.0, std::floor(std::log10(pace)));
    for (const double m : {1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 7.0})
        if (std::fabs(mantissa - m) < 1e-9) return true;
    return false;
}

// Each position of the slider is a round pace at most 1.5 times the one to
// its left, from the slowest pace to the fastest, then flat out: no stretch
// of the slider leaps over the paces a lesson uses.
TEST_F(LessonPace, TheSliderMovesByAnEvenSmallFactorThroughRoundPaces)
{
    QSlider* slider = workspace->paceSlider;
    std::vector<double> paces;
    for (int position = slider->minimum(); position < slider->maximum(); ++position) {
        slider->setValue(position);
        paces.push_back(run().pace());
        EXPECT_TRUE(roundPace(run().pace())) << "position " << position << ": " << run().pace();
        EXPECT_TRUE(
            workspace->paceLabel->text().startsWith(QString::number(std::lround(run().pace())) + " steps/s"))
            << workspace->paceLabel->text().toStdString();
    }
    ASSERT_GE(paces.size(), 2u);
    EXPECT_EQ(paces.front(), RunLoop::slowestPace);
    EXPECT_EQ(paces.back(), RunLoop::fastestPace);
    double largest = 0;
    for (std::size_t k = 1; k < paces.size(); ++k) {
        EXPECT_GT(paces[k], paces[k - 1]) << "position " << k;
        largest = std::max(largest, paces[k] / paces[k - 1]);
    }
    EXPECT_LE(largest, 1.5);
    // The slider wide enough to take each stop at a few pixels.
    EXPECT_GE(slider->minimumWidth() / (slider->maximum() - slider->minimum()), 3);

    slider->setValue(slider->maximum());
    EXPECT_EQ(run().pace(), 0);
    EXPECT_EQ(workspace->paceLabel->text(), "flat out");
    // A pace set elsewhere puts the slider on the stop nearest to it.
    lab().setPace(1180);
    EXPECT_EQ(paceAtStop(slider->value()), 1000);
    lab().setPace(1240);
    EXPECT_EQ(paceAtStop(slider->value()), 1500);
}

struct PresetRow {
    const char* action;
    double pace;
    const char* readout;
};

class LessonPresets : public LessonPace, public ::testing::WithParamInterface<PresetRow> {};

// One click gives the preset's pace through the lab model, as the run loop
// and Instruments see it; the slider and the readout follow, and only that
// preset is ticked until the pace is another.
TEST_P(LessonPresets, OneClickGivesThePresetsPace)
{
    const PresetRow& row = GetParam();
    preset(row.action)->trigger();
    EXPECT_EQ(run().pace(), row.pace);
    EXPECT_EQ(lab().pace(), row.pace);
    EXPECT_EQ(paceAtStop(workspace->paceSlider->value()), row.pace);
    EXPECT_EQ(workspace->paceLabel->text(), row.readout);
    for (QAction* action : workspace->paceGroup->actions())
        EXPECT_EQ(action->isChecked(), action == preset(row.action)) << action->objectName().toStdString();
    EXPECT_FALSE(workspace->flatOutAction->isChecked());

    workspace->paceSlider->setValue(workspace->paceSlider->value() + 1);
    EXPECT_FALSE(preset(row.action)->isChecked());
    // Chosen elsewhere (a setup's pace, Instruments), the preset is ticked.
    lab().setPace(row.pace);
    EXPECT_TRUE(preset(row.action)->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Presets, LessonPresets,
                         ::testing::Values(PresetRow{"slowPaceAction", 20, "20 steps/s (slow)"},
                                           PresetRow{"normalPaceAction", 200, "200 steps/s (normal)"},
                                           PresetRow{"fastPaceAction", 2000, "2000 steps/s (fast)"}),
                         [](const auto& info) { return std::string(info.param.action).substr(0, 4); });

// Flat out and never run: the workspace's Start goes at the normal pace and
// its readout says why; a pace chosen afterwards holds, flat out included.
TEST_F(LessonPace, TheWorkspacesFirstStartIsWatchable)
{
    ASSERT_EQ(run().pace(), 0);
    Seen first, second;
    std::size_t waitsBefore = 0;
    script([&] { startInWorkspace(); },
           {[&] {
                first = seen();
                waitsBefore = program.system.deadlines.size();
                EXPECT_TRUE(workspace->statusBar()->currentMessage().contains("normal pace"));
                // The program's pace, no edit to undo or to save before quitting.
                EXPECT_FALSE(lab().modified());
                EXPECT_FALSE(lab().history().canUndo());
                run().stopCommandClick();
            },
            [&] {
                workspace->flatOutAction->trigger();
                EXPECT_EQ(workspace->paceLabel->text(), "flat out");
                startInWorkspace();
            },
            [&] { second = seen(); }},
           20);
    EXPECT_EQ(first.pace, normalPace.stepsPerSecond);
    EXPECT_EQ(first.readout, "200 steps/s, watchable first run");
    // Paced: the loop waited for each step's time, which flat out never does.
    EXPECT_GE(waitsBefore, 2u);
    EXPECT_EQ(second.pace, 0) << "flat out, as chosen";
}

// The rule's other side: the main window's Start runs flat out, and after
// it the line has run, so the workspace's Start does too.
TEST_F(LessonPace, TheMainWindowsStartStaysFlatOutAndAfterItTheWorkspacesToo)
{
    Seen classic, next;
    script([&] { program.form.startCommand->click(); },
           {[&] {
                classic = seen();
                run().stopCommandClick();
            },
            [&] { startInWorkspace(); }, [&] { next = seen(); }});
    EXPECT_EQ(classic.pace, 0);
    EXPECT_EQ(classic.readout, "flat out");
    EXPECT_TRUE(program.system.deadlines.empty()) << "no paced wait";
    EXPECT_EQ(next.pace, 0);
}

TEST_F(LessonPace, FlatOutChosenBeforeTheFirstRunHolds)
{
    preset("fastPaceAction")->trigger();
    workspace->flatOutAction->trigger();
    ASSERT_EQ(run().pace(), 0);
    Seen running;
    script([&] { startInWorkspace(); }, {[&] { running = seen(); }});
    EXPECT_EQ(running.pace, 0);
}

TEST_F(LessonPace, APaceChosenBeforeTheFirstRunHolds)
{
    preset("slowPaceAction")->trigger();
    Seen running;
    script([&] { startInWorkspace(); }, {[&] { running = seen(); }});
    EXPECT_EQ(running.pace, slowPace.stepsPerSecond);
    EXPECT_EQ(running.readout, "20 steps/s (slow)");
}

} // namespace
