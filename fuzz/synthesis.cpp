// The Wave Generator's synthesis from a settings record built from the input,
// as the window calls it: readPulseSettings, then generateSourceWaveform with
// the plot. What must hold: a table of sampleCount + 1 elements, sampleCount
// the box's count limited to 1..1000; sourceReady set; every sample finite and
// within the bound its shapes allow; a lone constant or Gaussian exactly as
// built by hand; the plot's calls all finite, the samples drawn as they are;
// the same table again without a plot.
//
// A superposition of M terms costs M x sampleCount sines, up to a second at
// the core's own work bound. So that the target stays fast, a terms count
// beyond fuzzTermsWork / sampleCount is replaced by a smaller one taken from
// it; the work bound itself is left to the unit tests.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/conversions.h"
#include "platform/recordingsurface.h"
#include "source/sourcetable.h"
#include "source/synthesis.h"
#include "support/check.h"

namespace {

constexpr double fuzzTermsWork = 200000;

std::string describe(const WaveSettings& w)
{
    std::string text = "timeSteps " + escaped(w.timeStepsText) + " options ";
    for (bool ticked : w.optionChecked) text += ticked ? '1' : '0';
    for (int k = 0; k < 5; ++k) text += " magn" + std::to_string(k) + " " + escaped(w.magnText[k]);
    return text + " sigma " + escaped(w.sigmaText) + " superpos " + escaped(w.superposText);
}

// The largest magnitude the ticked shapes can give a sample: the Gaussian's
// peak, then the superposition's scaling of it and of its own terms, then the
// constant added. Infinite when the bound itself overflows.
double sampleBound(const WaveSettings& w)
{
    double bound = 0;
    if (w.optionChecked[0]) bound = std::fabs(Val(w.magnText[0]));
    if (w.optionChecked[1]) {
        const double M = Val(w.superposText);
        const double terms = M >= 1 ? std::floor(M) : 0;
        if (M != 0) bound = std::fabs(Val(w.magnText[1])) * (bound + terms) / std::fabs(M);
    }
    if (w.optionChecked[3]) bound += std::fabs(Val(w.magnText[3]));
    return bound;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    WaveSettings settings;
    const std::uint8_t options = input.ConsumeIntegral<std::uint8_t>();
    for (int k = 0; k < 5; ++k) settings.optionChecked[k] = (options >> k) & 1;
    settings.timeStepsText = input.ConsumeRandomLengthString(24);
    settings.sigmaText = input.ConsumeRandomLengthString(24);
    settings.superposText = input.ConsumeRandomLengthString(24);
    for (std::string& magn : settings.magnText) magn = input.ConsumeRandomLengthString(24);

    const std::int32_t expectedCount = std::clamp(roundToInt32(Val(settings.timeStepsText)), 1, 1000);
    if (settings.optionChecked[1]) {
        const double M = Val(settings.superposText);
        const double most = std::floor(fuzzTermsWork / expectedCount);
        if (std::floor(M) > most) settings.superposText = Str(std::fmod(std::floor(M), most + 1));
    }
    const std::string what = describe(settings);

    SourceTable source;
    readPulseSettings(source, settings);
    RecordingSurface plot;
    const SynthesisOutcome outcome = generateSourceWaveform(source, settings, &plot);

    const std::int32_t N = source.sampleCount;
    FUZZ_CHECK(N == expectedCount, what << ": sampleCount " << N << ", not " << expectedCount);
    FUZZ_CHECK(source.sourceSamples.size() == std::size_t(N) + 1,
               what << ": " << source.sourceSamples.size() << " elements for " << N << " samples");
    FUZZ_CHECK(source.sourceReady == flagTrue, what << ": sourceReady " << source.sourceReady);
    FUZZ_CHECK(source.usableSamples() == N, what << ": " << source.usableSamples() << " usable samples");
    const std::vector<double>& s = source.sourceSamples;
    FUZZ_CHECK(s[0] == 0, what << ": element 0 is " << s[0]);

    FUZZ_CHECK(!outcome.termsLimited, what << ": terms limited below the target's own cap");
    if (settings.optionChecked[1]) {
        const double M = Val(settings.superposText);
        FUZZ_CHECK(outcome.termsSummed == (M >= 1 ? std::floor(M) : 0),
                   what << ": " << outcome.termsSummed << " terms summed");
    }

    const double bound = sampleBound(settings);
    const double allowed = std::min(DBL_MAX, bound * (1 + 1e-9) + 1e-300);
    for (std::int32_t i = 1; i <= N; ++i) {
        FUZZ_CHECK(std::isfinite(s[i]), what << ": sample " << i << " is " << s[i]);
        FUZZ_CHECK(std::fabs(s[i]) <= allowed,
                   what << ": sample " << i << " is " << s[i] << ", beyond " << bound);
    }

    // A shape alone, where the table can be told without the core's loops.
    const bool* ticked = settings.optionChecked;
    const bool shapesOtherThan3 = ticked[0] || ticked[1];
    if (ticked[3] && !shapesOtherThan3) {
        const double a3 = Val(settings.magnText[3]);
        for (std::int32_t i = 1; i <= N; ++i)
            FUZZ_CHECK(s[i] == a3, what << ": sample " << i << " is " << s[i] << ", not the constant " << a3);
    }
    if (!ticked[0] && !ticked[1] && !ticked[3]) {
        for (std::int32_t i = 1; i <= N; ++i)
            FUZZ_CHECK(s[i] == 0, what << ": sample " << i << " is " << s[i]);
    }
    if (ticked[0] && !ticked[1] && !ticked[3]) {
        // (i - c)^2 is the same on both sides of the centre c = N / 2, and
        // the centre itself is the peak.
        for (std::int32_t i = 1; i < N; ++i)
            FUZZ_CHECK(s[i] == s[N - i], what << ": samples " << i << " and " << N - i << " differ: " << s[i]
                                              << ", " << s[N - i]);
        if (N % 2 == 0) {
            const double a0 = Val(settings.magnText[0]);
            FUZZ_CHECK(s[N / 2] == a0, what << ": the centre is " << s[N / 2] << ", not the peak " << a0);
        }
    }

    // The plot: its frame and grid, then every sample as it stands, all finite.
    for (const RecordingSurface::Call& call : plot.calls)
        FUZZ_CHECK(std::isfinite(call.x1) && std::isfinite(call.y1) && std::isfinite(call.x2) &&
                       std::isfinite(call.y2),
                   what << ": " << call.text());
    const std::vector<RecordingSurface::Call> lines = plot.lines();
    FUZZ_CHECK(lines.size() == std::size_t(N) + 11,
               what << ": " << lines.size() << " lines for " << N << " samples");
    for (std::int32_t i = 2; i <= N; ++i) {
        const RecordingSurface::Call& line = lines[std::size_t(i) + 10];
        FUZZ_CHECK(line.x1 == float(i - 1) && line.x2 == float(i) &&
                       line.y1 == coordinateToSingle(s[i - 1]) && line.y2 == coordinateToSingle(s[i]),
                   what << ": sample " << i << " drawn as " << line.text());
    }

    // The same settings build the same table, plot or none.
    SourceTable again;
    readPulseSettings(again, settings);
    generateSourceWaveform(again, settings, nullptr);
    FUZZ_CHECK(again.sourceSamples.size() == s.size() &&
                   std::memcmp(again.sourceSamples.data(), s.data(), s.size() * sizeof(double)) == 0,
               what << ": a second synthesis differs");
    return 0;
}
