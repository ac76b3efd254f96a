#pragma once

#include <cstdint>

#include "platform/surface.h"

// The range last dragged on the Materials Design strip. It belongs to the
// program, not to the window: it survives closing the window and
// re-initialisation.
extern std::int16_t selectionStart; // cell of the last left-button press
extern std::int16_t selectionEnd;   // cell of the last press, drag move or release
extern float dragY;                 // y of the far corner of the last box drawn

// Accept, range branch: v into cells selectionStart..selectionEnd.
void assignSelectedRange(double v);
// Accept, layers branch: clears the strip and writes layers of f + 1 cells
// every e + f cells from s, at most m of them, drawing each layer's segments.
void assignPeriodicLayers(double v, double e, double f, double s, double m,
                          DrawingSurface& materialMap);
