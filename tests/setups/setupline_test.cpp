#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "materials/assignment.h"
#include "platform/nullsurface.h"
#include "setups/setupline.h"
#include "support/headlessprogram.h"

// A setup on the line: the profile saved cell by cell comes back bit for bit,
// and Reset clears the run but keeps the setup.
namespace {

std::vector<float> constants(const Line& line)
{
    std::vector<float> eps;
    // highestZ is itself a valid cell, hence the inclusive bound: a grid whose last cell is 3000
    // gives 3001 constants.
    for (int k = 0; k <= line.grid.highestZ(); ++k) eps.push_back(line.grid(0, 0, k).dielectricConstant);
    return eps;
}

TEST(SetupLine, AProfileOfTheLineGivesEveryConstantBack)
{
    HeadlessProgram program;
    program.run.mainFormLoad();
    Line& line = program.sim.line;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(1.0f, 15.0f);
    // Runs of equal constants, single odd cells, both end cells and the
    // float just above 1, which a per-cell profile must not take for 1.
    for (int k = 0; k <= 3000; ++k)
        line.grid(0, 0, k).dielectricConstant = k % 97 < 40 ? 1.0f : value(random);
    for (int k = 500; k < 700; ++k) line.grid(0, 0, k).dielectricConstant = 2.25f;
    line.grid(0, 0, 0).dielectricConstant = 15.0f;
    line.grid(0, 0, 3000).dielectricConstant = 1.00000012f;
    const std::vector<float> before = constants(line);

    const std::vector<ProfileEntry> profile = profileOfLine(line);
    for (int k = 0; k <= 3000; ++k) line.grid(0, 0, k).dielectricConstant = 1;
    applyProfile(line, profile);
    EXPECT_EQ(constants(line), before);
    EXPECT_LT(profile.size(), 3001u) << "runs of one value are one range";
}

// A train whose layers pile onto each other: each of its 3001 layers of 3001
// cells is visited to the line's end, about 4.5 million visits.
const ProfileLayers heavyTrain{-2999, 3000, 0, 3001, 4};

// The layer trains of a profile share one budget: each train alone is
// written as one Accept writes it, but a profile of thousands of heavy ones
// stops at the budget and says where.
TEST(SetupLine, TheLayerTrainsOfAProfileShareOneBudget)
{
    HeadlessProgram program;
    program.run.mainFormLoad();
    Line& line = program.sim.line;
    const std::vector<float> ones = constants(line);

    // Under the budget: the same line as the Accepts one by one.
    const std::vector<ProfileEntry> few = {heavyTrain, ProfileLayers{1e-9, 0, 0, 1e9, 7},
                                           ProfileRange{100, 200, 9}};
    EXPECT_EQ(applyProfile(line, few), "");
    const std::vector<float> underBudget = constants(line);
    Line& alone = line;
    for (int k = 0; k <= 3000; ++k) alone.grid(0, 0, k).dielectricConstant = 1;
    NullSurface strip;
    assignPeriodicLayers(alone, 4, -2999, 3000, 0, 3001, strip);
    assignPeriodicLayers(alone, 7, 1e-9, 0, 0, 1e9, strip);
    for (int k = 100; k <= 200; ++k) alone.grid(0, 0, k).dielectricConstant = 9;
    EXPECT_EQ(constants(alone), underBudget);

    // Ten thousand of them: the budget runs out in one of the first hundred,
    // and the range that ends the profile is left out.
    for (int k = 0; k <= 3000; ++k) line.grid(0, 0, k).dielectricConstant = 1;
    std::vector<ProfileEntry> many(10000, heavyTrain);
    many.push_back(ProfileRange{0, 0, 15});
    const std::string note = applyProfile(line, many);
    const std::size_t cut = mostSetupLayerVisits / 4500000;
    EXPECT_EQ(note.rfind("profile[" + std::to_string(cut) + "]: the layer trains reached their budget", 0),
              0u)
        << note;
    EXPECT_NE(note.find(std::to_string(10000 - cut) + " after it were left out"), std::string::npos) << note;
    EXPECT_EQ(note.find('\n'), std::string::npos) << note;
    EXPECT_EQ(line.grid(0, 0, 0).dielectricConstant, 4.0f) << "the last entry is left out";
    EXPECT_NE(constants(line), ones);
}

TEST(SetupLine, ResetClearsTheRunAndKeepsTheSetup)
{
    HeadlessProgram program;
    program.run.mainFormLoad();
    Simulation& sim = program.sim;
    ::Setup setup;
    setup.profile = {ProfileRange{1000, 1200, 4}};
    setup.absorbRight = false;
    setup.injection = SourceInjection::transparent;
    setup.wave.sigmaText = "5";
    applySetup(sim, setup);
    for (int n = 0; n < 2500; ++n) program.run.timeStep();
    sim.run.stopRequested = flagTrue;
    const std::vector<float> eps = constants(sim.line);
    const std::vector<double> table = sim.source.sourceSamples;
    // If the left history were still zero here, the zero checks after the reset would pass even if
    // the reset did nothing.
    ASSERT_NE(sim.ends.leftHistory.older, 0.0) << "the fixture must leave something to clear";

    resetKeepingSetup(sim);
    EXPECT_EQ(sim.run.stepCount, 0);
    EXPECT_EQ(sim.run.elapsedSeconds, 0);
    for (int k = 0; k <= 3000; ++k) {
        ASSERT_EQ(sim.line.grid(0, 0, k).ex, 0) << k;
        ASSERT_EQ(sim.line.grid(0, 0, k).hy, 0) << k;
    }
    EXPECT_EQ(sim.ends.leftHistory.older, 0);
    EXPECT_EQ(sim.ends.leftHistory.newer, 0);
    EXPECT_EQ(sim.ends.rightHistory.newer, 0);
    EXPECT_EQ(constants(sim.line), eps);
    EXPECT_EQ(sim.ends.absorbLeft, flagTrue);
    EXPECT_EQ(sim.ends.absorbRight, flagFalse);
    EXPECT_EQ(sim.source.injection, SourceInjection::transparent);
    // The samples and the ready flag survive while the index returns to 1, the first sample, so
    // the next run replays the same wave without a new synthesis.
    EXPECT_EQ(sim.source.sourceSamples, table);
    EXPECT_EQ(sim.source.sourceReady, flagTrue);
    EXPECT_EQ(sim.source.sourceIndex, 1);
    EXPECT_EQ(sim.run.stopRequested, flagTrue) << "a stopped run stays stopped";
}

TEST(SetupLine, AResetRunTakesTheSameStepsAsAFreshOne)
{
    ::Setup setup;
    setup.profile = {ProfileLayers{12, 4, 900, 6, 9}};
    setup.play = SourcePlay::once;
    HeadlessProgram used, fresh;
    used.run.mainFormLoad();
    fresh.run.mainFormLoad();
    applySetup(used.sim, setup);
    // These steps leave fields, end histories and the source index in mid-run; whatever the reset
    // missed would make the two programs drift apart below.
    for (int n = 0; n < 777; ++n) used.run.timeStep();
    resetKeepingSetup(used.sim);
    applySetup(fresh.sim, setup);
    for (int n = 0; n < 1500; ++n) {
        used.run.timeStep();
        fresh.run.timeStep();
    }
    for (int k = 0; k <= 3000; ++k) {
        ASSERT_EQ(used.sim.line.grid(0, 0, k).ex, fresh.sim.line.grid(0, 0, k).ex) << k;
        ASSERT_EQ(used.sim.line.grid(0, 0, k).hy, fresh.sim.line.grid(0, 0, k).hy) << k;
    }
}

} // namespace
