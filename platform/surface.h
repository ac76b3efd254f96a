#pragma once

#include <optional>

#include "platform/colour.h"

// What the program asks of a picture box. The drawing code of the views and
// windows goes through this only, so it runs headless against a recorder.
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // User coordinates: x1 at the left edge, x2 at the right, y1 at the top,
    // y2 at the bottom (y1 > y2 makes y grow upward).
    virtual void Scale(float x1, float y1, float x2, float y2) = 0;
    // Mode 3 selects pixel coordinates; the only mode the program sets.
    virtual void ScaleMode(int mode) = 0;
    // Clears to the back colour.
    virtual void Cls() = 0;
    // A segment, or with box the outline of the rectangle with these corners,
    // in the given colour or else the fore colour.
    void Line(float x1, float y1, float x2, float y2) { drawLine(x1, y1, x2, y2, false, 0, false); }
    void Line(float x1, float y1, float x2, float y2, Colour colour, bool box = false)
    {
        drawLine(x1, y1, x2, y2, true, colour, box);
    }
    void Line(float x1, float y1, float x2, float y2, std::optional<Colour> colour, bool box = false)
    {
        drawLine(x1, y1, x2, y2, colour.has_value(), colour.value_or(0), box);
    }
    // Pen width in pixels.
    virtual void DrawWidth(int pixels) = 0;
    // Mode 7 is the exclusive-or pen; anything else replaces pixels.
    virtual void DrawMode(int mode) = 0;

protected:
    // What every Line comes to. The colour arrives as two plain arguments: a
    // std::optional passed by value is built in memory by the caller and read
    // back whole, a stall that cost more than drawing most of a field
    // redraw's 1802 lines.
    virtual void drawLine(float x1, float y1, float x2, float y2, bool coloured, Colour colour, bool box) = 0;
};

constexpr int scaleModePixels = 3;
constexpr int drawModeXorPen = 7;
constexpr int drawModeCopyPen = 13;
