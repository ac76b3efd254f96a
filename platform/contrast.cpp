#include "platform/contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Where black and white have the same contrast with a background: darker
// backgrounds take lighter colours.
constexpr double evenLuminance = 0.17912878474779;

// Steps along the line to black or white: finer than one level of a channel.
constexpr int mixSteps = 512;

} // namespace

double relativeLuminance(Colour colour)
{
    return 0.2126 * linear(redOf(colour)) + 0.7152 * linear(greenOf(colour)) +
           0.0722 * linear(blueOf(colour));
}

double contrastRatio(Colour a, Colour b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Colour mixColours(Colour a, Colour b, double fraction)
{
    const auto channel = [fraction](int from, int to) {
        return int(std::lround(from + (to - from) * std::clamp(fraction, 0.0, 1.0)));
    };
    return RGB(channel(redOf(a), redOf(b)), channel(greenOf(a), greenOf(b)), channel(blueOf(a), blueOf(b)));
}

Colour readableOn(Colour wanted, Colour background, double least)
{
    return readableOn(wanted, background, least, background, 1);
}

// Searched step by step, not by halving: against a second colour the
// contrast first falls, then rises, as the line passes its luminance.
Colour readableOn(Colour wanted, Colour background, double least, Colour beside, double besideLeast)
{
    const Colour extreme = relativeLuminance(background) > evenLuminance ? RGB(0, 0, 0) : RGB(255, 255, 255);
    for (int step = 0; step <= mixSteps; ++step) {
        const Colour candidate = mixColours(wanted, extreme, double(step) / mixSteps);
        if (contrastRatio(candidate, background) >= least && contrastRatio(candidate, beside) >= besideLeast)
            return candidate;
    }
    return extreme;
}
