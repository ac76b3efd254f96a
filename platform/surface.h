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
    // 3 selects pixel coordinates; the only mode the program sets.
    virtual void ScaleMode(int mode) = 0;
    // Clears to the back colour.
    virtual void Cls() = 0;
    // A segment, or with box the outline of the rectangle with these corners,
    // in the given colour or else the fore colour.
    virtual void Line(float x1, float y1, float x2, float y2,
                      std::optional<Colour> colour = std::nullopt, bool box = false) = 0;
    // Pen width in pixels.
    virtual void DrawWidth(int pixels) = 0;
    // 7 is the exclusive-or pen; anything else replaces pixels.
    virtual void DrawMode(int mode) = 0;
};

constexpr int scaleModePixels = 3;
constexpr int drawModeXorPen = 7;
constexpr int drawModeCopyPen = 13;
