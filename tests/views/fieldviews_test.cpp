/*
 * Checks what the field and dielectric views draw, by reading back the calls they make on
 * recording surfaces. Each test sets cells of an initialised simulation and a scroll position,
 * draws through the fixture's wrappers, and compares scale, clear and line calls with the window
 * of cells expected. The scripted window system counts yields, which are expected once per draw
 * even when nothing is drawn. Later tests take away the grid, the surfaces or the usual sizes, and
 * feed in values that a single cannot hold.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/grid.h"
#include "platform/recordingsurface.h"
#include "run/initialize.h"
#include "run/simulation.h"
#include "support/scriptedwindowsystem.h"
#include "views/colourmap.h"
#include "views/fieldviews.h"
#include "views/mainformport.h"

namespace {

constexpr Colour yellow = RGB(255, 255, 0);

// A main window that draws its views on recorders at a scroll position the
// test chooses.
class ViewsForm : public MainFormPort {
public:
    // The views ask the form for the position at each draw, so a test moves the window by setting
    // scroll before it draws.
    std::int16_t scrollValue() const override { return scroll; }
    DrawingSurface* fieldMap() override { return &field; }
    DrawingSurface* materialsPlot() override { return &materials; }

    std::int16_t scroll = 1;
    RecordingSurface field;
    RecordingSurface materials;
};

class FieldViews : public ::testing::Test {
protected:
    // Drops whatever calls and yields the initialisation made, so that a test counts only its own.
    void SetUp() override
    {
        initializeProblem();
        form.field.calls.clear();
        form.materials.calls.clear();
        windows.yieldCount = 0;
    }

    // The member hides the free function of the same name, so the wrappers need the :: to reach
    // it.
    void initializeProblem() { ::initializeProblem(sim, form, windows); }
    void drawFieldView(const std::string& dimension)
    {
        ::drawFieldView(line, view, form, windows, dimension);
    }
    void drawMaterialsView(const std::string& dimension)
    {
        ::drawMaterialsView(line, view, form, windows, dimension);
    }
    // The CellRef is a handle to the cell, so assigning to its members changes the grid that the
    // views read.
    CellRef cell(int k) { return line.grid(0, 0, k); }

    Simulation sim;
    // Both references point into sim, which has to be declared before them.
    Line& line = sim.line;
    ViewState& view = sim.view;
    ScriptedWindowSystem windows{1000};
    ViewsForm form;
};

// The cell numbers of the bars and the first and last curve segment, with the
// coordinate system, of one field redraw.
void expectFieldWindow(const RecordingSurface& surface, int first, int last)
{
    // The calls are indexed below, so a short list must stop here. An ASSERT in a helper ends only
    // the helper; the calling test goes on.
    ASSERT_GE(surface.calls.size(), 2u);
    // The left edge is the first cell and the right edge 900 further on. The top is 2 and the
    // bottom -2, so positive values point up.
    EXPECT_EQ(
        surface.calls[0].text(),
        RecordingSurface::Call({"Scale", float(first), 2, float(first + 900), -2, std::nullopt}).text());
    EXPECT_EQ(surface.calls[1].op, "Cls");
    const std::vector<RecordingSurface::Call> lines = surface.lines();
    // Both ends count: cells 1 to 901 are 901 bars and 901 curve segments, 1802 lines in all.
    const int cells = last - first + 1;
    ASSERT_EQ(lines.size(), 2u * cells);
    EXPECT_EQ(surface.calls.size(), 2 + lines.size()) << "a clear, a scale and lines only";
    // All bars come before the curve, so that the curve lies on top: bar n is lines[n], segment n
    // is lines[cells + n].
    for (int n = 0; n < cells; ++n) {
        const RecordingSurface::Call& bar = lines[n];
        ASSERT_EQ(bar.x1, float(first + n));
        ASSERT_EQ(bar.x2, float(first + n));
        ASSERT_EQ(bar.y1, -2.0f);
        ASSERT_EQ(bar.y2, 2.0f);
        ASSERT_TRUE(bar.colour.has_value());
        ASSERT_FALSE(bar.box);
        const RecordingSurface::Call& segment = lines[cells + n];
        // A segment ends at its own cell and starts at the one before, so the first begins one
        // cell left of the window.
        ASSERT_EQ(segment.x1, float(first + n - 1));
        ASSERT_EQ(segment.x2, float(first + n));
        ASSERT_EQ(segment.colour, yellow);
        ASSERT_FALSE(segment.box);
    }
}

TEST_F(FieldViews, WindowStartFollowsTheScrollBarAndStopsAtTheLastWindow)
{
    // The last window must end at cell 3000 and spans 900 further cells, so the start is held to
    // 1..2100. The rows sit on and beside both limits and at the ends of the 16-bit range.
    struct Row {
        const char* name;
        std::int16_t scroll;
        std::int16_t start;
    } rows[] = {
        {"scroll bar minimum", 1, 1},
        {"middle", 1000, 1000},
        {"last window exactly", 2100, 2100},
        {"one beyond the last window", 2101, 2100},
        {"far beyond", 2500, 2100},
        {"scroll bar maximum", 3000, 2100},
        {"16-bit maximum", 32767, 2100},
        {"below the minimum", 0, 1},
        {"negative", -32768, 1},
    };
    for (const Row& row : rows) EXPECT_EQ(viewStart(line, view, row.scroll), row.start) << row.name;
}

TEST_F(FieldViews, FieldViewAtTheFirstWindow)
{
    // Cell 0 lies left of the window and cell 901 is its last, so these values show at both edges.
    // The ex values colour the bars, the hy values give the curve its height.
    cell(0).hy = 0.25;
    cell(1).hy = -0.5;
    cell(1).ex = 1;
    cell(5).ex = 3;
    cell(6).ex = -3;
    cell(901).ex = -1;
    cell(901).hy = 1.5;
    cell(902).ex = 9; // beyond the window

    drawFieldView("1D");

    expectFieldWindow(form.field, 1, 901);
    const std::vector<RecordingSurface::Call> lines = form.field.lines();
    // Bar n belongs to cell n + 1 here, so cell 5 is lines[4]; its ex of 3 at level 2 gives green
    // 85.
    EXPECT_EQ(lines[0].colour, RGB(128, 0, 0));
    EXPECT_EQ(lines[1].colour, RGB(0, 0, 0)) << "ex of 0 is a black bar";
    EXPECT_EQ(lines[4].colour, RGB(255, 85, 0));
    EXPECT_EQ(lines[5].colour, RGB(0, 85, 255));
    EXPECT_EQ(lines[900].colour, RGB(0, 0, 128));
    EXPECT_EQ(lines[901].text(), "Line (0,0.25)-(1,-0.5) RGB(255,255,0)")
        << "the curve starts left of the view";
    EXPECT_EQ(lines[902].text(), "Line (1,-0.5)-(2,0) RGB(255,255,0)");
    EXPECT_EQ(lines.back().text(), "Line (900,0)-(901,1.5) RGB(255,255,0)");
    EXPECT_EQ(windows.yieldCount, 1);
}

TEST_F(FieldViews, FieldViewAtTheLastWindowAndBeyond)
{
    // Cell 2099 has no bar in this window; its hy shows only as the start of the first segment.
    cell(2099).hy = 0.125;
    cell(3000).ex = 2;

    form.scroll = 2100;
    drawFieldView("1D");
    expectFieldWindow(form.field, 2100, 3000);
    const std::vector<RecordingSurface::Call> lines = form.field.lines();
    EXPECT_EQ(lines[900].colour, RGB(255, 0, 0)) << "cell 3000 is the last bar";
    EXPECT_EQ(lines[901].text(), "Line (2099,0.125)-(2100,0) RGB(255,255,0)");

    const std::string lastWindow = form.field.text();
    // Comparing the whole recorded text covers the scale and each line, not just the first cell.
    for (std::int16_t scroll : {2101, 2500, 3000}) {
        form.field.calls.clear();
        form.scroll = scroll;
        drawFieldView("1D");
        EXPECT_EQ(form.field.text(), lastWindow) << "scroll " << scroll << " is pulled back to 2100";
    }
}

TEST_F(FieldViews, EachRedrawStartsFromAClearedSurface)
{
    drawFieldView("1D");
    drawFieldView("1D");
    const std::vector<RecordingSurface::Call>& calls = form.field.calls;
    // Each redraw makes a scale, a clear and 1802 lines, so the second one begins at call 1804.
    ASSERT_EQ(calls.size(), 2 * (2 + 2 * 901u));
    EXPECT_EQ(calls[2 + 2 * 901].op, "Scale");
    EXPECT_EQ(calls[3 + 2 * 901].op, "Cls");
    EXPECT_EQ(windows.yieldCount, 2);
}

TEST_F(FieldViews, ClearedGridDrawsAFlatDielectricLine)
{
    drawMaterialsView("1D");

    const std::vector<RecordingSurface::Call>& calls = form.materials.calls;
    // This view has no bars, only one segment for each of the 901 cells.
    ASSERT_EQ(calls.size(), 2 + 901u);
    EXPECT_EQ(calls[0].text(), "Scale (1,15)-(901,0)");
    EXPECT_EQ(calls[1].op, "Cls");
    // An initialised grid has a dielectric constant of 1 in each cell, cell 0 included, where the
    // first segment starts.
    for (int n = 0; n < 901; ++n)
        ASSERT_EQ(calls[2 + n].text(),
                  RecordingSurface::Call({"Line", float(n), 1, float(n + 1), 1, yellow}).text());
    EXPECT_EQ(windows.yieldCount, 1);
    EXPECT_TRUE(form.field.calls.empty());
}

TEST_F(FieldViews, DielectricLayerShowsInTheLastWindow)
{
    for (int k = 2500; k <= 2600; ++k) cell(k).dielectricConstant = 4;
    // 2400 is pulled back to 2100, so segment n ends at cell 2100 + n. The layer's edges at 2500
    // and 2601 are then segments 400 and 501, each sloping across one cell.
    form.scroll = 2400;
    drawMaterialsView("1D");

    const std::vector<RecordingSurface::Call> lines = form.materials.lines();
    ASSERT_EQ(lines.size(), 901u);
    EXPECT_EQ(form.materials.calls[0].text(), "Scale (2100,15)-(3000,0)");
    EXPECT_EQ(lines[0].text(), "Line (2099,1)-(2100,1) RGB(255,255,0)");
    EXPECT_EQ(lines[400].text(), "Line (2499,1)-(2500,4) RGB(255,255,0)");
    EXPECT_EQ(lines[450].text(), "Line (2549,4)-(2550,4) RGB(255,255,0)");
    EXPECT_EQ(lines[501].text(), "Line (2600,4)-(2601,1) RGB(255,255,0)");
}

TEST_F(FieldViews, OtherDimensionsDrawNothingYetYield)
{
    // The dimension must match "1D" exactly: a small letter or a trailing space already draws
    // nothing.
    for (const char* dimension : {"2D", "3D", "1d", "", "1D "}) {
        const int yieldsBefore = windows.yieldCount;
        drawFieldView(dimension);
        drawMaterialsView(dimension);
        EXPECT_EQ(windows.yieldCount, yieldsBefore + 2) << '"' << dimension << '"';
    }
    EXPECT_TRUE(form.field.calls.empty());
    EXPECT_TRUE(form.materials.calls.empty());
}

TEST_F(FieldViews, WithoutGridOrSurfaceOnlyYields)
{
    // An empty grid in place of the initialised one; the surfaces are still there, so only the
    // missing grid can stop the drawing.
    line.grid = Grid{};
    drawFieldView("1D");
    drawMaterialsView("1D");
    EXPECT_TRUE(form.field.calls.empty());
    EXPECT_TRUE(form.materials.calls.empty());
    EXPECT_EQ(windows.yieldCount, 2);

    // Brings the grid back, so that the next two draws lack nothing but the surfaces.
    initializeProblem();
    MainFormPort headless; // the headless main window has no surfaces
    const int yieldsBefore = windows.yieldCount;
    ::drawFieldView(line, view, headless, windows, "1D");
    ::drawMaterialsView(line, view, headless, windows, "1D");
    EXPECT_EQ(windows.yieldCount, yieldsBefore + 2);
}

// Bars and curve treat such values differently: a bar takes the saturated colour, while a curve
// point is held to the range of a single, and NaN counts as 0 in both.
TEST_F(FieldViews, FieldsBeyondTheSingleRangeAreDrawnSafely)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    cell(2).hy = 1e300;
    cell(3).hy = nan;
    cell(4).hy = -inf;
    cell(2).ex = 1e300;
    cell(3).ex = nan;
    cell(4).ex = -inf;

    drawFieldView("1D");

    const std::vector<RecordingSurface::Call> lines = form.field.lines();
    ASSERT_EQ(lines.size(), 2 * 901u);
    EXPECT_EQ(lines[1].colour, RGB(255, 255, 0));
    EXPECT_EQ(lines[2].colour, RGB(0, 0, 0));
    EXPECT_EQ(lines[3].colour, RGB(0, 255, 255));
    // Segment 901 + n ends at cell n + 1, so these three end at cells 2, 3 and 4, and each starts
    // where the one before ended.
    const RecordingSurface::Call& up = lines[901 + 1];
    const RecordingSurface::Call& down = lines[901 + 2];
    const RecordingSurface::Call& out = lines[901 + 3];
    EXPECT_EQ(up.y1, 0.0f);
    EXPECT_EQ(up.y2, FLT_MAX) << "hy beyond the single range is drawn at the largest single";
    EXPECT_EQ(down.y1, FLT_MAX);
    EXPECT_EQ(down.y2, 0.0f) << "NaN is drawn at 0";
    EXPECT_EQ(out.y1, 0.0f);
    EXPECT_EQ(out.y2, -FLT_MAX);
}

// Lines shorter than the width, or widths the layout never sets, still read
// only cells 0..cellCount of the grid that exists.
TEST_F(FieldViews, OddSizesStayInsideTheLine)
{
    // The line now ends inside the first window. The scale keeps its full width, but bars and
    // segments stop at cell 10.
    line.cellCount = 10;
    drawFieldView("1D");
    drawMaterialsView("1D");
    EXPECT_EQ(form.field.calls[0].text(), "Scale (1,2)-(901,-2)");
    EXPECT_EQ(form.field.lines().size(), 2 * 10u) << "cells 1..10 of a 10-cell line";
    EXPECT_EQ(form.materials.lines().size(), 10u);
    EXPECT_EQ(form.materials.lines().back().x2, 10.0f);

    form.field.calls.clear();
    line.cellCount = 3000;
    view.viewWidth = 0;
    drawFieldView("1D");
    ASSERT_EQ(form.field.calls.size(), 1u);
    EXPECT_EQ(form.field.calls[0].op, "Cls") << "no width: no coordinate system, a cleared view";

    form.field.calls.clear();
    // A negative width must leave a single call too. The painter is called directly, with the
    // surface and scroll position passed in rather than asked of the form.
    view.viewWidth = -5;
    form.scroll = 3000;
    paintFieldView(form.field, line, view, form.scroll);
    ASSERT_EQ(form.field.calls.size(), 1u);

    // A grid shorter than cellCount: the window lies past its end.
    form.field.calls.clear();
    // The dielectric view still holds the lines of the 10-cell draw above, which would fail the
    // last check.
    form.materials.calls.clear();
    view.viewWidth = 900;
    // cellCount stays at 3000, so the window is still placed at 2100 although the grid ends at
    // cell 10; only a check against the grid itself keeps the reads inside.
    line.grid.create(0, 0, 10);
    form.scroll = 2100;
    drawFieldView("1D");
    drawMaterialsView("1D");
    EXPECT_TRUE(form.field.lines().empty());
    EXPECT_TRUE(form.materials.lines().empty());
}

} // namespace
