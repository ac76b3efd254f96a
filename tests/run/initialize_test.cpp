/*
 * Checks how initializeProblem, arrangeMainWindow and clearGrid bring a simulation to its starting
 * state, using a recording form and a scripted window system in place of real windows. The tests
 * put deliberately wrong values into the shared simulation, make the call, and compare what was
 * reset and what was kept. One test instead steps two whole programs side by side to show that a
 * re-initialised one leaves nothing of its earlier run in the fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/boundaries.h"
#include "engine/grid.h"
#include "recordingmainform.h"
#include "run/initialize.h"
#include "run/simulation.h"
#include "support/scriptedwindowsystem.h"

namespace {

// The references are shorthand for parts of the one program, so a change through line or grid is
// also seen through sim. The program has to be declared first, since members are initialised in
// declaration order and the references bind to it. The watchdog check in TearDown applies to each
// test of the fixture.
class InitializeProblem : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_FALSE(windows.watchdogFired); }

    RecordedProgram program{1000};
    Simulation& sim = program.sim;
    Line& line = program.sim.line;
    Grid& grid = program.sim.line.grid;
    RecordingMainForm& form = program.form;
    ScriptedWindowSystem& windows = program.windows;
};

// Expects a grid of 3001 cells, indices 0 to 3000 inclusive, with zero in the fields and spare but
// 1 as the dielectric constant. Bad cells are counted, so a broken clear gives one failure instead
// of thousands. The ASSERT leaves only this helper; the calling test goes on.
void expectClearedLine(const Grid& grid)
{
    ASSERT_TRUE(grid.exists());
    EXPECT_EQ(grid.highestX(), 0);
    EXPECT_EQ(grid.highestY(), 0);
    EXPECT_EQ(grid.highestZ(), 3000);
    int unclean = 0;
    for (int k = 0; k <= 3000; ++k) {
        const ConstCellRef c = grid(0, 0, k);
        if (c.ex != 0 || c.ey != 0 || c.ez != 0 || c.hx != 0 || c.hy != 0 || c.hz != 0 ||
            c.dielectricConstant != 1.0f || c.spare != 0)
            ++unclean;
    }
    EXPECT_EQ(unclean, 0) << "cells not in their cleared state";
}

TEST_F(InitializeProblem, SetsTheStartingStateOfTheWholeSimulation)
{
    initializeProblem(sim, form, windows);

    expectClearedLine(grid);
    EXPECT_EQ(sim.run.stepCount, 0);
    EXPECT_EQ(sim.run.redrawInterval, 10);
    EXPECT_EQ(sim.view.fieldScale, 2.0f);
    EXPECT_EQ(line.sizeX, 0);
    EXPECT_EQ(line.sizeY, 0);
    EXPECT_EQ(line.sizeZ, 3000);
    EXPECT_EQ(sim.problemDimension, "1D");
    EXPECT_EQ(line.cellCount, 3000);
    EXPECT_EQ(sim.view.viewWidth, 900);
    EXPECT_EQ(sim.run.stopRequested, flagFalse);
    EXPECT_EQ(sim.run.exitRequested, flagFalse);
    EXPECT_EQ(line.courantFactor, 0.5f);
    EXPECT_EQ(sim.ends.absorbLeft, flagTrue);
    EXPECT_EQ(sim.ends.absorbRight, flagTrue);
    EXPECT_EQ(sim.source.sourceReady, flagFalse);
    EXPECT_EQ(sim.source.sourceIndex, 1);
    EXPECT_EQ(sim.source.sourceCell.x, 0);
    EXPECT_EQ(sim.source.sourceCell.y, 0);
    EXPECT_EQ(sim.source.sourceCell.z, 1);
    EXPECT_EQ(form.sizeLabels, std::vector<std::string>{"Size=3000 units"});
    EXPECT_EQ(form.layOuts, 1);
    EXPECT_EQ(windows.yieldCount, 1) << "the layout ends with one yield";
}

// The source is reset only after the layout's yield: a handler run there
// still sees the source state of before, but already the new grid.
TEST_F(InitializeProblem, ResetsTheSourceOnlyAfterTheLayoutsYield)
{
    // Both values differ from the reset ones, flagFalse and 1, so the handler can tell the old
    // state from the new.
    sim.source.sourceReady = flagTrue;
    sim.source.sourceIndex = 42;
    bool sawOldSource = false, sawNewGrid = false;
    // Runs at the first yield, inside initializeProblem. Both flags start false, so the test also
    // fails if that yield never comes.
    windows.at(1, [&] {
        sawOldSource = sim.source.sourceReady == flagTrue && sim.source.sourceIndex == 42;
        sawNewGrid = grid.exists() && grid.highestZ() == 3000 && line.cellCount == 3000;
    });

    initializeProblem(sim, form, windows);

    EXPECT_TRUE(sawOldSource);
    EXPECT_TRUE(sawNewGrid);
    EXPECT_EQ(sim.source.sourceReady, flagFalse);
    EXPECT_EQ(sim.source.sourceIndex, 1);
}

TEST_F(InitializeProblem, AgainAfterARunResetsAllButTableAndSelection)
{
    initializeProblem(sim, form, windows);
    sim.source.sampleCount = 3;
    // Four entries go with a sampleCount of 3, as entry 0 is an extra zero ahead of the samples,
    // the same arrangement as the 61-entry table further down.
    sim.source.sourceSamples = {0, 0.25, 0.5, 0.75};
    for (int step = 0; step < 40; ++step) program.run.timeStep();
    // Without a non-zero history here, the later checks for zero could pass with nothing having
    // been reset.
    ASSERT_NE(sim.ends.leftHistory.newer, 0.0) << "the run should have filled the left history";
    // Set by hand, because 40 steps are far fewer than the 6100 after which a row further down has
    // its pulse at the right end.
    sim.ends.rightHistory = {0.125, -0.5};

    // Everything a run or the windows may have changed.
    grid(0, 0, 700).dielectricConstant = 4;
    // The last cell is dirtied so that a clear that stops one cell short is noticed.
    grid(0, 0, 3000).ey = 3;
    grid(0, 0, 5).spare = 9;
    sim.run.redrawInterval = 3;
    sim.view.fieldScale = 5;
    line.courantFactor = 0.25f;
    sim.problemDimension = "3D";
    sim.run.stopRequested = sim.run.exitRequested = flagTrue;
    sim.ends.absorbLeft = sim.ends.absorbRight = flagFalse;
    sim.source.sourceReady = flagTrue;
    sim.source.sourceCell = CellIndex{0, 0, 7};
    sim.selection.selectionStart = 11;
    sim.selection.selectionEnd = 22;
    sim.selection.dragY = 3.5f;

    initializeProblem(sim, form, windows);

    expectClearedLine(grid);
    EXPECT_EQ(sim.run.stepCount, 0);
    EXPECT_EQ(sim.run.redrawInterval, 10);
    EXPECT_EQ(sim.view.fieldScale, 2.0f);
    EXPECT_EQ(line.courantFactor, 0.5f);
    EXPECT_EQ(sim.problemDimension, "1D");
    EXPECT_EQ(sim.run.stopRequested, flagFalse);
    EXPECT_EQ(sim.run.exitRequested, flagFalse);
    EXPECT_EQ(sim.ends.absorbLeft, flagTrue);
    EXPECT_EQ(sim.ends.absorbRight, flagTrue);
    EXPECT_EQ(sim.source.sourceReady, flagFalse);
    EXPECT_EQ(sim.source.sourceIndex, 1);
    EXPECT_EQ(sim.source.sourceCell.z, 1);

    EXPECT_EQ(sim.ends.leftHistory.newer, 0.0);
    EXPECT_EQ(sim.ends.leftHistory.older, 0.0);
    EXPECT_EQ(sim.ends.rightHistory.newer, 0.0);
    EXPECT_EQ(sim.ends.rightHistory.older, 0.0);
    // From here on the values must have survived: the sample table and the selection keep what was
    // set before the second call, although sourceReady and sourceIndex were reset.
    EXPECT_EQ(sim.source.sampleCount, 3);
    EXPECT_EQ(sim.source.sourceSamples, (std::vector<double>{0, 0.25, 0.5, 0.75}));
    EXPECT_EQ(sim.selection.selectionStart, 11);
    EXPECT_EQ(sim.selection.selectionEnd, 22);
    EXPECT_EQ(sim.selection.dragY, 3.5f);
}

// A re-initialised line is a fresh one: N steps after it give the line of a
// fresh program's first N steps, bit for bit, whatever the run before left
// in the cells or in the ends' memory.
TEST(InitializeAgain, NStepsAfterItEqualAFreshProgramsFirstN)
{
    // Fills entries 1 to 60 with a fading sine and leaves entry 0 at zero: the weight falls from
    // 60/60 at i = 1 to 1/60 at i = 60. It is applied again after the re-initialisation because
    // that clears sourceReady, without which the two programs would not start alike.
    const auto withTable = [](Simulation& sim) {
        sim.source.sampleCount = 60;
        sim.source.sourceSamples.assign(61, 0.0);
        for (int i = 1; i <= 60; ++i) sim.source.sourceSamples[i] = std::sin(0.3 * i) * (61 - i) / 60.0;
        sim.source.sourceReady = flagTrue;
    };
    struct Row {
        const char* name;
        int before; // steps of the run before the re-initialisation
        int after;
    };
    // The rows vary what the old run leaves behind and how long the comparison lasts. The last one
    // goes on for 6200 steps, more than the 6100 in which a pulse reaches the right end, so a
    // stale memory at either end has time to show.
    const Row rows[] = {
        {"a pulse still at the left end", 40, 40},
        {"a pulse that reached the right end", 6100, 30},
        {"a long run after", 3000, 6200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordedProgram fresh(10), again(10);
        fresh.run.mainFormLoad();
        again.run.mainFormLoad();
        withTable(fresh.sim);
        withTable(again.sim);
        // Only this program gets the earlier run; the fresh one stays at its loaded state until
        // both step together.
        for (int n = 0; n < row.before; ++n) again.run.timeStep();
        ASSERT_NE(again.sim.ends.leftHistory.newer, 0.0) << "the ends should remember the old line";
        again.run.initializeProblem();
        withTable(again.sim);
        for (int n = 0; n < row.after; ++n) {
            fresh.run.timeStep();
            again.run.timeStep();
        }
        int differing = 0;
        for (int k = 0; k <= 3000; ++k) {
            const ConstCellRef a = fresh.sim.line.grid(0, 0, k), b = again.sim.line.grid(0, 0, k);
            // Comparing bytes is stricter than ==, which would take 0.0 and -0.0 for equal.
            if (std::memcmp(&a.ex, &b.ex, sizeof(double)) != 0 ||
                std::memcmp(&a.hy, &b.hy, sizeof(double)) != 0)
                ++differing;
        }
        EXPECT_EQ(differing, 0) << "cells differing from the fresh program's";
    }
}

TEST_F(InitializeProblem, AnyDimensionTextBecomes1D)
{
    // The lower-case and empty texts show that the old value has no say in the result; the sizes
    // alone decide.
    for (const char* before : {"2D", "3D", "1d", ""}) {
        sim.problemDimension = before;
        initializeProblem(sim, form, windows);
        EXPECT_EQ(sim.problemDimension, "1D") << "was \"" << before << "\"";
        EXPECT_EQ(sim.view.viewWidth, 900);
    }
}

// Sizes and dimensionBefore go in; the remaining fields are expected results. Where a line is laid
// out, the expected width is cellCount - 1 held between 1 and 900: 600 gives 599, 901 gives 900,
// and 1 gives 0, raised to 1. Lines along x or y keep 1234 cells, so 1233 is cut to 900. In the
// last row -65536 wraps to 0 in 16 bits, so x and y count as empty and the five cells along z make
// a line.
struct DimensionRow {
    const char* name;
    std::int16_t x, y, z;
    const char* dimensionBefore;
    const char* dimensionAfter;
    std::int16_t cellCountAfter;
    std::int16_t viewWidthAfter;
    int layOuts;
};

// cellCount and viewWidth start at 1234 and 77 in every row, so a row that
// leaves them alone shows it.
const DimensionRow dimensionRows[] = {
    {"line along z", 0, 0, 3000, "3D", "1D", 3000, 900, 1},
    {"line along y keeps cellCount", 0, 40, 0, "2D", "1D", 1234, 900, 1},
    {"line along x keeps cellCount", 40, 0, 0, "2D", "1D", 1234, 900, 1},
    {"a block is no line: nothing laid out", 3, 4, 5, "3D", "3D", 1234, 77, 0},
    {"a short line is shown whole from cell 1", 0, 0, 600, "3D", "1D", 600, 599, 1},
    {"a line of 901 cells takes the full width", 0, 0, 901, "3D", "1D", 901, 900, 1},
    {"a line of 900 cells", 0, 0, 900, "3D", "1D", 900, 899, 1},
    {"a single cell still gets a width of 1", 0, 0, 1, "3D", "1D", 1, 1, 1},
    {"16-bit sums wrap: -32768 + -32768 is 0", -32768, -32768, 5, "3D", "1D", 5, 4, 1},
};

TEST_F(InitializeProblem, DimensionAndViewWidthRules)
{
    for (const DimensionRow& row : dimensionRows) {
        SCOPED_TRACE(row.name);
        line.sizeX = row.x;
        line.sizeY = row.y;
        line.sizeZ = row.z;
        sim.problemDimension = row.dimensionBefore;
        line.cellCount = 1234;
        sim.view.viewWidth = 77;
        // The form's counter adds up over calls, so without this reset each row would also see the
        // layouts of the rows before it.
        form.layOuts = 0;

        // Called directly, because initializeProblem would replace the row's sizes with its own 0,
        // 0 and 3000.
        arrangeMainWindow(sim, form);

        EXPECT_EQ(sim.problemDimension, row.dimensionAfter);
        EXPECT_EQ(line.cellCount, row.cellCountAfter);
        EXPECT_EQ(sim.view.viewWidth, row.viewWidthAfter);
        EXPECT_EQ(form.layOuts, row.layOuts);
    }
}

TEST_F(InitializeProblem, ClearGridStaysInsideTheGrid)
{
    // The grid ends at index 10 while the line's sizes below claim far more, so the clear has to
    // take its bounds from the grid. The first and last cells are dirtied to show that it still
    // covers both ends.
    grid.create(0, 0, 10);
    grid(0, 0, 10).hy = 5;
    grid(0, 0, 0).dielectricConstant = 9;
    line.sizeX = 2;
    line.sizeY = 1;
    line.sizeZ = 3000;

    clearGrid(line);

    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(grid(0, 0, k).hy, 0.0) << k;
        EXPECT_EQ(grid(0, 0, k).dielectricConstant, 1.0f) << k;
    }
}

TEST_F(InitializeProblem, ClearsEveryCellOfABlock)
{
    // Highest indices are inclusive, so this block has 3 * 2 * 4 = 24 cells. Unlike the line
    // tests, it needs the clear to walk x and y as well as z.
    grid.create(2, 1, 3);
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 1; ++y)
            for (int z = 0; z <= 3; ++z) grid(x, y, z) = GridCell{1, 2, 3, 4, 5, 6, 7, 8};
    line.sizeX = 2;
    line.sizeY = 1;
    line.sizeZ = 3;

    clearGrid(line);

    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 1; ++y)
            for (int z = 0; z <= 3; ++z) {
                const ConstCellRef c = grid(x, y, z);
                EXPECT_TRUE(c.ex == 0 && c.ey == 0 && c.ez == 0 && c.hx == 0 && c.hy == 0 && c.hz == 0 &&
                            c.dielectricConstant == 1.0f && c.spare == 0)
                    << x << "," << y << "," << z;
            }
}

} // namespace
