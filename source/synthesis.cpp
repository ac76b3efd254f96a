#include "source/synthesis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "platform/conversions.h"

namespace {

// The rounded value of pi the synthesis has always used; the full value would
// move every sample in its last bits.
constexpr double pi = 3.1415926;
constexpr double halfPi = pi / 2;

constexpr std::int32_t fewestSamples = 1;
constexpr std::int32_t mostSamples = 1000;

// Each keystroke in the terms box rebuilds the table. A hundred million
// terms in all (1e5 terms of 1000 samples, 666666 of 150) take about a
// second here; more only a hostile number reaches, and would freeze the
// window for as long as it asks.
constexpr double mostSuperpositionWork = 1e8;

bool ticked(const WaveSettings& settings, int k) { return settings.optionChecked[k]; }

} // namespace

void readPulseSettings(SourceTable& source, const WaveSettings& settings)
{
    source.sampleCount = roundToInt32(Val(settings.timeStepsText));
}

SynthesisOutcome generateSourceWaveform(SourceTable& source, const WaveSettings& settings,
                                        DrawingSurface* plot)
{
    SynthesisOutcome outcome;
    std::int32_t& sampleCount = source.sampleCount;
    // The window keeps the count in range; a direct call outside it still gets
    // a table of at least one sample, and the count follows the table.
    sampleCount = std::clamp(sampleCount, fewestSamples, mostSamples);
    const std::int32_t N = sampleCount;
    const double c = N / 2.0;

    // Element 0 is never used: samples are numbered from 1.
    source.sourceSamples.assign(static_cast<std::size_t>(N) + 1, 0.0);
    std::vector<double>& s = source.sourceSamples;

    // Before any shape, so that even an empty table counts as built.
    source.sourceReady = flagTrue;

    if (ticked(settings, 0)) {
        const double a0 = Val(settings.magnText[0]);
        const double sigma = Val(settings.sigmaText);
        // A width of 0 never comes from the window; its limit is r infinite,
        // a flat line at a0.
        const double r = sigma != 0 ? c / sigma : HUGE_VAL;
        const double twoRSquared = 2 * (r * r);
        for (std::int32_t i = 1; i <= N; ++i) {
            const double negSquare = -((i - c) * (i - c));
            // A width so large that r squared underflows to 0 leaves only the
            // centre standing, at the peak a0; the quotient would be 0/0 there.
            double exponent;
            if (twoRSquared != 0)
                exponent = negSquare / twoRSquared;
            else
                exponent = negSquare == 0 ? 0.0 : -HUGE_VAL;
            s[i] = std::exp(exponent) * a0 + s[i];
        }
    }

    if (ticked(settings, 1)) {
        const double a1 = Val(settings.magnText[1]);
        double M = Val(settings.superposText);
        // Beyond the work bound the table is that of the most terms the bound
        // allows, summed and divided as the box would ask for that number; the
        // window says so. The bound is far above 2^53, where n += 1 would stall.
        const double mostTerms = std::floor(mostSuperpositionWork / N);
        if (std::floor(M) > mostTerms) {
            outcome.termsLimited = true;
            M = mostTerms;
        }
        outcome.termsSummed = M >= 1 ? std::floor(M) : 0;
        for (std::int32_t i = 1; i <= N; ++i) {
            for (double n = 1; n <= M; n += 1) s[i] = std::sin(((-n * pi) * (i - c)) / N + halfPi) + s[i];
            // No terms while the box is empty or 0 (it is read at every
            // keystroke): the other shapes then stay as they are.
            if (M != 0) s[i] = a1 * s[i] / M;
        }
    }

    // After the superposition's scaling, so the constant is not scaled.
    if (ticked(settings, 3)) {
        const double a3 = Val(settings.magnText[3]);
        for (std::int32_t i = 1; i <= N; ++i) s[i] = a3 + s[i];
    }

    // Extreme magnitudes can overflow a sum or a product; no infinity or NaN
    // may reach the fields. Finite samples, however large, stay as built: the
    // field update holds its own results finite and the plot clips.
    constexpr double largest = std::numeric_limits<double>::max();
    for (std::int32_t i = 1; i <= N; ++i) {
        if (std::isnan(s[i]))
            s[i] = 0;
        else
            s[i] = std::clamp(s[i], -largest, largest);
    }

    if (plot) plotSourceWaveform(source, *plot);
    return outcome;
}

void plotSourceWaveform(const SourceTable& source, DrawingSurface& plot)
{
    plot.Cls();
    // The table's own length, which every synthesis makes sampleCount.
    const std::int32_t N = source.usableSamples();
    if (N < 1) return;
    const std::vector<double>& s = source.sourceSamples;
    // Every coordinate goes to the surface in single precision.
    const auto single = [](double value) { return coordinateToSingle(value); };

    plot.Scale(single(-0.1 * N), 1.1f, single(N + 0.1 * N), -0.1f);
    plot.DrawWidth(1);
    plot.Line(0, 0, single(N), 0);
    // y is summed as a double: the rounding of the sums gives ten lines.
    for (double y = 0.1; y <= 1; y += 0.1) plot.Line(0, single(y), single(N), single(y), RGB(200, 200, 0));
    plot.Line(single(N / 2.0), 0, single(N / 2.0), 1);
    plot.DrawWidth(4);
    for (std::int32_t i = 2; i <= N; ++i) plot.Line(single(i - 1), single(s[i - 1]), single(i), single(s[i]));
}
