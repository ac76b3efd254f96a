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
    double* ex = line.ex();
    const double* hy = line.hy();
    const float* dielectricConstant = line.dielectricConstant();
    if (!ex) return;
    const int last = line.cellCount - 1;
    const double courant = line.courantFactor;
    // The coefficient is formed in double from the two singles and never
    // rounded to single; it is recomputed each time so a constant changed
    // between two steps acts at once.
    for (int k = 1; k <= last; ++k)
        ex[k] = finite(ex[k] + (courant / static_cast<double>(dielectricConstant[k])) * (hy[k - 1] - hy[k]));
}

void updateMagneticField(Line& line)
{
    double* hy = line.hy();
    const double* ex = line.ex();
    if (!hy) return;
    const int last = line.cellCount - 2;
    const double courant = line.courantFactor;
    for (int k = 0; k <= last; ++k) hy[k] = finite(hy[k] + courant * (ex[k] - ex[k + 1]));
}
