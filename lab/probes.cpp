#include "lab/probes.h"

#include <algorithm>

namespace {
// Every line the program makes has 3001 cells; a probe may sit on any.
constexpr int lastProbeCell = 3000;
}  // namespace

bool Probes::add(int cell)
{
    if (cell < 0 || cell > lastProbeCell) return false;
    if (std::find(probeCells.begin(), probeCells.end(), cell) != probeCells.end()) return false;
    probeCells.push_back(cell);
    exKept.emplace_back();
    hyKept.emplace_back();
    clearTraces();
    return true;
}

bool Probes::remove(int cell)
{
    const auto at = std::find(probeCells.begin(), probeCells.end(), cell);
    if (at == probeCells.end()) return false;
    const auto index = at - probeCells.begin();
    probeCells.erase(at);
    exKept.erase(exKept.begin() + index);
    hyKept.erase(hyKept.begin() + index);
    clearTraces();
    return true;
}

void Probes::clearTraces()
{
    stepsKept.clear();
    for (auto& trace : exKept) trace.clear();
    for (auto& trace : hyKept) trace.clear();
}

void Probes::afterStep(const Simulation& sim) { record(sim.line, sim.run.stepCount); }

void Probes::record(const Line& line, std::int32_t step)
{
    if (probeCells.empty()) return;
    // Half of the kept steps go at once when full, so dropping costs a copy
    // every capacity / 2 steps, not one per step.
    if (capacity != unlimited && stepsKept.size() >= capacity) dropOldest();
    stepsKept.push_back(step);
    const Grid& grid = line.grid;
    const int highest = grid.exists() ? grid.highestZ() : -1;
    for (std::size_t p = 0; p < probeCells.size(); ++p) {
        const int k = probeCells[p];
        const bool on = k <= highest;
        exKept[p].push_back(on ? grid(0, 0, k).ex : 0.0);
        hyKept[p].push_back(on ? grid(0, 0, k).hy : 0.0);
    }
}

void Probes::dropOldest()
{
    const std::size_t drop = std::max<std::size_t>(1, capacity / 2);
    const auto cut = [drop](auto& values) { values.erase(values.begin(), values.begin() + drop); };
    cut(stepsKept);
    for (auto& trace : exKept) cut(trace);
    for (auto& trace : hyKept) cut(trace);
}

double lineEnergy(const Line& line)
{
    const double* ex = line.ex();
    const double* hy = line.hy();
    const float* dielectricConstant = line.dielectricConstant();
    if (!ex) return 0;
    const double S = line.courantFactor;
    double energy = 0;
    for (int k = 0; k < line.cellCount; ++k) {
        // The magnetic update reaches cells 0 to cellCount - 2 only.
        const double before = k <= line.cellCount - 2 ? hy[k] - S * (ex[k] - ex[k + 1]) : hy[k];
        energy += static_cast<double>(dielectricConstant[k]) * ex[k] * ex[k] + hy[k] * before;
    }
    return energy;
}
