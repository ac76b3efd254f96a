/*
 * Checks how a source table is computed from the text and tick settings of a window, and how it is
 * then plotted. Most tests change a few settings, call the fixture's build() and compare the
 * samples with formulas written out here, some within a tolerance and some bit for bit. The pulse
 * settings are read into the source before the waveform is generated, since the table is sized by
 * that count. The plot tests pass a recording surface and compare the drawing calls it collected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/recordingsurface.h"
#include "source/sourcetable.h"
#include "source/synthesis.h"

namespace {

// The rounded pi of the synthesis. Its half, 1.5707963, lies 2.7e-8 under the
// true one, so its shifted sines differ from the cosines written here by at
// most that: the tolerance of the rows with terms.
constexpr double roundedPi = 3.1415926;
constexpr double termTolerance = 1e-7;
// For rows without cosine terms, where the rounded pi plays no part and only floating-point
// rounding can differ.
constexpr double exactTolerance = 1e-12;

class Synthesis : public ::testing::Test {
protected:
    // What the window's Load does for the table: read the count, build.
    std::vector<double> build(DrawingSurface* plot = nullptr)
    {
        readPulseSettings(source, settings);
        generateSourceWaveform(source, settings, plot);
        // The return by value gives the test its own copy, which a later build does not overwrite.
        return source.sourceSamples;
    }

    SourceTable source;
    WaveSettings settings;
};

// The bell has its centre at c and its width r is c / sigma, so a larger sigma makes it narrower.
// With N = 150 and sigma = 3, c is 75 and r is 25: samples 50 and 100 lie one width out and give
// exp(-0.5) of the peak.
double gaussian(int i, int N, double sigma, double a0)
{
    const double c = N / 2.0;
    const double r = c / sigma;
    return a0 * std::exp(-(i - c) * (i - c) / (2 * r * r));
}

// The sum of the first `terms` cosines of the wave packet at sample i.
double cosineSum(int i, int N, int terms)
{
    double sum = 0;
    // At the centre each angle is 0 and each cosine 1, so the sum there equals the number of
    // terms.
    for (int n = 1; n <= terms; ++n) sum += std::cos(n * roundedPi * (i - N / 2.0) / N);
    return sum;
}

TEST_F(Synthesis, DefaultGaussianPeaksAtTheCentreOfTheTable)
{
    const std::vector<double> s = build();

    EXPECT_EQ(source.sampleCount, 150);
    ASSERT_EQ(s.size(), 151u) << "samples 1 to 150 and the unused element 0";
    EXPECT_EQ(source.sourceReady, flagTrue);
    EXPECT_EQ(s[75], 1.0);
    EXPECT_EQ(s[50], std::exp(-0.5));
    EXPECT_EQ(s[100], std::exp(-0.5));
    // Sample 1 lies 74 from the centre, and 2 * 25 * 25 is 1250. Sample 150 lies 75 away, which
    // gives 5625 / 1250 = 4.5.
    EXPECT_EQ(s[1], std::exp(-(74.0 * 74.0) / 1250.0));
    EXPECT_EQ(s[150], std::exp(-4.5));
    // k stops at 74 because the mirror of sample 150 would be the unused element 0.
    for (int k = 1; k < 75; ++k) EXPECT_EQ(s[75 - k], s[75 + k]) << "k = " << k;
}

// One row: what the settings change, and the expected sample i of a table of
// N = 150 from the defaults with those changes.
struct ShapeCase {
    const char* name;
    std::function<void(WaveSettings&)> change;
    std::function<double(int i)> expected;
    double tolerance = exactTolerance;
};

const int N = 150;

// Index 0 of optionChecked and magnText is the Gaussian, ticked by default, index 1 the
// superposition and index 3 the constant. The Gaussian comes first, the superposition adds to it
// and scales the whole sum by magnitude over terms, and the constant is added last, unscaled.
const std::vector<ShapeCase> shapeCases = {
    {"NothingTickedIsZero", [](WaveSettings& w) { w.optionChecked[0] = false; }, [](int) { return 0.0; }},
    {"ConstantTwo",
     [](WaveSettings& w) {
         w.optionChecked[0] = false;
         w.optionChecked[3] = true;
         w.magnText[3] = "2";
     },
     [](int) { return 2.0; }},
    {"GaussianPlusConstantIsNotScaled",
     [](WaveSettings& w) {
         w.optionChecked[3] = true;
         w.magnText[3] = "-1";
     },
     [](int i) { return gaussian(i, N, 3, 1) - 1; }},
    {"GaussianAndThirtyTermsIsTheMean", [](WaveSettings& w) { w.optionChecked[1] = true; },
     [](int i) { return (gaussian(i, N, 3, 1) + cosineSum(i, N, 30)) / 30; }, termTolerance},
    {"MagnitudeScalesTheGaussianToo",
     [](WaveSettings& w) {
         w.optionChecked[1] = true;
         w.magnText[1] = "3";
         w.superposText = "4";
     },
     [](int i) { return 3 * (gaussian(i, N, 3, 1) + cosineSum(i, N, 4)) / 4; }, termTolerance},
    {"FractionalTermsAddTwoAndDivideByTwoAndAHalf",
     [](WaveSettings& w) {
         // Only n = 1 and 2 are within 2.5, but the division uses 2.5 itself, so the peak is (1 +
         // 2) / 2.5 = 1.2.
         w.optionChecked[1] = true;
         w.superposText = "2.5";
     },
     [](int i) { return (gaussian(i, N, 3, 1) + cosineSum(i, N, 2)) / 2.5; }, termTolerance},
    {"ConstantComesAfterTheScaling",
     [](WaveSettings& w) {
         // At the centre this is (1 + 2) / 2 + 0.5 = 2; adding the constant before the scaling
         // would give 1.75.
         w.optionChecked[1] = true;
         w.superposText = "2";
         w.optionChecked[3] = true;
         w.magnText[3] = "0.5";
     },
     [](int i) { return (gaussian(i, N, 3, 1) + cosineSum(i, N, 2)) / 2 + 0.5; }, termTolerance},
    {"HalfATermAddsNoneAndDoubles",
     [](WaveSettings& w) {
         // The first term, n = 1, is already above 0.5, so only the Gaussian is divided and its
         // peak becomes 2.
         w.optionChecked[1] = true;
         w.superposText = "0.5";
     },
     [](int i) { return gaussian(i, N, 3, 1) / 0.5; }},
    {"NegativeTermsAddNoneAndScaleByTheirInverse",
     [](WaveSettings& w) {
         // No term is summed, yet the factor 3 / -2 still applies and turns the peak of 1 into
         // -1.5.
         w.optionChecked[1] = true;
         w.superposText = "-2";
         w.magnText[1] = "3";
     },
     [](int i) { return gaussian(i, N, 3, 1) * 3 / -2; }},
    {"ZeroTermsLeaveTheOtherShapesUnscaled",
     [](WaveSettings& w) {
         w.optionChecked[1] = true;
         w.optionChecked[3] = true;
         w.superposText = "";
         w.magnText[1] = "5";
         w.magnText[3] = "0.25";
     },
     [](int i) { return gaussian(i, N, 3, 1) + 0.25; }},
    {"EmptySuperpositionMagnitudeZeroesTheGaussian",
     [](WaveSettings& w) {
         w.optionChecked[1] = true;
         w.magnText[1] = "";
     },
     [](int) { return 0.0; }},
    {"RowsTwoAndFourAreReadByNothing",
     [](WaveSettings& w) {
         w.optionChecked[2] = true;
         w.optionChecked[4] = true;
         w.magnText[2] = "7";
         w.magnText[4] = "9";
     },
     [](int i) { return gaussian(i, N, 3, 1); }},
    {"WiderSigmaOfOneAndMagnitudeTwo",
     [](WaveSettings& w) {
         // The width is now 75, so even sample 150 keeps 2 * exp(-0.5), about 1.21.
         w.sigmaText = "1";
         w.magnText[0] = "2";
     },
     [](int i) { return gaussian(i, N, 1, 2); }},
};

TEST_F(Synthesis, ShapesCombineInTheirOrder)
{
    for (const ShapeCase& row : shapeCases) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so without this reset the changes of one row would leak into
        // the next.
        source = SourceTable{};
        settings = WaveSettings{};
        row.change(settings);
        const std::vector<double> s = build();
        ASSERT_EQ(s.size(), static_cast<size_t>(N + 1));
        EXPECT_EQ(source.sourceReady, flagTrue);
        int wrong = 0;
        for (int i = 1; i <= N; ++i) {
            const double want = row.expected(i);
            // The 1 makes the tolerance absolute near zero, where a purely relative one would
            // shrink to nothing; for large values it grows with them.
            if (std::fabs(s[i] - want) > row.tolerance * (1 + std::fabs(want))) {
                // Each mismatch is counted but only the first three are printed, so a broken
                // formula does not flood the output with 150 lines.
                if (wrong++ < 3) ADD_FAILURE() << "s(" << i << ") = " << s[i] << ", expected " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Synthesis, WholeTermsAloneMakeAPacketPeakingAtTheMagnitude)
{
    settings.optionChecked[0] = false;
    settings.optionChecked[1] = true;
    settings.magnText[1] = "2";
    const std::vector<double> s = build();
    // All 30 cosines are 1 at the centre, so the peak is 2 * 30 / 30. Elsewhere no cosine exceeds
    // 1 in size, which makes the magnitude a bound for the whole table.
    EXPECT_NEAR(s[75], 2.0, 1e-12);
    for (int i = 1; i <= N; ++i) EXPECT_LE(std::fabs(s[i]), 2.0 + 1e-12) << "i = " << i;
}

// The superposition exactly as written: the terms summed in order from n = 1
// with the rounded pi, then the product with a1 and the division by M.
double describedPacket(int i, int N, double M, double a1, double before = 0)
{
    const double pi = 3.1415926, c = N / 2.0;
    double s = before;
    // A double counter compares directly with a fractional M. Each new term stands on the left and
    // the running sum on the right, and the order of the terms fixes how the sum rounds.
    for (double n = 1; n <= M; n += 1) s = std::sin(((-n * pi) * (i - c)) / N + pi / 2) + s;
    return a1 * s / M;
}

// The Gaussian sample as written: (i - c) squared and negated, over 2 r^2,
// exp, times a0, plus the old sample.
double describedGaussian(int i, int N, double sigma, double a0)
{
    const double c = N / 2.0, r = c / sigma;
    // Adding 0.0 stands for the old sample of an empty table. It also turns a negative zero into a
    // positive one, a difference a comparison of bits would notice.
    return std::exp(-((i - c) * (i - c)) / (2 * (r * r))) * a0 + 0.0;
}

// Every sample, bit for bit, in the order the arithmetic is written. Each row
// also shows that its samples tell that order from a reordering a reader
// might "simplify" to, so a check that passes is one that could fail.
TEST_F(Synthesis, EverySampleFollowsTheWrittenOrderBitForBit)
{
    struct Row {
        const char* name;
        int N;
        double sigma, a0; // the Gaussian, when a0 is not 0
        double M, a1;     // the superposition, when M is not 0
    };
    const Row rows[] = {
        {"the default Gaussian", 150, 3, 1, 0, 0},
        {"an odd count, a wider Gaussian", 151, 2.5, 3.7, 0, 0},
        {"a long table, a narrow Gaussian", 1000, 7, -0.3, 0, 0},
        {"the packet alone, a1 = 3", 150, 3, 0, 30, 3},
        {"the Gaussian scaled by the packet", 150, 3, 1, 30, 3},
        {"a fractional number of terms", 97, 3, 2, 12.5, 0.7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        source = SourceTable{};
        settings = WaveSettings{};
        settings.timeStepsText = std::to_string(row.N);
        settings.optionChecked[0] = row.a0 != 0;
        // std::to_string writes six decimals, so a row's values must need no more than that;
        // otherwise the settings would hold another number than the one the expectation uses.
        settings.magnText[0] = std::to_string(row.a0);
        settings.sigmaText = std::to_string(row.sigma);
        settings.optionChecked[1] = row.M != 0;
        settings.superposText = std::to_string(row.M);
        settings.magnText[1] = std::to_string(row.a1);
        const std::vector<double> s = build();
        ASSERT_EQ(s.size(), static_cast<size_t>(row.N + 1));
        int wrong = 0, reorderedDiffers = 0;
        for (int i = 1; i <= row.N; ++i) {
            const double c = row.N / 2.0, r = c / row.sigma;
            double want = 0, reordered = 0;
            if (row.a0 != 0) {
                want = describedGaussian(i, row.N, row.sigma, row.a0);
                // Mathematically the same exponent, but it divides before squaring and so rounds
                // differently in some samples.
                reordered = std::exp(-0.5 * (((i - c) / r) * ((i - c) / r))) * row.a0;
            }
            if (row.M != 0) {
                // The sum starts from the Gaussian, or from 0 when that is not ticked, just as the
                // table does.
                double sum = want;
                for (double n = 1; n <= row.M; n += 1)
                    sum = std::sin(((-n * roundedPi) * (i - c)) / row.N + roundedPi / 2) + sum;
                want = row.a1 * sum / row.M;
                // This replaces the Gaussian's reordering, so a row with both shapes is judged by
                // its scaling alone. The two forms can differ only if a1 is not 1, which is why
                // these rows use 3 and 0.7.
                reordered = row.a1 * (sum / row.M);
            }
            // memcmp compares the stored bits, so it also tells 0.0 from -0.0, which == does not.
            // The count goes up only on a mismatch, because && skips its right side otherwise.
            if (std::memcmp(&s[i], &want, sizeof want) != 0 && wrong++ < 3)
                ADD_FAILURE() << "s(" << i << ") = " << s[i] << ", written order gives " << want;
            if (reordered != want) ++reorderedDiffers;
        }
        EXPECT_EQ(wrong, 0);
        // One differing sample is enough, as many samples round to the same value in both orders.
        EXPECT_GT(reorderedDiffers, 0) << "the row cannot tell the written order from another";
    }
}

TEST_F(Synthesis, EveryNumberOfTermsASecondCanBuildIsSummedWhole)
{
    settings.optionChecked[0] = false;
    settings.optionChecked[1] = true;
    const struct {
        const char* terms;
        double M;
    } rows[] = {{"30", 30}, {"1001", 1001}, {"1500", 1500}, {"2.5", 2.5}, {"20000", 20000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.terms);
        settings.superposText = row.terms;
        const std::vector<double> s = build();
        // Exact equality catches a sum that stops early, skips terms or adds them in another
        // order, even where the missing part would be tiny.
        for (int i : {1, 40, 75, 150}) EXPECT_EQ(s[i], describedPacket(i, 150, row.M, 1)) << "i = " << i;
    }
    settings.superposText = "1500";
    // At sample 1 the angle grows by 37/75 of pi per term, so the cosines repeat after 150 terms.
    // With the true pi, 1500 terms would be ten full rounds and cancel to 0; this small remainder
    // comes from the rounded pi.
    EXPECT_NEAR(build()[1], -1.35e-8, 0.005e-8);
    // With the Gaussian ticked too, its peak is divided by all 1001 terms.
    settings.optionChecked[0] = true;
    settings.superposText = "1001";
    EXPECT_EQ(build()[75], describedPacket(75, 150, 1001, 1, 1.0));
    // A cap at 1000 terms would give (1 + 1000) / 1000 = 1.001 instead of (1 + 1001) / 1001, about
    // 1.000999, so this confirms that the two can be told apart.
    EXPECT_NE(build()[75], describedPacket(75, 150, 1000, 1, 1.0));
}

TEST_F(Synthesis, TermsBeyondTheWorkBoundBuildTheTableOfTheBoundAndSaySo)
{
    settings.timeStepsText = "1000";
    settings.optionChecked[0] = false;
    settings.optionChecked[1] = true;
    settings.superposText = "1e12";
    readPulseSettings(source, settings);
    const SynthesisOutcome limited = generateSourceWaveform(source, settings, nullptr);
    EXPECT_TRUE(limited.termsLimited);
    // The bound is on terms times samples: 1000 samples leave 100000 terms each. A shorter table
    // may use more terms before it is limited.
    EXPECT_EQ(limited.termsSummed, 100000) << "a hundred million terms in all";
    const std::vector<double> bounded = source.sourceSamples;
    // The bound replaces the requested number in the division as well as in the loop; dividing by
    // 1e12 would leave almost nothing.
    for (int i : {1, 500}) EXPECT_EQ(bounded[i], describedPacket(i, 1000, 100000, 1)) << "i = " << i;

    // Only the number of terms changes, and the generator takes that from the settings, so the
    // count already in the source still holds.
    settings.superposText = "30";
    const SynthesisOutcome within = generateSourceWaveform(source, settings, nullptr);
    EXPECT_FALSE(within.termsLimited);
    EXPECT_EQ(within.termsSummed, 30);
}

TEST_F(Synthesis, OneSampleIsTheGaussianAtHalfASampleFromTheCentre)
{
    settings.timeStepsText = "1";
    const std::vector<double> s = build();
    ASSERT_EQ(s.size(), 2u);
    // With N = 1 the centre is 0.5 and the width 0.5 / 3, so the exponent is -0.25 / (2 / 36) =
    // -4.5. The width is not exact in binary, hence the tolerance.
    EXPECT_NEAR(s[1], std::exp(-4.5), 1e-15);
}

TEST_F(Synthesis, TheTableIsSymmetricAboutHalfItsCount)
{
    // The centre is N / 2, so sample i mirrors sample N - i; for an odd N the
    // two middle samples share the peak.
    for (const char* count : {"151", "150", "7", "999"}) {
        SCOPED_TRACE(count);
        settings.timeStepsText = count;
        const std::vector<double> s = build();
        const int n = source.sampleCount;
        // The loop ends before n, whose mirror is the unused element 0.
        for (int i = 1; i < n; ++i) ASSERT_EQ(s[i], s[n - i]) << "i = " << i;
        EXPECT_LT(s[1], s[n / 2]);
        // For N = 7 the centre is 3.5, and samples 3 and 4 both lie half a sample from it.
        if (n % 2 == 1) {
            EXPECT_EQ(s[n / 2], s[n / 2 + 1]);
        }
    }
}

TEST_F(Synthesis, CountsOutsideTheWindowsRangeStillGiveATable)
{
    // Counts are held between 1 and 1000: -5 becomes 1 and 5000 becomes 1000. The 1e20 does not
    // fit an int, so it must be limited before it is narrowed to one.
    const struct {
        const char* text;
        int samples;
    } rows[] = {{"0", 1}, {"-5", 1}, {"", 1}, {"1000", 1000}, {"5000", 1000}, {"1e20", 1000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        settings.timeStepsText = row.text;
        const std::vector<double> s = build();
        EXPECT_EQ(source.sampleCount, row.samples);
        EXPECT_EQ(s.size(), static_cast<size_t>(row.samples + 1));
    }
}

// Settings far beyond what a user means must still leave a finite table.
TEST_F(Synthesis, ExtremeSettingsLeaveOnlyFiniteSamples)
{
    // The values are picked to underflow or overflow in the middle of the arithmetic. A sigma of
    // 1e200 makes the squared width 0, so the centre would be 0 / 0, yet it must give 1; a sigma
    // of 1e-300 makes the squared width infinite and the bell flat.
    const struct {
        const char* name;
        std::function<void(WaveSettings&)> change;
        std::function<void(const std::vector<double>&)> check;
    } rows[] = {
        {"HugeSigmaKeepsOnlyThePeak", [](WaveSettings& w) { w.sigmaText = "1e200"; },
         [](const std::vector<double>& s) {
             EXPECT_EQ(s[75], 1.0);
             EXPECT_EQ(s[74], 0.0);
             EXPECT_EQ(s[76], 0.0);
         }},
        {"TinySigmaIsFlat", [](WaveSettings& w) { w.sigmaText = "1e-300"; },
         [](const std::vector<double>& s) {
             EXPECT_EQ(s[1], 1.0);
             EXPECT_EQ(s[150], 1.0);
         }},
        {"ZeroSigmaIsFlat", [](WaveSettings& w) { w.sigmaText = "0"; },
         [](const std::vector<double>& s) { EXPECT_EQ(s[1], 1.0); }},
        {"OverflowingSumSaturates",
         [](WaveSettings& w) {
             // Together 2e308 is above the largest double, about 1.8e308, so the sample stops at
             // that limit instead of becoming infinite.
             w.magnText[0] = "1e308";
             w.optionChecked[3] = true;
             w.magnText[3] = "1e308";
         },
         [](const std::vector<double>& s) { EXPECT_EQ(s[75], std::numeric_limits<double>::max()); }},
        {"HugeMagnitudesOfBothSigns",
         [](WaveSettings& w) {
             // Both magnitudes are outside the range of a double, and dividing by 1e-300 enlarges
             // the product further. The result is held at the limit and keeps its negative sign.
             w.magnText[0] = "-1e999";
             w.optionChecked[1] = true;
             w.magnText[1] = "1e999";
             w.superposText = "1e-300";
         },
         [](const std::vector<double>& s) { EXPECT_EQ(s[75], -std::numeric_limits<double>::max()); }},
        {"TinyNegativeTermsOfAHugeTable",
         [](WaveSettings& w) {
             // Sample 1 of the Gaussian is about 0.0125; divided by -1e-320 it passes the negative
             // limit, and the negative constant must not push it beyond.
             w.optionChecked[1] = true;
             w.superposText = "-1e-320";
             w.optionChecked[3] = true;
             w.magnText[3] = "-1e308";
         },
         [](const std::vector<double>& s) { EXPECT_EQ(s[1], -std::numeric_limits<double>::max()); }},
        {"HugeConstantKeepsItsValue",
         [](WaveSettings& w) {
             w.optionChecked[0] = false;
             w.optionChecked[3] = true;
             w.magnText[3] = "1e35";
         },
         [](const std::vector<double>& s) {
             EXPECT_EQ(s[1], 1e35);
             EXPECT_EQ(s[150], 1e35);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        settings = WaveSettings{};
        row.change(settings);
        const std::vector<double> s = build();
        // Finiteness is checked over the whole table first, as the row's own check looks at a few
        // samples only.
        for (int i = 1; i <= source.sampleCount; ++i)
            ASSERT_TRUE(std::isfinite(s[i])) << "s(" << i << ") = " << s[i];
        row.check(s);
    }
}

TEST_F(Synthesis, ReplacesTheWholeTableAndLeavesTheSourceIndex)
{
    source.sourceIndex = 120;
    // Building 150 samples first means that leftovers of the older, longer table would show in the
    // second result.
    build();
    settings.timeStepsText = "20";
    settings.optionChecked[0] = false;
    const std::vector<double> s = build();
    EXPECT_EQ(s, std::vector<double>(21, 0.0));
    // The build neither resets nor limits the index, even though 120 is past the end of the new
    // table of 20.
    EXPECT_EQ(source.sourceIndex, 120);
}

// A surface that notes whether the table counted as built when the plot began.
class ReadinessAtPlot : public RecordingSurface {
public:
    explicit ReadinessAtPlot(const SourceTable& source) : source(source) {}
    void Cls() override
    {
        // Cls is the first call of a plot, so the flag is read before anything is drawn.
        readyAtCls = source.sourceReady;
        // Passing the call on keeps it in the recorded list.
        RecordingSurface::Cls();
    }
    Flag readyAtCls = flagFalse;

private:
    // A reference, not a copy, so that Cls sees the flag as it stands during the build. The table
    // must outlive this surface.
    const SourceTable& source;
};

TEST_F(Synthesis, SourceReadyIsSetBeforeThePlot)
{
    settings.optionChecked[0] = false;
    ReadinessAtPlot plot(source);
    build(&plot);
    EXPECT_EQ(plot.readyAtCls, flagTrue);
}

TEST_F(Synthesis, PlotsTheDefaultTable)
{
    RecordingSurface plot;
    const std::vector<double> s = build(&plot);
    const std::vector<RecordingSurface::Call>& calls = plot.calls;

    // The 16 calls are the clear, the scale, two widths, the base line, ten grid lines and the
    // centre line. Joining 150 samples then takes 149 segments.
    ASSERT_EQ(calls.size(), 16u + 149u);
    EXPECT_EQ(calls[0].text(), "Cls");
    // The margin is a tenth of the count on either side, here 15, and the larger y comes first
    // because the top of the plot is 1.1.
    EXPECT_EQ(calls[1].text(), "Scale (-15,1.1)-(165,-0.1)");
    EXPECT_EQ(calls[2].text(), "DrawWidth 1");
    EXPECT_EQ(calls[3].text(), "Line (0,0)-(150,0)");
    for (int k = 0; k < 10; ++k) {
        const RecordingSurface::Call& grid = calls[4 + k];
        SCOPED_TRACE(k);
        EXPECT_EQ(grid.op, "Line");
        ASSERT_TRUE(grid.colour.has_value());
        EXPECT_EQ(*grid.colour, RGB(200, 200, 0));
        EXPECT_EQ(grid.x1, 0.0f);
        EXPECT_EQ(grid.x2, 150.0f);
        EXPECT_EQ(grid.y1, grid.y2);
        EXPECT_NEAR(grid.y1, 0.1f * (k + 1), 1e-6f);
    }
    EXPECT_EQ(calls[13].y1, 1.0f) << "the tenth line lies just under 1 as a double, at 1 as a float";
    EXPECT_EQ(calls[14].text(), "Line (75,0)-(75,1)");
    EXPECT_EQ(calls[15].text(), "DrawWidth 4");
    for (int i = 2; i <= 150; ++i) {
        const RecordingSurface::Call& segment = calls[16 + i - 2];
        ASSERT_EQ(segment.op, "Line");
        EXPECT_FALSE(segment.colour.has_value());
        EXPECT_FALSE(segment.box);
        EXPECT_EQ(segment.x1, static_cast<float>(i - 1));
        // Each segment starts at the sample where the previous one ended, so the curve has no
        // gaps; the surface receives singles, hence the casts.
        EXPECT_EQ(segment.y1, static_cast<float>(s[i - 1]));
        EXPECT_EQ(segment.x2, static_cast<float>(i));
        EXPECT_EQ(segment.y2, static_cast<float>(s[i]));
    }
}

TEST_F(Synthesis, PlotsOneSampleWithoutASegment)
{
    settings.timeStepsText = "1";
    RecordingSurface plot;
    build(&plot);
    // The frame is drawn as usual, but a single sample has no neighbour to be joined to.
    ASSERT_EQ(plot.calls.size(), 16u);
    EXPECT_EQ(plot.calls[1].text(), "Scale (-0.1,1.1)-(1.1,-0.1)");
    EXPECT_EQ(plot.calls[3].text(), "Line (0,0)-(1,0)");
    EXPECT_EQ(plot.calls[14].text(), "Line (0.5,0)-(0.5,1)");
    EXPECT_EQ(plot.calls.back().text(), "DrawWidth 4");
}

TEST_F(Synthesis, PlotWithoutATableOnlyClears)
{
    RecordingSurface plot;
    // Called directly on a source that was never built, so the plot must stop after clearing and
    // not draw a frame for missing samples.
    plotSourceWaveform(source, plot);
    EXPECT_EQ(plot.text(), "Cls\n");
}

} // namespace
