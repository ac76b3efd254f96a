/*
 * Shows a span of the line's cells at any zoom on a surface width pixels wide. columnCells divides
 * the span among the pixel columns and columnOfCell inverts it; ticks, probe marks and the
 * zoomed-out painters share that division, so they line up. While the span has no more cells than
 * columns, the field and profile painters draw cell by cell; beyond that each column sums up its
 * cells. fitSpan and zoomSpan keep a span within the line, and both painters clear the surface for
 * one outside the grid. AutoGain alone keeps state between calls.
 */
#include "views/lineview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/conversions.h"
#include "views/colourmap.h"
#include "views/fieldframe.h"

namespace {

constexpr Colour yellow = RGB(255, 255, 0);
constexpr Colour white = RGB(255, 255, 255);
constexpr Colour grey = RGB(128, 128, 128);
// The lossy cells' marks under the profile: a conducting cell's and a metal's.
constexpr Colour conductingColour = RGB(255, 128, 0);
constexpr Colour metalColour = RGB(0, 200, 255);

// A column of the profile holding a lossy cell gets a box along its
// bottom, a metal's over a conducting one's: drawn only where losses are,
// so a lossless line's profile is drawn exactly as before.
void markLosses(DrawingSurface& surface, const Line& line, int from, int to, float left, float right)
{
    const CellLosses& losses = line.losses;
    bool metal = false, conducting = false;
    for (int k = from; k <= to; ++k) {
        metal = metal || losses.plasmaFrequency(k) != 0;
        conducting = conducting || losses.conductance(k) != 0;
    }
    if (metal || conducting) surface.Line(left, 0, right, 1, metal ? metalColour : conductingColour, true);
}

// The first cell of column c, in 64 bits so that no width overflows.
int columnStart(CellSpan span, int width, int column)
{
    // Ten cells over 4 columns start at 0, 2, 5 and 7; column 4 gives 10, the span's end, which
    // columnCells relies on for the last column.
    return span.first + int(std::int64_t(column) * span.count / width);
}

// The bounds check for both painters, which index the grid's arrays directly afterwards. The
// highest index itself may be read.
bool drawable(const Line& line, CellSpan span, int width)
{
    return line.grid.exists() && span.count > 0 && width > 0 && span.first >= 0 &&
           span.first + span.count - 1 <= line.grid.highestZ();
}

} // namespace

// Cell 0 counts too, so a last cell of 200 gives a span of 201 cells.
CellSpan wholeLine(const Line& line)
{
    if (!line.grid.exists()) return {};
    const int last = std::min<int>(line.cellCount, line.grid.highestZ());
    return {0, std::max(last + 1, 0)};
}

// The count is settled first, because the furthest allowed start depends on it: {95, 20} within
// {0, 101} becomes {81, 20}. The minimum gives way to a line shorter than itself, which also keeps
// the clamp's bounds in order.
CellSpan fitSpan(CellSpan span, CellSpan whole, int minimum)
{
    if (whole.count <= 0) return {};
    span.count = std::clamp(span.count, std::min(minimum, whole.count), whole.count);
    span.first = std::clamp(span.first, whole.first, whole.first + whole.count - span.count);
    return span;
}

// Keeps the given cell at the same share of the width. Halving {100, 200} about cell 150 has a
// share of 0.25, so the count becomes 100 and the start 150 - 25 = 125. A factor that is zero,
// negative or NaN only fits the span.
CellSpan zoomSpan(CellSpan span, CellSpan whole, double factor, double cell, int minimum)
{
    if (span.count <= 0 || !(factor > 0)) return fitSpan(span, whole, minimum);
    const double share = (cell - span.first) / span.count;
    CellSpan zoomed;
    zoomed.count = int(std::lround(span.count * factor));
    // Rounding can swallow a small zoom: 3 cells at 0.9 round back to 3, so the count is pushed on
    // to 2.
    if (zoomed.count == span.count) zoomed.count += factor < 1 ? -1 : 1;
    // Limited before the start is worked out, so that the share is applied to the count really
    // shown.
    zoomed.count = std::clamp(zoomed.count, std::min(minimum, whole.count), whole.count);
    zoomed.first = int(std::lround(cell - share * zoomed.count));
    return fitSpan(zoomed, whole, minimum);
}

// Both ends are inclusive and the range is never empty. With 2 cells over 4 columns the starts
// repeat as 0, 0, 1, 1, and the max keeps a column from ending before it begins.
ColumnCells columnCells(CellSpan span, int width, int column)
{
    const int first = columnStart(span, width, column);
    const int next = columnStart(span, width, column + 1);
    return {first, std::max(first, next - 1)};
}

int columnOfCell(CellSpan span, int width, int cell)
{
    if (span.count <= 0 || width <= 0 || cell < span.first || cell >= span.first + span.count) return -1;
    // A first estimate that can fall short through rounding. For 10 cells over 4 columns, cell 2
    // gives column 0, which ends at cell 1, so the search moves on to column 1. A cell spread over
    // several columns yields the leftmost.
    int column = int(std::int64_t(cell - span.first) * width / span.count);
    while (column > 0 && columnCells(span, width, column).first > cell) --column;
    while (column + 1 < width && columnCells(span, width, column).last < cell) ++column;
    return column;
}

int cellAtPixel(CellSpan span, int width, double x)
{
    // Written as a negated range test so that a NaN position is refused as well.
    if (span.count <= 0 || width <= 0 || !(x >= 0 && x < width)) return -1;
    return columnCells(span, width, int(x)).first;
}

// A higher gain lowers the level: a scale of 1 at gain 4 saturates at 0.25, so weaker fields show.
float gainLevel(float fieldScale, double gain) { return float(fieldScale / gain); }

void paintScaledField(DrawingSurface& surface, const Line& line, CellSpan span, int width, float level,
                      float fieldScale)
{
    if (!drawable(line, span, width)) {
        surface.Cls();
        return;
    }
    const double* ex = line.grid.ex();
    const double* hy = line.grid.hy();
    const int last = span.first + span.count - 1;
    if (span.count <= width) {
        // The main window's frame of the span's cells: a span as wide as the
        // view puts cell k in column k - first, as its field view does.
        FieldFrame frame;
        frame.scaled = true;
        frame.start = span.first;
        frame.end = span.first + span.count;
        frame.last = last;
        frame.fieldScale = fieldScale;
        frame.level = level;
        // The curve's first segment starts a cell left of the view; at cell
        // 0, which has none, at cell 0 itself.
        const int before = std::max(span.first - 1, 0);
        // paintFieldFrame takes element 0 as the cell before the start, so the copies need one
        // element more than the span. A span of cells 0 to 2 is stored as 0, 0, 1, 2.
        if (span.first == 0) {
            frame.ex.push_back(ex[0]);
            frame.hy.push_back(hy[0]);
        }
        frame.ex.insert(frame.ex.end(), ex + before, ex + last + 1);
        frame.hy.insert(frame.hy.end(), hy + before, hy + last + 1);
        paintFieldFrame(surface, frame);
        return;
    }
    // From here one horizontal unit is a pixel column, not a cell.
    surface.Scale(0, 2, float(width), -2);
    surface.Cls();
    for (int c = 0; c < width; ++c) {
        const ColumnCells cells = columnCells(span, width, c);
        // The value of largest magnitude stands for the column, with its sign, so a narrow pulse
        // is not lost between columns: 0.2, -0.7 and 0.5 give the blue of -0.7.
        double strongest = ex[cells.first];
        for (int i = cells.first + 1; i <= cells.last; ++i)
            if (std::fabs(ex[i]) > std::fabs(strongest)) strongest = ex[i];
        surface.Line(float(c), -2.0f, float(c), 2.0f, fieldColour(strongest, level));
    }
    // Each column's hy from its lowest to its highest, joined to the last
    // cell of the column before.
    float previous = coordinateToSingle(hy[span.first]);
    for (int c = 0; c < width; ++c) {
        const ColumnCells cells = columnCells(span, width, c);
        double lowest = hy[cells.first], highest = hy[cells.first];
        for (int i = cells.first + 1; i <= cells.last; ++i) {
            lowest = std::min(lowest, hy[i]);
            highest = std::max(highest, hy[i]);
        }
        surface.Line(float(c - 1), previous, float(c), coordinateToSingle(hy[cells.first]), yellow);
        // A column of equal values needs no stroke, as the joining segment has already reached
        // them.
        if (highest > lowest)
            surface.Line(float(c), coordinateToSingle(lowest), float(c), coordinateToSingle(highest), yellow);
        previous = coordinateToSingle(hy[cells.last]);
    }
}

void paintScaledProfile(DrawingSurface& surface, const Line& line, CellSpan span, int width, int selectFirst,
                        int selectLast)
{
    if (!drawable(line, span, width)) {
        surface.Cls();
        return;
    }
    const float* eps = line.grid.dielectricConstant();
    const int last = span.first + span.count - 1;
    if (span.count <= width) {
        surface.Scale(float(span.first), 15, float(span.first + span.count), 0);
        surface.Cls();
        // Cell 0 has no neighbour to its left, so the curve starts level from its own value.
        const int before = std::max(span.first - 1, 0);
        for (int i = span.first; i <= last; ++i)
            surface.Line(float(i - 1), eps[i == span.first ? before : i - 1], float(i), eps[i], yellow);
        if (line.losses.any())
            for (int i = span.first; i <= last; ++i) markLosses(surface, line, i, i, float(i), float(i + 1));
        if (selectLast >= selectFirst)
            surface.Line(float(std::max(selectFirst, span.first)), 15, float(std::min(selectLast, last) + 1),
                         0, white, true);
        return;
    }
    surface.Scale(0, 15, float(width), 0);
    surface.Cls();
    float previous = eps[span.first];
    for (int c = 0; c < width; ++c) {
        const ColumnCells cells = columnCells(span, width, c);
        float lowest = eps[cells.first], highest = eps[cells.first];
        for (int i = cells.first + 1; i <= cells.last; ++i) {
            lowest = std::min(lowest, eps[i]);
            highest = std::max(highest, eps[i]);
        }
        surface.Line(float(c - 1), previous, float(c), eps[cells.first], yellow);
        if (highest > lowest) surface.Line(float(c), lowest, float(c), highest, yellow);
        previous = eps[cells.last];
        if (line.losses.any()) markLosses(surface, line, cells.first, cells.last, float(c), float(c + 1));
    }
    // The selection is inclusive and a last below the first means none. One that misses the span
    // gets -1 for an end from columnOfCell and is not drawn.
    if (selectLast >= selectFirst) {
        const int from = columnOfCell(span, width, std::max(selectFirst, span.first));
        const int to = columnOfCell(span, width, std::min(selectLast, last));
        if (from >= 0 && to >= 0) surface.Line(float(from), 15, float(to + 1), 0, white, true);
    }
}

// Cuts the span to the grid itself, so it need not be fitted first. A NaN cell is passed over,
// since the comparison in max fails for it.
double spanPeak(const Line& line, CellSpan span)
{
    if (!line.grid.exists() || span.count <= 0) return 0;
    const double* ex = line.grid.ex();
    const int last = std::min(span.first + span.count - 1, line.grid.highestZ());
    double peak = 0;
    for (int i = std::max(span.first, 0); i <= last; ++i) peak = std::max(peak, std::fabs(ex[i]));
    return peak;
}

// Picks the smallest step of the form 1, 2 or 5 times a power of ten that keeps ticks minSpacing
// pixels apart. For 1000 cells over 500 pixels and a spacing of 40, at least 80 cells are wanted,
// so the step is 100.
std::vector<AxisTick> axisTicks(CellSpan span, int width, int minSpacing)
{
    std::vector<AxisTick> ticks;
    if (span.count <= 0 || width <= 0) return ticks;
    const double cellsPerPixel = double(span.count) / width;
    // Ticks stand on whole cells, so the step is at least 1 however far the view is zoomed in.
    const double wanted = std::max(cellsPerPixel * std::max(minSpacing, 1), 1.0);
    int step = 1;
    for (double decade = 1;; decade *= 10) {
        const double candidates[] = {1 * decade, 2 * decade, 5 * decade};
        bool found = false;
        for (double candidate : candidates)
            if (candidate >= wanted) {
                step = int(candidate);
                found = true;
                break;
            }
        if (found) break;
    }
    // Rounds up to a multiple of the step: a span from 130 with step 100 starts at 200.
    const int firstTick = (span.first + step - 1) / step * step;
    for (int cell = firstTick; cell < span.first + span.count; cell += step)
        ticks.push_back({cell, columnOfCell(span, width, cell), std::to_string(cell)});
    return ticks;
}

// The ticks must have been made for the same width, as their columns are used unchanged. An empty
// list still clears the axis.
void paintAxis(DrawingSurface& surface, const std::vector<AxisTick>& ticks, int width)
{
    if (width <= 0) return;
    surface.Scale(0, 0, float(width), 10);
    surface.Cls();
    // A tick lights its column from the top edge down four rows.
    for (const AxisTick& tick : ticks) surface.Line(float(tick.column), 4, float(tick.column), 0, white);
}

std::vector<ProbeMark> probeMarks(const std::vector<int>& cells, CellSpan span, int width)
{
    std::vector<ProbeMark> marks;
    for (std::size_t p = 0; p < cells.size(); ++p) {
        const int column = columnOfCell(span, width, cells[p]);
        // The number is the probe's place in the whole list, so it stays the same when other
        // probes are out of view.
        if (column >= 0) marks.push_back({int(p) + 1, cells[p], column});
    }
    return marks;
}

void paintProbeMarks(DrawingSurface& surface, const std::vector<ProbeMark>& marks, int width)
{
    // There is no Cls here, so this must run after the field is painted, or that would wipe the
    // marks.
    if (width <= 0 || marks.empty()) return;
    // In the field view's own scale of columns, over what it drew.
    surface.Scale(0, 2, float(width), -2);
    for (const ProbeMark& mark : marks)
        surface.Line(float(mark.column), 1.7f, float(mark.column), 2.0f, white);
}

double legendRange(float level) { return 2.0 * level; }

double legendValueAt(float level, int width, int column)
{
    const double range = legendRange(level);
    // Takes the value at the column's centre: level 1 over 4 columns gives -1.5, -0.5, 0.5 and
    // 1.5.
    return -range + (column + 0.5) * 2 * range / width;
}

void paintLegend(DrawingSurface& surface, float level, int width)
{
    if (width <= 0) return;
    // The colours in the upper half, the names of the values under them.
    surface.Scale(0, 1, float(width), 0);
    surface.Cls();
    for (int c = 0; c < width; ++c)
        surface.Line(float(c), 0.5f, float(c), 1, fieldColour(legendValueAt(level, width, c), level));
    for (double value : legendLabels(level)) {
        // The top label works out to width itself, one past the last column, and the clamp brings
        // it back.
        const int column =
            std::clamp(int((value + legendRange(level)) / (2 * legendRange(level)) * width), 0, width - 1);
        surface.Line(float(column), 0.35f, float(column), 0.5f, grey);
    }
}

std::vector<double> legendLabels(float level)
{
    // The outer labels are the ends of legendRange, so the two must change together.
    return {-2.0 * level, -1.0 * level, 0, 1.0 * level, 2.0 * level};
}

// Lowers the gain at once when the peak outgrows it, but raises it only after a higher one has
// been wanted for holdSeconds without a break, so the colours do not flicker with an oscillating
// field. Call it regularly with a clock in seconds.
double AutoGain::update(double peak, float fieldScale, double now)
{
    // The last gain that fits the peak wins, so the table's order matters; its first entry serves
    // when none fits.
    double best = autoGains[0];
    for (double gain : autoGains)
        if (peak * gain <= fieldScale) best = gain;
    if (best < current) {
        current = best;
        wanted = best;
        wantedSince = now;
    } else if (best > current) {
        // The hold counts from when a higher gain was first wanted; the
        // lowest gain wanted since then is the one taken.
        if (wanted <= current) {
            wanted = best;
            wantedSince = now;
        } else {
            // If the gains wanted during the hold are 8, 4 and 8, the raise is to 4, which suited
            // every peak seen.
            wanted = std::min(wanted, best);
        }
        if (now - wantedSince >= holdSeconds) {
            current = wanted;
            wantedSince = now;
        }
    } else {
        // Wanting the current gain again cancels a pending raise, and the next one waits the full
        // hold.
        wanted = current;
        wantedSince = now;
    }
    return current;
}
