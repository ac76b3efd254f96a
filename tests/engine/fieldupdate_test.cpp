#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/boundaries.h"
#include "engine/fieldupdate.h"
#include "engine/grid.h"
#include "run/simulation.h"
#include "support/headlessprogram.h"

namespace {

class FreshLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        initializeProblem();
        last = line.cellCount - 1;
    }

    void initializeProblem() { program.run.initializeProblem(); }
    CellRef cell(int k) { return line.grid(0, 0, k); }

    HeadlessProgram program{1000};
    Line& line = program.sim.line;
    AbsorbingEnds& ends = program.sim.ends;
    SourceTable& source = program.sim.source;
    int last = 0; // the right end cell, cellCount - 1
};

using FieldUpdate = FreshLine;

TEST_F(FieldUpdate, ZeroFieldsStayZero)
{
    updateElectricField(line);
    updateMagneticField(line);
    int nonZero = 0;
    for (int k = 0; k <= line.cellCount; ++k)
        if (cell(k).ex != 0 || cell(k).hy != 0) ++nonZero;
    EXPECT_EQ(nonZero, 0);
}

// One unit of ex spreads into the two hy around it, then back into three ex:
// the leapfrog stencil with the Courant factor 0.5 in vacuum.
TEST_F(FieldUpdate, SpreadsOneCellAsTheStencilSays)
{
    for (int k0 : {2, 1500, line.cellCount - 2}) {
        SCOPED_TRACE(k0);
        initializeProblem();
        cell(k0).ex = 1;

        updateMagneticField(line);
        for (int k = 0; k <= line.cellCount; ++k) {
            const double expected = k == k0 - 1 ? -0.5 : k == k0 ? 0.5 : 0.0;
            ASSERT_EQ(cell(k).hy, expected) << "hy(" << k << ")";
        }

        updateElectricField(line);
        for (int k = 0; k <= line.cellCount; ++k) {
            const double expected = k == k0 - 1 || k == k0 + 1 ? 0.25 : k == k0 ? 0.5 : 0.0;
            ASSERT_EQ(cell(k).ex, expected) << "ex(" << k << ")";
        }
    }
}

TEST_F(FieldUpdate, ElectricCoefficientIsTheDoubleQuotient)
{
    struct Row {
        float dielectricConstant;
        double coefficient;
    };
    // The quotient 0.5 / 15 has no exact single: rounding it to float would show.
    ASSERT_NE(0.5 / 15, static_cast<double>(static_cast<float>(0.5 / 15)));
    const Row rows[] = {{1, 0.5}, {4, 0.125}, {15, 0.5 / 15}, {2.5f, 0.2}};
    const int k = 800;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dielectricConstant);
        initializeProblem();
        cell(k).dielectricConstant = row.dielectricConstant;
        cell(k - 1).hy = 1; // hy(k - 1) - hy(k) = 1 in cell k, -1 in cell k - 1

        updateElectricField(line);

        EXPECT_EQ(cell(k).ex, row.coefficient);
        EXPECT_EQ(cell(k - 1).ex, -0.5);
    }
}

// The coefficient comes first, in double, and then multiplies the difference
// of hy: with a difference other than 1 the product of the Courant factor and
// the difference, divided afterwards, or a coefficient rounded to single, give
// other last bits. Each row checks that its alternatives really differ.
TEST_F(FieldUpdate, ElectricUpdateMultipliesTheDifferenceByTheCoefficient)
{
    const struct {
        const char* name;
        float dielectricConstant;
        double hyBefore, hyAt, ex;
    } rows[] = {
        {"SevenAndATenth", 7, 0.1, 0, 0},
        {"TwoAndAHalfAndThree", 2.5f, 1, -2, 0},
        {"FifteenAndNineTenths", 15, 0.45, -0.45, 0},
        {"SingleOfTwelvePointThreeOnAField", 12.3f, -0.7, 0.25, 0.1},
    };
    const int k = 1200;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        initializeProblem();
        cell(k).dielectricConstant = row.dielectricConstant;
        cell(k - 1).hy = row.hyBefore;
        cell(k).hy = row.hyAt;
        cell(k).ex = row.ex;
        // cell k - 1 sees hy(k - 2) - hy(k - 1) = -hyBefore in vacuum.
        cell(k - 2).hy = 0;

        const double eps = row.dielectricConstant;
        const double difference = row.hyBefore - row.hyAt;
        const double described = row.ex + (0.5 / eps) * difference;
        ASSERT_NE(described, row.ex + (0.5 * difference) / eps);
        ASSERT_NE(described, row.ex + static_cast<double>(static_cast<float>(0.5 / eps)) * difference);

        updateElectricField(line);

        EXPECT_EQ(cell(k).ex, described);
        EXPECT_EQ(cell(k - 1).ex, 0.5 * -row.hyBefore);
    }
}

TEST_F(FieldUpdate, ConstantChangedBetweenStepsActsAtTheNextStep)
{
    cell(100).hy = 1;
    updateElectricField(line);
    EXPECT_EQ(cell(101).ex, 0.5);
    cell(101).dielectricConstant = 4;
    updateElectricField(line);
    EXPECT_EQ(cell(101).ex, 0.625);
}

TEST_F(FieldUpdate, MagneticUpdateHasNoMaterialCoefficient)
{
    cell(900).dielectricConstant = 4;
    cell(901).dielectricConstant = 4;
    cell(901).ex = 1;
    updateMagneticField(line);
    EXPECT_EQ(cell(900).hy, -0.5);
    EXPECT_EQ(cell(901).hy, 0.5);
}

TEST_F(FieldUpdate, WritesOnlyItsRanges)
{
    cell(0).ex = 0.7;
    cell(0).hy = 3;
    cell(line.cellCount).ex = 0.3;
    cell(last - 1).hy = 1;
    updateElectricField(line);
    EXPECT_EQ(cell(0).ex, 0.7) << "ex(0) is the boundaries' to write";
    EXPECT_EQ(cell(1).ex, 1.5) << "ex(1) is the first updated";
    EXPECT_EQ(cell(last).ex, 0.5) << "ex(cellCount - 1) is the last updated";
    EXPECT_EQ(cell(line.cellCount).ex, 0.3);

    initializeProblem();
    cell(last).hy = 0.2;
    cell(last).ex = 5;
    cell(line.cellCount).ex = 7;
    cell(line.cellCount).hy = 0.4;
    updateMagneticField(line);
    EXPECT_EQ(cell(last).hy, 0.2) << "hy(cellCount - 1) is never written";
    EXPECT_EQ(cell(last - 1).hy, -2.5) << "hy(cellCount - 2) is the last updated";
    EXPECT_EQ(cell(line.cellCount).hy, 0.4);
}

TEST_F(FieldUpdate, OverflowSaturatesInsteadOfBecomingInfinite)
{
    constexpr double largest = std::numeric_limits<double>::max();
    cell(10).hy = largest;
    cell(11).hy = -largest;
    cell(11).ex = largest;
    cell(21).hy = -largest;
    cell(22).hy = largest;
    cell(22).ex = -largest;
    updateElectricField(line);
    EXPECT_EQ(cell(11).ex, largest);
    EXPECT_EQ(cell(22).ex, -largest);

    initializeProblem();
    cell(30).hy = largest;
    cell(30).ex = largest;
    cell(31).ex = -largest;
    updateMagneticField(line);
    EXPECT_EQ(cell(30).hy, largest);
}

TEST(EngineWithoutGrid, StepsBeforeTheFirstInitialisationTouchNothing)
{
    Simulation sim;
    Line& line = sim.line;
    AbsorbingEnds& ends = sim.ends;
    line.cellCount = 3000;
    line.courantFactor = 0.5f;
    ends.absorbLeft = ends.absorbRight = flagTrue;
    ends.leftHistory = {1, 2};
    updateElectricField(line);
    updateMagneticField(line);
    applyAbsorbingBoundaries(line, ends);
    EXPECT_FALSE(line.grid.exists());
    EXPECT_EQ(ends.leftHistory.newer, 1.0);
    EXPECT_EQ(ends.leftHistory.older, 2.0);
}

using Boundaries = FreshLine;

// The neighbour values offered at each call, and the end value each call
// must leave: the neighbour's value two calls of that end earlier.
TEST_F(Boundaries, EachEndFollowsItsNeighbourTwoCallsLate)
{
    struct Call {
        bool leftOn, rightOn;
        double leftEnd, rightEnd; // expected ex(0), ex(cellCount - 1) after the call
    };
    auto left = [](int n) { return 10.0 + n; };
    auto right = [](int n) { return -20.0 - n; };
    const double untouched = 0.9;
    // Calls 1..8: both on for 1 to 3; the left end off for 4 and 5, then on
    // again and fed its two stale values; the right end off for 7.
    const Call calls[] = {
        {true, true, 0, 0},
        {true, true, 0, 0},
        {true, true, left(1), right(1)},
        {false, true, untouched, right(2)},
        {false, true, untouched, right(3)},
        {true, true, left(2), right(4)},
        {true, false, left(3), untouched},
        {true, true, left(6), right(5)},
    };
    int n = 0;
    for (const Call& call : calls) {
        ++n;
        SCOPED_TRACE(n);
        ends.absorbLeft = call.leftOn ? flagTrue : flagFalse;
        ends.absorbRight = call.rightOn ? flagTrue : flagFalse;
        cell(0).ex = untouched;
        cell(last).ex = untouched;
        cell(1).ex = left(n);
        cell(last - 1).ex = right(n);
        cell(line.cellCount).ex = 0.5;
        const BoundaryHistory leftBefore = ends.leftHistory, rightBefore = ends.rightHistory;

        applyAbsorbingBoundaries(line, ends);

        EXPECT_EQ(cell(0).ex, call.leftEnd);
        EXPECT_EQ(cell(last).ex, call.rightEnd);
        EXPECT_EQ(cell(line.cellCount).ex, 0.5) << "cell cellCount lies outside the line";
        EXPECT_EQ(cell(1).ex, left(n));
        EXPECT_EQ(cell(last - 1).ex, right(n));
        if (call.leftOn) {
            EXPECT_EQ(ends.leftHistory.newer, left(n));
            EXPECT_EQ(ends.leftHistory.older, leftBefore.newer);
        } else {
            EXPECT_EQ(ends.leftHistory.newer, leftBefore.newer);
            EXPECT_EQ(ends.leftHistory.older, leftBefore.older);
        }
        if (call.rightOn) {
            EXPECT_EQ(ends.rightHistory.newer, right(n));
            EXPECT_EQ(ends.rightHistory.older, rightBefore.newer);
        } else {
            EXPECT_EQ(ends.rightHistory.newer, rightBefore.newer);
            EXPECT_EQ(ends.rightHistory.older, rightBefore.older);
        }
    }
}

TEST_F(Boundaries, BothOffChangeNothingAtAll)
{
    for (int k = 0; k <= line.cellCount; ++k) cell(k).ex = 0.001 * k;
    ends.leftHistory = {1, 2};
    ends.rightHistory = {3, 4};
    ends.absorbLeft = ends.absorbRight = flagFalse;

    applyAbsorbingBoundaries(line, ends);

    int changed = 0;
    for (int k = 0; k <= line.cellCount; ++k)
        if (cell(k).ex != 0.001 * k) ++changed;
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(ends.leftHistory.newer, 1.0);
    EXPECT_EQ(ends.leftHistory.older, 2.0);
    EXPECT_EQ(ends.rightHistory.newer, 3.0);
    EXPECT_EQ(ends.rightHistory.older, 4.0);
}

// In a real step the left end takes what the source wrote into cell 1 two
// steps before, after two steps of the (program-start) zero history.
TEST_F(Boundaries, LeftEndReceivesTheSampleOfTwoStepsBefore)
{
    source.sampleCount = 5;
    source.sourceSamples = {0, 0.5, 0.25, 0.125, 0.0625, 0.03125};
    for (int n = 1; n <= 8; ++n) {
        program.run.timeStep();
        const double expected = n <= 2 ? 0.0 : source.sourceSamples[(n - 3) % 5 + 1];
        EXPECT_EQ(cell(0).ex, expected) << "after step " << n;
        EXPECT_EQ(cell(1).ex, source.sourceSamples[(n - 1) % 5 + 1]) << "after step " << n;
    }
}

}  // namespace
