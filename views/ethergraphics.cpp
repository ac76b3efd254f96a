#include "views/ethergraphics.h"

#include <algorithm>

#include "engine/initroutines.h"
#include "platform/conversions.h"
#include "platform/windowsystem.h"
#include "views/graphics.h"
#include "views/mainformport.h"

namespace {

constexpr Colour yellow = RGB(255, 255, 0);

// The last cell a window ending at end may read: never past cellCount nor
// past the grid, whatever values viewWidth and cellCount hold.
int lastReadableCell(int end) { return std::min({end, int{cellCount}, grid.highestZ()}); }

}  // namespace

std::int16_t viewStart(std::int16_t scrollValue)
{
    // Worked in int: the values the program holds give the 16-bit results,
    // and a wild scroll value cannot overflow the difference.
    int start = scrollValue;
    const int width = std::max<int>(viewWidth, 0);
    if (cellCount - start < width) start = cellCount - width;
    // The curves begin at cell start - 1, so the window never starts before
    // cell 1, even on a line shorter than the width.
    start = std::clamp(start, 1, std::max<int>(cellCount, 1));
    return static_cast<std::int16_t>(start);
}

void paintFieldView(DrawingSurface& fieldMap, std::int16_t scrollValue)
{
    // 1.
    const int start = viewStart(scrollValue);
    const int end = start + viewWidth;
    // Without cells or without a width there is no coordinate system to set:
    // the view is left cleared.
    if (!grid.exists() || viewWidth < 1) {
        fieldMap.Cls();
        return;
    }
    // 2.
    fieldMap.Scale(float(start), fieldScale, float(end), -fieldScale);
    // 3.
    fieldMap.Cls();
    // Cell k of the line is the k-th cell of the grid's storage; the window
    // reads cells start - 1 to last, all within 0..cellCount.
    const int last = lastReadableCell(end);
    if (last < start) return;
    const GridCell* cell = &grid(0, 0, 0);
    // 4. The bar ends are fixed at -2 and 2, not taken from fieldScale.
    for (int i = start; i <= last; ++i)
        fieldMap.Line(float(i), -2.0f, float(i), 2.0f, fieldColour(cell[i].ex, fieldScale));
    // 5. hy beyond the single range is drawn at the largest single, off the
    // view like any other value past 2; a NaN is drawn at 0.
    float previous = coordinateToSingle(cell[start - 1].hy);
    for (int i = start; i <= last; ++i) {
        const float current = coordinateToSingle(cell[i].hy);
        fieldMap.Line(float(i - 1), previous, float(i), current, yellow);
        previous = current;
    }
}

void paintMaterialsView(DrawingSurface& materialsPlot, std::int16_t scrollValue)
{
    // 1.
    const int start = viewStart(scrollValue);
    const int end = start + viewWidth;
    if (!grid.exists() || viewWidth < 1) {
        materialsPlot.Cls();
        return;
    }
    // 2.
    materialsPlot.Scale(float(start), 15, float(end), 0);
    // 3.
    materialsPlot.Cls();
    // 4.
    const int last = lastReadableCell(end);
    if (last < start) return;
    const GridCell* cell = &grid(0, 0, 0);
    float previous = coordinateToSingle(cell[start - 1].dielectricConstant);
    for (int i = start; i <= last; ++i) {
        const float current = coordinateToSingle(cell[i].dielectricConstant);
        materialsPlot.Line(float(i - 1), previous, float(i), current, yellow);
        previous = current;
    }
}

void drawFieldView(const std::string& dimension)
{
    if (dimension == "1D" && grid.exists())
        if (DrawingSurface* fieldMap = mainForm().fieldMap()) paintFieldView(*fieldMap, mainForm().scrollValue());
    // 6. Queued clicks run here, and may re-initialise the grid: nothing read
    // above is kept past this point.
    windowSystem().yield();
}

void drawMaterialsView(const std::string& dimension)
{
    if (dimension == "1D" && grid.exists())
        if (DrawingSurface* materialsPlot = mainForm().materialsPlot())
            paintMaterialsView(*materialsPlot, mainForm().scrollValue());
    // 5.
    windowSystem().yield();
}
