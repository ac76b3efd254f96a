// Str over every double: the text keeps its length limit and its shape (a
// leading blank exactly when the value is not negative, the general form's
// switch to an exponent, no trailing zeros), reads back through Val to the
// value within 15 significant digits, and prints again to the same text.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/conversions.h"
#include "support/bits.h"
#include "support/check.h"
#include "support/numericprefix.h"

namespace {

// A sign or blank, 15 digits, a point and "E-308", or "0.000" before 15
// digits: the longest texts of either form.
constexpr std::size_t longestText = 22;

// Half a unit in the 15th significant digit, relative to the value, and a
// little for Val's own rounding.
constexpr double fifteenDigits = 5e-15 * (1 + 1e-9) + 2 * DBL_EPSILON;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const double value = doubleFromBytes(data, size);
    const std::string text = Str(value);

    if (std::isnan(value)) {
        FUZZ_CHECK(text == " NaN", value << " gives " << escaped(text));
        return 0;
    }
    if (std::isinf(value)) {
        FUZZ_CHECK(text == (value < 0 ? "-Inf" : " Inf"), value << " gives " << escaped(text));
        return 0;
    }

    FUZZ_CHECK(!text.empty() && text.size() <= longestText, value << " gives " << escaped(text));
    FUZZ_CHECK((text[0] == ' ') == !(value < 0), value << " gives " << escaped(text));
    FUZZ_CHECK((text[0] == '-') == (value < 0), value << " gives " << escaped(text));
    FUZZ_CHECK(text.find(' ', 1) == std::string::npos, value << " gives " << escaped(text));

    // All of it is one number to Val.
    const NumericPrefix prefix = numericPrefix(text);
    FUZZ_CHECK(prefix.begin == 1 || (value < 0 && prefix.begin == 0), value << " gives " << escaped(text));
    FUZZ_CHECK(prefix.end == text.size(), value << " gives " << escaped(text) << ", read to " << prefix.end);

    const double back = Val(text);
    const double error = std::fabs(back - value);
    FUZZ_CHECK(error <= fifteenDigits * std::fabs(value) + std::numeric_limits<double>::denorm_min(),
               value << " gives " << escaped(text) << ", read back as " << back);

    // The exponent form from 1e15 on and below 1e-4, judged on the value as
    // printed, since rounding to 15 digits can carry it over either bound.
    const std::size_t exponent = text.find('E');
    const bool exponentForm = back != 0 && (std::fabs(back) < 1e-4 || std::fabs(back) >= 1e15);
    FUZZ_CHECK((exponent != std::string::npos) == exponentForm, value << " gives " << escaped(text));

    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        const std::size_t last = (exponent == std::string::npos ? text.size() : exponent) - 1;
        FUZZ_CHECK(last > point && text[last] != '0',
                   value << " gives " << escaped(text) << ": trailing zero");
    }

    // Fifteen digits read back to a normal double print as the same digits;
    // a subnormal has fewer digits to give.
    if (std::fabs(back) >= DBL_MIN || back == 0)
        FUZZ_CHECK(Str(back) == text,
                   value << " gives " << escaped(text) << ", " << back << " gives " << escaped(Str(back)));
    return 0;
}
