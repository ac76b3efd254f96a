#include "engine/fieldupdate.h"

#include <algorithm>
#include <limits>

// A thread-sanitizer build, which defines TAMSEVO_SINGLE_TARGET, gets the
// plain loops only: one build of each, with the same results.
#if defined(__x86_64__) && !defined(TAMSEVO_SINGLE_TARGET)
#define TAMSEVO_VECTOR_WIDTHS 1
#include <immintrin.h>
#endif

namespace {

constexpr double largest = std::numeric_limits<double>::max();

// A result beyond the double range saturates at its largest finite value,
// so a huge source sample can never put an infinity, and then a NaN from
// inf - inf, into the line. Finite results and NaN pass unchanged.
inline double finite(double value) { return std::min(std::max(value, -largest), largest); }

// The coefficient is formed in double from the two singles and never
// rounded to single; it is recomputed for every cell so a constant changed
// between two steps acts at once.
void electricCells(double* __restrict ex, const double* __restrict hy,
                   const float* __restrict dielectricConstant, int first, int last, double courant)
{
    for (int k = first; k <= last; ++k)
        ex[k] = finite(ex[k] + (courant / static_cast<double>(dielectricConstant[k])) * (hy[k - 1] - hy[k]));
}

void magneticCells(double* __restrict hy, const double* __restrict ex, int first, int last, double courant)
{
    for (int k = first; k <= last; ++k) hy[k] = finite(hy[k] + courant * (ex[k] - ex[k + 1]));
}

// A conducting cell's semi-implicit update, the conduction current taken at
// the mean of the old and new field: ex = ((1 - g) ex + S / eps curl) /
// (1 + g), g = G / (2 eps), multiplied out by eps so one division serves.
// Halving G is exact, so every width forms the same operands.
void conductiveCells(double* __restrict ex, const double* __restrict hy,
                     const float* __restrict dielectricConstant, const double* __restrict conductance,
                     int first, int last, double courant)
{
    for (int k = first; k <= last; ++k) {
        const double eps = static_cast<double>(dielectricConstant[k]);
        const double half = 0.5 * conductance[k];
        ex[k] = finite(((eps - half) * ex[k] + courant * (hy[k - 1] - hy[k])) / (eps + half));
    }
}

// A Drude metal's cell: its current at the half step first, from the field
// it drives (the collision term taken at the mean of the old and new
// current), then the field with that current and any conduction.
void metalCells(double* __restrict ex, const double* __restrict hy,
                const float* __restrict dielectricConstant, const CellLosses& losses,
                double* __restrict current, int first, int last, double courant)
{
    const double* plasma = losses.plasmaFrequencyValues();
    const double* collision = losses.collisionRateValues();
    for (int k = first; k <= last; ++k) {
        const double eps = static_cast<double>(dielectricConstant[k]);
        const double half = 0.5 * losses.conductance(k);
        const double q = 0.5 * collision[k];
        current[k] = ((1 - q) * current[k] + (plasma[k] * plasma[k]) * ex[k]) / (1 + q);
        ex[k] = finite(((eps - half) * ex[k] + courant * (hy[k - 1] - hy[k]) - current[k]) / (eps + half));
    }
}

// The first cell of a run at or after first that starts a whole register of
// lanes cells on the line's cache-line-aligned arrays.
inline int alignedFrom(int first, int lanes) { return (first + lanes - 1) / lanes * lanes; }

#ifdef TAMSEVO_VECTOR_WIDTHS

// The same loops, a register of cells at a time. Quotients, products, sums
// and the conversion of the constants are correctly rounded in any width and
// the build forbids fused multiply-adds, so each width gives the plain
// loop's bits. GCC compiles the plain saturation into compares and blends;
// max and min with the bound first return the other operand for a NaN, as
// std::max(v, -largest) and std::min(v, largest) do, and cost one
// instruction each. The cells before the first whole register are done one
// by one, so the stores start on the line's cache-line-aligned arrays.

__attribute__((target("avx2"))) void electricCellsAvx2(double* __restrict ex, const double* __restrict hy,
                                                       const float* __restrict dielectricConstant, int first,
                                                       int last, double courant)
{
    constexpr int lanes = 4;
    int k = first;
    const int head = std::min(last, alignedFrom(first, lanes) - 1);
    electricCells(ex, hy, dielectricConstant, k, head, courant);
    k = head + 1;
    const __m256d factor = _mm256_set1_pd(courant);
    const __m256d low = _mm256_set1_pd(-largest), high = _mm256_set1_pd(largest);
    for (; k + lanes - 1 <= last; k += lanes) {
        const __m256d coefficient =
            _mm256_div_pd(factor, _mm256_cvtps_pd(_mm_loadu_ps(dielectricConstant + k)));
        const __m256d difference = _mm256_sub_pd(_mm256_loadu_pd(hy + k - 1), _mm256_loadu_pd(hy + k));
        const __m256d sum = _mm256_add_pd(_mm256_loadu_pd(ex + k), _mm256_mul_pd(coefficient, difference));
        _mm256_storeu_pd(ex + k, _mm256_min_pd(high, _mm256_max_pd(low, sum)));
    }
    electricCells(ex, hy, dielectricConstant, k, last, courant);
}

__attribute__((target("avx2"))) void conductiveCellsAvx2(double* __restrict ex, const double* __restrict hy,
                                                         const float* __restrict dielectricConstant,
                                                         const double* __restrict conductance, int first,
                                                         int last, double courant)
{
    constexpr int lanes = 4;
    int k = first;
    const int head = std::min(last, alignedFrom(first, lanes) - 1);
    conductiveCells(ex, hy, dielectricConstant, conductance, k, head, courant);
    k = head + 1;
    const __m256d factor = _mm256_set1_pd(courant), halving = _mm256_set1_pd(0.5);
    const __m256d low = _mm256_set1_pd(-largest), high = _mm256_set1_pd(largest);
    for (; k + lanes - 1 <= last; k += lanes) {
        const __m256d eps = _mm256_cvtps_pd(_mm_loadu_ps(dielectricConstant + k));
        const __m256d half = _mm256_mul_pd(halving, _mm256_loadu_pd(conductance + k));
        const __m256d difference = _mm256_sub_pd(_mm256_loadu_pd(hy + k - 1), _mm256_loadu_pd(hy + k));
        const __m256d sum = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(eps, half), _mm256_loadu_pd(ex + k)),
                                          _mm256_mul_pd(factor, difference));
        const __m256d value = _mm256_div_pd(sum, _mm256_add_pd(eps, half));
        _mm256_storeu_pd(ex + k, _mm256_min_pd(high, _mm256_max_pd(low, value)));
    }
    conductiveCells(ex, hy, dielectricConstant, conductance, k, last, courant);
}

__attribute__((target("avx2"))) void magneticCellsAvx2(double* __restrict hy, const double* __restrict ex,
                                                       int last, double courant)
{
    constexpr int lanes = 4;
    int k = 0;
    const __m256d factor = _mm256_set1_pd(courant);
    const __m256d low = _mm256_set1_pd(-largest), high = _mm256_set1_pd(largest);
    for (; k + lanes - 1 <= last; k += lanes) {
        const __m256d difference = _mm256_sub_pd(_mm256_loadu_pd(ex + k), _mm256_loadu_pd(ex + k + 1));
        const __m256d sum = _mm256_add_pd(_mm256_loadu_pd(hy + k), _mm256_mul_pd(factor, difference));
        _mm256_storeu_pd(hy + k, _mm256_min_pd(high, _mm256_max_pd(low, sum)));
    }
    magneticCells(hy, ex, k, last, courant);
}

// GCC 12's own headers leave the unused operand of these intrinsics undefined
// on purpose and then warn about it.
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

__attribute__((target("avx512f"))) void electricCellsAvx512(double* __restrict ex,
                                                            const double* __restrict hy,
                                                            const float* __restrict dielectricConstant,
                                                            int first, int last, double courant)
{
    constexpr int lanes = 8;
    int k = first;
    const int head = std::min(last, alignedFrom(first, lanes) - 1);
    electricCells(ex, hy, dielectricConstant, k, head, courant);
    k = head + 1;
    const __m512d factor = _mm512_set1_pd(courant);
    const __m512d low = _mm512_set1_pd(-largest), high = _mm512_set1_pd(largest);
    for (; k + lanes - 1 <= last; k += lanes) {
        const __m512d coefficient =
            _mm512_div_pd(factor, _mm512_cvtps_pd(_mm256_loadu_ps(dielectricConstant + k)));
        const __m512d difference = _mm512_sub_pd(_mm512_loadu_pd(hy + k - 1), _mm512_loadu_pd(hy + k));
        const __m512d sum = _mm512_add_pd(_mm512_loadu_pd(ex + k), _mm512_mul_pd(coefficient, difference));
        _mm512_storeu_pd(ex + k, _mm512_min_pd(high, _mm512_max_pd(low, sum)));
    }
    electricCells(ex, hy, dielectricConstant, k, last, courant);
}

__attribute__((target("avx512f"))) void conductiveCellsAvx512(double* __restrict ex,
                                                              const double* __restrict hy,
                                                              const float* __restrict dielectricConstant,
                                                              const double* __restrict conductance, int first,
                                                              int last, double courant)
{
    constexpr int lanes = 8;
    int k = first;
    const int head = std::min(last, alignedFrom(first, lanes) - 1);
    conductiveCells(ex, hy, dielectricConstant, conductance, k, head, courant);
    k = head + 1;
    const __m512d factor = _mm512_set1_pd(courant), halving = _mm512_set1_pd(0.5);
    const __m512d low = _mm512_set1_pd(-largest), high = _mm512_set1_pd(largest);
    for (; k + lanes - 1 <= last; k += lanes) {
        const __m512d eps = _mm512_cvtps_pd(_mm256_loadu_ps(dielectricConstant + k));
        const __m512d half = _mm512_mul_pd(halving, _mm512_loadu_pd(conductance + k));
        const __m512d difference = _mm512_sub_pd(_mm512_loadu_pd(hy + k - 1), _mm512_loadu_pd(hy + k));
        const __m512d sum = _mm512_add_pd(_mm512_mul_pd(_mm512_sub_pd(eps, half), _mm512_loadu_pd(ex + k)),
                                          _mm512_mul_pd(factor, difference));
        const __m512d value = _mm512_div_pd(sum, _mm512_add_pd(eps, half));
        _mm512_storeu_pd(ex + k, _mm512_min_pd(high, _mm512_max_pd(low, value)));
    }
    conductiveCells(ex, hy, dielectricConstant, conductance, k, last, courant);
}

__attribute__((target("avx512f"))) void
magneticCellsAvx512(double* __restrict hy, const double* __restrict ex, int last, double courant)
{
    constexpr int lanes = 8;
    int k = 0;
    const __m512d factor = _mm512_set1_pd(courant);
    const __m512d low = _mm512_set1_pd(-largest), high = _mm512_set1_pd(largest);
    for (; k + lanes - 1 <= last; k += lanes) {
        const __m512d difference = _mm512_sub_pd(_mm512_loadu_pd(ex + k), _mm512_loadu_pd(ex + k + 1));
        const __m512d sum = _mm512_add_pd(_mm512_loadu_pd(hy + k), _mm512_mul_pd(factor, difference));
        _mm512_storeu_pd(hy + k, _mm512_min_pd(high, _mm512_max_pd(low, sum)));
    }
    magneticCells(hy, ex, k, last, courant);
}

#pragma GCC diagnostic pop

#endif

// The processor's features are read once by the runtime before any
// constructor runs; the test is a load and a bit.
UpdateWidth widest()
{
#ifdef TAMSEVO_VECTOR_WIDTHS
    if (__builtin_cpu_supports("avx512f")) return UpdateWidth::avx512;
    if (__builtin_cpu_supports("avx2")) return UpdateWidth::avx2;
#endif
    return UpdateWidth::plain;
}

} // namespace

bool updateWidthAvailable(UpdateWidth width)
{
    switch (width) {
    case UpdateWidth::plain:
        return true;
    case UpdateWidth::avx2:
        return widest() != UpdateWidth::plain;
    case UpdateWidth::avx512:
        return widest() == UpdateWidth::avx512;
    }
    return false;
}

namespace {

// The lossless cells first..last at one width.
void losslessRun(double* ex, const double* hy, const float* dielectricConstant, int first, int last,
                 double courant, UpdateWidth width)
{
#ifdef TAMSEVO_VECTOR_WIDTHS
    if (width == UpdateWidth::avx512)
        return electricCellsAvx512(ex, hy, dielectricConstant, first, last, courant);
    if (width == UpdateWidth::avx2)
        return electricCellsAvx2(ex, hy, dielectricConstant, first, last, courant);
#endif
    electricCells(ex, hy, dielectricConstant, first, last, courant);
}

void conductiveRun(double* ex, const double* hy, const float* dielectricConstant, const double* conductance,
                   int first, int last, double courant, UpdateWidth width)
{
#ifdef TAMSEVO_VECTOR_WIDTHS
    if (width == UpdateWidth::avx512)
        return conductiveCellsAvx512(ex, hy, dielectricConstant, conductance, first, last, courant);
    if (width == UpdateWidth::avx2)
        return conductiveCellsAvx2(ex, hy, dielectricConstant, conductance, first, last, courant);
#endif
    conductiveCells(ex, hy, dielectricConstant, conductance, first, last, courant);
}

} // namespace

void updateElectricField(Line& line, UpdateWidth width)
{
    if (!line.hasCells()) return;
    double* ex = line.grid.ex();
    const double* hy = line.grid.hy();
    const float* dielectricConstant = line.grid.dielectricConstant();
    const int last = line.cellCount - 1;
    const double courant = line.courantFactor;
    if (!updateWidthAvailable(width)) width = UpdateWidth::plain;
    if (!line.losses.any()) return losslessRun(ex, hy, dielectricConstant, 1, last, courant, width);
    // Each run of one kind with its own loop: a lossless cell keeps the
    // lossless loop's bits wherever the lossy ones lie, since no cell's
    // value depends on the width or the run it is reached in.
    CellLosses& losses = line.losses;
    for (const CellLosses::Run& run : losses.runs(1, last)) {
        switch (run.kind) {
        case CellLosses::Kind::lossless:
            losslessRun(ex, hy, dielectricConstant, run.first, run.last, courant, width);
            break;
        case CellLosses::Kind::conductive:
            conductiveRun(ex, hy, dielectricConstant, losses.conductanceValues(), run.first, run.last,
                          courant, width);
            break;
        case CellLosses::Kind::metal:
            metalCells(ex, hy, dielectricConstant, losses, losses.currents(), run.first, run.last, courant);
            break;
        }
    }
}

void updateMagneticField(Line& line, UpdateWidth width)
{
    if (!line.hasCells()) return;
    double* hy = line.grid.hy();
    const double* ex = line.grid.ex();
    const int last = line.cellCount - 2;
    const double courant = line.courantFactor;
    if (!updateWidthAvailable(width)) width = UpdateWidth::plain;
#ifdef TAMSEVO_VECTOR_WIDTHS
    if (width == UpdateWidth::avx512) return magneticCellsAvx512(hy, ex, last, courant);
    if (width == UpdateWidth::avx2) return magneticCellsAvx2(hy, ex, last, courant);
#endif
    magneticCells(hy, ex, 0, last, courant);
}

void updateElectricField(Line& line) { updateElectricField(line, widest()); }

void updateMagneticField(Line& line) { updateMagneticField(line, widest()); }
