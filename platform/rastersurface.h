#pragma once

#include <cstdint>
#include <vector>

#include "platform/colour.h"
#include "platform/coordinatemap.h"
#include "platform/surface.h"

// A picture box without a window: a fixed-size raster of the program's
// colours, drawn with the Qt picture box's pixel rules (platform/rasterpaths.h),
// for pictures made where there is no screen, such as the frames of an
// animation. Black back and fore colour, pixel coordinates, pen width 1, the
// copy pen, as a new picture box.
//
// A pen wider than one pixel is drawn as a square of that width along the
// segment's path (Qt's wide pen rounds its ends), and a box keeps a one-pixel
// outline: no view the program exports draws with a wide pen.
class RasterSurface : public DrawingSurface {
public:
    RasterSurface(int width, int height);

    void setBackColour(Colour colour) { back = colour; }
    void setForeColour(Colour colour) { fore = colour; }

    void Scale(float x1, float y1, float x2, float y2) override;
    void ScaleMode(int mode) override;
    void Cls() override;
    void DrawWidth(int pixels) override;
    void DrawMode(int mode) override;

    int width() const { return map.width(); }
    int height() const { return map.height(); }
    // The colour of one pixel, or -1 outside the raster.
    Colour pixel(int x, int y) const;
    // Row after row from the top, each pixel a Colour (red in its lowest byte).
    const std::vector<std::uint32_t>& pixels() const { return bits; }

protected:
    void drawLine(float x1, float y1, float x2, float y2, bool coloured, Colour colour, bool box) override;

private:
    std::vector<std::uint32_t> bits;
    CoordinateMap map;
    Colour back = RGB(0, 0, 0);
    Colour fore = RGB(0, 0, 0);
    int penWidth = 1;
    int penMode = drawModeCopyPen;
};
