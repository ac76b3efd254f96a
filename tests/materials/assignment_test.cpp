#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/grid.h"
#include "materials/assignment.h"
#include "platform/recordingsurface.h"
#include "run/simulation.h"
#include "support/headlessprogram.h"

namespace {

class DielectricAssignment : public ::testing::Test {
protected:
    void SetUp() override { program.run.initializeProblem(); }

    // The cells whose constant is no longer the cleared 1.
    std::set<int> changedCells() const
    {
        std::set<int> cells;
        for (int k = 0; k <= line.grid.highestZ(); ++k)
            if (line.grid(0, 0, k).dielectricConstant != 1.0f) cells.insert(k);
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
    float constantOf(int cell) const { return line.grid(0, 0, cell).dielectricConstant; }

    HeadlessProgram program;
    Line& line = program.sim.line;
    Selection& selection = program.sim.selection;
    RecordingSurface materialMap;
};

TEST_F(DielectricAssignment, AcceptWithoutADragAssignsCellZeroAlone)
{
    assignSelectedRange(line, selection, 12);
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
        clearGrid(line);
        selection.selectionStart = row.start;
        selection.selectionEnd = row.end;
        assignSelectedRange(line, selection, 7.5);
        EXPECT_EQ(changedCells(), row.cells);
        for (int cell : row.cells) ASSERT_EQ(constantOf(cell), 7.5f) << "cell " << cell;
    }
}

TEST_F(DielectricAssignment, RangeStoresTheValueInSinglePrecision)
{
    selection.selectionStart = 3;
    selection.selectionEnd = 4;
    assignSelectedRange(line, selection, 12.3);
    EXPECT_EQ(constantOf(3), 12.3f);
    EXPECT_EQ(constantOf(4), 12.3f);
}

// Whatever value reaches the assignment, the line gets a constant from 1
// to 15: the electric update divides by it.
const struct OutOfRangeValue {
    const char* name;
    double v;
    float stored;
} outOfRangeValues[] = {
    {"Zero", 0, 1},
    {"MinusTwelve", -12, 1},
    {"PointTwelve", 0.12, 1},
    {"NaN", std::numeric_limits<double>::quiet_NaN(), 1},
    {"MinusInfinity", -std::numeric_limits<double>::infinity(), 1},
    {"TenToTheThirty", 1e30, 15},
    {"FifteenAndAHalf", 15.5, 15},
    {"Infinity", std::numeric_limits<double>::infinity(), 15},
    {"JustUnderOne", 0.99999999, 1},
    {"InRangeStaysAsItIs", 7.25, 7.25f},
};

TEST_F(DielectricAssignment, OnlyConstantsFromOneToFifteenReachTheLine)
{
    for (const OutOfRangeValue& row : outOfRangeValues) {
        SCOPED_TRACE(row.name);
        clearGrid(line);
        selection.selectionStart = 100;
        selection.selectionEnd = 102;
        assignSelectedRange(line, selection, row.v);
        EXPECT_EQ(changedCells(), row.stored == 1.0f ? std::set<int>{} : run(100, 102));
        for (int cell : {100, 101, 102}) EXPECT_EQ(constantOf(cell), row.stored) << "cell " << cell;

        clearGrid(line);
        materialMap.calls.clear();
        assignPeriodicLayers(line, row.v, 30, 5, 600, 3, materialMap);
        for (int cell : {600, 605, 635, 675}) EXPECT_EQ(constantOf(cell), row.stored) << "cell " << cell;
        // The drawn tops are the stored value too.
        for (const RecordingSurface::Call& segment : materialMap.lines()) ASSERT_EQ(segment.y2, row.stored);
    }
}

// Every bad value at once, in ranges and layers, and a run afterwards: the
// fields stay of the source's size, where a constant of 0 or below would
// have driven them to the largest double within a few hundred steps.
TEST_F(DielectricAssignment, ARunAfterBadValuesKeepsItsFieldsOfTheSourcesSize)
{
    int start = 50;
    for (const OutOfRangeValue& row : outOfRangeValues) {
        selection.selectionStart = static_cast<std::int16_t>(start);
        selection.selectionEnd = static_cast<std::int16_t>(start + 20);
        assignSelectedRange(line, selection, row.v);
        assignPeriodicLayers(line, row.v, 3, 2, start + 30, 4, materialMap);
        start += 60;
    }
    int outside = 0;
    for (int k = 0; k <= line.cellCount; ++k)
        if (!(constantOf(k) >= 1.0f && constantOf(k) <= 15.0f)) ++outside;
    EXPECT_EQ(outside, 0);

    SourceTable& source = program.sim.source;
    source.sampleCount = 150;
    source.sourceSamples.assign(151, 1.0);
    source.sourceReady = flagTrue;
    for (int step = 1; step <= 1500; ++step) program.run.timeStep();
    double largest = 0;
    for (int k = 0; k <= line.cellCount; ++k) {
        const ConstCellRef cell = line.grid(0, 0, k);
        ASSERT_TRUE(std::isfinite(cell.ex) && std::isfinite(cell.hy)) << "cell " << k;
        largest = std::max({largest, std::fabs(cell.ex), std::fabs(cell.hy)});
    }
    EXPECT_GT(largest, 0.1) << "the source reached the line";
    EXPECT_LT(largest, 10.0);
}

TEST_F(DielectricAssignment, DefaultLayersAndTheirSegments)
{
    assignPeriodicLayers(line, 12, 30, 5, 600, 3, materialMap);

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
    assignPeriodicLayers(line, 12, 30.5, 5, 600, 3, materialMap);

    EXPECT_EQ(changedCells(), join({run(600, 605), {636, 638, 640}, run(671, 676)}));
    // The second layer's six segments, at k = 635.5 ... 640.5.
    const std::vector<RecordingSurface::Call> lines = materialMap.lines();
    ASSERT_EQ(lines.size(), 18u);
    const float expectedX2[] = {635.5f, 636.5f, 637.5f, 638.5f, 639.5f, 640.5f};
    // Each segment rises from cell k - 1 rounded to the nearest, a half to
    // the even cell: 634 (untouched), then 636, 636, 638, 638 and 640, all
    // written before. The cell before k's own (635, 637, ...) would read 1.
    const float expectedY1[] = {1, 12, 12, 12, 12, 12};
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(lines[6 + j].x1, expectedX2[j] - 1);
        EXPECT_EQ(lines[6 + j].x2, expectedX2[j]);
        EXPECT_EQ(lines[6 + j].y1, expectedY1[j]);
        EXPECT_EQ(lines[6 + j].y2, 12.0f);
    }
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
        // A trillion layers a billionth of a cell apart: the last begins a
        // thousand cells on, and the train covers every cell up to its end.
        {"TinyPeriodCoversItsWholeSpan", -5 + 1e-9, 5, 600, 1e12, run(600, 1605)},
        {"TwentiethOfACellToTheEnd", 0, 0.05, 600, 100000, run(600, 3000)},
        {"TenthOfACellFromCellOne", 0, 0.1, 1, 100000, run(1, 3000)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clearGrid(line);
        materialMap.calls.clear();
        assignPeriodicLayers(line, 9, row.e, row.f, row.s, row.m, materialMap);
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

// The train exactly as its loop is written: for n = 0 to L, for k = b to
// b + f, the cell k rounded and the segment from k - 1. Only cells on the
// line are written and only segments between two of them drawn.
std::vector<std::string> describedTrain(Line& line, float v, double e, double f, double s, double m)
{
    std::vector<std::string> segments;
    const double period = e + f;
    double L = m - 1;
    if (L > (line.cellCount - s) / period - 1) L = (line.cellCount - s) / period - 1;
    const auto round = [](double x) { return static_cast<int>(std::nearbyint(x)); };
    for (double n = 0; n <= L; n += 1) {
        const double b = s + n * period;
        if (round(b) > line.cellCount) break;
        for (double k = b; k <= b + f; k += 1) {
            const int c = round(k), before = round(k - 1);
            if (c < 0 || c > line.cellCount) continue;
            line.grid(0, 0, c).dielectricConstant = v;
            if (before < 0) continue;
            RecordingSurface::Call call;
            call.op = "Line";
            call.x1 = static_cast<float>(k - 1);
            call.y1 = line.grid(0, 0, before).dielectricConstant;
            call.x2 = static_cast<float>(k);
            call.y2 = v;
            segments.push_back(call.text());
        }
    }
    return segments;
}

// Long trains of ordinary settings write and draw what their loop does, to
// the last layer that reaches the line.
TEST_F(DielectricAssignment, TrainsWriteAndDrawWhatTheirLoopDoes)
{
    const struct {
        const char* name;
        double e, f, s, m;
    } rows[] = {
        {"TwentiethOfACell", 0, 0.05, 600, 100000},        {"TenthOfACellFromCellOne", 0, 0.1, 1, 100000},
        {"HalfCellsOverlapping", -0.25, 0.75, 17.3, 1e9},  {"ThirtyFivePeriods", 30, 5, 600, 100},
        {"FractionalStartAndWidth", 7.5, 2.25, 636.5, 40}, {"NegativeStart", 30, 5, -20, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clearGrid(line);
        materialMap.calls.clear();
        assignPeriodicLayers(line, 9, row.e, row.f, row.s, row.m, materialMap);
        const std::set<int> written = changedCells();
        std::vector<std::string> drawn;
        for (const RecordingSurface::Call& call : materialMap.lines()) drawn.push_back(call.text());

        clearGrid(line);
        const std::vector<std::string> described = describedTrain(line, 9, row.e, row.f, row.s, row.m);
        EXPECT_EQ(written, changedCells());
        EXPECT_EQ(drawn, described);
    }
}

TEST_F(DielectricAssignment, WithoutLayersOnlyTheStripIsCleared)
{
    assignPeriodicLayers(line, 12, 30, 5, 600, 0, materialMap);
    EXPECT_EQ(materialMap.text(), "Cls\n");
    assignPeriodicLayers(line, 12, 0, 0, 600, 3, materialMap);
    EXPECT_EQ(materialMap.text(), "Cls\nCls\n");
    EXPECT_TRUE(changedCells().empty());
}

TEST_F(DielectricAssignment, TheLastOfSixtyEightLayersBeginsSixtySevenPeriodsOn)
{
    assignPeriodicLayers(line, 12, 30, 5, 600, 100, materialMap);
    EXPECT_EQ(constantOf(600 + 67 * 35), 12.0f);
    EXPECT_EQ(constantOf(600 + 67 * 35 - 1), 1.0f);
    EXPECT_EQ(constantOf(600 + 68 * 35), 1.0f) << "a 69th layer would fit but is not written";
    EXPECT_EQ(materialMap.lines().size(), 68u * 6u);
}

TEST_F(DielectricAssignment, LayerStartingAtCellZeroDrawsNoSegmentFromBeforeTheLine)
{
    assignPeriodicLayers(line, 12, 30, 5, 0, 1, materialMap);
    const std::vector<RecordingSurface::Call> lines = materialMap.lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.front().text(), "Line (0,12)-(1,12)");
}

TEST_F(DielectricAssignment, WithoutAGridNothingIsTouched)
{
    Simulation fresh;
    fresh.selection.selectionStart = 0;
    fresh.selection.selectionEnd = 10;
    assignSelectedRange(fresh.line, fresh.selection, 5);
    assignPeriodicLayers(fresh.line, 12, 30, 5, 600, 3, materialMap);
    EXPECT_EQ(materialMap.text(), "Cls\n");
}

} // namespace
