#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// The conversions between numbers and text that every window uses, so that
// the same text gives the same value everywhere.

// Reads the longest numeric prefix after leading blanks: sign, digits, "."
// with digits, exponent. No numeric prefix gives 0. Never locale-dependent.
// Beyond the double range the value saturates at the largest finite double of
// its sign, so no infinity ever comes out of typed text.
double Val(std::string_view text);

// To the nearest integer, a half to the even neighbour. Values beyond the
// type's range saturate at its limits; NaN gives 0. Never undefined.
inline std::int16_t roundToInt16(double value);
inline std::int32_t roundToInt32(double value);

// The value rounded to single precision. Beyond the single range it becomes an
// infinity of its sign, as IEEE rounding gives, without an out-of-range
// conversion; NaN stays NaN.
inline float roundToSingle(double value);
// For coordinates handed to a surface: rounded to single precision,
// saturated at the largest finite single, NaN gives 0.
inline float coordinateToSingle(double value);

// The largest whole number not greater than the value (-2.5 gives -3).
double Int(double value);

// The number in general decimal form, with a leading blank when the value is
// not negative (600 gives " 600"): up to 15 significant digits, trailing zeros
// dropped, exponent form ("1E+20", "1E-05") below 1e-4 and from 1e15 on.
std::string Str(double value);

// Removes leading and trailing blanks.
std::string Trim(std::string_view text);

// Pattern formatting with "0", "#", ".", "E-"/"e-" (and "E+"/"e+") and
// literal characters. The value's 15-digit decimal form is rounded half away
// from zero; the point shows only before a fractional digit ("#.#" of 3 gives
// "3"); NaN and infinities show as "NaN", "Inf", "-Inf" among the literals.
// A pattern with no digit place and no point is copied as it stands.
std::string Format(double value, std::string_view pattern);

// Defined here, not in conversions.cpp: the views call them once or twice for
// every cell of every redraw, where a call costs more than the work.
namespace conversions_detail {

// To the nearest integer, a half to the even neighbour, saturating at the
// type's limits. The range is checked in double before the conversion, which
// is then always defined.
template <typename Integer> inline Integer roundSaturating(double value)
{
    constexpr Integer lowest = std::numeric_limits<Integer>::min();
    constexpr Integer highest = std::numeric_limits<Integer>::max();
    if (std::isnan(value)) return 0;
    if (value >= double(highest) + 0.5) return highest;
    if (value <= double(lowest) - 0.5) return lowest;
    // Below 2^51 in magnitude, adding 1.5 x 2^52 leaves no bit under the
    // units: the addition itself rounds to the nearest integer, a half to the
    // even one, in the default rounding mode that all the arithmetic of the
    // program assumes. Two additions instead of a library call: the colour map
    // rounds once per cell of every redraw.
    constexpr double shift = 0x1.8p52;
    const double rounded = (value + shift) - shift;
    return static_cast<Integer>(rounded);
}

} // namespace conversions_detail

inline std::int16_t roundToInt16(double value)
{
    return conversions_detail::roundSaturating<std::int16_t>(value);
}

inline std::int32_t roundToInt32(double value)
{
    return conversions_detail::roundSaturating<std::int32_t>(value);
}

inline float roundToSingle(double value)
{
    // From FLT_MAX plus half its last step on, IEEE rounding gives infinity.
    constexpr double overflow = 0x1.ffffffp127;
    constexpr float infinity = std::numeric_limits<float>::infinity();
    if (std::fabs(value) >= overflow) return value > 0 ? infinity : -infinity;
    return static_cast<float>(value);
}

inline float coordinateToSingle(double value)
{
    if (std::isnan(value)) return 0;
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}
