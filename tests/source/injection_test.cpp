/*
 * Checks that injectSource writes the current table sample into ex of the source cell and moves
 * the 1-based index on, wrapping at the table's end. The fixture initialises a headless program
 * before each test. The members line, grid and source are references into its one Simulation, so a
 * test sets up state through them and inject acts on the same objects. The tests also cover
 * ignored source types, bad indexes, a count that outruns the table, and a missing table, grid or
 * cell.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "source/injection.h"
#include "source/synthesis.h"
#include "support/headlessprogram.h"

namespace {

// Compares raw bytes, so a change to any field of the cell shows, even one the test does not name.
// It also tells 0.0 from -0.0, which == would not.
bool sameCell(const GridCell& a, const GridCell& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class Injection : public ::testing::Test {
protected:
    void SetUp() override { program.run.initializeProblem(); }

    std::vector<GridCell> snapshot() const
    {
        std::vector<GridCell> cells;
        for (int k = 0; k <= grid.highestZ(); ++k) cells.push_back(grid(0, 0, k));
        return cells;
    }

    // A table whose sample i is 1000 + i, so every read names its sample.
    void numberedTable(int count)
    {
        source.sampleCount = count;
        // Samples are 1-based: slot 0 is filler, so count samples take count + 1 entries.
        source.sourceSamples.assign(count + 1, 0.0);
        for (int i = 1; i <= count; ++i) source.sourceSamples[i] = 1000 + i;
    }
    void inject(std::int16_t sourceType) { injectSource(source, line, sourceType); }
    double sourceField() const { return grid(0, 0, 1).ex; }

    HeadlessProgram program;
    Simulation& sim = program.sim;
    Line& line = sim.line;
    Grid& grid = line.grid;
    SourceTable& source = sim.source;
};

TEST_F(Injection, OtherSourceTypesChangeNothing)
{
    numberedTable(150);
    source.sourceIndex = 17;
    grid(0, 0, 1).ex = 0.25;
    const std::vector<GridCell> before = snapshot();
    // With type 0 the first call would write 1017 and move the index to 18.
    for (std::int16_t type : {1, 2, -1, 3}) {
        SCOPED_TRACE(type);
        inject(type);
        EXPECT_EQ(source.sourceIndex, 17);
        EXPECT_EQ(grid(0, 0, 1).ex, 0.25);
    }
    const std::vector<GridCell> after = snapshot();
    for (size_t k = 0; k < after.size(); ++k) ASSERT_TRUE(sameCell(before[k], after[k])) << "cell " << k;
}

TEST_F(Injection, SamplesRepeatWithThePeriodOfTheTable)
{
    for (int count : {150, 1, 7, 1000}) {
        SCOPED_TRACE(count);
        numberedTable(count);
        source.sourceIndex = 1;
        // Two full rounds and one more injection cross the wrap twice. With count 7, injection 7
        // writes 1007 and sets the index back to 1, and injection 8 writes 1001 again.
        for (int k = 1; k <= 2 * count + 1; ++k) {
            inject(0);
            ASSERT_EQ(sourceField(), 1000 + ((k - 1) % count) + 1) << "injection " << k;
            ASSERT_EQ(source.sourceIndex, (k % count) + 1) << "injection " << k;
        }
    }
}

TEST_F(Injection, WritesTheExactSampleIntoTheSourceCellOnly)
{
    WaveSettings settings;
    readPulseSettings(source, settings);
    generateSourceWaveform(source, settings, nullptr);
    for (int k = 0; k <= 3000; ++k) {
        grid(0, 0, k).ex = 0.5 * k;
        grid(0, 0, k).hy = -0.25 * k;
    }
    // The material at the source cell must not scale the sample.
    grid(0, 0, 1).dielectricConstant = 4;
    source.sourceIndex = 40;
    const std::vector<GridCell> before = snapshot();

    inject(0);

    EXPECT_EQ(sourceField(), source.sourceSamples[40]);
    EXPECT_EQ(source.sourceIndex, 41);
    const std::vector<GridCell> after = snapshot();
    // Built from the earlier copy with ex alone replaced, so the byte comparison covers the cell's
    // remaining fields too.
    GridCell expectedSource = before[1];
    expectedSource.ex = source.sourceSamples[40];
    EXPECT_TRUE(sameCell(after[1], expectedSource)) << "only ex of the source cell may change";
    for (size_t k = 0; k < after.size(); ++k) {
        if (k != 1) {
            ASSERT_TRUE(sameCell(before[k], after[k])) << "cell " << k;
        }
    }
}

// Samples keep their size from the synthesis to the line: a constant of 1e35
// is ex(1) = 1e35 after the first step, not some ceiling below it.
TEST_F(Injection, AHugeConstantReachesTheSourceCellWhole)
{
    WaveSettings settings;
    settings.optionChecked[0] = false;
    settings.optionChecked[3] = true;
    settings.magnText[3] = "1e35";
    readPulseSettings(source, settings);
    generateSourceWaveform(source, settings, nullptr);
    program.run.timeStep();
    EXPECT_EQ(sourceField(), 1e35);
}

// An index the table no longer reaches, or never reached, restarts the table.
TEST_F(Injection, IndexOutsideTheTableStartsItAgain)
{
    // An index equal to the count is still valid: 100 of 100 writes 1100, then wraps to 1. With
    // one sample, index 500 restarts at 1, writes 1001 and wraps to 1 at once.
    const struct {
        const char* name;
        int table;
        std::int16_t index;
        double written;
        std::int16_t next;
    } rows[] = {
        {"ShrunkenBelowTheIndex", 100, 120, 1001, 2}, {"ShrunkenToJustTheIndex", 100, 100, 1100, 1},
        {"ShrunkenToOne", 1, 500, 1001, 1},           {"IndexZero", 50, 0, 1001, 2},
        {"IndexNegative", 50, -7, 1001, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        numberedTable(row.table);
        source.sourceIndex = row.index;
        inject(0);
        EXPECT_EQ(sourceField(), row.written);
        EXPECT_EQ(source.sourceIndex, row.next);
    }
}

TEST_F(Injection, ACountBeyondTheTableWrapsAtTheTable)
{
    numberedTable(150);
    readPulseSettings(source, WaveSettings{"500"}); // the count changed, the table not yet rebuilt
    ASSERT_EQ(source.sampleCount, 500);
    source.sourceIndex = 150;
    inject(0);
    // Wrapping at sampleCount would move the index to 151, past the table's entries 0 to 150.
    EXPECT_EQ(sourceField(), 1150);
    EXPECT_EQ(source.sourceIndex, 1);
}

TEST_F(Injection, WithoutATableOrAGridNothingHappens)
{
    ASSERT_TRUE(source.sourceSamples.empty());
    grid(0, 0, 1).ex = 3;
    inject(0);
    EXPECT_EQ(sourceField(), 3);
    EXPECT_EQ(source.sourceIndex, 1);

    // The assignment replaces the contents in place, so the references line, grid and source stay
    // valid.
    sim = Simulation{}; // as at program start: no grid
    numberedTable(10);
    source.sourceIndex = 4;
    inject(0);
    EXPECT_EQ(source.sourceIndex, 4) << "no grid to write into: the index does not move";

    program.run.initializeProblem();
    source.sourceCell = CellIndex{0, 0, 3001};
    inject(0);
    source.sourceCell = CellIndex{1, 0, 1};
    inject(0);
    // The initialisation set the index back from 4 to 1, so a single stray injection would show
    // here as 2.
    EXPECT_EQ(source.sourceIndex, 1) << "a source cell off the grid is not written";
}

} // namespace
