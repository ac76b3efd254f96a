/*
 * Draws lines and boxes into an array of colours in memory, one 32-bit value a pixel, in rows from
 * the top. User coordinates go through the map to fractional pixels, are bounded there, and reach
 * the raster helpers as whole pixel numbers with a pen that replaces or combines pixels. The
 * scale, colours and pen settings act on later calls, not on what is already drawn. Colours are
 * masked to 24 bits before they are stored.
 */
#include "platform/rastersurface.h"

#include <algorithm>
#include <cmath>

#include "platform/rasterpaths.h"

using namespace rasterpaths;

namespace {

// The colour bits only, as the picture box combines them under the
// exclusive-or pen.
constexpr std::uint32_t colourBits = 0x00FFFFFFu;

// A square of side width centred on each pixel the pen passes.
template <class Pen> struct WidePen {
    const Raster& raster;
    int width;
    Pen pen;
    void operator()(std::uint32_t& pixel) const
    {
        // The pen is handed just a reference to a pixel, so its place is worked out from the
        // address: in a raster 100 wide, offset 205 is x 5, y 2. The pixel must therefore lie
        // inside raster.bits.
        const std::ptrdiff_t offset = &pixel - raster.bits;
        const int x = static_cast<int>(offset % raster.stride);
        const int y = static_cast<int>(offset / raster.stride);
        // The division truncates toward zero: width 3 covers -1 to 1, width 4 covers -1 to 2, the
        // extra pixel going right and down.
        const int from = -(width - 1) / 2;
        for (int dy = from; dy < from + width; ++dy) raster.row(y + dy, x + from, x + from + width - 1, pen);
    }
};

} // namespace

RasterSurface::RasterSurface(int width, int height)
    : bits(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)), std::uint32_t(RGB(0, 0, 0)))
{
    map.setSize(std::max(width, 0), std::max(height, 0));
}

void RasterSurface::Scale(float x1, float y1, float x2, float y2) { map.setScale(x1, y1, x2, y2); }

void RasterSurface::ScaleMode(int mode)
{
    if (mode == scaleModePixels) map.setPixelMode();
}

void RasterSurface::Cls() { std::fill(bits.begin(), bits.end(), std::uint32_t(back) & colourBits); }

void RasterSurface::DrawWidth(int pixels) { penWidth = std::clamp(pixels, 1, 32767); }

void RasterSurface::DrawMode(int mode) { penMode = mode; }

Colour RasterSurface::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width() || y >= height()) return -1;
    return static_cast<Colour>(bits[std::size_t(y) * std::size_t(width()) + std::size_t(x)]);
}

void RasterSurface::drawLine(float x1, float y1, float x2, float y2, bool coloured, Colour colour, bool box)
{
    // With no pixels the width may be 0, and WidePen divides by the stride.
    if (bits.empty()) return;
    const Raster raster{bits.data(), width(), width(), height()};
    const std::uint32_t value = std::uint32_t(coloured ? colour : fore) & colourBits;
    double px1 = map.toPixelX(x1), py1 = map.toPixelY(y1);
    double px2 = map.toPixelX(x2), py2 = map.toPixelY(y2);
    // std::clamp hands a NaN back unchanged, and a NaN has no pixel number.
    if (std::isnan(px1) || std::isnan(py1) || std::isnan(px2) || std::isnan(py2)) return;
    const auto draw = [&](auto pen) {
        if (box) {
            // A side beyond an edge is invisible however far beyond it lies.
            auto hold = [](double v, int size) { return pixelOf(std::clamp(v, -1.0, double(size))); };
            raster.box(hold(px1, raster.width), hold(py1, raster.height), hold(px2, raster.width),
                       hold(py2, raster.height), pen);
            return;
        }
        px1 = tame(px1), py1 = tame(py1), px2 = tame(px2), py2 = tame(py2);
        if (!clipSegment(px1, py1, px2, py2, -farMargin, -farMargin, raster.width + farMargin,
                         raster.height + farMargin))
            return;
        const int ix1 = pixelOf(px1), iy1 = pixelOf(py1), ix2 = pixelOf(px2), iy2 = pixelOf(py2);
        if (penWidth == 1) return raster.segment(ix1, iy1, ix2, iy2, pen);
        // The wide pen covers the first pixel too: a wide line has no
        // neighbour to share it with.
        const WidePen<decltype(pen)> wide{raster, penWidth, pen};
        // Clipping leaves a margin round the raster, so the start may lie outside it, where there
        // is no pixel to refer to.
        if (raster.inside(ix1, iy1)) wide(raster.at(ix1, iy1));
        raster.segment(ix1, iy1, ix2, iy2, wide);
    };
    if (penMode == drawModeXorPen)
        draw(XorPen{value});
    else
        draw(CopyPen{value});
}
