#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/grid.h"
#include "platform/surface.h"

// A view of the line scaled to any width in pixels: the whole line or a part
// of it, with the colour gain, axis, probe marks and legend around it. Where
// more cells than pixels share a column the column shows their extremes, so
// no pulse falls between two pixels.

// Cells first .. first + count - 1 of the line, shown across the view.
struct CellSpan {
    int first = 0;
    int count = 0;
};

// The cells the view may show: 0 to cellCount, or fewer on a shorter grid;
// an empty span without cells.
CellSpan wholeLine(const Line& line);
// span moved and shortened so that it lies within whole, at least minimum
// cells long (or all of whole).
CellSpan fitSpan(CellSpan span, CellSpan whole, int minimum);
// span zoomed by factor (below 1 zooms in) about cell, which stays under the
// same pixel where the new span allows it.
CellSpan zoomSpan(CellSpan span, CellSpan whole, double factor, double cell, int minimum);

// The cells of pixel column c of a view width pixels wide: c's share of the
// span, or the one cell under it when cells are fewer than pixels.
struct ColumnCells {
    int first = 0;
    int last = 0; // included
};
ColumnCells columnCells(CellSpan span, int width, int column);
// The column a cell is drawn in (its first when it covers several); -1 when
// the cell is not in the span.
int columnOfCell(CellSpan span, int width, int cell);
// The cell under pixel x; -1 outside the view.
int cellAtPixel(CellSpan span, int width, double x);

// The saturation level for a gain: the field that shows as full red. Gain 1
// gives fieldScale itself, the colours of the main window's field view.
float gainLevel(float fieldScale, double gain);

// The field: a bar per column in fieldColour of the column's field of
// largest magnitude at level, and the hy curve on -2..2 in yellow. With no
// more cells than pixels it is the main window's own painter on the span's
// cells, on -fieldScale..fieldScale, so a view as wide as the span draws the
// main window's picture at every field scale.
void paintScaledField(DrawingSurface& surface, const Line& line, CellSpan span, int width, float level,
                      float fieldScale);
// The dielectric profile on 0..15 in yellow, each column's lowest to highest
// constant; the cells from selectFirst to selectLast (if any) boxed in white.
void paintScaledProfile(DrawingSurface& surface, const Line& line, CellSpan span, int width,
                        int selectFirst = 0, int selectLast = -1);

// The largest |ex| within the span.
double spanPeak(const Line& line, CellSpan span);

// Ticks of the cell axis: a round step of cells (1, 2 or 5 times a power of
// ten) with at least minSpacing pixels between ticks.
struct AxisTick {
    int cell;
    int column;
    std::string label;
};
std::vector<AxisTick> axisTicks(CellSpan span, int width, int minSpacing);
// The tick marks at the top of a strip, through its surface.
void paintAxis(DrawingSurface& surface, const std::vector<AxisTick>& ticks, int width);

// The probes' marks: a white tick at the top of the view over each probed
// cell in the span, numbered from 1 in the probes' order.
struct ProbeMark {
    int number;
    int cell;
    int column;
};
std::vector<ProbeMark> probeMarks(const std::vector<int>& cells, CellSpan span, int width);
void paintProbeMarks(DrawingSurface& surface, const std::vector<ProbeMark>& marks, int width);

// The colour legend: fields from -legendRange(level) on the left to
// +legendRange(level) on the right, one bar a column in fieldColour at level,
// so it reaches into the turn towards yellow and cyan.
double legendRange(float level);
double legendValueAt(float level, int width, int column);
void paintLegend(DrawingSurface& surface, float level, int width);
// The values the legend names, left to right: -2L, -L, 0, L, 2L.
std::vector<double> legendLabels(float level);

// The gains the automatic gain chooses from.
constexpr double autoGains[] = {1, 2, 5, 10, 20, 50, 100};

// The automatic gain: the highest of the gains in autoGains that keeps the
// peak within the level. A lower gain is taken at once, so a growing field
// never saturates for long; a higher one only after it has been wanted for
// holdSeconds, so the colours do not flicker with each passing crest.
class AutoGain {
public:
    static constexpr double holdSeconds = 1.0;
    double update(double peak, float fieldScale, double now);
    double gain() const { return current; }

private:
    double current = 1;
    double wanted = 1;
    double wantedSince = 0;
};
