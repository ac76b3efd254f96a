#pragma once

#include <cstdint>
#include <string>

#include "platform/printabletext.h"

// Numbers and messages of the two programs' command lines (tamsevo's --pace,
// tamsevo-run's options), read one way in both, whatever the locale.

// A decimal number: an optional sign, digits with an optional point and
// fraction (or a point and digits), an optional exponent with digits. No
// blanks, no hexadecimal, no "inf" or "nan": what both programs accept.
bool isDecimalText(const std::string& text);

enum class NumberStatus {
    number,     // value holds it, correctly rounded
    notANumber, // not of the form above
    tooLarge,   // of the form, but beyond the largest double (either sign)
    tooSmall,   // of the form, not zero, but below the smallest double
};

struct DecimalNumber {
    NumberStatus status = NumberStatus::notANumber;
    double value = 0;      // meaningful for NumberStatus::number
    bool negative = false; // the text's sign, for every status but notANumber
};

DecimalNumber readDecimal(const std::string& text);

enum class WholeStatus {
    number,   // value holds it
    notWhole, // not digits alone (a sign, a point, a blank, empty)
    tooLarge, // digits, but more than the largest allowed
};

struct WholeNumber {
    WholeStatus status = WholeStatus::notWhole;
    std::int64_t value = 0;
};

// Digits alone, leading zeros allowed, up to largest (>= 0): "0007" is 7,
// a number of any length above largest is tooLarge, never wrapped.
WholeNumber readWholeNumber(const std::string& text, std::int64_t largest);
