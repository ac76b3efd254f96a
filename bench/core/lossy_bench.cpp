#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>

#include "engine/timestep.h"

// The step of a lossy line against the same line lossless, in short
// alternating blocks of which each keeps its fastest: a line whose every
// cell conducts, one with a metal film, one with matched ends of 20 cells at
// both ends. The lossless line is the program's own step, so these ratios
// are what the losses cost.
namespace {

struct BenchLine {
    Line line;
    AbsorbingEnds ends;
    BenchLine()
    {
        line.sizeZ = 3000;
        line.cellCount = 3000;
        line.courantFactor = 0.5f;
        line.grid.create(0, 0, 3000);
        clearGrid(line);
        // Fields of order 1 everywhere: no subnormal fronts to slow a loop.
        std::mt19937_64 random(1);
        std::uniform_real_distribution<double> uniform(-1, 1);
        for (int k = 0; k <= 3000; ++k) {
            line.grid(0, 0, k).dielectricConstant = k >= 1800 && k < 2400 ? 2.5f : 1.0f;
            line.ex()[k] = uniform(random);
            line.hy()[k] = uniform(random);
        }
        ends.absorbLeft = ends.absorbRight = flagTrue;
    }
    void step()
    {
        advanceLine(line, ends, [](Line&) {});
    }
};

enum class Loss { conductingLine, metalFilm, matchedEnds };

double pairedRatio(Loss loss, double& losslessNs, double& lossyNs)
{
    BenchLine plain, lossy;
    switch (loss) {
    case Loss::conductingLine:
        for (int k = 0; k <= 3000; ++k) lossy.line.losses.setConductance(k, 1e-3);
        break;
    case Loss::metalFilm:
        for (int k = 1000; k < 1020; ++k) lossy.line.losses.setMetal(k, 0.3, 0.02);
        break;
    case Loss::matchedEnds:
        lossy.ends.matchedLeft = lossy.ends.matchedRight = 20;
        break;
    }
    constexpr int blocks = 400, steps = 25;
    using Clock = std::chrono::steady_clock;
    double best[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    for (int block = 0; block < blocks; ++block) {
        const auto t0 = Clock::now();
        for (int n = 0; n < steps; ++n) plain.step();
        const auto t1 = Clock::now();
        for (int n = 0; n < steps; ++n) lossy.step();
        const auto t2 = Clock::now();
        best[0] = std::min(best[0], std::chrono::duration<double, std::nano>(t1 - t0).count() / steps);
        best[1] = std::min(best[1], std::chrono::duration<double, std::nano>(t2 - t1).count() / steps);
        benchmark::DoNotOptimize(plain.line.ex());
        benchmark::DoNotOptimize(lossy.line.ex());
    }
    losslessNs = best[0];
    lossyNs = best[1];
    return best[1] / best[0];
}

void BM_LossyStep(benchmark::State& state)
{
    const Loss loss = static_cast<Loss>(state.range(0));
    double lossless = 0, lossy = 0, ratio = 0;
    for (auto _ : state) ratio = pairedRatio(loss, lossless, lossy);
    state.counters["lossless_ns"] = lossless;
    state.counters["lossy_ns"] = lossy;
    state.counters["lossy_vs_lossless"] = ratio;
    const char* names[] = {"every cell conducting", "a metal film of 20 cells", "matched ends of 20 cells"};
    state.SetLabel(names[state.range(0)]);
}

} // namespace

BENCHMARK(BM_LossyStep)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
