#include "materials/assignment.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/conversions.h"

namespace {

// The window keeps the value from 1 to 15; a direct call beyond the float
// range saturates rather than converting undefinedly.
float dielectricValue(double v)
{
    if (std::isnan(v)) return 1.0f;
    return static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

float& dielectricConstantOf(Line& line, int cell) { return line.grid(0, 0, cell).dielectricConstant; }

}  // namespace

int lastMaterialCell(const Line& line)
{
    if (!line.grid.exists()) return -1;
    return std::min<int>(line.cellCount, line.grid.highestZ());
}

void assignSelectedRange(Line& line, const Selection& selection, double v)
{
    const int last = lastMaterialCell(line);
    // A selection reaching past either end of the line covers the line up to
    // that end; a drag to the left still selects nothing.
    const int first = std::max<int>(selection.selectionStart, 0);
    const int end = std::min<int>(selection.selectionEnd, last);
    const float value = dielectricValue(v);
    for (int i = first; i <= end; ++i) dielectricConstantOf(line, i) = value;
}

void assignPeriodicLayers(Line& line, double v, double e, double f, double s, double m,
                          DrawingSurface& materialMap)
{
    // 1.
    materialMap.Cls();

    // 2.-3. A period of no cells would divide by zero: no layers then.
    const double period = e + f;
    if (period == 0) return;
    const double r = (line.cellCount - s) / period;

    // 4.
    double L = m - 1;
    if (L > r - 1) L = r - 1;

    const int last = lastMaterialCell(line);
    // A negative f gives layers of no cell; so does a line without cells.
    if (last < 0 || !(f >= 0)) return;
    const float value = dielectricValue(v);

    // Settings far outside the window's sense (a period of a billionth of a
    // cell, a start a billion cells away) would take ages; no train of whole
    // periods needs more than two visits per cell of the line, so this budget
    // of layers and visits cuts only trains that pile up on the same cells.
    long budget = 16L * (last + 1);

    // Layers that end before the line write and draw nothing: start at the
    // first that may reach it. b is still formed afresh for each layer.
    double n = 0;
    if (period > 0 && s + f < -1) n = std::max(0.0, std::floor(((-1 - f) - s) / period) - 1);

    // 5.
    for (; n <= L; n += 1) {
        if (--budget < 0) return;
        // 5.1.
        const double b = s + n * period;
        if (!std::isfinite(b)) return;
        // A layer beginning beyond the line: with a positive period every
        // later one does too, and the cap of step 4 keeps a negative period
        // from ever coming back into the line.
        if (roundToInt32(b) > last) return;

        // 5.2.
        const double top = b + f;
        double k = b;
        // Whole steps up to just before cell 0 keep k's fraction exactly, as
        // single steps would.
        if (k < -1) k += std::floor(-1 - k);
        for (; k <= top; k += 1) {
            // 5.2.1.
            const std::int32_t c = roundToInt32(k);
            if (c > last) break;
            if (--budget < 0) return;
            if (c < 0) continue;
            dielectricConstantOf(line, c) = value;
            // 5.2.2. A segment is drawn only when both its cells are on the
            // line: the one rising from the cell before cell 0 is skipped.
            const std::int32_t before = roundToInt32(k - 1);
            if (before < 0) continue;
            materialMap.Line(static_cast<float>(k - 1), dielectricConstantOf(line, before), static_cast<float>(k),
                             dielectricConstantOf(line, c));
        }
    }
}
