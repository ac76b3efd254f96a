#include <gtest/gtest.h>

#include <cmath>

#include "lab/probes.h"
#include "source/synthesis.h"
#include "support/headlessprogram.h"

namespace {

// The program's line with the Wave Generator's default pulse played once and
// injected transparently, so that a reflection passes the source cell and
// leaves through the absorbing left end instead of coming back.
struct PulseLine {
    PulseLine()
    {
        program.run.initializeProblem();
        const WaveSettings settings;
        readPulseSettings(program.sim.source, settings);
        generateSourceWaveform(program.sim.source, settings, nullptr);
        program.sim.source.play = SourcePlay::once;
        program.sim.source.injection = SourceInjection::transparent;
    }

    void fill(int first, int last, float eps)
    {
        for (int k = first; k <= last; ++k) program.sim.line.grid(0, 0, k).dielectricConstant = eps;
    }

    void steps(int count)
    {
        for (int n = 0; n < count; ++n) program.run.timeStep();
    }

    const Line& line() const { return program.sim.line; }

    HeadlessProgram program;
};

// Fresnel at normal incidence, R = ((1 - n) / (1 + n))^2, for each face the
// pulse has met by then. The pulse's band is low (waves of 30 cells and
// more), where the grid's own reflection departs from Fresnel's by well
// under the tolerance.
TEST(EnergySplit, SharesAreTheFresnelPowersOfTheFacesThePulseMet)
{
    const double r4 = 1.0 / 9, t4 = 8.0 / 9, r9 = 1.0 / 4;
    const struct Row {
        const char* name;
        int first, last;
        float eps;
        int steps;
        double left, inside, right;
    } rows[] = {
        // The pulse (centred on step 75) reaches cell 1500 at about step
        // 3075; by 4500 the reflection is near cell 790 and the transmitted
        // pulse near 1856.
        {"a half-space of eps 4", 1500, 3000, 4, 4500, r4, t4, 0},
        {"a half-space of eps 9", 1500, 3000, 9, 4500, r9, 1 - r9, 0},
        // By 3300 the pulse has left a layer of 200 cells of eps 4 (at
        // 2875); the echo of its back face is still inside (out at 3675).
        {"a layer of eps 4 with vacuum beyond", 1000, 1199, 4, 3300, r4, t4 * r4, t4 * t4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PulseLine pulse;
        pulse.fill(row.first, row.last, row.eps);
        pulse.steps(row.steps);
        const EnergySplit split = lineEnergySplit(pulse.line(), 1);
        EXPECT_EQ(split.first, row.first);
        // The energy's cells end at cellCount - 1.
        EXPECT_EQ(split.last, std::min(row.last, 2999));
        EXPECT_NEAR(split.left, row.left, 2e-3);
        EXPECT_NEAR(split.inside, row.inside, 2e-3);
        EXPECT_NEAR(split.right, row.right, 2e-3);
        EXPECT_NEAR(split.left + split.inside + split.right, 1, 1e-12);
        EXPECT_NEAR(split.energy, lineEnergy(pulse.line()), 1e-12 * split.energy)
            << "the parts add up to the whole";
    }
}

// The structure is bounded by the cells that differ from the source's own
// medium, whatever that medium is, and a uniform line has none.
TEST(EnergySplit, TheStructureIsWhereTheMediumDiffersFromTheSources)
{
    {
        SCOPED_TRACE("a uniform line");
        PulseLine pulse;
        pulse.steps(300);
        const EnergySplit split = lineEnergySplit(pulse.line(), 1);
        EXPECT_EQ(split.first, -1);
        EXPECT_EQ(split.last, -1);
        EXPECT_GT(split.energy, 0);
        EXPECT_EQ(split.left, 1);
        EXPECT_EQ(split.inside + split.right, 0);
    }
    {
        // The source in eps 4, and a gap of vacuum in it: the gap is the
        // structure, and the pulse that has entered it is inside.
        SCOPED_TRACE("the source inside a dielectric");
        PulseLine pulse;
        pulse.fill(0, 999, 4);
        pulse.fill(2000, 3000, 4);
        pulse.steps(300);
        EnergySplit split = lineEnergySplit(pulse.line(), 1);
        EXPECT_EQ(split.first, 1000);
        EXPECT_EQ(split.last, 1999);
        EXPECT_NEAR(split.left, 1, 1e-12) << "the pulse near cell 60 is left of it";
        pulse.steps(4200); // at cell 1000 by some 4075, near 1210 at 4500
        split = lineEnergySplit(pulse.line(), 1);
        EXPECT_NEAR(split.inside, 8.0 / 9, 2e-3);
    }
    {
        SCOPED_TRACE("a line with no field");
        PulseLine pulse;
        pulse.fill(100, 200, 4);
        const EnergySplit split = lineEnergySplit(pulse.line(), 1);
        EXPECT_EQ(split.energy, 0);
        EXPECT_EQ(split.left + split.inside + split.right, 0);
        EXPECT_EQ(split.first, 100);
    }
}

} // namespace
