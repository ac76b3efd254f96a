#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/boundaries.h"
#include "engine/fieldupdate.h"
#include "engine/timestep.h"
#include "run/simulation.h"
#include "support/headlessprogram.h"

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A line of the program's 3000 cells, vacuum, both ends on as at start.
struct TestLine {
    explicit TestLine(int cells = 3000, double eps = 1)
    {
        line.sizeZ = static_cast<std::int16_t>(cells);
        line.cellCount = static_cast<std::int16_t>(cells);
        line.courantFactor = 0.5f;
        line.grid.create(0, 0, cells);
        clearGrid(line);
        for (int k = 0; k <= cells; ++k) line.grid(0, 0, k).dielectricConstant = static_cast<float>(eps);
        ends.absorbLeft = ends.absorbRight = flagTrue;
    }
    // Noise on every cell the updates write; the cells they never write stay
    // 0, or a closed line would be driven through them.
    void fill(std::mt19937_64& random)
    {
        std::uniform_real_distribution<double> uniform(-1, 1);
        for (int k = 1; k < line.cellCount; ++k) line.ex()[k] = uniform(random);
        for (int k = 0; k < line.cellCount - 1; ++k) line.hy()[k] = uniform(random);
    }
    void step(double sample = 0, int at = 1)
    {
        advanceLine(line, ends, [&](Line& l) { l.ex()[at] += sample; });
    }
    // A NaN counts as infinitely large.
    double largest() const
    {
        double most = 0;
        for (int k = 0; k <= line.cellCount; ++k)
            for (const double v : {line.ex()[k], line.hy()[k]})
                most = std::isnan(v) ? std::numeric_limits<double>::infinity() : std::max(most, std::fabs(v));
        return most;
    }
    Line line;
    AbsorbingEnds ends;
};

// A differentiated Gaussian, no DC part, smooth to rounding at its ends.
double pulse(int n)
{
    const double t = (n - 120.0) / 15.0;
    return -t * std::exp(-t * t / 2);
}

// The lossy loops at every width against the plain loop, bit for bit, where
// a vector form could go wrong: runs that start and end anywhere in a
// register, single lossy cells, a metal beside conducting cells, huge
// conductances and special values.
struct LossRow {
    const char* name;
    void (*losses)(CellLosses& losses);
    bool special;
};

const LossRow lossRows[] = {
    {"ConductingRunsOfEveryLengthAndOffset",
     [](CellLosses& l) {
         int k = 3;
         for (int length = 1; length <= 19; ++length, k += length + 5)
             for (int i = 0; i < length; ++i) l.setConductance(k + i, 0.01 * length + 0.003 * i);
     },
     false},
    {"AWholeConductingLine",
     [](CellLosses& l) {
         for (int k = 0; k <= 3000; ++k) l.setConductance(k, 0.2 + 1e-4 * (k % 37));
     },
     false},
    {"HugeConductances",
     [](CellLosses& l) {
         for (int k = 500; k < 700; ++k) l.setConductance(k, 1e6 / (k % 7 + 1));
     },
     false},
    {"AMetalBetweenConductingCells",
     [](CellLosses& l) {
         for (int k = 990; k < 1030; ++k) l.setConductance(k, 0.05);
         for (int k = 1001; k < 1013; ++k) l.setMetal(k, 0.4, 0.02);
     },
     false},
    {"SpecialValuesInConductingCells",
     [](CellLosses& l) {
         for (int k = 1; k < 3000; k += 2) l.setConductance(k, 0.3);
     },
     true},
};

TEST(LossyWidths, EveryWidthGivesThePlainLoopsBits)
{
    int compared = 0;
    for (const UpdateWidth width : {UpdateWidth::avx2, UpdateWidth::avx512}) {
        if (!updateWidthAvailable(width)) continue;
        for (const LossRow& row : lossRows) {
            SCOPED_TRACE(row.name);
            TestLine plain, vector;
            std::mt19937_64 a(7), b(7);
            plain.fill(a);
            vector.fill(b);
            if (row.special)
                for (Line* line : {&plain.line, &vector.line}) {
                    line->ex()[101] = std::numeric_limits<double>::quiet_NaN();
                    line->ex()[203] = std::numeric_limits<double>::infinity();
                    line->hy()[305] = -std::numeric_limits<double>::max();
                    line->ex()[407] = std::numeric_limits<double>::denorm_min();
                }
            row.losses(plain.line.losses);
            row.losses(vector.line.losses);
            for (int pass = 0; pass < 200; ++pass) {
                updateElectricField(plain.line, UpdateWidth::plain);
                updateElectricField(vector.line, width);
                updateMagneticField(plain.line, UpdateWidth::plain);
                updateMagneticField(vector.line, width);
            }
            for (int k = 0; k <= 3000; ++k) {
                ASSERT_TRUE(sameBits(plain.line.ex()[k], vector.line.ex()[k])) << "ex(" << k << ")";
                ASSERT_TRUE(sameBits(plain.line.hy()[k], vector.line.hy()[k])) << "hy(" << k << ")";
            }
            ++compared;
        }
    }
    if (compared == 0) GTEST_SKIP() << "this processor runs no vector width";
}

// A conductance of 0 leaves every bit as it was: given to no cell, given to
// every cell, or given and taken back, which leaves the arrays behind.
TEST(Losses, AConductanceOfZeroChangesNoBit)
{
    const struct {
        const char* name;
        void (*losses)(CellLosses&);
    } rows[] = {
        {"ZeroEverywhere",
         [](CellLosses& l) {
             for (int k = 0; k <= 3000; ++k) l.setConductance(k, 0);
         }},
        {"GivenAndTakenBack",
         [](CellLosses& l) {
             for (int k = 800; k < 900; ++k) l.setConductance(k, 0.5);
             for (int k = 800; k < 900; ++k) l.setConductance(k, 0);
             l.setMetal(1200, 0.3, 0.1);
             l.setMetal(1200, 0, 0);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestLine plain, zero;
        for (TestLine* t : {&plain, &zero})
            for (int k = 1000; k < 1400; ++k) t->line.grid(0, 0, k).dielectricConstant = 3.7f;
        row.losses(zero.line.losses);
        for (int n = 0; n < 4000; ++n) {
            plain.step(pulse(n));
            zero.step(pulse(n));
        }
        for (int k = 0; k <= 3000; ++k) {
            ASSERT_TRUE(sameBits(plain.line.ex()[k], zero.line.ex()[k])) << "ex(" << k << ")";
            ASSERT_TRUE(sameBits(plain.line.hy()[k], zero.line.hy()[k])) << "hy(" << k << ")";
        }
    }
}

// One electric half with a lossy slab: every lossless cell, those beside the
// slab included, takes the lossless loop's value; each lossy cell the
// semi-implicit one.
TEST(Losses, LosslessCellsBesideALossyRunTakeTheLosslessValue)
{
    TestLine plain, lossy;
    std::mt19937_64 a(3), b(3);
    plain.fill(a);
    lossy.fill(b);
    for (int k = 1237; k <= 1240; ++k) lossy.line.losses.setConductance(k, 0.8);
    const std::vector<double> before(lossy.line.ex(), lossy.line.ex() + 3001);
    updateElectricField(plain.line);
    updateElectricField(lossy.line);
    for (int k = 0; k <= 3000; ++k) {
        if (k >= 1237 && k <= 1240) {
            // g = G / (2 eps) = 0.4: ex = ((1 - g) ex + S curl) / (1 + g).
            const double curl = lossy.line.hy()[k - 1] - lossy.line.hy()[k];
            EXPECT_NEAR(lossy.line.ex()[k], (0.6 * before[k] + 0.5 * curl) / 1.4, 1e-15) << k;
        } else {
            ASSERT_TRUE(sameBits(plain.line.ex()[k], lossy.line.ex()[k])) << "ex(" << k << ")";
        }
    }
}

double energy(const Line& line)
{
    double sum = 0;
    for (int k = 0; k <= line.cellCount; ++k)
        sum +=
            line.grid(0, 0, k).dielectricConstant * line.ex()[k] * line.ex()[k] + line.hy()[k] * line.hy()[k];
    return sum;
}

// The semi-implicit update is stable for every conductance: on a closed line
// of noise nothing grows (noise can add up to a few times its start where
// its waves meet; an instability grows by orders of magnitude), and energy
// is lost.
TEST(Losses, StableForEveryConductance)
{
    for (const double G : {1e-3, 0.5, 2.0, 50.0, 1000.0}) {
        SCOPED_TRACE(G);
        TestLine t;
        t.ends.absorbLeft = t.ends.absorbRight = flagFalse;
        std::mt19937_64 random(11);
        t.fill(random);
        for (int k = 0; k <= 3000; ++k) t.line.losses.setConductance(k, G);
        const double start = energy(t.line), startField = t.largest();
        double most = 0;
        for (int n = 0; n < 3000; ++n) {
            t.step();
            most = std::max(most, t.largest());
        }
        EXPECT_LE(most, 5 * startField);
        EXPECT_LT(energy(t.line), 0.9 * start);
    }
}

// A metal below its bound 2 sqrt(eps - S^2) stays bounded; a little above
// it, its shortest waves grow without bound.
TEST(Metal, StableBelowItsBoundAndGrowingAbove)
{
    const struct {
        double eps;
        double fraction; // of the bound
        bool grows;
    } rows[] = {{1, 0.97, false}, {1, 1.03, true}, {4, 0.97, false}, {4, 1.03, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.eps) + " at " + std::to_string(row.fraction));
        TestLine t(1000, row.eps);
        t.ends.absorbLeft = t.ends.absorbRight = flagFalse;
        std::mt19937_64 random(5);
        t.fill(random);
        const double wp = row.fraction * largestStablePlasmaFrequency(row.eps, 0.5);
        for (int k = 0; k <= 1000; ++k) t.line.losses.setMetal(k, wp, 0);
        for (int n = 0; n < 4000; ++n) t.step();
        if (row.grows)
            EXPECT_GT(t.largest(), 1e6);
        else
            EXPECT_LT(t.largest(), 100);
    }
}

// The matched ends take a pulse from either side, the left one beside the
// source cell, in a dense medium where the two-step end sends a third of the
// field back: what stays on the line after the pulse has left is the grid's
// rounding, not an echo.
TEST(MatchedEnd, APulseLeavesTheLineAtBothEnds)
{
    for (const int cells : {10, 20}) {
        SCOPED_TRACE(cells);
        TestLine t(3000, 4);
        t.ends.matchedLeft = t.ends.matchedRight = cells;
        double peak = 0, late = 0;
        for (int n = 0; n < 20000; ++n) {
            t.step(pulse(n), 1500);
            const double here = std::max(std::fabs(t.line.ex()[200]), std::fabs(t.line.ex()[2800]));
            (n < 7000 ? peak : late) = std::max(n < 7000 ? peak : late, here);
        }
        EXPECT_GT(peak, 0.3);
        EXPECT_LT(late, 1e-4 * peak);
        EXPECT_LT(t.largest(), 1e-4 * peak);
    }
}

TEST(MatchedEnd, AnEndThatDoesNotAbsorbReflectsWhateverItsLayer)
{
    TestLine matched, off;
    matched.ends.absorbRight = flagFalse;
    matched.ends.matchedRight = 20;
    off.ends.absorbRight = flagFalse;
    for (int n = 0; n < 7000; ++n) {
        matched.step(pulse(n), 2000);
        off.step(pulse(n), 2000);
    }
    for (int k = 0; k <= 3000; ++k) ASSERT_TRUE(sameBits(matched.line.ex()[k], off.line.ex()[k])) << k;
}

// The layers are the ends' memory: cleared with it, and initialisation
// gives the two-step ends back.
TEST(MatchedEnd, ClearedWithTheEndsMemoryAndGoneAfterInitialisation)
{
    HeadlessProgram program;
    program.run.initializeProblem();
    Simulation& sim = program.sim;
    sim.ends.matchedLeft = sim.ends.matchedRight = 10;
    for (int n = 0; n < 320; ++n)
        advanceLine(sim.line, sim.ends, [&](Line& l) {
            l.ex()[2900] += pulse(n);
            l.ex()[100] += pulse(n);
        });
    double held = 0;
    for (double v : sim.ends.rightLayer.hy) held = std::max(held, std::fabs(v));
    for (double v : sim.ends.leftLayer.ex) held = std::max(held, std::fabs(v));
    EXPECT_GT(held, 1e-4);
    clearEndMemory(sim.ends);
    for (const MatchedLayer* layer : {&sim.ends.leftLayer, &sim.ends.rightLayer}) {
        EXPECT_TRUE(std::all_of(layer->ex.begin(), layer->ex.end(), [](double v) { return v == 0; }));
        EXPECT_TRUE(std::all_of(layer->hy.begin(), layer->hy.end(), [](double v) { return v == 0; }));
    }
    sim.line.losses.setConductance(5, 1);
    program.run.initializeProblem();
    EXPECT_EQ(sim.ends.matchedLeft, 0);
    EXPECT_EQ(sim.ends.matchedRight, 0);
    EXPECT_FALSE(sim.line.losses.any());
}

} // namespace
