/*
 * Keeps per-cell losses in arrays that grow only as far as the highest cell given one, and splits
 * a range of cells into runs of one kind. The setters mark the cached runs stale, and the next
 * request rebuilds them. The metal arrays grow together, so one index fits all three.
 */
#include "engine/losses.h"

#include <cmath>

namespace {

void put(std::vector<double>& values, int k, double value)
{
    if (static_cast<int>(values.size()) <= k) values.resize(static_cast<std::size_t>(k) + 1, 0.0);
    values[k] = value;
}

} // namespace

void CellLosses::setConductance(int k, double G)
{
    // Clearing a cell that has no conductance must not grow the array, or any() would turn true.
    if (k < 0 || (G == 0 && conductance(k) == 0)) return;
    put(conductances, k, G);
    stale = true;
}

void CellLosses::setMetal(int k, double plasmaFrequency, double collisionRate)
{
    if (k < 0 || (plasmaFrequency == 0 && this->plasmaFrequency(k) == 0 && this->collisionRate(k) == 0))
        return;
    put(plasmaFrequencies, k, plasmaFrequency);
    put(collisionRates, k, collisionRate);
    if (currentValues.size() < plasmaFrequencies.size()) currentValues.resize(plasmaFrequencies.size(), 0.0);
    // A cell that stops being a metal carries no current into a later one.
    if (plasmaFrequency == 0) currentValues[k] = 0;
    stale = true;
}

void CellLosses::clear() { *this = CellLosses(); }

void CellLosses::clearCurrents()
{
    for (double& J : currentValues) J = 0;
}

CellLosses::Kind CellLosses::kindOf(int k) const
{
    // Metal wins when a cell has both losses.
    if (plasmaFrequency(k) != 0) return Kind::metal;
    if (conductance(k) != 0) return Kind::conductive;
    return Kind::lossless;
}

const std::vector<CellLosses::Run>& CellLosses::runs(int first, int last) const
{
    if (!stale && first == cachedFirst && last == cachedLast) return cachedRuns;
    cachedRuns.clear();
    // With metal in cells 3 and 4 only, 1 to 5 gives 1-2, 3-4 and 5-5.
    for (int k = first; k <= last;) {
        const Kind kind = kindOf(k);
        int end = k;
        while (end < last && kindOf(end + 1) == kind) ++end;
        cachedRuns.push_back({k, end, kind});
        k = end + 1;
    }
    cachedFirst = first;
    cachedLast = last;
    stale = false;
    return cachedRuns;
}

double largestStablePlasmaFrequency(double backgroundPermittivity, double courantFactor)
{
    // Permittivity 1 and factor 0.5 leave 0.75, a limit of about 1.73.
    const double room = backgroundPermittivity - courantFactor * courantFactor;
    return room > 0 ? 2 * std::sqrt(room) : 0.0;
}
