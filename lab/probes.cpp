#include "lab/probes.h"

#include <algorithm>

namespace {
// Every line the program makes has 3001 cells; a probe may sit on any.
constexpr int lastProbeCell = 3000;
} // namespace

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
    // Taken before the erase, which invalidates the iterator; the same index then finds the
    // probe's two traces.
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
    // Without a grid, -1 puts every probe beyond the line; the zeros pushed then keep each trace
    // as long as stepsKept.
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
    // A capacity of 5 drops 2 and keeps 3, so the new step makes 4. The floor of 1 makes room at a
    // capacity of 1, where the half rounds down to 0.
    const std::size_t drop = std::max<std::size_t>(1, capacity / 2);
    const auto cut = [drop](auto& values) { values.erase(values.begin(), values.begin() + drop); };
    cut(stepsKept);
    for (auto& trace : exKept) cut(trace);
    for (auto& trace : hyKept) cut(trace);
}

namespace {

// Cell k's share of lineEnergy.
double cellEnergy(const double* ex, const double* hy, const float* dielectricConstant, int cellCount,
                  double S, int k)
{
    // The magnetic update reaches cells 0 to cellCount - 2 only.
    const double before = k <= cellCount - 2 ? hy[k] - S * (ex[k] - ex[k + 1]) : hy[k];
    return static_cast<double>(dielectricConstant[k]) * ex[k] * ex[k] + hy[k] * before;
}

// The energy of cells first .. last - 1.
double cellsEnergy(const Line& line, int first, int last)
{
    const double* ex = line.ex();
    const double* hy = line.hy();
    const float* dielectricConstant = line.dielectricConstant();
    if (!ex) return 0;
    double energy = 0;
    for (int k = first; k < last; ++k)
        energy += cellEnergy(ex, hy, dielectricConstant, line.cellCount, line.courantFactor, k);
    return energy;
}

} // namespace

double lineEnergy(const Line& line) { return cellsEnergy(line, 0, line.cellCount); }

EnergySplit lineEnergySplit(const Line& line, int sourceCell)
{
    EnergySplit split;
    const float* dielectricConstant = line.dielectricConstant();
    if (!dielectricConstant) return split;
    const int cells = line.cellCount;
    const float source = dielectricConstant[std::clamp(sourceCell, 0, cells - 1)];
    for (int k = 0; k < cells; ++k)
        if (dielectricConstant[k] != source) {
            if (split.first < 0) split.first = k;
            split.last = k;
        }
    const int insideFrom = split.first < 0 ? cells : split.first;
    const int rightFrom = split.first < 0 ? cells : split.last + 1;
    const double left = cellsEnergy(line, 0, insideFrom);
    const double inside = cellsEnergy(line, insideFrom, rightFrom);
    const double right = cellsEnergy(line, rightFrom, cells);
    split.energy = lineEnergy(line);
    // Over the parts' own sum, so that the fractions add to 1 to rounding
    // whatever the order of the sums.
    const double parts = left + inside + right;
    if (parts > 0) {
        split.left = left / parts;
        split.inside = inside / parts;
        split.right = right / parts;
    }
    return split;
}
