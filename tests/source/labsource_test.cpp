#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "source/injection.h"
#include "source/labsource.h"
#include "support/headlessprogram.h"

namespace {

constexpr double pi = 3.14159265358979323846;

LabSource toneBurst(double frequency, double periods)
{
    return {LabSourceKind::toneBurst, frequency, periods};
}
LabSource sine(double frequency) { return {LabSourceKind::sine, frequency, 0}; }

// Where the magnitude of the table's spectrum peaks, searched on a grid a
// thousandth of the frequency fine around it.
double spectralPeak(const std::vector<double>& table, double around)
{
    double best = 0, bestMagnitude = -1;
    for (double f = 0.5 * around; f <= 1.5 * around; f += around / 1000) {
        std::complex<double> sum;
        for (std::size_t i = 1; i < table.size(); ++i)
            sum += table[i] * std::polar(1.0, -2 * pi * f * static_cast<double>(i - 1));
        if (std::abs(sum) > bestMagnitude) bestMagnitude = std::abs(sum), best = f;
    }
    return best;
}

TEST(ToneBurst, ItsSpectrumPeaksAtItsFrequency)
{
    const struct {
        double frequency, periods;
    } rows[] = {{0.0125, 10}, {0.05, 5}, {0.02, 3}, {0.1, 20}, {0.004, 8}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "f " << row.frequency << ", " << row.periods << " periods");
        const std::vector<double> table = toneBurstTable(toneBurst(row.frequency, row.periods));
        ASSERT_EQ(table.size(), static_cast<std::size_t>(std::round(row.periods / row.frequency)) + 2);
        EXPECT_NEAR(spectralPeak(table, row.frequency), row.frequency, 0.02 * row.frequency);
    }
}

// The envelope starts and ends at 0 and never lifts the sine above 1, so the
// burst has no step at either end to ring at every frequency.
TEST(ToneBurst, RisesFromNothingAndEndsInNothing)
{
    const LabSource burst = toneBurst(0.03, 6);
    const std::int32_t length = toneBurstSteps(burst);
    ASSERT_EQ(length, 200);
    EXPECT_EQ(labSourceSample(burst, 0), 0.0);
    EXPECT_NEAR(labSourceSample(burst, length), 0.0, 1e-12);
    double largest = 0, largestStep = 0;
    for (std::int32_t n = 0; n <= length + 50; ++n) {
        const double sample = labSourceSample(burst, n);
        ASSERT_LE(std::abs(sample), 1.0) << "step " << n;
        if (n > length) {
            ASSERT_EQ(sample, 0.0) << "step " << n;
        }
        largest = std::max(largest, std::abs(sample));
        if (n > 0) {
            largestStep = std::max(largestStep, std::abs(sample - labSourceSample(burst, n - 1)));
        }
    }
    EXPECT_GT(largest, 0.95);
    // No jump larger than the sine's own slope, 2 pi f a step.
    EXPECT_LE(largestStep, 2 * pi * 0.03 * 1.01);
    EXPECT_EQ(labSourceSample(burst, -1), 0.0);
}

TEST(ContinuousSine, RampsUpSmoothlyThenIsTheSineItself)
{
    const LabSource wave = sine(0.02);
    const auto ramp = static_cast<std::int32_t>(sineRampPeriods / 0.02);
    EXPECT_EQ(labSourceSample(wave, 0), 0.0);
    for (std::int32_t n = 1; n < ramp; ++n)
        ASSERT_LT(std::abs(labSourceSample(wave, n)), std::abs(std::sin(2 * pi * 0.02 * n)) + 1e-15) << n;
    for (std::int32_t n : {ramp, ramp + 1, ramp + 37, 1000000, INT32_MAX})
        EXPECT_EQ(labSourceSample(wave, n), std::sin(2 * pi * 0.02 * n)) << n;
}

TEST(LabSourceProblem, RefusesWhatTheGridCannotCarryOrTheTableCannotHold)
{
    const double cutoff = vacuumCutoff(0.5f);
    EXPECT_NEAR(cutoff, 1.0 / 6, 1e-7);
    const struct {
        const char* name;
        LabSource source;
        const char* says; // nullptr: accepted
    } rows[] = {
        {"none", {}, nullptr},
        {"burst in the band", toneBurst(0.0125, 10), nullptr},
        {"sine in the band", sine(0.1), nullptr},
        {"zero frequency", sine(0), "between 0 and the grid's cutoff, asin(S) / pi = 0.166667"},
        {"negative frequency", toneBurst(-0.01, 10), "between 0"},
        {"not a number", sine(std::nan("")), "between 0"},
        {"at the cutoff", sine(cutoff), "cutoff"},
        {"beyond the cutoff", toneBurst(0.3, 10), "cutoff"},
        {"under one period", toneBurst(0.01, 0.5), "give 1 to 10000"},
        {"too many periods", toneBurst(0.1, 20000), "give 1 to 10000"},
        {"too long", toneBurst(0.001, 2000), "more than 1000000 steps"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string problem = labSourceProblem(row.source, 0.5f);
        if (row.says)
            EXPECT_NE(problem.find(row.says), std::string::npos) << problem;
        else
            EXPECT_EQ(problem, "");
    }
}

// A lab source replaces the table's sample at the source cell, by its own
// count from the run's start, and leaves the table's index alone; an
// initialisation starts it again.
TEST(LabSourceInjection, PlaysByItsOwnCountInPlaceOfTheTable)
{
    HeadlessProgram program;
    program.run.initializeProblem();
    Simulation& sim = program.sim;
    SourceTable& source = sim.source;
    source.sampleCount = 3;
    source.sourceSamples = {0, 7, 8, 9};
    source.lab = toneBurst(0.05, 4);
    double& field = sim.line.grid(0, 0, 1).ex;
    for (std::int32_t n = 0; n < 100; ++n) {
        injectSource(source, sim.line, 0);
        ASSERT_EQ(field, labSourceSample(source.lab, n)) << n;
    }
    EXPECT_EQ(source.sourceIndex, 1);

    source.injection = SourceInjection::transparent;
    field = 0.5;
    injectSource(source, sim.line, 0);
    EXPECT_EQ(field, 0.5 + labSourceSample(source.lab, 100));

    program.run.initializeProblem();
    EXPECT_EQ(source.labStep, 0);

    // Back to the table: its own samples again.
    source.lab = {};
    source.injection = SourceInjection::hard;
    source.sampleCount = 3;
    source.sourceSamples = {0, 7, 8, 9};
    injectSource(source, sim.line, 0);
    EXPECT_EQ(field, 7.0);
}

// Stepped through the line, a burst crosses vacuum at the grid's speed for
// its frequency and arrives with its shape: the field at a cell 400 cells on
// peaks when the burst's middle, delayed by 400 / group velocity, gets there.
TEST(LabSourceInjection, ABurstTravelsTheLineAtItsGroupVelocity)
{
    HeadlessProgram program;
    program.run.initializeProblem();
    Simulation& sim = program.sim;
    sim.source.lab = toneBurst(0.02, 8);
    sim.source.injection = SourceInjection::transparent;
    const double f = 0.02, s = 0.5;
    // sin(pi f) = S sin(k / 2): the group velocity d omega / d k.
    const double k = 2 * std::asin(std::sin(pi * f) / s);
    const double group = s * std::cos(k / 2) / std::cos(pi * f);
    double largest = 0;
    int largestAt = 0;
    for (int n = 1; n <= 1800; ++n) {
        program.run.timeStep();
        const double envelope = std::abs(sim.line.grid(0, 0, 401).ex);
        if (envelope > largest) largest = envelope, largestAt = n;
    }
    const double expected = 0.5 * toneBurstSteps(sim.source.lab) + 400 / group;
    EXPECT_NEAR(largestAt, expected, 0.5 / f) << "group velocity " << group;
    EXPECT_GT(largest, 0.3);
}

} // namespace
