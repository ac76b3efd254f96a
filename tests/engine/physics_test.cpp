#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/grid.h"
#include "run/simulation.h"
#include "support/headlessprogram.h"

// Properties of the whole step that a correct engine shows, with tolerances
// from the physics: a Gaussian pulse of unit peak is emitted from the source
// cell during one table period, after which the table is emptied so the hard
// source only holds cell 1 at 0.
namespace {

class Pulse : public ::testing::Test {
protected:
    static constexpr int period = 150;
    static constexpr double width = 25; // samples: 12.5 cells in vacuum

    // Also called again by a test for a fresh simulation.
    void SetUp() override
    {
        program.emplace(1000);
        program->run.initializeProblem();
        SourceTable& source = sim().source;
        source.sampleCount = period;
        source.sourceSamples.assign(period + 1, 0.0);
        for (int i = 1; i <= period; ++i)
            source.sourceSamples[i] =
                std::exp(-(i - period / 2.0) * (i - period / 2.0) / (2 * width * width));
    }

    Simulation& sim() { return program->sim; }
    CellRef cell(int k) { return sim().line.grid(0, 0, k); }

    void runTo(int step)
    {
        while (sim().run.stepCount < step) {
            program->run.timeStep();
            if (sim().run.stepCount == period) sim().source.sourceSamples.assign(period + 1, 0.0);
        }
    }

    // Centre of ex squared over cells from..to.
    double centroid(int from, int to)
    {
        double weighted = 0, total = 0;
        for (int k = from; k <= to; ++k) {
            const double e2 = cell(k).ex * cell(k).ex;
            weighted += k * e2;
            total += e2;
        }
        return weighted / total;
    }
    double highest(int from, int to)
    {
        double value = -std::numeric_limits<double>::infinity();
        for (int k = from; k <= to; ++k) value = std::max(value, cell(k).ex);
        return value;
    }
    double lowest(int from, int to)
    {
        double value = std::numeric_limits<double>::infinity();
        for (int k = from; k <= to; ++k) value = std::min(value, cell(k).ex);
        return value;
    }
    double energy()
    {
        double sum = 0;
        for (int k = 0; k <= sim().line.cellCount; ++k)
            sum += cell(k).dielectricConstant * cell(k).ex * cell(k).ex + cell(k).hy * cell(k).hy;
        return sum;
    }

    std::optional<HeadlessProgram> program;
};

// Free space onto a half-space of dielectric constant 4 (refractive index 2)
// from cell 1500 on: reflection (1 - 2) / (1 + 2) = -1/3, transmission
// of 2 / (1 + 2) = 2/3, speed 0.5 cell a step outside and 0.25 inside. The
// pulse centre reaches the face at about step 75 + 2 * 1499 = 3073; the
// reflection is measured 800 steps later, long before it returns to the
// source cell.
TEST_F(Pulse, MeetsAHalfSpaceOfDielectricConstant4)
{
    const int face = 1500;
    for (int k = face; k <= sim().line.cellCount; ++k) cell(k).dielectricConstant = 4;

    runTo(1000);
    const double incident = highest(2, face - 10);
    const double at1000 = centroid(2, face - 10);
    runTo(2000);
    const double speedOutside = (centroid(2, face - 10) - at1000) / 1000;

    runTo(3700);
    const double at3700 = centroid(face, sim().line.cellCount - 1);
    runTo(3873);
    const double reflected = lowest(2, face - 10);
    const double transmitted = highest(face, sim().line.cellCount - 1);
    runTo(4500);
    const double speedInside = (centroid(face, sim().line.cellCount - 1) - at3700) / 800;

    // A few percent: the peaks are read at whole cells, and the transmitted
    // pulse, half as wide, loses most to that and to numerical dispersion.
    EXPECT_NEAR(incident, 1.0, 0.01);
    EXPECT_NEAR(reflected / incident, -1.0 / 3, 0.01);
    EXPECT_NEAR(transmitted / incident, 2.0 / 3, 0.02);
    EXPECT_NEAR(speedOutside, 0.5, 0.005);
    EXPECT_NEAR(speedInside, 0.25, 0.005);
}

// On a line shortened to 1200 cells, to keep the test quick, the centre
// reaches the right end near step 75 + 2 * 1198 = 2471; 400 steps later the
// whole pulse is gone with both ends absorbing, and it is still on the line,
// reflected, with the right end switched off.
TEST_F(Pulse, LeavesTheLineThroughAnAbsorbingEnd)
{
    for (bool rightOn : {true, false}) {
        SCOPED_TRACE(rightOn ? "right end absorbing" : "right end off");
        SetUp();
        sim().line.cellCount = 1200;
        runTo(1000);
        const double launched = energy();
        sim().ends.absorbRight = rightOn ? flagTrue : flagFalse;
        runTo(2900);
        if (rightOn)
            EXPECT_LT(energy(), 1e-4 * launched);
        else
            EXPECT_GT(energy(), 0.9 * launched);
    }
}

// A source of enormous samples drives fields beyond the double range at a
// dielectric face; they saturate and never turn to infinity or NaN.
TEST_F(Pulse, EnormousSamplesKeepTheFieldsFinite)
{
    sim().source.sourceSamples.assign(period + 1, std::numeric_limits<double>::max());
    for (int k = 40; k <= 60; ++k) cell(k).dielectricConstant = 15;
    sim().ends.absorbRight = flagFalse;
    for (int step = 0; step < 400; ++step) program->run.timeStep();
    int notFinite = 0;
    for (int k = 0; k <= sim().line.cellCount; ++k)
        if (!std::isfinite(cell(k).ex) || !std::isfinite(cell(k).hy)) ++notFinite;
    EXPECT_EQ(notFinite, 0);
    EXPECT_EQ(cell(1).ex, std::numeric_limits<double>::max());
}

} // namespace
