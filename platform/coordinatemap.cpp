/*
 * Keeps the edges and size that the header's inline conversions read, and works out their factors
 * again after each change of either.
 */
#include "platform/coordinatemap.h"

#include <cmath>

void CoordinateMap::setPixelMode() { pixels = true; }

bool CoordinateMap::setScale(double left, double top, double right, double bottom)
{
    const bool finite =
        std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom);
    if (!finite || left == right || top == bottom) return false;
    x1 = left;
    y1 = top;
    x2 = right;
    y2 = bottom;
    pixels = false;
    findFactors();
    return true;
}

void CoordinateMap::setSize(int width, int height)
{
    widthPixels = width > 0 ? width : 0;
    heightPixels = height > 0 ? height : 0;
    findFactors();
}

void CoordinateMap::findFactors()
{
    // Exact when the quotient times the range gives the size back with no
    // remainder at all.
    auto exact = [](int size, double range, double& factor) {
        // Two finite edges can still lie an infinite distance apart, and the range is 0 until a
        // scale is set.
        if (range == 0 || !std::isfinite(range)) return false;
        factor = size / range;
        // fma subtracts the size from the unrounded product, so a rounded quotient leaves a
        // remainder: 300 pixels over 100 units gives 3 and passes, 100 over 3 fails.
        return std::isfinite(factor) && std::fma(factor, range, -double(size)) == 0;
    };
    exactX = exact(widthPixels, x2 - x1, pixelsPerUnitX);
    exactY = exact(heightPixels, y2 - y1, pixelsPerUnitY);
}

double CoordinateMap::left() const { return pixels ? 0.0 : x1; }
double CoordinateMap::top() const { return pixels ? 0.0 : y1; }
double CoordinateMap::right() const { return pixels ? widthPixels : x2; }
double CoordinateMap::bottom() const { return pixels ? heightPixels : y2; }
