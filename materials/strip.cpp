#include "materials/strip.h"

#include <algorithm>

#include "platform/conversions.h"

namespace {

constexpr Colour selectionColour = RGB(0, 255, 255);

} // namespace

float dielectricConstantNear(const Line& line, std::int32_t i)
{
    const int last = lastMaterialCell(line);
    if (last < 0) return 0;
    return line.grid(0, 0, std::clamp<std::int32_t>(i, 0, last)).dielectricConstant;
}

void drawProfileCurve(const Line& line, DrawingSurface& materialMap)
{
    for (int i = 1; i <= line.cellCount; ++i)
        materialMap.Line(static_cast<float>(i - 1), dielectricConstantNear(line, i - 1),
                         static_cast<float>(i), dielectricConstantNear(line, i));
}

float materialMapWidthTwips(const Line& line, float twipsPerPixelX)
{
    return static_cast<float>(line.cellCount) * twipsPerPixelX;
}

float materialMapHeightTwips(float twipsPerPixelY) { return 100.0f * twipsPerPixelY; }

void prepareMaterialMap(const Line& line, DrawingSurface& materialMap)
{
    materialMap.ScaleMode(scaleModePixels);
    materialMap.Cls();
    materialMap.Scale(0, 15, static_cast<float>(line.cellCount), 0);
}

std::string startTextAtLoad(const Line& line) { return Str(Int(line.cellCount / 5.0)); }

std::int16_t selectionCellAt(const Line& line, float x)
{
    // A held button keeps reporting the pointer beyond the strip's edges; the
    // selection stays on the line, at its nearest end.
    const std::int16_t cell = roundToInt16(x);
    return std::clamp<std::int16_t>(cell, 0, std::max<std::int16_t>(line.cellCount, 0));
}

void materialMapMouseDown(const Line& line, Selection& selection, DrawingSurface& materialMap, int button,
                          int shift, float x, float y)
{
    (void)shift;
    if (button != 1) return;
    selection.selectionStart = selectionCellAt(line, x);
    selection.selectionEnd = selection.selectionStart;
    selection.dragY = y;
    // From here on the pen stays exclusive-or for the window's life.
    materialMap.DrawMode(drawModeXorPen);
    // The upper end is 15, not dragY: the first move's erase misses the
    // part above the press, which stays until the release clears the strip.
    materialMap.Line(selection.selectionStart, 0, selection.selectionEnd, 15, selectionColour, true);
}

void materialMapMouseMove(const Line& line, Selection& selection, DrawingSurface& materialMap, int button,
                          int shift, float x, float y)
{
    (void)shift;
    if (button != 1) return;
    // Drawing the last box again erases it under the exclusive-or pen.
    materialMap.Line(selection.selectionStart, 0, selection.selectionEnd, selection.dragY, selectionColour,
                     true);
    // Beyond the line the box stops at the line's end, where the next
    // erase, drawn at the limited selectionEnd, finds it again.
    const float boxX = std::clamp(x, 0.0f, static_cast<float>(std::max<std::int16_t>(line.cellCount, 0)));
    materialMap.Line(selection.selectionStart, 0, boxX, y, selectionColour, true);
    selection.selectionEnd = selectionCellAt(line, x);
    selection.dragY = y;
}

void materialMapMouseUp(const Line& line, Selection& selection, DrawingSurface& materialMap, int button,
                        int shift, float x, float y)
{
    (void)shift;
    (void)y;
    if (button != 1) return;
    materialMap.Cls();
    selection.selectionEnd = selectionCellAt(line, x);
    // Still under the exclusive-or pen, onto the cleared strip.
    drawProfileCurve(line, materialMap);
}

std::string pointerReadout(const Line& line, float x, float y)
{
    const float v = dielectricConstantNear(line, roundToInt32(x));
    return "(" + Format(x, "000") + "," + Format(y, "000") + ")=" + Format(v, "00.00");
}

std::string inputDCUpperLimit(const std::string& text) { return Val(text) > 15 ? "15" : text; }

std::string inputDCLowerLimit(const std::string& text) { return Val(text) < 1 ? "1" : text; }

bool acceptAssignment(Line& line, const Selection& selection, const MaterialDesignInputs& inputs,
                      DrawingSurface& materialMap, LayerVisits* shared)
{
    const double v = Val(inputs.inputDC);
    if (inputs.periodicEnabled)
        return assignPeriodicLayers(line, v, Val(inputs.emptyText), Val(inputs.filledText),
                                    Val(inputs.startText), Val(inputs.numberText), materialMap, shared);
    assignSelectedRange(line, selection, v);
    return true;
}
