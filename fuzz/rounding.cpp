// The roundings of platform/conversions over every double. To 16 and 32 bits:
// NaN gives 0, values beyond the range saturate at its ends, and inside it the
// result is the nearest integer with a half going to the even one, held
// against the C library's nearbyint. To single precision: the nearest single
// (an exact tie to the even one), an infinity from the overflow bound on. For
// coordinates: always finite. Int: the floor.
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/conversions.h"
#include "support/bits.h"
#include "support/check.h"

namespace {

template <typename Integer> Integer reference(double value)
{
    if (std::isnan(value)) return 0;
    // nearbyint rounds in the current mode, and nothing here changes it from
    // to-nearest-even.
    const double nearest = std::nearbyint(value);
    if (nearest > double(std::numeric_limits<Integer>::max())) return std::numeric_limits<Integer>::max();
    if (nearest < double(std::numeric_limits<Integer>::lowest()))
        return std::numeric_limits<Integer>::lowest();
    return static_cast<Integer>(nearest);
}

template <typename Integer> void checkInteger(double value, Integer rounded, const char* type)
{
    FUZZ_CHECK(rounded == reference<Integer>(value),
               type << " of " << value << " gives " << rounded << ", not " << reference<Integer>(value));
    if (std::isnan(value)) return;
    constexpr double highest = double(std::numeric_limits<Integer>::max());
    constexpr double lowest = double(std::numeric_limits<Integer>::lowest());
    if (value >= lowest && value <= highest) {
        // Inside the range the difference is exact, so a tie is seen as one.
        const double off = value - double(rounded);
        FUZZ_CHECK(std::fabs(off) <= 0.5, type << " of " << value << " gives " << rounded);
        if (std::fabs(off) == 0.5)
            FUZZ_CHECK(rounded % 2 == 0, type << " of " << value << " gives " << rounded);
    }
}

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void checkSingle(double value)
{
    const float single = roundToSingle(value);
    if (std::isnan(value)) {
        FUZZ_CHECK(std::isnan(single), value << " gives " << single);
        return;
    }
    // FLT_MAX plus half its last step: from there on the nearest is infinity.
    constexpr double overflow = 0x1.ffffffp127;
    if (std::fabs(value) >= overflow) {
        FUZZ_CHECK(std::isinf(single) && std::signbit(single) == std::signbit(value),
                   value << " gives " << single);
        return;
    }
    FUZZ_CHECK(std::isfinite(single), value << " gives " << single);
    FUZZ_CHECK(std::signbit(single) == std::signbit(value), value << " gives " << single);
    // No single on either side is nearer, and an exact tie keeps an even last bit.
    const double off = std::fabs(value - double(single));
    for (const float neighbour : {std::nextafter(single, -INFINITY), std::nextafter(single, INFINITY)}) {
        const double neighbourOff = std::fabs(value - double(neighbour));
        FUZZ_CHECK(off <= neighbourOff, value << " gives " << single << ", nearer " << neighbour);
        if (off == neighbourOff && off != 0)
            FUZZ_CHECK(bitsOf(single) % 2 == 0, value << " gives " << single << ", tie with " << neighbour);
    }

    const float coordinate = coordinateToSingle(value);
    FUZZ_CHECK(std::isfinite(coordinate), value << " gives the coordinate " << coordinate);
    FUZZ_CHECK(coordinate == single,
               value << " gives the coordinate " << coordinate << " and the single " << single);
}

void checkCoordinateBeyondSingles(double value)
{
    const float coordinate = coordinateToSingle(value);
    FUZZ_CHECK(std::isfinite(coordinate), value << " gives the coordinate " << coordinate);
    if (std::isnan(value))
        FUZZ_CHECK(coordinate == 0, value << " gives the coordinate " << coordinate);
    else if (std::fabs(value) > FLT_MAX)
        FUZZ_CHECK(coordinate == (value < 0 ? -FLT_MAX : FLT_MAX),
                   value << " gives the coordinate " << coordinate);
}

void checkInt(double value)
{
    const double whole = Int(value);
    if (!std::isfinite(value)) {
        FUZZ_CHECK(std::isnan(value) ? std::isnan(whole) : whole == value, value << " gives " << whole);
        return;
    }
    // whole + 1 is exact wherever the value has a fraction at all.
    FUZZ_CHECK(whole <= value && (whole == value || whole + 1 > value) && whole == std::trunc(whole),
               value << " gives " << whole);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const double value = doubleFromBytes(data, size);
    FUZZ_CHECK(std::fegetround() == FE_TONEAREST, "the rounding mode changed");
    checkInteger(value, roundToInt16(value), "int16");
    checkInteger(value, roundToInt32(value), "int32");
    checkSingle(value);
    checkCoordinateBeyondSingles(value);
    checkInt(value);
    return 0;
}
