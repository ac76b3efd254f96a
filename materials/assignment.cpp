#include "materials/assignment.h"

#include <algorithm>
#include <cmath>

#include "platform/conversions.h"

namespace {

// Whatever reached the caller, the line only ever holds constants from 1
// to 15: the electric update divides by them, and a 0 or a negative constant
// would blow the fields up.
float dielectricValue(double v)
{
    if (std::isnan(v)) return 1.0f;
    return static_cast<float>(std::clamp(v, 1.0, 15.0));
}

float& dielectricConstantOf(Line& line, int cell) { return line.grid(0, 0, cell).dielectricConstant; }

// About a second of a train's cell visits, a write and a drawn segment each;
// the trains the window is made for need some ten thousand.
constexpr long mostLayerVisits = 1000000;

// The cells of layer n that lie on the line, as its own loop visits them:
// the first and the last, or false when it has none there.
bool layerCells(double s, double period, double f, double n, int last, int& first, int& end,
                LayerVisits* shared)
{
    const double b = s + n * period;
    if (!std::isfinite(b)) return false;
    const double top = b + f;
    double k = b;
    if (k < -1) k += std::floor(-1 - k);
    first = -1;
    for (; k <= top; k += 1) {
        const std::int32_t c = roundToInt32(k);
        if (c > last) break;
        if (shared && --shared->left < 0) break;
        if (c < 0) continue;
        if (first < 0) first = c;
        end = c;
    }
    return first >= 0;
}

// The rest of a train from layer n on, written as the union of the cells its
// layers cover, each cell once, with the profile drawn over what it wrote.
// With a period below one cell consecutive layers start less than a cell
// apart, so the union runs without a gap from the first layer's first cell to
// the last layer's last; with a longer period fewer layers than cells reach
// the line, and each is taken in turn.
void writeRemainingLayers(Line& line, float value, double s, double period, double f, double n,
                          double lastLayer, int last, DrawingSurface& materialMap, LayerVisits* shared)
{
    const auto beginsOnLine = [&](double layer) { return roundToInt32(s + layer * period) <= last; };
    if (!(period > 0) || !beginsOnLine(n)) return;
    // The last layer that begins on the line, by bisection: b grows with n.
    double final = lastLayer;
    if (!beginsOnLine(final)) {
        double low = n, high = final;
        for (;;) {
            const double middle = std::floor(low + (high - low) / 2);
            if (middle <= low || middle >= high) break;
            (beginsOnLine(middle) ? low : high) = middle;
        }
        final = low;
    }

    int written = -1; // the highest cell written so far
    const auto writeRange = [&](int first, int end) {
        for (int c = std::max(first, written + 1); c <= end; ++c) {
            dielectricConstantOf(line, c) = value;
            if (c >= 1)
                materialMap.Line(static_cast<float>(c - 1), dielectricConstantOf(line, c - 1),
                                 static_cast<float>(c), dielectricConstantOf(line, c));
        }
        written = std::max(written, end);
    };
    int first = 0, end = 0;
    if (period < 1) {
        int unused = 0;
        // A first layer wholly before cell 0 still leaves the union starting there.
        if (!layerCells(s, period, f, n, last, first, unused, shared)) first = 0;
        if (layerCells(s, period, f, final, last, unused, end, shared)) writeRange(first, end);
        return;
    }
    // At most one layer a cell begins on the line; a count beyond every
    // representable step (n + 1 == n) would only repeat the same layer.
    for (int layers = 0; n <= final && layers <= last + 1 && !(shared && shared->left < 0); n += 1, ++layers)
        if (layerCells(s, period, f, n, last, first, end, shared)) writeRange(first, end);
}

} // namespace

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

bool assignPeriodicLayers(Line& line, double v, double e, double f, double s, double m,
                          DrawingSurface& materialMap, LayerVisits* shared)
{
    materialMap.Cls();
    const auto within = [shared] { return !shared || shared->left >= 0; };

    // A period of no cells would divide by zero: no layers then.
    const double period = e + f;
    if (period == 0) return true;
    const double r = (line.cellCount - s) / period;

    double L = m - 1;
    if (L > r - 1) L = r - 1;

    const int last = lastMaterialCell(line);
    // A negative f gives layers of no cell; so does a line without cells.
    if (last < 0 || !(f >= 0)) return true;
    const float value = dielectricValue(v);

    // Layers that end before the line write and draw nothing: start at the
    // first that may reach it. b is still formed afresh for each layer.
    double n = 0;
    if (period > 0 && s + f < -1) n = std::max(0.0, std::floor(((-1 - f) - s) / period) - 1);
    const double lastLayer = std::floor(L);

    // Each layer is visited as the train is described, cell by cell, until a
    // train piles so many layers onto the same cells (a period of a
    // billionth of a cell, say) that this would take more than about a
    // second. Every write of one Accept carries the same value, so the rest of
    // such a train is written as the union of its layers' cells instead.
    long visits = 0;
    for (; n <= lastLayer; n += 1) {
        if (visits > mostLayerVisits) {
            writeRemainingLayers(line, value, s, period, f, n, lastLayer, last, materialMap, shared);
            return within();
        }
        const double b = s + n * period;
        if (!std::isfinite(b)) return true;
        // A layer beginning beyond the line: with a positive period every
        // later one does too, and the cap on L keeps a negative period
        // from ever coming back into the line.
        if (roundToInt32(b) > last) return true;

        const double top = b + f;
        double k = b;
        // Whole steps up to just before cell 0 keep k's fraction exactly, as
        // single steps would.
        if (k < -1) k += std::floor(-1 - k);
        ++visits;
        if (shared && --shared->left < 0) return false;
        for (; k <= top; k += 1) {
            const std::int32_t c = roundToInt32(k);
            if (c > last) break;
            ++visits;
            if (shared && --shared->left < 0) return false;
            if (c < 0) continue;
            dielectricConstantOf(line, c) = value;
            // A segment is drawn only when both its cells are on the
            // line: the one rising from the cell before cell 0 is skipped.
            const std::int32_t before = roundToInt32(k - 1);
            if (before < 0) continue;
            materialMap.Line(static_cast<float>(k - 1), dielectricConstantOf(line, before),
                             static_cast<float>(k), dielectricConstantOf(line, c));
        }
    }
    return true;
}
