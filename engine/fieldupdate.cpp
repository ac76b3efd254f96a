#include "engine/fieldupdate.h"

#include <algorithm>
#include <limits>

namespace {

// A result beyond the double range saturates at its largest finite value,
// so a huge source sample can never put an infinity, and then a NaN from
// inf - inf, into the line. Finite results pass unchanged.
inline double finite(double value)
{
    constexpr double largest = std::numeric_limits<double>::max();
    return std::min(std::max(value, -largest), largest);
}

}  // namespace

void updateElectricField(Line& line)
{
    GridCell* cell = line.cells();
    if (!cell) return;
    const int last = line.cellCount - 1;
    const double courant = line.courantFactor;
    // The coefficient is formed in double from the two singles and never
    // rounded to single; it is recomputed each time so a constant changed
    // between two steps acts at once.
    for (int k = 1; k <= last; ++k)
        cell[k].ex = finite(cell[k].ex + (courant / static_cast<double>(cell[k].dielectricConstant)) *
                                             (cell[k - 1].hy - cell[k].hy));
}

void updateMagneticField(Line& line)
{
    GridCell* cell = line.cells();
    if (!cell) return;
    const int last = line.cellCount - 2;
    const double courant = line.courantFactor;
    for (int k = 0; k <= last; ++k)
        cell[k].hy = finite(cell[k].hy + courant * (cell[k].ex - cell[k + 1].ex));
}
