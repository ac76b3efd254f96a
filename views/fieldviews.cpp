#include "views/fieldviews.h"

#include <algorithm>

#include "platform/conversions.h"
#include "views/colourmap.h"

namespace {

constexpr Colour yellow = RGB(255, 255, 0);

// The last cell a window ending at end may read: never past cellCount nor
// past the grid, whatever values viewWidth and cellCount hold.
int lastReadableCell(const Line& line, int end)
{
    return std::min({end, int{line.cellCount}, line.grid.highestZ()});
}

} // namespace

std::int16_t viewStart(const Line& line, const ViewState& view, std::int16_t scrollValue)
{
    const int cellCount = line.cellCount;
    // Worked in int: the values the program holds give the 16-bit results,
    // and a wild scroll value cannot overflow the difference.
    int start = scrollValue;
    const int width = std::max<int>(view.viewWidth, 0);
    if (cellCount - start < width) start = cellCount - width;
    // The curves begin at cell start - 1, so the window never starts before
    // cell 1, even on a line shorter than the width.
    start = std::clamp(start, 1, std::max(cellCount, 1));
    return static_cast<std::int16_t>(start);
}

void captureFieldFrame(FieldFrame& frame, const Line& line, const ViewState& view, std::int16_t scrollValue)
{
    const Grid& grid = line.grid;
    const int viewWidth = view.viewWidth;
    frame.fieldScale = view.fieldScale;
    // A gain of 1, unless the user chose another, keeps the level at fieldScale.
    frame.level = view.colourGain == 1 ? view.fieldScale : view.fieldScale / view.colourGain;
    frame.start = viewStart(line, view, scrollValue);
    frame.end = frame.start + viewWidth;
    // Without cells or without a width there is no coordinate system to set:
    // the view is left cleared.
    frame.scaled = grid.exists() && viewWidth >= 1;
    // The window reads cells start - 1 to last, all within 0..cellCount.
    frame.last = frame.scaled ? lastReadableCell(line, frame.end) : -1;
    if (frame.last < frame.start) {
        frame.ex.clear();
        frame.hy.clear();
        return;
    }
    // Cell k of the line is element k of each of the grid's arrays.
    frame.ex.assign(grid.ex() + frame.start - 1, grid.ex() + frame.last + 1);
    frame.hy.assign(grid.hy() + frame.start - 1, grid.hy() + frame.last + 1);
}

void paintFieldFrame(DrawingSurface& fieldMap, const FieldFrame& frame)
{
    if (!frame.scaled) {
        fieldMap.Cls();
        return;
    }
    const float fieldScale = frame.fieldScale;
    const int start = frame.start;
    fieldMap.Scale(float(start), fieldScale, float(frame.end), -fieldScale);
    fieldMap.Cls();
    const int last = frame.last;
    if (last < start) return;
    // Cell i is element i - first of the copies.
    const int first = start - 1;
    const std::vector<double>& ex = frame.ex;
    const std::vector<double>& hy = frame.hy;
    // The bar ends are fixed at -2 and 2, not taken from fieldScale.
    for (int i = start; i <= last; ++i)
        fieldMap.Line(float(i), -2.0f, float(i), 2.0f, fieldColour(ex[i - first], frame.level));
    // hy beyond the single range is drawn at the largest single, off the
    // view like any other value past 2; a NaN is drawn at 0.
    float previous = coordinateToSingle(hy[0]);
    for (int i = start; i <= last; ++i) {
        const float current = coordinateToSingle(hy[i - first]);
        fieldMap.Line(float(i - 1), previous, float(i), current, yellow);
        previous = current;
    }
}

void paintFieldView(DrawingSurface& fieldMap, const Line& line, const ViewState& view,
                    std::int16_t scrollValue)
{
    FieldFrame frame;
    captureFieldFrame(frame, line, view, scrollValue);
    paintFieldFrame(fieldMap, frame);
}

void paintMaterialsView(DrawingSurface& materialsPlot, const Line& line, const ViewState& view,
                        std::int16_t scrollValue)
{
    const Grid& grid = line.grid;
    const int viewWidth = view.viewWidth;
    const int start = viewStart(line, view, scrollValue);
    const int end = start + viewWidth;
    if (!grid.exists() || viewWidth < 1) {
        materialsPlot.Cls();
        return;
    }
    materialsPlot.Scale(float(start), 15, float(end), 0);
    materialsPlot.Cls();
    const int last = lastReadableCell(line, end);
    if (last < start) return;
    const float* dielectricConstant = grid.dielectricConstant();
    float previous = coordinateToSingle(dielectricConstant[start - 1]);
    for (int i = start; i <= last; ++i) {
        const float current = coordinateToSingle(dielectricConstant[i]);
        materialsPlot.Line(float(i - 1), previous, float(i), current, yellow);
        previous = current;
    }
}

void drawFieldView(const Line& line, const ViewState& view, MainFormPort& form, WindowSystem& system,
                   const std::string& dimension)
{
    if (dimension == "1D" && line.grid.exists() && form.fieldMap()) {
        captureFieldFrame(form.fieldFrame(), line, view, form.scrollValue());
        form.showFieldFrame();
    }
    // Queued clicks run here, and may re-initialise the grid: nothing read
    // above is kept past this point.
    system.yield();
}

void drawMaterialsView(const Line& line, const ViewState& view, MainFormPort& form, WindowSystem& system,
                       const std::string& dimension)
{
    if (dimension == "1D" && line.grid.exists())
        if (DrawingSurface* materialsPlot = form.materialsPlot())
            paintMaterialsView(*materialsPlot, line, view, form.scrollValue());
    system.yield();
}
