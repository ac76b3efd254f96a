#include "engine/calculations.h"

#include <algorithm>
#include <limits>

#include "engine/initroutines.h"

namespace {

// Cell 0 of the line, or nullptr when the grid does not hold the cells 0 to
// cellCount - 1 that the engine works on (before the first initialisation).
// Cells (0, 0, k) are contiguous in k, so one pointer serves a whole call;
// none of these procedures yields, so it never outlives a grid.
GridCell* lineStart()
{
    if (cellCount < 2 || !grid.exists() || grid.highestZ() < cellCount - 1)
        return nullptr;
    return &grid(0, 0, 0);
}

// A result beyond the double range saturates at its largest finite value,
// so a huge source sample can never put an infinity, and then a NaN from
// inf - inf, into the line. Finite results pass unchanged.
inline double finite(double value)
{
    constexpr double largest = std::numeric_limits<double>::max();
    return std::min(std::max(value, -largest), largest);
}

}  // namespace

void updateElectricField()
{
    GridCell* cell = lineStart();
    if (!cell) return;
    const int last = cellCount - 1;
    const double courant = courantFactor;
    // The coefficient is formed in double from the two singles and never
    // rounded to single; it is recomputed each time so a constant changed
    // between two steps acts at once.
    for (int k = 1; k <= last; ++k)
        cell[k].ex = finite(cell[k].ex + (courant / static_cast<double>(cell[k].dielectricConstant)) *
                                             (cell[k - 1].hy - cell[k].hy));
}

void updateMagneticField()
{
    GridCell* cell = lineStart();
    if (!cell) return;
    const int last = cellCount - 2;
    const double courant = courantFactor;
    for (int k = 0; k <= last; ++k)
        cell[k].hy = finite(cell[k].hy + courant * (cell[k].ex - cell[k + 1].ex));
}

void applyAbsorbingBoundaries()
{
    GridCell* cell = lineStart();
    if (!cell) return;
    // Plain copies in this order: the end cell takes the value its neighbour
    // had two calls ago, before the history moves on.
    if (absorbLeft) {
        cell[0].ex = leftHistory.older;
        leftHistory.older = leftHistory.newer;
        leftHistory.newer = cell[1].ex;
    }
    if (absorbRight) {
        const int end = cellCount - 1;
        cell[end].ex = rightHistory.older;
        rightHistory.older = rightHistory.newer;
        rightHistory.newer = cell[end - 1].ex;
    }
}
