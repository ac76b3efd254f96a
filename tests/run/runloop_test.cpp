#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/initroutines.h"
#include "engine/mainroutines.h"
#include "source/lightsourceroutines.h"
#include "support/programstate.h"
#include "support/scriptedwindowsystem.h"
#include "recordingmainform.h"

// The run loop driven as the user drives it: clicks run inside its yields,
// and "end the process" hands control back to the test. Every yield records
// what the loop had done by then, so each test reads the road it took.
namespace {

// A loop that stopped yielding would never meet the yield watchdog: an
// alarm ends the test program instead of letting it hang.
void watchdogAlarm(int)
{
    static const char message[] = "\nrun loop watchdog: a test stopped yielding\n";
    (void)!write(STDERR_FILENO, message, sizeof message - 1);
    _exit(1);
}

struct Yield {
    int number;
    bool waiting;     // the stopped loop's waitForEvents
    int stepCount;    // steps taken when the yield came
    int fieldRedraws; // field views drawn so far
    int materialsRedraws;
};

class RunLoop : public ::testing::Test {
protected:
    // A fresh window system each time: once ended, a process stays ended.
    void SetUp() override
    {
        std::signal(SIGALRM, watchdogAlarm);
        alarm(30);
        resetProgramState();
        windows.emplace(3000);
        windows->install();
        main.form = RecordingMainForm{};
        yields.clear();
        waitsSeen = 0;
        onYield = nullptr;
        mainFormLoad(); // yields once, in the layout
        windows->everyYield = [this](int number) {
            yields.push_back({number, windows->waits > waitsSeen, stepCount, main.form.fieldRedraws(),
                              main.form.materialsRedraws()});
            waitsSeen = windows->waits;
            if (onYield) onYield(yields.back());
        };
    }
    void TearDown() override
    {
        EXPECT_FALSE(windows->watchdogFired) << "the run did not end";
        EXPECT_FALSE(runLoopActive());
        alarm(0);
    }

    // Every step whose redraw or stopped yield came, in order.
    std::vector<int> yieldSteps() const
    {
        std::vector<int> steps;
        for (const Yield& y : yields) steps.push_back(y.stepCount);
        return steps;
    }

    std::optional<ScriptedWindowSystem> windows;
    InstalledMainForm main;
    std::vector<Yield> yields;
    int waitsSeen = 0;
    // Runs at every yield after it is recorded: the user's clicks.
    std::function<void(const Yield&)> onYield;
};

TEST_F(RunLoop, TheRoadOfOneStart)
{
    onYield = [](const Yield& y) {
        if (y.stepCount == 30) exitCommandClick();
    };

    startCommandClick();

    EXPECT_EQ(main.form.waveGeneratorShows, 1) << "no source yet: Start opens the Wave Generator";
    EXPECT_EQ(yieldSteps(), (std::vector<int>{0, 10, 20, 30}));
    ASSERT_EQ(yields.size(), 4u);
    EXPECT_EQ(yields[0].materialsRedraws, 1) << "the dielectric view is drawn before the first step";
    EXPECT_EQ(yields[0].fieldRedraws, 0);
    EXPECT_EQ(yields[1].fieldRedraws, 1) << "first field view after step 10";
    EXPECT_EQ(yields[3].fieldRedraws, 3);
    EXPECT_EQ(yields[3].materialsRedraws, 1);

    ASSERT_EQ(main.form.timeLabels.size(), 30u) << "one label a step";
    EXPECT_EQ(main.form.timeLabels[0], "3.00E17 nm / 3.34E-18 sec");
    EXPECT_EQ(main.form.timeLabels[9], "3.00E18 nm / 3.34E-17 sec");
    EXPECT_EQ(windows->endCalls, 1);
    EXPECT_EQ(exitRequested, flagTrue);
    EXPECT_EQ(stepCount, 30) << "EXIT ends at once: no step after it";
    EXPECT_EQ(grid(0, 0, 1).ex, RecordingMainForm::sample(30)) << "cell 1 holds the sample of the last step";
}

TEST_F(RunLoop, TimeLabelFollowsTheStepCount)
{
    struct Row {
        std::int32_t stepCount;
        const char* label;
    };
    const Row rows[] = {
        {1, "3.00E17 nm / 3.34E-18 sec"},
        {10, "3.00E18 nm / 3.34E-17 sec"},
        {1000, "3.00E20 nm / 3.34E-15 sec"},
        {std::numeric_limits<std::int32_t>::max(), "6.44E26 nm / 7.16E-09 sec"},
    };
    main.form.showWaveGenerator();
    for (const Row& row : rows) {
        stepCount = row.stepCount - 1;
        timeStep();
        EXPECT_EQ(stepCount, row.stepCount);
        EXPECT_EQ(main.form.timeLabels.back(), row.label);
        EXPECT_EQ(timeLabelText(), row.label);
    }
}

// Past the largest 32-bit count the steps go on but the count, and so the
// label, stays at the last representable step.
TEST_F(RunLoop, StepCountSaturatesAtItsLimit)
{
    main.form.showWaveGenerator();
    stepCount = std::numeric_limits<std::int32_t>::max() - 1;
    for (int n = 0; n < 3; ++n) timeStep();
    EXPECT_EQ(stepCount, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(main.form.timeLabels[2], "6.44E26 nm / 7.16E-09 sec");
    EXPECT_EQ(sourceIndex, 4) << "stepping itself goes on";
}

TEST_F(RunLoop, StopWaitsAfterTheRedrawThatHandledIt)
{
    onYield = [](const Yield& y) {
        if (y.stepCount == 20 && !y.waiting) stopCommandClick();
        if (y.number == 12) exitCommandClick();
    };

    startCommandClick();

    // Yields: layout (1), dielectric view (2), redraws at 10 and 20, then
    // waiting: numbers 5 to 12.
    ASSERT_EQ(yields.size(), 11u);
    for (std::size_t i = 3; i < yields.size(); ++i) {
        EXPECT_TRUE(yields[i].waiting) << "yield " << yields[i].number << " should wait, not spin";
        EXPECT_EQ(yields[i].stepCount, 20);
        EXPECT_EQ(yields[i].fieldRedraws, 2);
    }
    EXPECT_EQ(main.form.timeLabels.size(), 20u) << "no step while stopped";
    EXPECT_EQ(windows->waits, 8);
    EXPECT_EQ(windows->endCalls, 1);
}

TEST_F(RunLoop, StartWhileStoppedGoesOnFromTheSameStep)
{
    onYield = [&](const Yield& y) {
        if (y.stepCount == 20 && !y.waiting && y.materialsRedraws == 1) stopCommandClick();
        if (y.waiting && y.number == 8) startCommandClick();
        if (y.stepCount == 40) exitCommandClick();
    };

    startCommandClick();

    EXPECT_EQ(main.form.waveGeneratorShows, 1) << "the table is built: no second show";
    // The dielectric view is drawn again inside the Start (yield 9), then
    // redraws come 10 and 20 steps after the resumption.
    EXPECT_EQ(yieldSteps(), (std::vector<int>{0, 10, 20, 20, 20, 20, 20, 20, 30, 40}));
    EXPECT_EQ(yields[7].materialsRedraws, 2);
    EXPECT_EQ(yields[8].fieldRedraws, 3);
    EXPECT_FALSE(yields[8].waiting);
    EXPECT_EQ(main.form.timeLabels.size(), 40u) << "no step lost or repeated";
}

TEST_F(RunLoop, StartWhileRunningStartsNoSecondLoop)
{
    int stepsInsideStart = -1;
    onYield = [&](const Yield& y) {
        if (y.stepCount == 20 && y.materialsRedraws == 1) {
            const int before = stepCount;
            startCommandClick();
            stepsInsideStart = stepCount - before;
        }
        if (y.stepCount == 40) exitCommandClick();
    };

    startCommandClick();

    EXPECT_EQ(stepsInsideStart, 0) << "a second loop would have stepped inside the click";
    EXPECT_EQ(yieldSteps(), (std::vector<int>{0, 10, 20, 20, 30, 40}));
    EXPECT_EQ(yields[3].materialsRedraws, 2);
    EXPECT_EQ(main.form.timeLabels.size(), 40u);
}

// The Accept of the Problem parameters window initialises the problem inside
// a yield; the loop goes on at step 1 on the fresh grid, stopped or not,
// without Start and without drawing the dielectric view.
TEST_F(RunLoop, InitializeProblemInsideAYieldRestartsAtStepOne)
{
    for (bool stoppedFirst : {false, true}) {
        SCOPED_TRACE(stoppedFirst ? "stopped" : "stepping");
        SetUp();
        bool initialised = false;
        std::size_t labelsBefore = 0;
        onYield = [&](const Yield& y) {
            if (!initialised && y.stepCount == 20) {
                if (stoppedFirst && !y.waiting) {
                    stopCommandClick();
                    return;
                }
                initialised = true;
                labelsBefore = main.form.timeLabels.size();
                grid(0, 0, 1500).ex = 7; // a field left over from the run
                initializeProblem();
            } else if (initialised && y.stepCount == 10) {
                exitCommandClick();
            }
        };

        startCommandClick();

        ASSERT_TRUE(initialised);
        EXPECT_EQ(stepCount, 10);
        ASSERT_GT(main.form.timeLabels.size(), labelsBefore);
        EXPECT_EQ(main.form.timeLabels[labelsBefore], "3.00E17 nm / 3.34E-18 sec");
        EXPECT_EQ(grid(0, 0, 1500).ex, 0.0);
        EXPECT_EQ(grid(0, 0, 1).ex, RecordingMainForm::sample(10)) << "the source restarted at sample 1";
        EXPECT_EQ(yields.back().materialsRedraws, 1) << "no dielectric view without Start";
        EXPECT_EQ(yields.back().fieldRedraws, 3);
    }
}

TEST_F(RunLoop, EndsAtOnce)
{
    struct Row {
        const char* name;
        bool stopFirst;
        void (*end)();
    };
    const Row rows[] = {
        {"EXIT while stepping", false, exitCommandClick},
        {"EXIT while stopped", true, exitCommandClick},
        {"closing the main window while stepping", false, mainFormUnload},
        {"closing the main window while stopped", true, mainFormUnload},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        onYield = [&](const Yield& y) {
            if (y.stepCount == 10 && row.stopFirst && !y.waiting) stopCommandClick();
            else if (y.stepCount == 10 && (!row.stopFirst || y.waiting)) row.end();
        };

        startCommandClick();

        EXPECT_EQ(windows->endCalls, 1);
        EXPECT_EQ(stepCount, 10);
        EXPECT_EQ(yields.size(), row.stopFirst ? 3u : 2u) << "no yield after the end";
    }
}

// Found true by the loop after a stop, exitRequested ends the process there.
TEST_F(RunLoop, ExitRequestedEndsTheLoopAtItsNextPass)
{
    onYield = [](const Yield& y) {
        if (y.stepCount == 10) {
            exitRequested = flagTrue;
            stopRequested = flagTrue;
        }
    };

    startCommandClick();

    EXPECT_EQ(windows->endCalls, 1);
    EXPECT_EQ(yieldSteps(), (std::vector<int>{0, 10, 10}));
    EXPECT_TRUE(yields.back().waiting);
}

TEST_F(RunLoop, RedrawIntervalOfZeroOrLessRedrawsEveryStep)
{
    for (std::int32_t interval : {0, -5}) {
        SCOPED_TRACE(interval);
        SetUp();
        onYield = [&](const Yield& y) {
            if (y.stepCount == 0) redrawInterval = interval;
            if (y.stepCount == 3) exitCommandClick();
        };

        startCommandClick();

        EXPECT_EQ(yieldSteps(), (std::vector<int>{0, 1, 2, 3}));
    }
}

TEST_F(RunLoop, StopBeforeAnyRunOnlySetsTheFlag)
{
    stopCommandClick();
    EXPECT_EQ(stopRequested, flagTrue);
    EXPECT_EQ(stepCount, 0);
    EXPECT_TRUE(yields.empty());
    EXPECT_FALSE(runLoopActive());
}

}  // namespace
