#pragma once

#include <cstdint>
#include <string>

#include "engine/grid.h"
#include "platform/surface.h"
#include "platform/windowsystem.h"
#include "views/fieldframe.h"
#include "views/mainformport.h"

// What the two views show of the line, besides its cells.
struct ViewState {
    float fieldScale = 0;       // colour saturation level and half-height of the field view
    std::int16_t viewWidth = 0; // cells the views show after their first
    float colourGain = 1;       // the field view's colours saturate at fieldScale / colourGain
};

// The first cell of the views' window for a scroll position: pulled back so
// the last cell shown is at most cellCount.
std::int16_t viewStart(const Line& line, const ViewState& view, std::int16_t scrollValue);

// Copies the cells the field view shows for a scroll value into frame,
// reusing its storage.
void captureFieldFrame(FieldFrame& frame, const Line& line, const ViewState& view, std::int16_t scrollValue);

// The drawing itself, without the yield, for a given surface and scroll value.
// Bars of ex in fieldColour and the yellow hy curve.
void paintFieldView(DrawingSurface& fieldMap, const Line& line, const ViewState& view,
                    std::int16_t scrollValue);
// The yellow dielectric-constant curve on 0..15.
void paintMaterialsView(DrawingSurface& materialsPlot, const Line& line, const ViewState& view,
                        std::int16_t scrollValue);

// The views on the main window, for "1D" only; both end with a yield whatever
// the text, since that is where the run loop lets every window's events in.
// The field view's cells are copied into the window's frame, which the
// window draws at once or when it is next shown.
void drawFieldView(const Line& line, const ViewState& view, MainFormPort& form, WindowSystem& system,
                   const std::string& dimension);
void drawMaterialsView(const Line& line, const ViewState& view, MainFormPort& form, WindowSystem& system,
                       const std::string& dimension);
