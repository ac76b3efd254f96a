#include <gtest/gtest.h>

#include <vector>

#include "lab/probes.h"
#include "support/headlessprogram.h"

namespace {

class ProbesOnALine : public ::testing::Test {
protected:
    ProbesOnALine() { program.run.initializeProblem(); }

    CellRef cell(int k) { return program.sim.line.grid(0, 0, k); }

    HeadlessProgram program;
};

TEST_F(ProbesOnALine, RecordEachProbesFieldsAfterEveryStep)
{
    Probes probes;
    ASSERT_TRUE(probes.add(1));
    ASSERT_TRUE(probes.add(3000));
    program.run.setStepObserver(&probes);
    // A source of one sample, 0.75, at cell 1.
    program.sim.source.sampleCount = 1;
    program.sim.source.sourceSamples = {0, 0.75};
    program.sim.source.sourceReady = flagTrue;
    for (int i = 0; i < 3; ++i) program.run.timeStep();

    ASSERT_EQ(probes.size(), 3u);
    EXPECT_EQ(probes.steps(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(probes.ex(0), (std::vector<double>{0.75, 0.75, 0.75})) << "the hard source holds cell 1";
    EXPECT_EQ(probes.hy(0).back(), cell(1).hy);
    EXPECT_EQ(probes.ex(1), (std::vector<double>{0, 0, 0})) << "cell 3000 is never written";
}

TEST_F(ProbesOnALine, AcceptOnlyCellsOfTheLineEachOnce)
{
    Probes probes;
    const struct {
        int cell;
        bool taken;
    } rows[] = {{-1, false}, {0, true}, {0, false}, {3000, true}, {3001, false}, {1500, true}};
    for (const auto& row : rows) EXPECT_EQ(probes.add(row.cell), row.taken) << "cell " << row.cell;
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
        cell(7).ex = step;
        probes.record(program.sim.line, step);
        ASSERT_LE(probes.size(), 100u);
    }
    EXPECT_GE(probes.size(), 50u);
    EXPECT_EQ(probes.steps().back(), 1000);
    EXPECT_EQ(probes.ex(0).back(), 1000.0);
    EXPECT_EQ(probes.ex(0).front(), static_cast<double>(probes.steps().front()));
}

TEST_F(ProbesOnALine, ProbesWithoutAGridRecordZeros)
{
    Simulation empty;
    Probes probes;
    probes.add(10);
    probes.record(empty.line, 1);
    EXPECT_EQ(probes.ex(0), std::vector<double>{0.0});
}

TEST_F(ProbesOnALine, EnergyIsTheSumOfEpsExSquaredAndHySquared)
{
    EXPECT_EQ(lineEnergy(program.sim.line), 0.0);
    cell(10).dielectricConstant = 4;
    cell(10).ex = 1.5;
    cell(11).hy = -2;
    cell(2999).ex = 1; // the last cell the engine works on counts
    cell(3000).ex = 100; // the extra cell does not
    EXPECT_EQ(lineEnergy(program.sim.line), 4 * 2.25 + 4 + 1);
    EXPECT_EQ(lineEnergy(Simulation{}.line), 0.0);
}

}  // namespace
