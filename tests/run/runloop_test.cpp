#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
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
            if (y.stepCount == 10 && row.stopFirst && !y.waiting)
                loop().stopCommandClick();
            else if (y.stepCount == 10 && (!row.stopFirst || y.waiting))
                (loop().*row.end)();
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

// The scripted clock moves only when told: here every step takes this long,
// as a real step takes its time.
struct StepCost : StepObserver {
    StepCost(ScriptedWindowSystem& windows, double seconds) : windows(windows), seconds(seconds) {}
    void afterStep(const Simulation&) override { windows.now += seconds; }
    ScriptedWindowSystem& windows;
    double seconds;
};

// Flat out, a redraw step yields only when a millisecond or more has passed
// since the last yield, and only at the steps the described loop redraws at:
// the 10th, 20th ... after each start or resumption.
TEST_F(RunLoopTest, FlatOutYieldsAtMostOnceAMillisecondAtItsRedrawSteps)
{
    const struct {
        const char* name;
        double stepSeconds;
        std::vector<int> yieldSteps; // the dielectric view's yield first
    } rows[] = {
        {"250 us a step: every 10th, as the described loop",
         250e-6,
         {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {"30 us a step: every 40th", 30e-6, {0, 40, 80, 120}},
        {"7 us a step: every 150th", 7e-6, {0, 150}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        StepCost cost(windows(), row.stepSeconds);
        loop().setStepObserver(&cost);
        onYield = [this](const Yield& y) {
            if (y.stepCount >= 100) loop().exitCommandClick();
        };

        loop().startCommandClick();

        EXPECT_EQ(yieldSteps(), row.yieldSteps);
        EXPECT_EQ(form().fieldRedraws(), static_cast<int>(row.yieldSteps.size()) - 1)
            << "a redraw only with its yield";
        EXPECT_EQ(form().timeLabels.size(), static_cast<std::size_t>(sim().run.stepCount))
            << "a label a step";
    }
}

// Clicks in the rarer yields: Stop holds the run at the step whose redraw
// handled it, with that step's field view drawn last; Start while stopped
// goes on from it, its next yield a millisecond of steps later.
TEST_F(RunLoopTest, ClicksInTimedYieldsTakeEffectAtThatStep)
{
    StepCost cost(windows(), 30e-6);
    loop().setStepObserver(&cost);
    onYield = [&](const Yield& y) {
        if (y.stepCount == 80 && !y.waiting && y.materialsRedraws == 1) loop().stopCommandClick();
        if (y.waiting && y.number == 8) loop().startCommandClick();
        if (y.stepCount >= 160) loop().exitCommandClick();
    };

    loop().startCommandClick();

    // Yields 1 and 2: the layout and the dielectric view; 3 and 4 the redraws
    // of 40 and 80; 5 to 8 waiting, the Start's dielectric view (9), then
    // redraws 40 steps after the resumption.
    EXPECT_EQ(yieldSteps(), (std::vector<int>{0, 40, 80, 80, 80, 80, 80, 80, 120, 160}));
    EXPECT_EQ(yields[3].fieldRedraws, 2) << "stopped with step 80's view the last drawn";
    EXPECT_EQ(yields[6].fieldRedraws, 2);
    EXPECT_EQ(sim().run.stepCount, 160);
    EXPECT_EQ(form().timeLabels.size(), 160u) << "no step lost or repeated";
}

// The yields move, the steps do not: the same steps give the same fields to
// the last bit, whatever the clock says.
TEST_F(RunLoopTest, TimedYieldsLeaveTheFieldsBitForBit)
{
    const auto runTo = [this](double stepSeconds) {
        SetUp();
        StepCost cost(windows(), stepSeconds);
        loop().setStepObserver(&cost);
        onYield = [this](const Yield& y) {
            if (y.stepCount >= 600) loop().exitCommandClick();
        };
        loop().startCommandClick();
        EXPECT_EQ(sim().run.stepCount, 600);
        std::vector<double> fields;
        for (int k = 0; k <= sim().line.cellCount; ++k) {
            fields.push_back(sim().line.grid(0, 0, k).ex);
            fields.push_back(sim().line.grid(0, 0, k).hy);
        }
        return std::make_pair(fields, yields.size());
    };
    const auto described = runTo(0);
    const auto timed = runTo(30e-6);
    EXPECT_LT(timed.second, described.second) << "the timed run yielded less often";
    ASSERT_EQ(timed.first.size(), described.first.size());
    EXPECT_EQ(std::memcmp(timed.first.data(), described.first.data(), timed.first.size() * sizeof(double)),
              0);
}

TEST_F(RunLoopTest, StopBeforeAnyRunOnlySetsTheFlag)
{
    loop().stopCommandClick();
    EXPECT_EQ(sim().run.stopRequested, flagTrue);
    EXPECT_EQ(sim().run.stepCount, 0);
    EXPECT_TRUE(yields.empty());
    EXPECT_FALSE(loop().runLoopActive());
}

} // namespace
