#pragma once

#include <cstdint>
#include <string>

#include "engine/grid.h"
#include "materials/assignment.h"
#include "platform/surface.h"

// The Materials Design window's own logic, on any surface, so that it runs
// headless against a recorder as well as on the window's strip.

// The dielectric constant of cell i for the window's drawing and readout: the
// nearest cell of the line when i names none, 0 when there is no grid.
float dielectricConstantNear(const Line& line, std::int32_t i);

// For i = 1 .. cellCount: Line (i - 1, dc of i - 1)-(i, dc of i), fore colour.
void drawProfileCurve(const Line& line, DrawingSurface& materialMap);

// The strip's size at load, in twips: cellCount pixels by 100, the products
// formed in single precision.
float materialMapWidthTwips(const Line& line, float twipsPerPixelX);
float materialMapHeightTwips(float twipsPerPixelY);
// Load's drawing before the window is sized: pixel mode, clear, then user
// coordinates 0 .. cellCount across and 15 .. 0 down.
void prepareMaterialMap(const Line& line, DrawingSurface& materialMap);
// The text Load puts into startText: Str(Int(cellCount / 5)), " 600" for 3000.
std::string startTextAtLoad(const Line& line);

// A selection end for an x that may lie beyond the line while a drag has left
// the strip: x rounded to 16 bits, limited to 0 .. cellCount.
std::int16_t selectionCellAt(const Line& line, float x);

// The mouse on the strip. button: 1 left; in a move the buttons held.
void materialMapMouseDown(const Line& line, Selection& selection, DrawingSurface& materialMap, int button,
                          int shift, float x, float y);
void materialMapMouseMove(const Line& line, Selection& selection, DrawingSurface& materialMap, int button,
                          int shift, float x, float y);
void materialMapMouseUp(const Line& line, Selection& selection, DrawingSurface& materialMap, int button,
                        int shift, float x, float y);
// The caption of pointerDC for a pointer at (x, y): "(600,007)=01.00". Beyond
// the line it shows the pointer's own position and the nearest end cell's value.
std::string pointerReadout(const Line& line, float x, float y);

// The limits of inputDC. Each returns the text the box must take, or the same
// text when the limit has nothing to do. Change applies the upper one; losing
// the focus applies the lower one, then the upper one to the text it left.
std::string inputDCUpperLimit(const std::string& text); // above 15 -> "15"
std::string inputDCLowerLimit(const std::string& text); // below 1 -> "1"

// What Accept reads from the window.
struct MaterialDesignInputs {
    std::string inputDC;
    bool periodicEnabled = false; // any state of periodicCheck but unticked
    std::string emptyText, filledText, startText, numberText;
};
// Accept's assignment: the range or the layers get Val(inputDC). The window
// then redraws the main window's strip. A train's visits count against
// shared, when given: false when it ran out (see assignPeriodicLayers).
bool acceptAssignment(Line& line, const Selection& selection, const MaterialDesignInputs& inputs,
                      DrawingSurface& materialMap, LayerVisits* shared = nullptr);
