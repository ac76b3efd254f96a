#include "views/colourmap.h"

#include <algorithm>
#include <cmath>

#include "platform/conversions.h"

namespace {

// Rounded half to even as a 16-bit integer, then kept to a channel's 0..255:
// the clamp matters only for levels of 0 or below, which the field view never
// passes.
int channel(double intensity) { return std::clamp<int>(roundToInt16(intensity), 0, 255); }

// Green beyond the level: (|v| - L) x 255 / |v|, in that order. For an
// infinite value that is inf / inf; its limit, full green, is what a user
// expects of a field that has run away.
double greenBeyond(double magnitude, float level)
{
    if (std::isinf(magnitude)) return 255;
    return (magnitude - level) * 255 / magnitude;
}

// The ramp from black: |v| / L x 255. A level of exactly 0 would divide by
// zero; every nonzero value is then past the ramp's end.
double ramp(double magnitude, float level)
{
    if (level == 0) return 255;
    return magnitude / level * 255;
}

} // namespace

Colour fieldColour(double value, float level)
{
    const double v = value;
    // The tests against the level are made in single precision: a value above
    // it by less than half a single step is not above it.
    const float s = roundToSingle(v);
    if (v == 0) return RGB(0, 0, 0);
    if (s > level) return RGB(255, channel(greenBeyond(v, level)), 0);
    if (s < -level) return RGB(0, channel(greenBeyond(std::fabs(v), level)), 255);
    if (v > 0) return RGB(channel(ramp(v, level)), 0, 0);
    if (v < 0) return RGB(0, 0, channel(ramp(std::fabs(v), level)));
    return RGB(0, 0, 0);
}
