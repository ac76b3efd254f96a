#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The first eight bytes of an input as the bits of a double, zeros where the
// input is shorter: every double, NaNs, infinities and subnormals included,
// is one input away.
inline double doubleFromBytes(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, size < sizeof bits ? size : sizeof bits);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
