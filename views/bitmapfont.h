#pragma once

#include <string>

#include "platform/rastersurface.h"

// A 5 by 7 pixel font of printable ASCII, for the captions stamped on
// exported frames where no font engine is at hand. Each character takes a
// cell of bitmapFontAdvance by bitmapFontHeight pixels; a character outside
// printable ASCII (a byte of a UTF-8 sequence) shows as one '?' per
// character.
constexpr int bitmapFontAdvance = 6;
constexpr int bitmapFontHeight = 7;

// Writes text with its top left corner at (x, y) in colour; what falls
// outside the raster is cut off. Returns the x after the last character.
int drawBitmapText(RasterSurface& surface, int x, int y, const std::string& text, Colour colour);
