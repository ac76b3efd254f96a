#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "lab/probes.h"
#include "support/headlessprogram.h"

namespace {

class ProbesOnALine : public ::testing::Test {
protected:
    // The problem is set up before each test, since cell reads the grid, which has to exist by
    // then.
    ProbesOnALine() { program.run.initializeProblem(); }

    // What comes back refers to the grid: assigning to cell(7).ex changes the line itself, and the
    // tests rely on it.
    CellRef cell(int k) { return program.sim.line.grid(0, 0, k); }

    HeadlessProgram program;
};

TEST_F(ProbesOnALine, RecordEachProbesFieldsAfterEveryStep)
{
    Probes probes;
    ASSERT_TRUE(probes.add(1));
    ASSERT_TRUE(probes.add(3000));
    // The run gets the address of probes, so the object must live through the steps below.
    program.run.setStepObserver(&probes);
    // A source of one sample, 0.75, at cell 1.
    program.sim.source.sampleCount = 1;
    // Samples count from index 1, so a sampleCount of 1 goes with two entries and the 0 in front
    // is not played.
    program.sim.source.sourceSamples = {0, 0.75};
    program.sim.source.sourceReady = flagTrue;
    for (int i = 0; i < 3; ++i) program.run.timeStep();

    ASSERT_EQ(probes.size(), 3u);
    EXPECT_EQ(probes.steps(), (std::vector<std::int32_t>{1, 2, 3}));
    // ex and hy take the probe's place in the order of adding, not its cell: 0 is cell 1 here and
    // 1 is cell 3000.
    EXPECT_EQ(probes.ex(0), (std::vector<double>{0.75, 0.75, 0.75})) << "the hard source holds cell 1";
    EXPECT_EQ(probes.hy(0).back(), cell(1).hy);
    EXPECT_EQ(probes.ex(1), (std::vector<double>{0, 0, 0})) << "cell 3000 is never written";
}

TEST_F(ProbesOnALine, AcceptOnlyCellsOfTheLineEachOnce)
{
    Probes probes;
    // The order of the rows matters: 0 is taken once and then refused as a duplicate. 3000 is the
    // last cell, so -1 and 3001 lie just outside.
    const struct {
        int cell;
        bool taken;
    } rows[] = {{-1, false}, {0, true}, {0, false}, {3000, true}, {3001, false}, {1500, true}};
    for (const auto& row : rows) EXPECT_EQ(probes.add(row.cell), row.taken) << "cell " << row.cell;
    // Cells stay in the order they were added, not sorted, and removing one closes the gap.
    EXPECT_EQ(probes.cells(), (std::vector<int>{0, 3000, 1500}));
    EXPECT_TRUE(probes.remove(3000));
    EXPECT_FALSE(probes.remove(3000));
    EXPECT_EQ(probes.cells(), (std::vector<int>{0, 1500}));
}

TEST_F(ProbesOnALine, ChangingTheProbesStartsEveryTraceAfresh)
{
    Probes probes;
    probes.add(5);
    probes.record(program.sim.line, 1);
    probes.record(program.sim.line, 2);
    probes.add(6);
    // All probes share one list of steps. A probe added after two steps would have no values for
    // them, so the two recorded steps are dropped; after the next record both traces have one
    // value.
    EXPECT_EQ(probes.size(), 0u);
    EXPECT_TRUE(probes.ex(0).empty());
    probes.record(program.sim.line, 3);
    EXPECT_EQ(probes.ex(0).size(), probes.ex(1).size());
}

TEST_F(ProbesOnALine, ACapacityBoundsTheTracesAndKeepsTheNewest)
{
    Probes probes(100);
    probes.add(7);
    for (int step = 1; step <= 1000; ++step) {
        // ex carries the step number, so each recorded value tells which step it belongs to.
        cell(7).ex = step;
        probes.record(program.sim.line, step);
        ASSERT_LE(probes.size(), 100u);
    }
    // At least half the capacity stays filled, which leaves room to drop a block of old steps at
    // once rather than one at each step.
    EXPECT_GE(probes.size(), 50u);
    EXPECT_EQ(probes.steps().back(), 1000);
    EXPECT_EQ(probes.ex(0).back(), 1000.0);
    // The oldest value must still match the oldest step: both lists have to lose the same entries.
    EXPECT_EQ(probes.ex(0).front(), static_cast<double>(probes.steps().front()));
}

TEST_F(ProbesOnALine, ProbesWithoutAGridRecordZeros)
{
    Simulation empty;
    Probes probes;
    probes.add(10);
    // This simulation was never initialized and has no grid; the step is still recorded, with 0,
    // so traces and steps keep equal lengths.
    probes.record(empty.line, 1);
    EXPECT_EQ(probes.ex(0), std::vector<double>{0.0});
}

// ex is at step n, hy at n + 1/2: the energy pairs it with hy at n - 1/2,
// the line's hy with its last magnetic update, hy(k) += S (ex(k) - ex(k + 1)),
// taken back.
TEST_F(ProbesOnALine, EnergyIsTheSumOfEpsExSquaredAndHyAtTheTwoHalfSteps)
{
    EXPECT_EQ(lineEnergy(program.sim.line), 0.0);
    cell(10).dielectricConstant = 4;
    cell(10).ex = 1.5;
    cell(10).hy = 1;  // before the last update: 1 - 0.5 (1.5 - 0) = 0.25
    cell(11).hy = -2; // before: -2 - 0.5 (0 - 0.5) = -1.75
    cell(12).ex = 0.5;
    cell(2999).ex = 1;   // the last cell the engine works on counts
    cell(2999).hy = 3;   // and is never updated: 3 before as after
    cell(3000).ex = 100; // the extra cell does not count
    // Cell 10, 11, 12 (ex 0.5, hy 0) and 2999.
    EXPECT_EQ(lineEnergy(program.sim.line), (4 * 2.25 + 1 * 0.25) + (-2 * -1.75) + 0.25 + (1 + 3 * 3));
    EXPECT_EQ(lineEnergy(Simulation{}.line), 0.0);
}

// A pulse between two reflecting ends, in vacuum and through a slab, once
// the source has stopped: nothing enters or leaves the line.
TEST_F(ProbesOnALine, EnergyOfAClosedLineStaysConstantWhileThePlainSumSwings)
{
    Simulation& sim = program.sim;
    for (int k = 1200; k < 1300; ++k) cell(k).dielectricConstant = 4;
    sim.ends.absorbLeft = flagFalse;
    sim.ends.absorbRight = flagFalse;
    sim.source.sampleCount = 150;
    sim.source.sourceSamples.assign(151, 0.0);
    // A bell around sample 75, where it is 1; at both ends it has fallen to about 0.01, so the
    // source starts and stops gently.
    for (int i = 1; i <= 150; ++i) sim.source.sourceSamples[i] = std::exp(-((i - 75.0) * (i - 75.0)) / 1250);
    sim.source.sourceReady = flagTrue;
    sim.source.play = SourcePlay::once;
    // Played once and added to the field, the source does nothing after its 150 samples. The 200
    // steps below outlast it, so the starting energy is taken with the source silent.
    sim.source.injection = SourceInjection::transparent;
    for (int n = 0; n < 200; ++n) program.run.timeStep();

    const auto plainSum = [&] {
        double sum = 0;
        for (int k = 0; k < sim.line.cellCount; ++k)
            sum += cell(k).dielectricConstant * cell(k).ex * cell(k).ex + cell(k).hy * cell(k).hy;
        return sum;
    };
    const double start = lineEnergy(sim.line);
    // Makes sure that a pulse is really on the line; with no field at all the energy would be
    // constant for no reason.
    ASSERT_GT(start, 0.1);
    double largest = 0, plainLow = plainSum(), plainHigh = plainLow;
    // At half a cell a step in vacuum, 10000 steps carry the pulse some 5000 cells, enough to meet
    // the slab and the ends of a 3000-cell line.
    for (int n = 1; n <= 10000; ++n) {
        program.run.timeStep();
        if (n % 10 != 0) continue;
        largest = std::max(largest, std::fabs(lineEnergy(sim.line) - start));
        plainLow = std::min(plainLow, plainSum());
        plainHigh = std::max(plainHigh, plainSum());
    }
    // The bound is relative and leaves room for rounding only. The plain sum, which takes hy at a
    // single half step, must swing by over a billion times more.
    EXPECT_LE(largest, 1e-12 * start);
    EXPECT_GT(plainHigh - plainLow, 5e-3 * start) << "the plain sum does not swing: the test shows nothing";
}

// A wide pulse (low frequencies, where the grid's reflection is Fresnel's)
// from vacuum into a thick slab of eps 4, looked at once it has wholly
// entered and before anything leaves the line: |r|^2 = 1/9 of its energy
// went back, the rest is inside.
TEST_F(ProbesOnALine, EnergySplitIsFresnelsOnceAPulseHasEnteredASlab)
{
    Simulation& sim = program.sim;
    for (int k = 1000; k <= 2500; ++k) cell(k).dielectricConstant = 4;
    sim.source.sampleCount = 150;
    sim.source.sourceSamples.assign(151, 0.0);
    for (int i = 1; i <= 150; ++i) sim.source.sourceSamples[i] = std::exp(-((i - 75.0) * (i - 75.0)) / 1250);
    sim.source.sourceReady = flagTrue;
    sim.source.play = SourcePlay::once;
    sim.source.injection = SourceInjection::transparent;
    for (int n = 0; n < 600; ++n) program.run.timeStep();
    const EnergySplit before = lineEnergySplit(sim.line, 1);
    EXPECT_EQ(before.left, 1.0) << "the pulse has not reached the slab";
    EXPECT_EQ(before.inside, 0.0);
    for (int n = 0; n < 2400; ++n) program.run.timeStep();

    const EnergySplit split = lineEnergySplit(sim.line, 1);
    EXPECT_EQ(split.first, 1000);
    EXPECT_EQ(split.last, 2500);
    EXPECT_EQ(split.energy, lineEnergy(sim.line));
    EXPECT_NEAR(split.left, 1.0 / 9, 2e-3);
    EXPECT_NEAR(split.inside, 8.0 / 9, 2e-3);
    EXPECT_EQ(split.right, 0.0);
    EXPECT_DOUBLE_EQ(split.left + split.inside + split.right, 1.0);
}

// The structure is bounded by the cells whose medium is not the source
// cell's, whatever lies between them; energy left, inside and right is
// counted by those bounds.
TEST_F(ProbesOnALine, EnergySplitBoundsTheStructureByTheCellsUnlikeTheSource)
{
    const struct {
        const char* name;
        std::vector<std::pair<int, float>> media; // cell, constant
        int first, last;
    } rows[] = {
        {"no structure", {}, -1, -1},
        {"two slabs and the gap between", {{1000, 4}, {1001, 4}, {2000, 2}}, 1000, 2000},
        {"a source in a medium, vacuum beyond", {{0, 3}, {1, 3}, {2, 3}}, 3, 2999},
    };
    for (const auto& row : rows) {
        HeadlessProgram fresh;
        fresh.run.initializeProblem();
        Grid& grid = fresh.sim.line.grid;
        for (const auto& [k, eps] : row.media) grid(0, 0, k).dielectricConstant = eps;
        EXPECT_EQ(lineEnergySplit(fresh.sim.line, 1).left, 0.0) << row.name << ": no energy, no fractions";
        // One unit of eps ex^2 in each region that exists.
        grid(0, 0, 500).ex = 1 / std::sqrt(grid(0, 0, 500).dielectricConstant);
        grid(0, 0, 1500).ex = 1 / std::sqrt(grid(0, 0, 1500).dielectricConstant);
        grid(0, 0, 2500).ex = 1 / std::sqrt(grid(0, 0, 2500).dielectricConstant);
        const EnergySplit split = lineEnergySplit(fresh.sim.line, 1);
        EXPECT_EQ(split.first, row.first) << row.name;
        EXPECT_EQ(split.last, row.last) << row.name;
        const auto region = [&](int k) { return k < row.first || row.first < 0 ? 0 : k <= row.last ? 1 : 2; };
        double expected[3] = {0, 0, 0};
        for (int k : {500, 1500, 2500}) expected[region(k)] += 1.0 / 3;
        EXPECT_NEAR(split.left, expected[0], 1e-6) << row.name;
        EXPECT_NEAR(split.inside, expected[1], 1e-6) << row.name;
        EXPECT_NEAR(split.right, expected[2], 1e-6) << row.name;
        if (row.first < 0) continue;
        // Both bounding cells are the structure's own.
        clearFields(fresh.sim.line);
        grid(0, 0, row.first).ex = 1;
        grid(0, 0, row.last).ex = 1;
        EXPECT_EQ(lineEnergySplit(fresh.sim.line, 1).inside, 1.0) << row.name;
    }
}

} // namespace
