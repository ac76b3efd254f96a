/*
 * Times generateSourceWaveform on a 1000-step table, with and without a plot surface. Settings are
 * read into the table once, before the timed loop, so each pass measures only the regeneration of
 * the same samples.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/nullsurface.h"
#include "source/sourcetable.h"
#include "source/synthesis.h"

namespace {

WaveSettings largestUsualTable(const std::string& terms)
{
    WaveSettings settings;
    settings.timeStepsText = "1000";
    settings.optionChecked[0] = true;
    settings.optionChecked[1] = true;
    settings.superposText = terms;
    return settings;
}

// One rebuild as a keystroke in the Wave Generator makes it: 1000 samples,
// a Gaussian and 30 superposed terms.
void BM_Synthesis1000Samples30Terms(benchmark::State& state)
{
    const WaveSettings settings = largestUsualTable("30");
    SourceTable source;
    // Has to come before the loop: generation works on a table whose sample count is already read.
    readPulseSettings(source, settings);
    for (auto _ : state) {
        generateSourceWaveform(source, settings, nullptr);
        // Makes the samples count as used, so the optimizer cannot discard the work being timed.
        benchmark::DoNotOptimize(source.sourceSamples.data());
    }
}
BENCHMARK(BM_Synthesis1000Samples30Terms)->Unit(benchmark::kMicrosecond);

// Differs from the run above only in the surface passed, so subtracting the two times gives what
// plotting adds.
void BM_Synthesis1000Samples30TermsWithPlot(benchmark::State& state)
{
    const WaveSettings settings = largestUsualTable("30");
    SourceTable source;
    readPulseSettings(source, settings);
    NullSurface plot;
    for (auto _ : state) {
        generateSourceWaveform(source, settings, &plot);
        benchmark::DoNotOptimize(source.sourceSamples.data());
    }
}
BENCHMARK(BM_Synthesis1000Samples30TermsWithPlot)->Unit(benchmark::kMicrosecond);

// The most a keystroke can cost: the number of terms at its cap.
void BM_Synthesis1000SamplesMostTerms(benchmark::State& state)
{
    const WaveSettings settings = largestUsualTable("1e9");
    SourceTable source;
    readPulseSettings(source, settings);
    for (auto _ : state) {
        generateSourceWaveform(source, settings, nullptr);
        benchmark::DoNotOptimize(source.sourceSamples.data());
    }
}
// Reported in milliseconds: 1 here equals 1000 in the two benchmarks above.
BENCHMARK(BM_Synthesis1000SamplesMostTerms)->Unit(benchmark::kMillisecond);

} // namespace
