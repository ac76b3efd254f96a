#include "engine/fieldupdate.h"

#include <algorithm>
#include <limits>

// A thread-sanitizer build instruments the resolver that picks a clone, and
// the resolver runs before the sanitizer has started, so the program dies
// before main. There each loop is built once, for any x86-64, with the same
// results: the attribute is turned into one without effect.
#if defined(TAMSEVO_SINGLE_TARGET)
#define target_clones(...) unused
#endif

namespace {

// A result beyond the double range saturates at its largest finite value,
// so a huge source sample can never put an infinity, and then a NaN from
// inf - inf, into the line. Finite results pass unchanged.
inline double finite(double value)
{
    constexpr double largest = std::numeric_limits<double>::max();
    return std::min(std::max(value, -largest), largest);
}

// The two loops over the line's own arrays, which never overlap: restrict
// lets the compiler run them four cells an instruction, and each is built
// twice, for AVX2 and for any x86-64, the processor's choice made when the
// program loads. Quotients, products and sums are correctly rounded and the
// saturation exact in any vector width, and the build forbids fused
// multiply-adds, so every width gives the same bits.
//
// The coefficient is formed in double from the two singles and never
// rounded to single; it is recomputed for every cell so a constant changed
// between two steps acts at once.
__attribute__((target_clones("avx2", "default"))) void
electricHalf(double* __restrict ex, const double* __restrict hy, const float* __restrict dielectricConstant,
             int last, double courant)
{
    for (int k = 1; k <= last; ++k)
        ex[k] = finite(ex[k] + (courant / static_cast<double>(dielectricConstant[k])) * (hy[k - 1] - hy[k]));
}

__attribute__((target_clones("avx2", "default"))) void
magneticHalf(double* __restrict hy, const double* __restrict ex, int last, double courant)
{
    for (int k = 0; k <= last; ++k) hy[k] = finite(hy[k] + courant * (ex[k] - ex[k + 1]));
}

}  // namespace

void updateElectricField(Line& line)
{
    if (!line.hasCells()) return;
    electricHalf(line.ex(), line.hy(), line.dielectricConstant(), line.cellCount - 1, line.courantFactor);
}

void updateMagneticField(Line& line)
{
    if (!line.hasCells()) return;
    magneticHalf(line.hy(), line.ex(), line.cellCount - 2, line.courantFactor);
}
