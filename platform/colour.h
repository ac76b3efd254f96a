#pragma once

#include <cstdint>

// A colour value with red in the lowest byte, green in the next and blue in
// the third. Qt's QRgb orders them the other way; convert only at the edge.
using Colour = std::int32_t;

constexpr Colour RGB(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr int redOf(Colour c) { return c & 0xFF; }
constexpr int greenOf(Colour c) { return (c >> 8) & 0xFF; }
constexpr int blueOf(Colour c) { return (c >> 16) & 0xFF; }
