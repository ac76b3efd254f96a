#pragma once

#include "platform/colour.h"

// Contrast of text and lines against what they are drawn on, by the Web
// Content Accessibility Guidelines' measure: relative luminance from linear
// sRGB, and the ratio (L1 + 0.05) / (L2 + 0.05), from 1 (none) to 21 (black
// on white). 4.5 is their least for ordinary text.
constexpr double readableContrast = 4.5;

double relativeLuminance(Colour colour);
double contrastRatio(Colour a, Colour b);

// The colour nearest wanted on the line from it to black, or to white
// (whichever lies farther from background), that has at least least contrast
// with background: wanted itself when it has. A red note stays a red on a
// light window and becomes a lighter red on a dark one.
Colour readableOn(Colour wanted, Colour background, double least = readableContrast);

// As above, and standing at least besideLeast apart from beside as well: a
// thin line drawn over a broad one of another shade.
Colour readableOn(Colour wanted, Colour background, double least, Colour beside, double besideLeast);

// The colour a of the way from a to b, channel by channel (0: a, 1: b).
Colour mixColours(Colour a, Colour b, double fraction);
