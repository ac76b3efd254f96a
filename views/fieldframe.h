#pragma once

#include <vector>

#include "platform/surface.h"

// The cells one field redraw shows, copied at the redraw: the view drawn
// from them later is the view that redraw would have drawn then.
struct FieldFrame {
    bool scaled = false; // false without cells or width: the view is only cleared
    int start = 0;       // the window's first cell
    int end = 0;         // start + viewWidth, the right edge of the scale
    int last = -1;       // the last cell read, at most end
    float fieldScale = 0;
    float level = 0;            // the colour map's level: fieldScale over the colour gain
    std::vector<double> ex, hy; // cells start - 1 to last, from element 0
};

// The field view of a frame: bars of ex in fieldColour and the yellow hy
// curve, the same calls in the same order as a redraw of the live line.
void paintFieldFrame(DrawingSurface& fieldMap, const FieldFrame& frame);
