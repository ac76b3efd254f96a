#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "recordingmainform.h"
#include "run/runloop.h"

// The pace, single steps and counted runs, on the test's own clock: every
// early frame waits exactly until it is due, so the timeline is exact.
namespace {

class Pace : public ::testing::Test {
protected:
    Pace()
    {
        program.run.mainFormLoad();
        program.windows.everyYield = [this](int) {
            if (onYield) onYield();
        };
    }

    Simulation& sim() { return program.sim; }
    ScriptedWindowSystem& windows() { return program.windows; }
    RunLoop& loop() { return program.run; }
    RecordingMainForm& form() { return program.form; }
    int steps() { return sim().run.stepCount; }

    // Exits once the run has reached step n.
    void exitAt(int n)
    {
        onYield = [this, n] {
            if (steps() >= n) loop().exitCommandClick();
        };
    }

    RecordedProgram program{20000};
    std::function<void()> onYield;
};

TEST_F(Pace, FlatOutNeverWaitsOnTheClock)
{
    exitAt(50);
    loop().startCommandClick();
    EXPECT_EQ(steps(), 50);
    EXPECT_TRUE(windows().deadlines.empty()) << "the described run takes its steps back to back";
    EXPECT_EQ(windows().now, 0);
}

// The deadlines of count steps in a row, each drawn and then waiting for the
// next, counted from origin at perSecond.
std::vector<double> stepDeadlines(double origin, double perSecond, int count)
{
    std::vector<double> due;
    for (int n = 1; n <= count; ++n) due.push_back(origin + n / perSecond);
    return due;
}

void expectDeadlines(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << "wait " << i;
}

// A slow run moves a step at a time: each step whose successor is due half a
// millisecond or more later is drawn, and its frame waits until then; at a
// faster pace that is every few steps, and at the fastest every 10th, which
// is still far more often than a screen refreshes.
TEST_F(Pace, StepsDrawnAndTheirWaitsFollowThePace)
{
    const struct {
        const char* name;
        double pace;
        int drawnEvery;
    } rows[] = {
        {"TwentyASecond", 20, 1},
        {"AHundredASecond", 100, 1},
        {"AThousandASecond", 1000, 1},
        {"ThreeThousandASecond", 3000, 2},
        {"TheFastest", RunLoop::fastestPace, 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordedProgram fresh{20000};
        fresh.run.mainFormLoad();
        fresh.windows.everyYield = [&fresh](int) {
            if (fresh.sim.run.stepCount >= 50) fresh.run.exitCommandClick();
        };
        fresh.run.setPace(row.pace);
        fresh.run.startCommandClick();
        EXPECT_EQ(fresh.sim.run.stepCount, 50) << "the pace changes only the speed";
        // The exit comes in the yield of step 50's frame, before its wait.
        std::vector<double> expected;
        for (int n = row.drawnEvery; n < 50; n += row.drawnEvery) expected.push_back(n / row.pace);
        expectDeadlines(fresh.windows.deadlines, expected);
        EXPECT_EQ(fresh.form.fieldRedraws(), 50 / row.drawnEvery);
        ASSERT_EQ(fresh.form.timeLabels.size(), 50u) << "a label at every step all the same";
        EXPECT_EQ(fresh.form.timeLabels[0], "3.00E17 nm / 3.34E-18 sec");
    }
}

TEST_F(Pace, AChangeOfPaceKeepsTheStateAndTheCount)
{
    loop().setPace(100);
    bool changed = false;
    double fieldAtChange = 0;
    onYield = [&] {
        if (steps() == 20 && !changed) {
            changed = true;
            fieldAtChange = sim().line.grid(0, 0, 5).ex;
            loop().setPace(1000);
            EXPECT_EQ(sim().line.grid(0, 0, 5).ex, fieldAtChange);
        }
        if (steps() >= 40) loop().exitCommandClick();
    };
    loop().startCommandClick();
    EXPECT_EQ(steps(), 40) << "the count goes on from where it was";
    // Counted again from the moment of the change, at 0.19 s, when step 19's
    // wait ended: step 20's frame is then due at once, step 21 a thousandth
    // of a second later.
    std::vector<double> expected = stepDeadlines(0, 100, 19);
    for (double due : stepDeadlines(0.19, 1000, 19)) expected.push_back(due);
    expectDeadlines(windows().deadlines, expected);
}

TEST_F(Pace, ALateFrameDoesNotCatchUpInABurst)
{
    loop().setPace(100);
    onYield = [this] {
        if (steps() == 20 && windows().now < 5) windows().now = 10; // the machine stalled
        if (steps() >= 40) loop().exitCommandClick();
    };
    loop().startCommandClick();
    // The stall came in the yield of step 20's frame: that frame is late, and
    // the next step is due a hundredth of a second after the stall.
    std::vector<double> expected = stepDeadlines(0, 100, 19);
    for (double due : stepDeadlines(10, 100, 19)) expected.push_back(due);
    expectDeadlines(windows().deadlines, expected);
}

TEST_F(Pace, IsLimitedToItsRangeOrFlatOut)
{
    const struct {
        double asked, kept;
    } rows[] = {{5, RunLoop::slowestPace},
                {10, 10},
                {250, 250},
                {1e9, RunLoop::fastestPace},
                {0, 0},
                {-3, 0},
                {std::nan(""), 0},
                {std::numeric_limits<double>::infinity(), RunLoop::fastestPace}};
    for (const auto& row : rows) {
        loop().setPace(row.asked);
        EXPECT_EQ(loop().pace(), row.kept) << "asked " << row.asked;
    }
}

TEST_F(Pace, ASingleStepTakesOneStepAndDrawsItWhileStopped)
{
    // Before any Start: the source is built first, as Start builds it.
    loop().singleStep();
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(sim().line.grid(0, 0, 1).ex, RecordingMainForm::sample(1));
    EXPECT_EQ(form().fieldRedraws(), 1);
    EXPECT_EQ(form().timeLabels.back(), "3.00E17 nm / 3.34E-18 sec");

    // Stopped inside a run: each press while waiting is one more step.
    int presses = 0;
    bool stopped = false, pressing = false;
    onYield = [&] {
        if (pressing) return;
        if (!stopped && steps() > 1) {
            stopped = true;
            loop().stopCommandClick();
        } else if (windows().waits > 0 && presses < 3) {
            pressing = true;
            ++presses;
            loop().singleStep();
            pressing = false;
        } else if (presses == 3) {
            loop().exitCommandClick();
        }
    };
    loop().startCommandClick();
    EXPECT_EQ(steps(), 14) << "stopped at step 11, then three single steps";
    EXPECT_EQ(sim().line.grid(0, 0, 1).ex, RecordingMainForm::sample(14));
}

// A step by key or by Instruments that opened the Wave Generator would send
// the next keys into its boxes: the table comes from the window loaded
// unseen, or from the one already loaded, and no window is shown.
TEST(StepsWithoutAWindow, BuildTheTableUnseen)
{
    struct Row {
        const char* name;
        bool acceptFirst; // the window loaded and an Accept since
        std::function<void(RunLoop&)> take;
        int steps;
    };
    const std::function<void(RunLoop&)> single = [](RunLoop& run) { run.singleStep(); };
    const std::function<void(RunLoop&)> three = [](RunLoop& run) {
        for (int n = 0; n < 3; ++n) run.singleStep();
    };
    // The exit in the first wait ends the stopped loop.
    const std::function<void(RunLoop&)> counted = [](RunLoop& run) { run.runSteps(12); };
    const Row rows[] = {
        {"a single step in a fresh program", false, single, 1},
        {"three single steps in a fresh program", false, three, 3},
        {"a counted run in a fresh program", false, counted, 12},
        {"a single step after an Accept", true, single, 1},
        {"a counted run after an Accept", true, counted, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordedProgram program(1000);
        program.run.mainFormLoad();
        if (row.acceptFirst) {
            program.form.loadWaveGenerator();
            program.run.initializeProblem();
            ASSERT_EQ(program.sim.source.sourceReady, flagFalse);
        }
        program.windows.everyYield = [&program](int) {
            if (program.windows.waits > 0) program.run.exitCommandClick();
        };
        row.take(program.run);
        EXPECT_EQ(program.form.waveGeneratorShows, 0);
        EXPECT_TRUE(program.form.waveGeneratorLoaded);
        EXPECT_EQ(program.sim.run.stepCount, row.steps);
        EXPECT_EQ(program.sim.line.grid(0, 0, 1).ex, RecordingMainForm::sample(row.steps))
            << "the table a Start would use";
    }
}

TEST_F(Pace, ASingleStepWhileRunningDoesNothing)
{
    int countAtPress = -1;
    onYield = [&] {
        if (steps() == 20 && countAtPress < 0) {
            countAtPress = steps();
            loop().singleStep();
            EXPECT_EQ(steps(), countAtPress);
        }
        if (steps() >= 30) loop().exitCommandClick();
    };
    loop().startCommandClick();
    EXPECT_EQ(steps(), 30);
}

TEST_F(Pace, RunNStepsStopsAfterExactlyNWithTheLastStepDrawn)
{
    int waitsAt25 = 0;
    onYield = [&] {
        if (windows().waits > 0 && waitsAt25 == 0) {
            waitsAt25 = steps();
            loop().exitCommandClick();
        }
    };
    loop().runSteps(25);
    EXPECT_EQ(waitsAt25, 25) << "stopped after the 25th step";
    EXPECT_EQ(form().fieldRedraws(), 3) << "drawn at 10, 20 and the last step, 25";
    EXPECT_EQ(loop().stepsToGo(), 0);
}

TEST_F(Pace, RunNIsIgnoredWhileRunningAndEndsWithStop)
{
    onYield = [&] {
        if (steps() == 10) loop().runSteps(5); // running: ignored
        if (steps() == 30 && windows().waits == 0) loop().stopCommandClick();
        if (windows().waits == 1 && loop().stepsToGo() == 0 && steps() == 30) loop().runSteps(100);
        if (steps() == 60) loop().stopCommandClick(); // ends the count early
        if (windows().waits >= 2) loop().exitCommandClick();
    };
    loop().startCommandClick();
    EXPECT_EQ(steps(), 60);
    EXPECT_EQ(loop().stepsToGo(), 0);
}

TEST_F(Pace, AStepObserverSeesEveryStepAfterItIsTaken)
{
    struct Counting : StepObserver {
        std::vector<int> steps;
        std::vector<double> sourceCell;
        void afterStep(const Simulation& sim) override
        {
            steps.push_back(sim.run.stepCount);
            sourceCell.push_back(sim.line.grid(0, 0, 1).ex);
        }
    } observer;
    loop().setStepObserver(&observer);
    exitAt(20);
    loop().startCommandClick();
    loop().setStepObserver(nullptr);
    ASSERT_EQ(observer.steps.size(), 20u);
    EXPECT_EQ(observer.steps.front(), 1);
    EXPECT_EQ(observer.steps.back(), 20);
    EXPECT_EQ(observer.sourceCell[4], RecordingMainForm::sample(5)) << "after the step's injection";
}

} // namespace
