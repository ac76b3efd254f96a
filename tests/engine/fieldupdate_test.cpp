#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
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

// Every vector width against the plain loop, bit for bit, on lines that a
// vector form could get wrong: a NaN turned into a bound by max and min in
// the wrong operand order, an infinity that slipped past the saturation, a
// regrouped sum that shows where the coefficient is not a power of two, a
// subnormal flushed to zero, a cell missed or written twice where the
// registers end. Each row fills a line of its own length; both updates then
// run many times over the same fields at each width.
struct WidthRow {
    const char* name;
    int cellCount;
    int passes;
    double (*ex)(int k, std::mt19937_64& random);
    double (*hy)(int k, std::mt19937_64& random);
    float (*dielectricConstant)(int k);
};

double uniform(std::mt19937_64& random) { return std::uniform_real_distribution<double>(-1, 1)(random); }

// Special values, a different one in each neighbouring cell: NaNs of both
// signs and two payloads, infinities, the largest double and the smallest
// subnormals, zeros of both signs.
double special(int k, std::mt19937_64& random)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {nan,
                             -nan,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::min() / 3,
                             0.0,
                             -0.0,
                             uniform(random)};
    double value = values[(k * 7 + random() % 3) % (sizeof values / sizeof values[0])];
    if (k % 17 == 0) {
        // A NaN with a payload of its own.
        std::uint64_t bits = 0x7FF8000000000123u + k;
        std::memcpy(&value, &bits, sizeof value);
    }
    return value;
}

float slabs(int k)
{
    if (k >= 400 && k < 900) return 2.5f;
    if (k >= 1200 && k < 1700) return 3.7f;
    if (k >= 2100 && k < 2500) return 15;
    return 1;
}

const WidthRow widthRows[] = {
    {"PulsesInSlabsOfTwoAndAHalfThreePointSevenAndFifteen", 3000, 2000,
     [](int k, std::mt19937_64&) { return std::exp(-(k - 300.0) * (k - 300.0) / 800.0); },
     [](int, std::mt19937_64& random) { return 0.1 * uniform(random); }, slabs},
    {"NoiseInEveryConstantFromOneToFifteen", 3000, 300, [](int, std::mt19937_64& r) { return uniform(r); },
     [](int, std::mt19937_64& r) { return uniform(r); }, [](int k) { return 1 + 0.05f * (k % 281); }},
    {"SpecialValuesInEveryCell", 3000, 20, special, special, slabs},
    {"HugeFieldsThatOverflow", 3000, 20,
     [](int k, std::mt19937_64& r) {
         return std::numeric_limits<double>::max() * (k % 2 ? 1 : -1) * uniform(r);
     },
     [](int k, std::mt19937_64& r) {
         return std::numeric_limits<double>::max() * (k % 3 ? -1 : 1) * uniform(r);
     },
     [](int k) { return k % 5 ? 1.0f : 1.3f; }},
    {"SubnormalFronts", 3000, 200,
     [](int k, std::mt19937_64& r) {
         return std::numeric_limits<double>::denorm_min() * (k % 97) * uniform(r);
     },
     [](int k, std::mt19937_64&) { return k == 1500 ? 1e-300 : 0.0; }, slabs},
    {"ThreeCells", 3, 50, [](int, std::mt19937_64& r) { return uniform(r); },
     [](int, std::mt19937_64& r) { return uniform(r); }, [](int k) { return 1 + 0.3f * k; }},
    {"ElevenCells", 11, 50, [](int, std::mt19937_64& r) { return uniform(r); },
     [](int, std::mt19937_64& r) { return uniform(r); }, [](int k) { return 1 + 0.3f * k; }},
    {"ThirtyCells", 30, 50, [](int, std::mt19937_64& r) { return uniform(r); },
     [](int, std::mt19937_64& r) { return uniform(r); }, [](int k) { return 1 + 0.3f * k; }},
};

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string bitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[40];
    std::snprintf(text, sizeof text, "%g (0x%016llx)", value, static_cast<unsigned long long>(bits));
    return text;
}

void fillLine(HeadlessProgram& program, const WidthRow& row)
{
    program.run.initializeProblem();
    Line& line = program.sim.line;
    std::mt19937_64 random(2024);
    line.cellCount = static_cast<std::int16_t>(row.cellCount);
    for (int k = 0; k <= line.grid.highestZ(); ++k) {
        line.grid(0, 0, k).ex = row.ex(k, random);
        line.grid(0, 0, k).hy = row.hy(k, random);
        line.grid(0, 0, k).dielectricConstant = row.dielectricConstant(k);
    }
}

TEST(FieldUpdateWidths, EveryWidthGivesThePlainLoopsBits)
{
    const struct {
        const char* name;
        UpdateWidth width;
    } widths[] = {{"avx2", UpdateWidth::avx2}, {"avx512", UpdateWidth::avx512}};
    int compared = 0;
    for (const auto& width : widths) {
        if (!updateWidthAvailable(width.width)) continue;
        for (const WidthRow& row : widthRows) {
            SCOPED_TRACE(std::string(width.name) + " " + row.name);
            HeadlessProgram plain, vector;
            fillLine(plain, row);
            fillLine(vector, row);
            Line& p = plain.sim.line;
            Line& v = vector.sim.line;
            for (int pass = 0; pass < row.passes; ++pass) {
                updateElectricField(p, UpdateWidth::plain);
                updateElectricField(v, width.width);
                updateMagneticField(p, UpdateWidth::plain);
                updateMagneticField(v, width.width);
            }
            for (int k = 0; k <= p.grid.highestZ(); ++k) {
                ASSERT_TRUE(sameBits(p.grid(0, 0, k).ex, v.grid(0, 0, k).ex))
                    << "ex(" << k << "): " << bitsOf(p.grid(0, 0, k).ex) << " against "
                    << bitsOf(v.grid(0, 0, k).ex);
                ASSERT_TRUE(sameBits(p.grid(0, 0, k).hy, v.grid(0, 0, k).hy))
                    << "hy(" << k << "): " << bitsOf(p.grid(0, 0, k).hy) << " against "
                    << bitsOf(v.grid(0, 0, k).hy);
            }
            ++compared;
        }
    }
    if (compared == 0) GTEST_SKIP() << "this processor runs no vector width";
}

// Each width, the plain one included, on one cell of each special value: a
// NaN passes, infinities and overflows saturate, the rest is untouched.
TEST(FieldUpdateWidths, SpecialValuesAtEveryWidth)
{
    constexpr double largest = std::numeric_limits<double>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double ex, hyBefore, hyAt, expected;
    } rows[] = {
        {"NaNStaysNaN", nan, 0, 0, nan},
        {"InfinityBecomesTheLargest", infinity, 0, 0, largest},
        {"MinusInfinityBecomesMinusTheLargest", -infinity, 0, 0, -largest},
        {"OverflowSaturates", largest, largest, -largest, largest},
        {"TheLargestStays", largest, 0, 0, largest},
        {"SubnormalStays", std::numeric_limits<double>::denorm_min(), 0, 0,
         std::numeric_limits<double>::denorm_min()},
    };
    for (const auto& width : {UpdateWidth::plain, UpdateWidth::avx2, UpdateWidth::avx512}) {
        if (!updateWidthAvailable(width)) continue;
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            HeadlessProgram program;
            program.run.initializeProblem();
            Line& line = program.sim.line;
            // Far from the ends and inside every width's whole registers.
            const int k = 1001;
            line.grid(0, 0, k).ex = row.ex;
            line.grid(0, 0, k - 1).hy = row.hyBefore;
            line.grid(0, 0, k).hy = row.hyAt;
            updateElectricField(line, width);
            EXPECT_TRUE(sameBits(line.grid(0, 0, k).ex, row.expected) ||
                        (std::isnan(row.expected) && std::isnan(line.grid(0, 0, k).ex)))
                << bitsOf(line.grid(0, 0, k).ex);
        }
    }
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

} // namespace
