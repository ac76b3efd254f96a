#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The conversions between numbers and text that every window uses, so that
// the same text gives the same value everywhere.

// Reads the longest numeric prefix after leading blanks: sign, digits, "."
// with digits, exponent. No numeric prefix gives 0. Never locale-dependent.
double Val(std::string_view text);

// To the nearest integer, a half to the even neighbour. Values beyond the
// type's range saturate at its limits; NaN gives 0. Never undefined.
std::int16_t roundToInt16(double value);
std::int32_t roundToInt32(double value);

// The largest whole number not greater than the value (-2.5 gives -3).
double Int(double value);

// The number in general decimal form, with a leading blank when the value is
// not negative (600 gives " 600").
std::string Str(double value);

// Removes leading and trailing blanks.
std::string Trim(std::string_view text);

// Pattern formatting with "0", "#", ".", "E-"/"e-" and literal characters,
// for the patterns the program uses.
std::string Format(double value, std::string_view pattern);
