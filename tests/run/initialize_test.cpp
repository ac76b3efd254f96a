#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/initroutines.h"
#include "engine/mainroutines.h"
#include "materials/materialdesign.h"
#include "source/lightsourceroutines.h"
#include "support/programstate.h"
#include "support/scriptedwindowsystem.h"
#include "recordingmainform.h"

namespace {

class InitRoutines : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        windows.install();
    }
    void TearDown() override { EXPECT_FALSE(windows.watchdogFired); }

    ScriptedWindowSystem windows{1000};
    InstalledMainForm main;
};

void expectClearedLine()
{
    ASSERT_TRUE(grid.exists());
    EXPECT_EQ(grid.highestX(), 0);
    EXPECT_EQ(grid.highestY(), 0);
    EXPECT_EQ(grid.highestZ(), 3000);
    int unclean = 0;
    for (int k = 0; k <= 3000; ++k) {
        const GridCell& c = grid(0, 0, k);
        if (c.ex != 0 || c.ey != 0 || c.ez != 0 || c.hx != 0 || c.hy != 0 || c.hz != 0 ||
            c.dielectricConstant != 1.0f || c.spare != 0)
            ++unclean;
    }
    EXPECT_EQ(unclean, 0) << "cells not in their cleared state";
}

TEST_F(InitRoutines, SetsTheStartingStateOfEveryGlobal)
{
    initializeProblem();

    expectClearedLine();
    EXPECT_EQ(stepCount, 0);
    EXPECT_EQ(redrawInterval, 10);
    EXPECT_EQ(fieldScale, 2.0f);
    EXPECT_EQ(sizeX, 0);
    EXPECT_EQ(sizeY, 0);
    EXPECT_EQ(sizeZ, 3000);
    EXPECT_EQ(problemDimension, "1D");
    EXPECT_EQ(cellCount, 3000);
    EXPECT_EQ(viewWidth, 900);
    EXPECT_EQ(stopRequested, flagFalse);
    EXPECT_EQ(exitRequested, flagFalse);
    EXPECT_EQ(courantFactor, 0.5f);
    EXPECT_EQ(absorbLeft, flagTrue);
    EXPECT_EQ(absorbRight, flagTrue);
    EXPECT_EQ(sourceReady, flagFalse);
    EXPECT_EQ(sourceIndex, 1);
    EXPECT_EQ(sourceCell.x, 0);
    EXPECT_EQ(sourceCell.y, 0);
    EXPECT_EQ(sourceCell.z, 1);
    EXPECT_EQ(main.form.sizeLabels, std::vector<std::string>{"Size=3000 units"});
    EXPECT_EQ(main.form.layOuts, 1);
    EXPECT_EQ(windows.yieldCount, 1) << "the layout ends with one yield";
}

// Step 7 comes after the layout's yield: a handler run there still sees the
// source state of before, but already the new grid.
TEST_F(InitRoutines, ResetsTheSourceOnlyAfterTheLayoutsYield)
{
    sourceReady = flagTrue;
    sourceIndex = 42;
    bool sawOldSource = false, sawNewGrid = false;
    windows.at(1, [&] {
        sawOldSource = sourceReady == flagTrue && sourceIndex == 42;
        sawNewGrid = grid.exists() && grid.highestZ() == 3000 && cellCount == 3000;
    });

    initializeProblem();

    EXPECT_TRUE(sawOldSource);
    EXPECT_TRUE(sawNewGrid);
    EXPECT_EQ(sourceReady, flagFalse);
    EXPECT_EQ(sourceIndex, 1);
}

TEST_F(InitRoutines, AgainAfterARunResetsAllButHistoriesTableAndSelection)
{
    initializeProblem();
    sampleCount = 3;
    sourceSamples = {0, 0.25, 0.5, 0.75};
    for (int step = 0; step < 40; ++step) timeStep();
    const BoundaryHistory left = leftHistory, right = rightHistory;
    ASSERT_NE(left.newer, 0.0) << "the run should have filled the left history";

    // Everything a run or the windows may have changed.
    grid(0, 0, 700).dielectricConstant = 4;
    grid(0, 0, 3000).ey = 3;
    grid(0, 0, 5).spare = 9;
    redrawInterval = 3;
    fieldScale = 5;
    courantFactor = 0.25f;
    problemDimension = "3D";
    stopRequested = exitRequested = flagTrue;
    absorbLeft = absorbRight = flagFalse;
    sourceReady = flagTrue;
    sourceCell = CellIndex{0, 0, 7};
    selectionStart = 11;
    selectionEnd = 22;
    dragY = 3.5f;

    initializeProblem();

    expectClearedLine();
    EXPECT_EQ(stepCount, 0);
    EXPECT_EQ(redrawInterval, 10);
    EXPECT_EQ(fieldScale, 2.0f);
    EXPECT_EQ(courantFactor, 0.5f);
    EXPECT_EQ(problemDimension, "1D");
    EXPECT_EQ(stopRequested, flagFalse);
    EXPECT_EQ(exitRequested, flagFalse);
    EXPECT_EQ(absorbLeft, flagTrue);
    EXPECT_EQ(absorbRight, flagTrue);
    EXPECT_EQ(sourceReady, flagFalse);
    EXPECT_EQ(sourceIndex, 1);
    EXPECT_EQ(sourceCell.z, 1);

    EXPECT_EQ(leftHistory.newer, left.newer);
    EXPECT_EQ(leftHistory.older, left.older);
    EXPECT_EQ(rightHistory.newer, right.newer);
    EXPECT_EQ(rightHistory.older, right.older);
    EXPECT_EQ(sampleCount, 3);
    EXPECT_EQ(sourceSamples, (std::vector<double>{0, 0.25, 0.5, 0.75}));
    EXPECT_EQ(selectionStart, 11);
    EXPECT_EQ(selectionEnd, 22);
    EXPECT_EQ(dragY, 3.5f);
}

TEST_F(InitRoutines, AnyDimensionTextBecomes1D)
{
    for (const char* before : {"2D", "3D", "1d", ""}) {
        problemDimension = before;
        initializeProblem();
        EXPECT_EQ(problemDimension, "1D") << "was \"" << before << "\"";
        EXPECT_EQ(viewWidth, 900);
    }
}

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

TEST_F(InitRoutines, DimensionAndViewWidthRules)
{
    for (const DimensionRow& row : dimensionRows) {
        SCOPED_TRACE(row.name);
        sizeX = row.x;
        sizeY = row.y;
        sizeZ = row.z;
        problemDimension = row.dimensionBefore;
        cellCount = 1234;
        viewWidth = 77;
        main.form.layOuts = 0;

        arrangeMainWindow();

        EXPECT_EQ(problemDimension, row.dimensionAfter);
        EXPECT_EQ(cellCount, row.cellCountAfter);
        EXPECT_EQ(viewWidth, row.viewWidthAfter);
        EXPECT_EQ(main.form.layOuts, row.layOuts);
    }
}

TEST_F(InitRoutines, ClearGridStaysInsideTheGrid)
{
    grid.create(0, 0, 10);
    grid(0, 0, 10).hy = 5;
    grid(0, 0, 0).dielectricConstant = 9;
    sizeX = 2;
    sizeY = 1;
    sizeZ = 3000;

    clearGrid();

    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(grid(0, 0, k).hy, 0.0) << k;
        EXPECT_EQ(grid(0, 0, k).dielectricConstant, 1.0f) << k;
    }
}

TEST_F(InitRoutines, ClearsEveryCellOfABlock)
{
    grid.create(2, 1, 3);
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 1; ++y)
            for (int z = 0; z <= 3; ++z) grid(x, y, z) = GridCell{1, 2, 3, 4, 5, 6, 7, 8};
    sizeX = 2;
    sizeY = 1;
    sizeZ = 3;

    clearGrid();

    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 1; ++y)
            for (int z = 0; z <= 3; ++z) {
                const GridCell& c = grid(x, y, z);
                EXPECT_TRUE(c.ex == 0 && c.ey == 0 && c.ez == 0 && c.hx == 0 && c.hy == 0 && c.hz == 0 &&
                            c.dielectricConstant == 1.0f && c.spare == 0)
                    << x << "," << y << "," << z;
            }
}

}  // namespace
