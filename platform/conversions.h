#pragma once

#include <cstdint>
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
std::int16_t roundToInt16(double value);
std::int32_t roundToInt32(double value);

// The value rounded to single precision. Beyond the single range it becomes an
// infinity of its sign, as IEEE rounding gives, without an out-of-range
// conversion; NaN stays NaN.
float roundToSingle(double value);
// For coordinates handed to a surface: rounded to single precision,
// saturated at the largest finite single, NaN gives 0.
float coordinateToSingle(double value);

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
