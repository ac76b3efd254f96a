/*
 * Checks how injectSource carries samples from a table into the ex field of one cell, with the
 * table repeating or played once and the sample replacing or adding to the field. The fixture aims
 * a three-sample table at cell 1 of a short line, and inject() returns the field after each call,
 * so a test compares whole sequences. The index and the played flag carry over between calls
 * within a test. The last test runs a program's initialisation to see which of these states it
 * resets.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/grid.h"
#include "source/injection.h"
#include "source/sourcetable.h"
#include "support/headlessprogram.h"

// The lab's source modes: a table played once, and a transparent injection.
// Neither is the default, which stays the repeating hard source.
namespace {

class SourceModes : public ::testing::Test {
protected:
    SourceModes()
    {
        line.sizeZ = 10;
        line.cellCount = 10;
        line.courantFactor = 0.5f;
        line.grid.create(0, 0, 10);
        clearGrid(line);
        source.sampleCount = 3;
        // Element 0 is a filler: the samples run from 1 to sampleCount, so the index starts at 1.
        source.sourceSamples = {0, 1.5, 2.5, 3.5};
        source.sourceIndex = 1;
        source.sourceCell = CellIndex{0, 0, 1};
    }

    // ex(1) after each of n injections, the field set to `field` before each.
    std::vector<double> inject(int n, double field)
    {
        std::vector<double> seen;
        for (int i = 0; i < n; ++i) {
            // Setting the field anew each time keeps a transparent source from piling up its own
            // earlier samples.
            line.grid(0, 0, 1).ex = field;
            injectSource(source, line, 0);
            seen.push_back(line.grid(0, 0, 1).ex);
        }
        return seen;
    }

    Line line;
    SourceTable source;
};

TEST_F(SourceModes, TheDefaultRepeatsAndReplacesTheField)
{
    EXPECT_EQ(source.play, SourcePlay::repeat);
    EXPECT_EQ(source.injection, SourceInjection::hard);
    EXPECT_EQ(inject(7, 9.0), (std::vector<double>{1.5, 2.5, 3.5, 1.5, 2.5, 3.5, 1.5}));
}

TEST_F(SourceModes, PlayedOnceTheTableGivesZerosAfterItsLastSample)
{
    source.play = SourcePlay::once;
    EXPECT_EQ(inject(7, 9.0), (std::vector<double>{1.5, 2.5, 3.5, 0, 0, 0, 0}));
    EXPECT_TRUE(source.played);
    // Back to repeating, the table plays again from where the index stands.
    source.play = SourcePlay::repeat;
    // Seven calls moved the index from 1 through two full rounds to 2, so it advances even while
    // zeros are given.
    EXPECT_EQ(inject(2, 9.0), (std::vector<double>{2.5, 3.5}));
}

TEST_F(SourceModes, ATransparentInjectionAddsTheSampleToTheField)
{
    source.injection = SourceInjection::transparent;
    EXPECT_EQ(inject(4, 0.25), (std::vector<double>{1.75, 2.75, 3.75, 1.75}));
    source.play = SourcePlay::once;
    source.played = true;
    EXPECT_EQ(inject(2, 0.25), (std::vector<double>{0.25, 0.25}))
        << "after its table a transparent source adds nothing";
}

TEST_F(SourceModes, OtherSourceTypesStillDoNothing)
{
    source.injection = SourceInjection::transparent;
    line.grid(0, 0, 1).ex = 0.25;
    injectSource(source, line, 1);
    injectSource(source, line, 2);
    EXPECT_EQ(line.grid(0, 0, 1).ex, 0.25);
    // An unmoved index shows that these types use up no sample either.
    EXPECT_EQ(source.sourceIndex, 1);
}

TEST(SourceModesOfAProgram, InitialisationPlaysAOnceTableAgainAndKeepsTheModes)
{
    HeadlessProgram program;
    SourceTable& source = program.sim.source;
    source.play = SourcePlay::once;
    source.injection = SourceInjection::transparent;
    source.played = true;
    program.run.initializeProblem();
    EXPECT_FALSE(source.played);
    EXPECT_EQ(source.play, SourcePlay::once);
    EXPECT_EQ(source.injection, SourceInjection::transparent);
}

} // namespace
