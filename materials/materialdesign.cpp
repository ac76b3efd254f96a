#include "materials/materialdesign.h"

#include <algorithm>

#include "engine/initroutines.h"
#include "platform/conversions.h"
#include "views/ethergraphics.h"

namespace {

constexpr Colour selectionColour = RGB(0, 255, 255);

}  // namespace

int lastMaterialCell()
{
    if (!grid.exists()) return -1;
    return std::min<int>(cellCount, grid.highestZ());
}

float dielectricConstantNear(std::int32_t i)
{
    const int last = lastMaterialCell();
    if (last < 0) return 0;
    return grid(0, 0, std::clamp<std::int32_t>(i, 0, last)).dielectricConstant;
}

void drawProfileCurve(DrawingSurface& materialMap)
{
    for (int i = 1; i <= cellCount; ++i)
        materialMap.Line(static_cast<float>(i - 1), dielectricConstantNear(i - 1), static_cast<float>(i),
                         dielectricConstantNear(i));
}

float materialMapWidthTwips(float twipsPerPixelX) { return static_cast<float>(cellCount) * twipsPerPixelX; }

float materialMapHeightTwips(float twipsPerPixelY) { return 100.0f * twipsPerPixelY; }

void prepareMaterialMap(DrawingSurface& materialMap)
{
    materialMap.ScaleMode(scaleModePixels);
    materialMap.Cls();
    materialMap.Scale(0, 15, static_cast<float>(cellCount), 0);
}

std::string startTextAtLoad() { return Str(Int(cellCount / 5.0)); }

std::int16_t selectionCellAt(float x)
{
    // A held button keeps reporting the pointer beyond the strip's edges; the
    // selection stays on the line, at its nearest end.
    const std::int16_t cell = roundToInt16(x);
    return std::clamp<std::int16_t>(cell, 0, std::max<std::int16_t>(cellCount, 0));
}

void materialMapMouseDown(DrawingSurface& materialMap, int button, int shift, float x, float y)
{
    (void)shift;
    if (button != 1) return;
    // 1.
    selectionStart = selectionCellAt(x);
    selectionEnd = selectionStart;
    dragY = y;
    // 2. From here on the pen stays exclusive-or for the window's life.
    materialMap.DrawMode(drawModeXorPen);
    // 3. The upper end is 15, not dragY: the first move's erase misses the
    // part above the press, which stays until the release clears the strip.
    materialMap.Line(selectionStart, 0, selectionEnd, 15, selectionColour, true);
}

void materialMapMouseMove(DrawingSurface& materialMap, int button, int shift, float x, float y)
{
    (void)shift;
    if (button != 1) return;
    // 2. Drawing the last box again erases it under the exclusive-or pen.
    materialMap.Line(selectionStart, 0, selectionEnd, dragY, selectionColour, true);
    // 3. Beyond the line the box stops at the line's end, where the next
    // erase, drawn at the limited selectionEnd, finds it again.
    const float boxX = std::clamp(x, 0.0f, static_cast<float>(std::max<std::int16_t>(cellCount, 0)));
    materialMap.Line(selectionStart, 0, boxX, y, selectionColour, true);
    // 4.
    selectionEnd = selectionCellAt(x);
    dragY = y;
}

void materialMapMouseUp(DrawingSurface& materialMap, int button, int shift, float x, float y)
{
    (void)shift;
    (void)y;
    if (button != 1) return;
    materialMap.Cls();
    selectionEnd = selectionCellAt(x);
    // Still under the exclusive-or pen, onto the cleared strip.
    drawProfileCurve(materialMap);
}

std::string pointerReadout(float x, float y)
{
    const float v = dielectricConstantNear(roundToInt32(x));
    return "(" + Format(x, "000") + "," + Format(y, "000") + ")=" + Format(v, "00.00");
}

std::string inputDCUpperLimit(const std::string& text) { return Val(text) > 15 ? "15" : text; }

std::string inputDCLowerLimit(const std::string& text) { return Val(text) < 1 ? "1" : text; }

void acceptAssignment(const MaterialDesignInputs& inputs, DrawingSurface& materialMap)
{
    const double v = Val(inputs.inputDC);
    if (inputs.periodicEnabled)
        assignPeriodicLayers(v, Val(inputs.emptyText), Val(inputs.filledText), Val(inputs.startText),
                             Val(inputs.numberText), materialMap);
    else
        assignSelectedRange(v);
    drawMaterialsView("1D");
}
