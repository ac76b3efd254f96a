#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/conversions.h"
#include "views/colourmap.h"

namespace {

// The time label of one step: two Formats and the joins, as the run loop
// writes it at every step.
void timeLabelText(benchmark::State& state)
{
    int stepCount = 0;
    for (auto _ : state) {
        ++stepCount;
        const double elapsedSeconds = stepCount / 2.99792458e17;
        const double elapsedLength = stepCount * 2.99792458e17;
        std::string caption =
            Format(elapsedLength, "0.00E-00 nm") + " / " + Format(elapsedSeconds, "0.00E-00") + " sec";
        benchmark::DoNotOptimize(caption);
    }
}
BENCHMARK(timeLabelText);

void formatFixed(benchmark::State& state)
{
    double value = 0;
    for (auto _ : state) {
        value += 1;
        std::string text = Format(value, "00.00");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(formatFixed);

void valOfTypedText(benchmark::State& state)
{
    const std::string text = " 6.66667e-3";
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(Val(text));
    }
}
BENCHMARK(valOfTypedText);

// The colours of one field redraw: 901 cells of a pulse reaching past the
// level on both sides.
void fieldColourOfAWindow(benchmark::State& state)
{
    std::vector<double> ex(901);
    for (int i = 0; i < 901; ++i) ex[i] = 4.0 * ((i % 200) - 100) / 100.0;
    for (auto _ : state) {
        Colour sum = 0;
        for (double v : ex) sum ^= fieldColour(v, 2);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 901);
}
BENCHMARK(fieldColourOfAWindow);

} // namespace
