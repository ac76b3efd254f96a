// Val over any text: the result is always finite, never a negative zero, and
// is the correctly rounded value of the longest numeric prefix, as the C
// library's strtod reads the same characters, saturated at the largest finite
// double where strtod overflows.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/conversions.h"
#include "support/check.h"
#include "support/numericprefix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = Val(text);

    FUZZ_CHECK(std::isfinite(value), escaped(text) << " gives " << value);
    FUZZ_CHECK(!(value == 0 && std::signbit(value)), escaped(text) << " gives -0");

    const NumericPrefix prefix = numericPrefix(text);
    double expected = 0;
    if (prefix.end > prefix.begin) {
        // The process runs in the "C" locale, so strtod's point is ".".
        const std::string number(text.substr(prefix.begin, prefix.end - prefix.begin));
        expected = std::strtod(number.c_str(), nullptr);
        if (std::isinf(expected)) expected = expected < 0 ? -DBL_MAX : DBL_MAX;
        if (expected == 0) expected = 0;
    }
    FUZZ_CHECK(value == expected, escaped(text)
                                      << " gives " << value << ", its numeric prefix "
                                      << escaped(text.substr(prefix.begin, prefix.end - prefix.begin))
                                      << " reads " << expected);
    return 0;
}
