#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/initroutines.h"
#include "materials/materialdesign.h"
#include "platform/recordingsurface.h"
#include "support/programstate.h"

namespace {

class DielectricAssignment : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        initializeProblem();
    }

    // The cells whose constant is no longer the cleared 1.
    static std::set<int> changedCells()
    {
        std::set<int> cells;
        for (int k = 0; k <= grid.highestZ(); ++k)
            if (grid(0, 0, k).dielectricConstant != 1.0f) cells.insert(k);
        return cells;
    }
    static std::set<int> run(int first, int last)
    {
        std::set<int> cells;
        for (int k = first; k <= last; ++k) cells.insert(k);
        return cells;
    }
    static std::set<int> join(std::initializer_list<std::set<int>> parts)
    {
        std::set<int> all;
        for (const std::set<int>& part : parts) all.insert(part.begin(), part.end());
        return all;
    }
    static float constantOf(int cell) { return grid(0, 0, cell).dielectricConstant; }

    RecordingSurface materialMap;
};

TEST_F(DielectricAssignment, AcceptWithoutADragAssignsCellZeroAlone)
{
    assignSelectedRange(12);
    EXPECT_EQ(changedCells(), std::set<int>{0});
    EXPECT_EQ(constantOf(0), 12.0f);
}

// A selection past an end of the line covers the line up to that end.
TEST_F(DielectricAssignment, RangeCoversTheSelectionWithinTheLine)
{
    const struct {
        const char* name;
        std::int16_t start, end;
        std::set<int> cells;
    } rows[] = {
        {"OneCell", 5, 5, {5}},
        {"Ascending", 100, 200, run(100, 200)},
        {"DragToTheLeftSelectsNothing", 10, 5, {}},
        {"WholeLine", 0, 3000, run(0, 3000)},
        {"PastTheRightEnd", 2990, 3200, run(2990, 3000)},
        {"PastTheLeftEnd", -20, 3, run(0, 3)},
        {"BothPastTheRightEnd", 3100, 3200, {}},
        {"BothPastTheLeftEnd", -9, -2, {}},
        {"ExtremeEnds", -32768, 32767, run(0, 3000)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clearGrid();
        selectionStart = row.start;
        selectionEnd = row.end;
        assignSelectedRange(7.5);
        EXPECT_EQ(changedCells(), row.cells);
        for (int cell : row.cells) ASSERT_EQ(constantOf(cell), 7.5f) << "cell " << cell;
    }
}

TEST_F(DielectricAssignment, RangeStoresTheValueInSinglePrecision)
{
    selectionStart = 3;
    selectionEnd = 4;
    assignSelectedRange(12.3);
    EXPECT_EQ(constantOf(3), 12.3f);
    EXPECT_EQ(constantOf(4), 12.3f);
}

TEST_F(DielectricAssignment, DefaultLayersAndTheirSegments)
{
    assignPeriodicLayers(12, 30, 5, 600, 3, materialMap);

    EXPECT_EQ(changedCells(), join({run(600, 605), run(635, 640), run(670, 675)}));
    EXPECT_EQ(constantOf(606), 1.0f);
    EXPECT_EQ(constantOf(634), 1.0f);

    std::string expected = "Cls\n";
    for (int b : {600, 635, 670}) {
        expected += "Line (" + std::to_string(b - 1) + ",1)-(" + std::to_string(b) + ",12)\n";
        for (int k = b + 1; k <= b + 5; ++k)
            expected += "Line (" + std::to_string(k - 1) + ",12)-(" + std::to_string(k) + ",12)\n";
    }
    EXPECT_EQ(materialMap.text(), expected);
}

TEST_F(DielectricAssignment, FractionalEmptyStepsThroughHalves)
{
    assignPeriodicLayers(12, 30.5, 5, 600, 3, materialMap);

    EXPECT_EQ(changedCells(), join({run(600, 605), {636, 638, 640}, run(671, 676)}));
    // The second layer's six segments, at k = 635.5 ... 640.5.
    const std::vector<RecordingSurface::Call> lines = materialMap.lines();
    ASSERT_EQ(lines.size(), 18u);
    const float expectedX2[] = {635.5f, 636.5f, 637.5f, 638.5f, 639.5f, 640.5f};
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(lines[6 + j].x1, expectedX2[j] - 1);
        EXPECT_EQ(lines[6 + j].x2, expectedX2[j]);
        EXPECT_EQ(lines[6 + j].y2, 12.0f);
    }
    EXPECT_EQ(lines[6].y1, 1.0f) << "k - 1 = 634.5 rounds to the untouched cell 634";
}

// Layers as cell sets; every row must also keep within cells 0 to 3000,
// which the sanitizer build checks on each access.
TEST_F(DielectricAssignment, LayerTrains)
{
    std::set<int> hundredLayers;
    for (int j = 0; j < 68; ++j) hundredLayers = join({hundredLayers, run(600 + 35 * j, 605 + 35 * j)});
    std::set<int> farStart;
    // Layers begin at cells of 15 modulo 35 (1e15 is 20 modulo 35); the cap
    // admits only those whose whole period ends within the line.
    for (int b = 15; b + 35 <= 3000; b += 35) farStart = join({farStart, run(b, b + 5)});

    const struct {
        const char* name;
        double e, f, s, m;
        std::set<int> cells;
    } rows[] = {
        {"HundredRequestedSixtyEightFit", 30, 5, 600, 100, hundredLayers},
        {"NoLayersRequested", 30, 5, 600, 0, {}},
        {"OneCellLayers", 30, 0, 600, 3, {600, 630, 660}},
        {"NegativeFilledHasNoCells", 30, -1, 600, 3, {}},
        {"StartAtTheEnd", 30, 5, 3000, 3, {}},
        {"StartBeyondTheEnd", 30, 5, 4000, 3, {}},
        {"StartAtCellZero", 30, 5, 0, 3, join({run(0, 5), run(35, 40), run(70, 75)})},
        {"NoPeriod", -5, 5, 600, 3, {}},
        {"NegativeEmptyOverlaps", -3, 5, 600, 3, run(600, 609)},
        {"NegativeEmptyToTheEnd", -3, 5, 600, 2000, run(600, 3000)},
        {"NegativePeriodFromBeyondTheEnd", -40, 5, 4000, 100, {}},
        {"NegativeStart", 30, 5, -20, 3, join({run(0, -15), run(15, 20), run(50, 55)})},
        {"FarNegativeStartReachesTheLine", 30, 5, -1e15, 1e18, farStart},
        {"LayerLongerThanTheLine", -1e12, 1e12 + 35, 0, 1, run(0, 3000)},
        {"TinyPeriodEnds", -5 + 1e-9, 5, 600, 1e12, run(600, 605)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clearGrid();
        materialMap.calls.clear();
        assignPeriodicLayers(9, row.e, row.f, row.s, row.m, materialMap);
        EXPECT_EQ(changedCells(), row.cells);
        for (int cell : row.cells) ASSERT_EQ(constantOf(cell), 9.0f) << "cell " << cell;
        ASSERT_FALSE(materialMap.calls.empty());
        EXPECT_EQ(materialMap.calls.front().op, "Cls");
        for (const RecordingSurface::Call& line : materialMap.lines()) {
            ASSERT_GE(line.x1, -0.5f);
            ASSERT_LE(line.x2, 3000.5f);
        }
    }
}

TEST_F(DielectricAssignment, WithoutLayersOnlyTheStripIsCleared)
{
    assignPeriodicLayers(12, 30, 5, 600, 0, materialMap);
    EXPECT_EQ(materialMap.text(), "Cls\n");
    assignPeriodicLayers(12, 0, 0, 600, 3, materialMap);
    EXPECT_EQ(materialMap.text(), "Cls\nCls\n");
    EXPECT_TRUE(changedCells().empty());
}

TEST_F(DielectricAssignment, TheLastOfSixtyEightLayersBeginsSixtySevenPeriodsOn)
{
    assignPeriodicLayers(12, 30, 5, 600, 100, materialMap);
    EXPECT_EQ(constantOf(600 + 67 * 35), 12.0f);
    EXPECT_EQ(constantOf(600 + 67 * 35 - 1), 1.0f);
    EXPECT_EQ(constantOf(600 + 68 * 35), 1.0f) << "a 69th layer would fit but is not written";
    EXPECT_EQ(materialMap.lines().size(), 68u * 6u);
}

TEST_F(DielectricAssignment, LayerStartingAtCellZeroDrawsNoSegmentFromBeforeTheLine)
{
    assignPeriodicLayers(12, 30, 5, 0, 1, materialMap);
    const std::vector<RecordingSurface::Call> lines = materialMap.lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.front().text(), "Line (0,12)-(1,12)");
}

TEST_F(DielectricAssignment, WithoutAGridNothingIsTouched)
{
    resetProgramState();
    selectionStart = 0;
    selectionEnd = 10;
    assignSelectedRange(5);
    assignPeriodicLayers(12, 30, 5, 600, 3, materialMap);
    EXPECT_EQ(materialMap.text(), "Cls\n");
}

}  // namespace
