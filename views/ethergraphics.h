#pragma once

#include <cstdint>
#include <string>

#include "platform/surface.h"

// The first cell of the views' window for a scroll position: pulled back so
// the last cell shown is at most cellCount.
std::int16_t viewStart(std::int16_t scrollValue);

// Bars of ex in fieldColour and the yellow hy curve, for "1D" only; both end
// with a yield whatever the text.
void drawFieldView(const std::string& dimension);
// The yellow dielectric-constant curve on 0..15, for "1D" only.
void drawMaterialsView(const std::string& dimension);

// The drawing itself, without the yield, for a given surface and scroll value.
void paintFieldView(DrawingSurface& fieldMap, std::int16_t scrollValue);
void paintMaterialsView(DrawingSurface& materialsPlot, std::int16_t scrollValue);
