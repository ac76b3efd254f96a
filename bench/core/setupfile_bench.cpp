#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/grid.h"
#include "setups/setupfile.h"
#include "setups/setupline.h"

namespace {

// Ten thousand layer trains whose layers pile on each other (a period of a
// billionth of a cell), some 0.9 MB: a file that once took minutes to open.
std::string tenThousandTrains()
{
    Setup setup;
    for (int k = 0; k < 10000; ++k)
        setup.profile.push_back(ProfileLayers{1e-9, 0, double(k % 3000), 1e9, 2.0 + k % 13});
    return setupText(setup);
}

// The reader against the same text parsed by the JSON library alone, the
// reference: what the reader adds for its checks.
void BM_ReadTenThousandTrains(benchmark::State& state)
{
    const std::string text = tenThousandTrains();
    for (auto _ : state) benchmark::DoNotOptimize(parseSetup(text, "trains.json"));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadTenThousandTrains)->Unit(benchmark::kMillisecond);

void BM_JsonParseOfTheSameText(benchmark::State& state)
{
    const std::string text = tenThousandTrains();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_JsonParseOfTheSameText)->Unit(benchmark::kMillisecond);

// The same trains on the line: their one budget of cell visits bounds it.
void BM_ApplyTenThousandTrains(benchmark::State& state)
{
    const SetupRead read = parseSetup(tenThousandTrains(), "trains.json");
    Line line;
    line.sizeZ = 3000;
    line.cellCount = 3000;
    line.grid.create(0, 0, 3000);
    for (auto _ : state) {
        clearGrid(line);
        benchmark::DoNotOptimize(applyProfile(line, read.setup.profile));
    }
}
BENCHMARK(BM_ApplyTenThousandTrains)->Unit(benchmark::kMillisecond);

} // namespace
