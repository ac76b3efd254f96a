// Format over any value and pattern. Every pattern: no crash, a length
// bounded by the pattern's, a pattern without a number copied as it stands,
// NaN and the infinities shown as "NaN", "Inf" and "-Inf". The same input
// also yields a pattern made only of number elements (its digit places, its
// first point, its first exponent marker inside the number), whose text can be
// read back whole: it must have the digits the places ask for, and the
// value's 15 digits rounded at the last place, a half away from zero.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/conversions.h"
#include "support/bits.h"
#include "support/check.h"

namespace {

// Beyond one character per pattern character: a minus sign, the integer
// digits of the largest double beyond the places, and the digits of a 32-bit
// exponent beyond its places.
constexpr std::size_t mostExtraCharacters = 1 + 309 + 10;

bool isPlace(char c) { return c == '0' || c == '#'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* specialText(double value)
{
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Inf" : "Inf";
}

void checkAnyPattern(double value, std::string_view pattern, const std::string& text)
{
    if (pattern.empty()) {
        FUZZ_CHECK(text == Trim(Str(value)), value << " gives " << escaped(text));
        return;
    }
    if (pattern.find_first_of("0#.") == std::string_view::npos) {
        FUZZ_CHECK(text == pattern, value << " with " << escaped(pattern) << " gives " << escaped(text));
        return;
    }
    if (!std::isfinite(value)) {
        FUZZ_CHECK(text.find(specialText(value)) != std::string::npos && text.size() <= pattern.size() + 3,
                   value << " with " << escaped(pattern) << " gives " << escaped(text));
        return;
    }
    FUZZ_CHECK(text.size() <= pattern.size() + mostExtraCharacters,
               value << " with " << escaped(pattern) << " gives " << text.size() << " characters");
}

// The digit places of one part: how many, and how many of them always show a
// digit (from the first "0" on for the integer and the exponent, up to the
// last "0" for the fraction).
struct Part {
    int places = 0;
    int shownAtLeast = 0;
};

struct NumberPattern {
    std::string text;
    Part integer, fraction, exponent;
    bool scientific = false;
    char marker = 0;
    bool plus = false;
};

NumberPattern numberPatternOf(std::string_view pattern)
{
    NumberPattern p;
    enum { Integer, Fraction, Exponent } part = Integer;
    int firstIntegerZero = -1, firstExponentZero = -1;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (isPlace(c)) {
            p.text += c;
            if (part == Integer) {
                if (c == '0' && firstIntegerZero < 0) firstIntegerZero = p.integer.places;
                ++p.integer.places;
            } else if (part == Fraction) {
                ++p.fraction.places;
                if (c == '0') p.fraction.shownAtLeast = p.fraction.places;
            } else {
                if (c == '0' && firstExponentZero < 0) firstExponentZero = p.exponent.places;
                ++p.exponent.places;
            }
        } else if (c == '.' && part == Integer) {
            p.text += c;
            part = Fraction;
        } else if ((c == 'E' || c == 'e') && part != Exponent && !p.text.empty() && i + 1 < pattern.size() &&
                   (pattern[i + 1] == '-' || pattern[i + 1] == '+')) {
            p.marker = c;
            p.plus = pattern[i + 1] == '+';
            p.text += c;
            p.text += pattern[++i];
            p.scientific = true;
            part = Exponent;
        }
    }
    if (firstIntegerZero >= 0) p.integer.shownAtLeast = p.integer.places - firstIntegerZero;
    if (firstExponentZero >= 0) p.exponent.shownAtLeast = p.exponent.places - firstExponentZero;
    return p;
}

struct Shown {
    bool negative = false;
    std::string integer, fraction, exponentDigits;
    bool point = false;
    char exponentSign = 0;
};

// Reads the text of a number pattern; false when it is not one number.
bool readShown(const std::string& text, const NumberPattern& p, Shown& s)
{
    std::size_t i = 0;
    const auto digits = [&]() {
        const std::size_t from = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        return text.substr(from, i - from);
    };
    if (i < text.size() && text[i] == '-') s.negative = true, ++i;
    s.integer = digits();
    if (i < text.size() && text[i] == '.') {
        s.point = true;
        ++i;
        s.fraction = digits();
    }
    if (p.scientific) {
        if (i >= text.size() || text[i] != p.marker) return false;
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) s.exponentSign = text[i++];
        s.exponentDigits = digits();
        if (s.exponentDigits.empty()) return false;
    }
    return i == text.size();
}

int exponentOf(const Shown& s)
{
    long magnitude = 0;
    for (char c : s.exponentDigits) magnitude = std::min(magnitude * 10 + (c - '0'), 100000L);
    return int(s.exponentSign == '-' ? -magnitude : magnitude);
}

int digitCount(int magnitude)
{
    int count = 1;
    while (magnitude >= 10) magnitude /= 10, ++count;
    return count;
}

// A magnitude as its significant digits, no trailing zeros (none for zero),
// the first of weight 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

void dropTrailingZeros(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

Decimal fifteenDigitsOf(double value)
{
    Decimal d;
    if (value == 0) return d;
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value)); // d.dddddddddddddde+XX
    d.digits = std::string(1, text[0]) + std::string(text + 2, 14);
    d.exponent = std::atoi(text + 17);
    dropTrailingZeros(d);
    return d;
}

// The first keep digits, rounded up when the next digit is 5 or more.
Decimal roundedHalfAway(Decimal d, int keep)
{
    if (keep >= int(d.digits.size())) return d;
    if (keep < 0) return {};
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(0, 1, '1');
            ++d.exponent;
        }
    }
    dropTrailingZeros(d);
    return d;
}

// The digits a text shows, with the point where it stands and the exponent.
Decimal decimalOf(const Shown& s, int exponent)
{
    Decimal d{s.integer + s.fraction, int(s.integer.size()) - 1 + exponent};
    std::size_t leading = 0;
    while (leading < d.digits.size() && d.digits[leading] == '0') ++leading;
    d.digits.erase(0, leading);
    d.exponent -= int(leading);
    dropTrailingZeros(d);
    return d;
}

bool allZeros(const std::string& digits) { return digits.find_first_not_of('0') == std::string::npos; }

void checkNumberPattern(double value, const NumberPattern& p)
{
    const std::string text = Format(value, p.text);
    const auto where = [&]() {
        return "value " + Str(value) + ", pattern " + escaped(p.text) + ": " + escaped(text);
    };
    if (!std::isfinite(value)) {
        FUZZ_CHECK(text == specialText(value), where());
        return;
    }
    Shown s;
    FUZZ_CHECK(readShown(text, p, s), where());

    // Some digit shows, and the point only before a fractional digit.
    FUZZ_CHECK(!s.integer.empty() || !s.fraction.empty(), where());
    FUZZ_CHECK(s.point == !s.fraction.empty(), where());

    // Fraction places: up to the last "0" always, "#" ones only for a digit
    // that is not a trailing zero.
    const int fractionDigits = int(s.fraction.size());
    FUZZ_CHECK(fractionDigits >= p.fraction.shownAtLeast && fractionDigits <= p.fraction.places, where());
    if (fractionDigits > p.fraction.shownAtLeast) FUZZ_CHECK(s.fraction.back() != '0', where());

    const int integerDigits = int(s.integer.size());
    // The mantissa has one integer digit even with no place for it.
    const int integerPlaces = p.integer.places == 0 && p.fraction.places == 0 ? 1 : p.integer.places;
    if (p.scientific && value != 0) {
        // The mantissa fills the integer places, led by a digit other than 0.
        FUZZ_CHECK(integerDigits == integerPlaces, where());
        FUZZ_CHECK((integerPlaces > 0 ? s.integer[0] : s.fraction[0]) != '0', where());
    } else {
        FUZZ_CHECK(integerDigits >= p.integer.shownAtLeast, where());
        if (integerDigits > std::max(p.integer.shownAtLeast, 1)) FUZZ_CHECK(s.integer[0] != '0', where());
    }

    int exponent = 0;
    if (p.scientific) {
        exponent = exponentOf(s);
        FUZZ_CHECK(s.exponentSign == (exponent < 0 ? '-' : p.plus ? '+' : 0), where());
        const int needed = std::max(digitCount(std::abs(exponent)), p.exponent.shownAtLeast);
        FUZZ_CHECK(int(s.exponentDigits.size()) == needed, where());
    }

    // A minus only before a digit other than 0.
    FUZZ_CHECK(s.negative == (value < 0 && !(allZeros(s.integer) && allZeros(s.fraction))), where());

    // The digits are the value's 15-digit decimal form, from the C library's
    // printf, rounded half away from zero at the last place.
    const Decimal digits = fifteenDigitsOf(value);
    const Decimal expected = roundedHalfAway(digits, p.scientific ? integerPlaces + p.fraction.places
                                                                  : digits.exponent + p.fraction.places + 1);
    const Decimal shown = decimalOf(s, exponent);
    FUZZ_CHECK(shown.digits == expected.digits &&
                   (shown.digits.empty() || shown.exponent == expected.exponent),
               where() << " shows " << shown.digits << "e" << shown.exponent << ", not " << expected.digits
                       << "e" << expected.exponent);
}

} // namespace

// The first eight bytes are the value, the rest the pattern.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const double value = doubleFromBytes(data, size);
    const std::string_view pattern =
        size > 8 ? std::string_view(reinterpret_cast<const char*>(data) + 8, size - 8) : std::string_view();
    checkAnyPattern(value, pattern, Format(value, pattern));

    const NumberPattern number = numberPatternOf(pattern);
    if (!number.text.empty()) checkNumberPattern(value, number);
    return 0;
}
