#pragma once

#include <cstdint>

#include "engine/grid.h"
#include "platform/surface.h"

// The range last dragged on the Materials Design strip. It belongs to the
// program, not to the window: it survives closing the window and
// re-initialisation.
struct Selection {
    std::int16_t selectionStart = 0; // cell of the last left-button press
    std::int16_t selectionEnd = 0;   // cell of the last press, drag move or release
    float dragY = 0;                 // y of the far corner of the last box drawn
};

// The last cell Materials Design and its Accept may touch: cellCount, or less
// if the grid is shorter; -1 when there is no grid.
int lastMaterialCell(const Line& line);

// Accept, range branch: v into cells selectionStart..selectionEnd.
void assignSelectedRange(Line& line, const Selection& selection, double v);
// The cell visits that all the layer trains of one setup may take together:
// well under a second here, whatever the trains. One Accept alone never
// reaches it, so a setup of thousands of trains opens at once and one that
// would take minutes is cut short there, and told.
constexpr long mostSetupLayerVisits = 100000000;
struct LayerVisits {
    long left = mostSetupLayerVisits;
};

// Accept, layers branch: clears the strip and writes layers of f + 1 cells
// every e + f cells from s, at most m of them, drawing each layer's segments.
// Each visit counts against shared, when given: false when it ran out before
// the train was written whole.
bool assignPeriodicLayers(Line& line, double v, double e, double f, double s, double m,
                          DrawingSurface& materialMap, LayerVisits* shared = nullptr);
