#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "recordingmainform.h"
#include "run/runloop.h"
#include "run/simulation.h"
#include "support/scriptedwindowsystem.h"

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

class RunLoopTest : public ::testing::Test {
protected:
    // A fresh program each time, window system included: once ended, a
    // process stays ended.
    void SetUp() override
    {
        std::signal(SIGALRM, watchdogAlarm);
        alarm(30);
        program.emplace(3000);
        yields.clear();
        waitsSeen = 0;
        onYield = nullptr;
        loop().mainFormLoad(); // yields once, in the layout
        windows().everyYield = [this](int number) {
            yields.push_back({number, windows().waits > waitsSeen, sim().run.stepCount, form().fieldRedraws(),
                              form().materialsRedraws()});
            waitsSeen = windows().waits;
            if (onYield) onYield(yields.back());
        };
    }
    void TearDown() override
    {
        EXPECT_FALSE(windows().watchdogFired) << "the run did not end";
        EXPECT_FALSE(loop().runLoopActive());
        alarm(0);
    }

    Simulation& sim() { return program->sim; }
    ScriptedWindowSystem& windows() { return program->windows; }
    RecordingMainForm& form() { return program->form; }
    RunLoop& loop() { return program->run; }

    // Every step whose redraw or stopped yield came, in order.
    std::vector<int> yieldSteps() const
    {
        std::vector<int> steps;
        for (const Yield& y : yields) steps.push_back(y.stepCount);
        return steps;
    }

    std::optional<RecordedProgram> program;
    std::vector<Yield> yields;
    int waitsSeen = 0;
    // Runs at every yield after it is recorded: the user's clicks.
    std::function<void(const Yield&)> onYield;
};

TEST_F(RunLoopTest, TheRoadOfOneStart)
{
    onYield = [this](const Yield& y) {
        if (y.stepCount == 30) loop().exitCommandClick();
    };

    loop().startCommandClick();

    EXPECT_EQ(form().waveGeneratorShows, 1) << "no source yet: Start opens the Wave Generator";
    EXPECT_EQ(yieldSteps(), (std::vector<int>{0, 10, 20, 30}));
    ASSERT_EQ(yields.size(), 4u);
    EXPECT_EQ(yields[0].materialsRedraws, 1) << "the dielectric view is drawn before the first step";
    EXPECT_EQ(yields[0].fieldRedraws, 0);
    EXPECT_EQ(yields[1].fieldRedraws, 1) << "first field view after step 10";
    EXPECT_EQ(yields[3].fieldRedraws, 3);
    EXPECT_EQ(yields[3].materialsRedraws, 1);

    ASSERT_EQ(form().timeLabels.size(), 30u) << "one label a step";
    EXPECT_EQ(form().timeLabels[0], "3.00E17 nm / 3.34E-18 sec");
    EXPECT_EQ(form().timeLabels[9], "3.00E18 nm / 3.34E-17 sec");
    EXPECT_EQ(windows().endCalls, 1);
    EXPECT_EQ(sim().run.exitRequested, flagTrue);
    EXPECT_EQ(sim().run.stepCount, 30) << "EXIT ends at once: no step after it";
    EXPECT_EQ(sim().line.grid(0, 0, 1).ex, RecordingMainForm::sample(30))
        << "cell 1 holds the sample of the last step";
}

TEST_F(RunLoopTest, TimeLabelFollowsTheStepCount)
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
    form().showWaveGenerator();
    for (const Row& row : rows) {
        sim().run.stepCount = row.stepCount - 1;
        loop().timeStep();
        EXPECT_EQ(sim().run.stepCount, row.stepCount);
        EXPECT_EQ(form().timeLabels.back(), row.label);
        EXPECT_EQ(loop().timeLabelText(), row.label);
    }
}

// Past the largest 32-bit count the steps go on but the count, and so the
// label, stays at the last representable step.
TEST_F(RunLoopTest, StepCountSaturatesAtItsLimit)
{
    form().showWaveGenerator();
    sim().run.stepCount = std::numeric_limits<std::int32_t>::max() - 1;
    for (int n = 0; n < 3; ++n) loop().timeStep();
    EXPECT_EQ(sim().run.stepCount, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(form().timeLabels[2], "6.44E26 nm / 7.16E-09 sec");
    EXPECT_EQ(sim().source.sourceIndex, 4) << "stepping itself goes on";
}

TEST_F(RunLoopTest, StopWaitsAfterTheRedrawThatHandledIt)
{
    onYield = [this](const Yield& y) {
        if (y.stepCount == 20 && !y.waiting) loop().stopCommandClick();
        if (y.number == 12) loop().exitCommandClick();
    };

    loop().startCommandClick();

    // Yields: layout (1), dielectric view (2), redraws at 10 and 20, then
    // waiting: numbers 5 to 12.
    ASSERT_EQ(yields.size(), 11u);
    for (std::size_t i = 3; i < yields.size(); ++i) {
        EXPECT_TRUE(yields[i].waiting) << "yield " << yields[i].number << " should wait, not spin";
        EXPECT_EQ(yields[i].stepCount, 20);
        EXPECT_EQ(yields[i].fieldRedraws, 2);
    }
    EXPECT_EQ(form().timeLabels.size(), 20u) << "no step while stopped";
    EXPECT_EQ(windows().waits, 8);
    EXPECT_EQ(windows().endCalls, 1);
}

TEST_F(RunLoopTest, StartWhileStoppedGoesOnFromTheSameStep)
{
    onYield = [&](const Yield& y) {
        if (y.stepCount == 20 && !y.waiting && y.materialsRedraws == 1) loop().stopCommandClick();
        if (y.waiting && y.number == 8) loop().startCommandClick();
        if (y.stepCount == 40) loop().exitCommandClick();
    };

    loop().startCommandClick();

    EXPECT_EQ(form().waveGeneratorShows, 1) << "the table is built: no second show";
    // The dielectric view is drawn again inside the Start (yield 9), then
    // redraws come 10 and 20 steps after the resumption.
    EXPECT_EQ(yieldSteps(), (std::vector<int>{0, 10, 20, 20, 20, 20, 20, 20, 30, 40}));
    EXPECT_EQ(yields[7].materialsRedraws, 2);
    EXPECT_EQ(yields[8].fieldRedraws, 3);
    EXPECT_FALSE(yields[8].waiting);
    EXPECT_EQ(form().timeLabels.size(), 40u) << "no step lost or repeated";
}

TEST_F(RunLoopTest, StartWhileRunningStartsNoSecondLoop)
{
    int stepsInsideStart = -1;
    onYield = [&](const Yield& y) {
        if (y.stepCount == 20 && y.materialsRedraws == 1) {
            const int before = sim().run.stepCount;
            loop().startCommandClick();
            stepsInsideStart = sim().run.stepCount - before;
        }
        if (y.stepCount == 40) loop().exitCommandClick();
    };

    loop().startCommandClick();

    EXPECT_EQ(stepsInsideStart, 0) << "a second loop would have stepped inside the click";
    EXPECT_EQ(yieldSteps(), (std::vector<int>{0, 10, 20, 20, 30, 40}));
    EXPECT_EQ(yields[3].materialsRedraws, 2);
    EXPECT_EQ(form().timeLabels.size(), 40u);
}

// The Accept of the Problem parameters window initialises the problem inside
// a yield; the loop goes on at step 1 on the fresh grid, stopped or not,
// without Start and without drawing the dielectric view.
TEST_F(RunLoopTest, InitializeProblemInsideAYieldRestartsAtStepOne)
{
    for (bool stoppedFirst : {false, true}) {
        SCOPED_TRACE(stoppedFirst ? "stopped" : "stepping");
        SetUp();
        bool initialised = false;
        std::size_t labelsBefore = 0;
        onYield = [&](const Yield& y) {
            if (!initialised && y.stepCount == 20) {
                if (stoppedFirst && !y.waiting) {
                    loop().stopCommandClick();
                    return;
                }
                initialised = true;
                labelsBefore = form().timeLabels.size();
                sim().line.grid(0, 0, 1500).ex = 7; // a field left over from the run
                loop().initializeProblem();
            } else if (initialised && y.stepCount == 10) {
                loop().exitCommandClick();
            }
        };

        loop().startCommandClick();

        ASSERT_TRUE(initialised);
        EXPECT_EQ(sim().run.stepCount, 10);
        ASSERT_GT(form().timeLabels.size(), labelsBefore);
        EXPECT_EQ(form().timeLabels[labelsBefore], "3.00E17 nm / 3.34E-18 sec");
        EXPECT_EQ(sim().line.grid(0, 0, 1500).ex, 0.0);
        EXPECT_EQ(sim().line.grid(0, 0, 1).ex, RecordingMainForm::sample(10))
            << "the source restarted at sample 1";
        EXPECT_EQ(yields.back().materialsRedraws, 1) << "no dielectric view without Start";
        EXPECT_EQ(yields.back().fieldRedraws, 3);
    }
}

TEST_F(RunLoopTest, EndsAtOnce)
{
    struct Row {
        const char* name;
        bool stopFirst;
        void (RunLoop::*end)();
    };
    const Row rows[] = {
        {"EXIT while stepping", false, &RunLoop::exitCommandClick},
        {"EXIT while stopped", true, &RunLoop::exitCommandClick},
        {"closing the main window while stepping", false, &RunLoop::mainFormUnload},
        {"closing the main window while stopped", true, &RunLoop::mainFormUnload},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        onYield = [&](const Yield& y) {
            if (y.stepCount == 10 && row.stopFirst && !y.waiting) loop().stopCommandClick();
            else if (y.stepCount == 10 && (!row.stopFirst || y.waiting)) (loop().*row.end)();
        };

        loop().startCommandClick();

        EXPECT_EQ(windows().endCalls, 1);
        EXPECT_EQ(sim().run.stepCount, 10);
        EXPECT_EQ(yields.size(), row.stopFirst ? 3u : 2u) << "no yield after the end";
    }
}

// Found true by the loop after a stop, exitRequested ends the process there.
TEST_F(RunLoopTest, ExitRequestedEndsTheLoopAtItsNextPass)
{
    onYield = [this](const Yield& y) {
        if (y.stepCount == 10) {
            sim().run.exitRequested = flagTrue;
            sim().run.stopRequested = flagTrue;
        }
    };

    loop().startCommandClick();

    EXPECT_EQ(windows().endCalls, 1);
    EXPECT_EQ(yieldSteps(), (std::vector<int>{0, 10, 10}));
    EXPECT_TRUE(yields.back().waiting);
}

TEST_F(RunLoopTest, RedrawIntervalOfZeroOrLessRedrawsEveryStep)
{
    for (std::int32_t interval : {0, -5}) {
        SCOPED_TRACE(interval);
        SetUp();
        onYield = [&](const Yield& y) {
            if (y.stepCount == 0) sim().run.redrawInterval = interval;
            if (y.stepCount == 3) loop().exitCommandClick();
        };

        loop().startCommandClick();

        EXPECT_EQ(yieldSteps(), (std::vector<int>{0, 1, 2, 3}));
    }
}

TEST_F(RunLoopTest, StopBeforeAnyRunOnlySetsTheFlag)
{
    loop().stopCommandClick();
    EXPECT_EQ(sim().run.stopRequested, flagTrue);
    EXPECT_EQ(sim().run.stepCount, 0);
    EXPECT_TRUE(yields.empty());
    EXPECT_FALSE(loop().runLoopActive());
}

}  // namespace
