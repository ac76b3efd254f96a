/*
 * Checks the geometry and painting of the scaled line view by running the real painters against a
 * RecordingSurface and reading back the calls they made, so no window is needed. The pure
 * functions for columns, zoom, ticks, probe marks and gain are tested on plain numbers; the
 * painting tests first initialise a Simulation, write fields or materials straight into its grid,
 * and then compare colours and line ends. Several tests paint the same cells through both
 * paintFieldView and paintScaledField and expect equal results, so a change to either painter must
 * keep the two in step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/recordingsurface.h"
#include "run/initialize.h"
#include "run/simulation.h"
#include "support/scriptedwindowsystem.h"
#include "views/colourmap.h"
#include "views/fieldviews.h"
#include "views/lineview.h"
#include "views/mainformport.h"

// The scalable view of the line: which cells each pixel column shows, that
// no pulse falls between pixels, that gain 1 keeps the field view's colours,
// and the legend, axis and automatic gain around it.
namespace {

constexpr Colour red = RGB(255, 0, 0);
constexpr Colour black = RGB(0, 0, 0);

class LineFixture : public ::testing::Test {
protected:
    // The grid has to be initialised before a test writes through ex(). Each test gets a fresh
    // fixture, so fields and losses set in one do not reach the next.
    void SetUp() override { initializeProblem(sim, form, windows); }

    // The colours of the bars (the Line calls with full-height ends), in order.
    static std::vector<Colour> barColours(const RecordingSurface& surface)
    {
        std::vector<Colour> colours;
        // A bar is told from the other lines by being vertical and running from -2 to 2. A bar
        // recorded without a colour becomes -1, which equals no RGB value, so it fails the
        // comparison instead of vanishing from the list.
        for (const RecordingSurface::Call& call : surface.lines())
            if (call.y1 == -2 && call.y2 == 2 && call.x1 == call.x2)
                colours.push_back(call.colour.value_or(-1));
        return colours;
    }

    Simulation sim;
    MainFormPort form;
    ScriptedWindowSystem windows{1000};
    // Valid indices are 0 to 3000, the 3001 cells of the whole line.
    double* ex() { return sim.line.grid.ex(); }
};

struct SpanRow {
    const char* name;
    CellSpan span;
    int width;
};

class Columns : public ::testing::TestWithParam<SpanRow> {};

// Every cell of the span belongs to exactly one column, the columns follow
// each other, and columnOfCell finds the column that holds the cell.
TEST_P(Columns, PartitionTheSpanAndInvertColumnOfCell)
{
    const SpanRow& row = GetParam();
    // The first cell that no earlier column has covered. With at least as many cells as pixels
    // each column must start exactly there; with fewer, a column may also repeat the cell of the
    // column before it.
    int expected = row.span.first;
    for (int c = 0; c < row.width; ++c) {
        const ColumnCells cells = columnCells(row.span, row.width, c);
        if (row.span.count >= row.width) {
            ASSERT_EQ(cells.first, expected) << "column " << c;
            expected = cells.last + 1;
        } else {
            ASSERT_EQ(cells.first, cells.last) << "fewer cells than pixels: one cell a column";
            ASSERT_GE(cells.first, expected - 1);
            expected = cells.first + 1;
        }
        // A position inside a column answers with that column's first cell, not with a
        // proportional one: for 3001 cells on 1000 pixels, 0.5 gives cell 0, although 0.5 × 3001 /
        // 1000 is about 1.5.
        EXPECT_EQ(cellAtPixel(row.span, row.width, c + 0.5), cells.first);
        // The exact inverse holds only here. When zoomed in, several columns show one cell and
        // columnOfCell can name just one of them, so the loop over the cells below asks only that
        // the named column contains the cell.
        if (row.span.count >= row.width) {
            for (int cell = cells.first; cell <= cells.last; ++cell)
                EXPECT_EQ(columnOfCell(row.span, row.width, cell), c) << cell;
        }
    }
    EXPECT_EQ(expected, row.span.first + row.span.count) << "the last column ends with the span";
    for (int cell = row.span.first; cell < row.span.first + row.span.count; ++cell) {
        const int c = columnOfCell(row.span, row.width, cell);
        ASSERT_GE(c, 0) << cell;
        const ColumnCells cells = columnCells(row.span, row.width, c);
        EXPECT_TRUE(cells.first <= cell && cell <= cells.last) << cell;
    }
    // Both directions answer -1 outside the view. The ends are half-open: pixel position 0 is
    // inside, while a position equal to the width is already outside.
    EXPECT_EQ(columnOfCell(row.span, row.width, row.span.first - 1), -1);
    EXPECT_EQ(columnOfCell(row.span, row.width, row.span.first + row.span.count), -1);
    EXPECT_EQ(cellAtPixel(row.span, row.width, -0.5), -1);
    EXPECT_EQ(cellAtPixel(row.span, row.width, row.width), -1);
}

// The rows cover both sides of one cell a pixel and the uneven divisions: 901 cells on 900 pixels
// force one column to hold two cells, and 37 cells on 500 pixels make columns share a cell.
INSTANTIATE_TEST_SUITE_P(Spans, Columns,
                         ::testing::Values(SpanRow{"WholeLineOn1000", {0, 3001}, 1000},
                                           SpanRow{"WholeLineOn333", {0, 3001}, 333},
                                           SpanRow{"OneCellAPixel", {1, 900}, 900},
                                           SpanRow{"ZoomedIn", {100, 37}, 500},
                                           SpanRow{"OneCellMoreThanPixels", {1, 901}, 900}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineFixture, AtGainOneAndOneCellAPixelTheBarsAreTheFieldViewsOwn)
{
    // The amplitude of 2.5 goes beyond the level of 2, so fields past full colour are compared
    // too, and the sign flip at each seventh cell puts red and blue bars side by side.
    for (int k = 0; k <= 3000; ++k) ex()[k] = 2.5 * std::sin(k * 0.05) * (k % 7 == 0 ? -1 : 1);
    sim.view.viewWidth = 900;
    RecordingSurface described, scaled;
    paintFieldView(described, sim.line, sim.view, 101);
    paintScaledField(scaled, sim.line, {101, 900}, 900, gainLevel(sim.view.fieldScale, 1),
                     sim.view.fieldScale);
    std::vector<Colour> expected = barColours(described);
    expected.resize(900); // the field view's 901st bar lies on its right edge, outside the image
    EXPECT_EQ(barColours(scaled), expected);
    EXPECT_EQ(scaled.calls.front().text(), described.calls.front().text()) << "the same scale";
}

// One painter per picture: at one cell a pixel and gain 1 the scaled view is
// the main window's field view, call for call, at every field scale (a
// setup's gain). Only the scale's right edge differs, by the one column the
// view is wider to hold the 901st cell the field view puts on its edge.
class OnePainter : public LineFixture, public ::testing::WithParamInterface<float> {};

// Both ex and hy are filled, so the bars and the curve are compared. The span has 901 cells on 901
// pixels, cells 777 to 1677, to match the extra bar of the 900 pixel field view.
TEST_P(OnePainter, AtOneCellAPixelTheScaledViewIsTheFieldViewsPicture)
{
    sim.view.fieldScale = GetParam();
    sim.view.viewWidth = 900;
    for (int k = 0; k <= 3000; ++k) {
        ex()[k] = 3.0 * std::sin(k * 0.031) * std::cos(k * 0.0071);
        sim.line.grid.hy()[k] = 1.5 * std::cos(k * 0.017);
    }
    RecordingSurface described, scaled;
    paintFieldView(described, sim.line, sim.view, 777);
    paintScaledField(scaled, sim.line, {777, 901}, 901, gainLevel(sim.view.fieldScale, 1),
                     sim.view.fieldScale);
    // The counts must agree before the calls are compared by index. Call 0 is the scale, whose
    // right edge differs by one, so it is checked field by field and the text comparison starts at
    // call 1.
    ASSERT_EQ(scaled.calls.size(), described.calls.size());
    const RecordingSurface::Call& scale = scaled.calls.front();
    const RecordingSurface::Call& describedScale = described.calls.front();
    ASSERT_EQ(scale.op, "Scale");
    EXPECT_EQ(scale.x1, describedScale.x1);
    EXPECT_EQ(scale.y1, describedScale.y1) << "the field view's own height";
    EXPECT_EQ(scale.y2, describedScale.y2);
    EXPECT_EQ(scale.x2, describedScale.x2 + 1);
    for (std::size_t k = 1; k < scaled.calls.size(); ++k)
        ASSERT_EQ(scaled.calls[k].text(), described.calls[k].text()) << "call " << k;
}

INSTANTIATE_TEST_SUITE_P(FieldScales, OnePainter, ::testing::Values(2.0f, 4.0f, 0.5f, 1e-3f),
                         [](const auto& info) {
                             // Test names allow only letters, digits and underscores, so a value
                             // such as 0.5 cannot name itself. The names go by index and must
                             // follow the order of the values above.
                             return info.index == 0   ? std::string("Two")
                                    : info.index == 1 ? std::string("Four")
                                    : info.index == 2 ? std::string("Half")
                                                      : std::string("AThousandth");
                         });

TEST_F(LineFixture, APulseNarrowerThanAColumnStillShows)
{
    // One cell of 3001, shown on 300 pixels: ten cells a column.
    ex()[1234] = 2;
    ex()[1235] = -0.5; // weaker, in the same column
    RecordingSurface surface;
    paintScaledField(surface, sim.line, wholeLine(sim.line), 300, 2, 2);
    const std::vector<Colour> bars = barColours(surface);
    ASSERT_EQ(bars.size(), 300u);
    // Cell 1234 lands near 1234 × 300 / 3001 = 123.4, so in column 123. Its value 2 equals the
    // level and gives full red; averaging the ten cells, or letting the weaker neighbour overwrite
    // it, would fail here.
    const int column = columnOfCell(wholeLine(sim.line), 300, 1234);
    for (int c = 0; c < 300; ++c) EXPECT_EQ(bars[c], c == column ? red : black) << "column " << c;
}

TEST_F(LineFixture, AColumnShowsItsStrongestFieldWithItsSign)
{
    ex()[1230] = 0.5;
    ex()[1232] = -1.5;
    RecordingSurface surface;
    paintScaledField(surface, sim.line, wholeLine(sim.line), 300, 2, 2);
    // The strongest is judged by magnitude and the sign is kept: -1.5 beats 0.5 although it is the
    // smaller number.
    EXPECT_EQ(barColours(surface)[columnOfCell(wholeLine(sim.line), 300, 1230)], fieldColour(-1.5, 2));
}

TEST_F(LineFixture, TheProfileKeepsEachColumnsExtremes)
{
    sim.line.grid.dielectricConstant()[2001] = 9;
    RecordingSurface surface;
    paintScaledProfile(surface, sim.line, wholeLine(sim.line), 200, 0, -1);
    const int column = columnOfCell(wholeLine(sim.line), 200, 2001);
    bool riseShown = false;
    // One cell of constant 9 among cells of 1 must appear as a vertical line from 1 to 9 in its
    // column, though about 15 cells share that column. The call is searched for because the
    // profile draws other lines too.
    for (const RecordingSurface::Call& call : surface.lines())
        if (call.x1 == float(column) && call.x2 == float(column) && call.y1 == 1 && call.y2 == 9)
            riseShown = true;
    EXPECT_TRUE(riseShown) << surface.text();
}

// Lossy cells are marked under the profile, a column at a time, a metal's
// mark over a conducting cell's; a line without them draws no mark at all.
TEST_F(LineFixture, TheProfileMarksTheLossyCells)
{
    // Paints anew at each call, so it reports the losses as they stand at that moment. A mark is
    // recognised as a box between heights 0 and 1.
    const auto marks = [&](int width) {
        RecordingSurface surface;
        paintScaledProfile(surface, sim.line, wholeLine(sim.line), width, 0, -1);
        std::vector<std::pair<int, Colour>> found;
        for (const RecordingSurface::Call& call : surface.lines())
            if (call.box && call.y1 == 0 && call.y2 == 1)
                found.push_back({int(call.x1), call.colour.value_or(-1)});
        return found;
    };
    EXPECT_TRUE(marks(200).empty());
    sim.line.losses.setConductance(1500, 0.1);
    sim.line.losses.setConductance(1501, 0.1);
    sim.line.losses.setMetal(1501, 0.3, 0);
    // Cells 1500 and 1501 share this column, so one mark is expected for both, in the metal's
    // colour.
    const int column = columnOfCell(wholeLine(sim.line), 200, 1500);
    ASSERT_EQ(marks(200).size(), 1u);
    EXPECT_EQ(marks(200)[0].first, column);
    EXPECT_EQ(marks(200)[0].second, RGB(0, 200, 255)) << "the metal's mark";
    // Cell by cell where the cells are fewer than the pixels.
    const auto narrow = [&] {
        RecordingSurface surface;
        // Twenty cells on 400 pixels give one mark a cell, not one a pixel. The recorded x is here
        // the cell's number, not a pixel column, and cell 1501 shows only the metal's colour
        // although it was also given a conductance.
        paintScaledProfile(surface, sim.line, CellSpan{1490, 20}, 400, 0, -1);
        std::vector<std::pair<int, Colour>> found;
        for (const RecordingSurface::Call& call : surface.lines())
            if (call.box && call.y1 == 0 && call.y2 == 1)
                found.push_back({int(call.x1), call.colour.value_or(-1)});
        return found;
    }();
    const std::vector<std::pair<int, Colour>> expected = {{1500, RGB(255, 128, 0)}, {1501, RGB(0, 200, 255)}};
    EXPECT_EQ(narrow, expected);
}

struct GainRow {
    const char* name;
    double gain;
    float level;
};

class Gains : public ::testing::TestWithParam<GainRow> {};

// The legend shows full red at the level and the colour a field of that
// value takes in the view at the same gain; at the left end the blue side.
TEST_P(Gains, LegendAndViewAgree)
{
    const GainRow& row = GetParam();
    // The level is the field scale divided by the gain, 2 / 5 = 0.4 for x5. It is compared
    // exactly, so it must round to the same float as the literal in the row.
    const float level = gainLevel(2, row.gain);
    EXPECT_EQ(level, row.level);
    const int width = 400;
    RecordingSurface legend;
    paintLegend(legend, level, width);
    std::vector<Colour> shown;
    // The colour strip consists of the lines from 0.5 to 1; the legend's other lines are left out,
    // and exactly one strip line a column must remain.
    for (const RecordingSurface::Call& call : legend.lines())
        if (call.y1 == 0.5f && call.y2 == 1) shown.push_back(call.colour.value_or(-1));
    ASSERT_EQ(shown.size(), std::size_t(width));
    for (int c = 0; c < width; ++c) EXPECT_EQ(shown[c], fieldColour(legendValueAt(level, width, c), level));
    // Three quarters across is the level itself: full red.
    EXPECT_NEAR(legendValueAt(level, width, 3 * width / 4), level, 2 * legendRange(level) / width);
    EXPECT_EQ(redOf(shown[3 * width / 4]), 255);
    EXPECT_EQ(blueOf(shown[0]), 255);
    // The labels run from minus to plus twice the level, so at level 2 they are -4, -2, 0, 2 and
    // 4.
    EXPECT_EQ(legendLabels(level), (std::vector<double>{-2.0 * level, -1.0 * level, 0, level, 2.0 * level}));
}

INSTANTIATE_TEST_SUITE_P(EachGain, Gains,
                         ::testing::Values(GainRow{"x1", 1, 2}, GainRow{"x2", 2, 1}, GainRow{"x5", 5, 0.4f},
                                           GainRow{"x10", 10, 0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineFixture, AReflectionOfAThirdIsFullRedOnlyUnderItsGain)
{
    ex()[500] = 0.334; // the reflection off a half-space of constant 4
    RecordingSurface plain, gained;
    paintScaledField(plain, sim.line, {0, 1000}, 1000, gainLevel(2, 1), 2);
    paintScaledField(gained, sim.line, {0, 1000}, 1000, gainLevel(2, 5), 2);
    // The red part is the field over the level times 255, rounded: 0.334 / 2 × 255 = 42.6 gives
    // 43, and with gain 5 the level 0.4 gives 212.9, so 213.
    EXPECT_EQ(barColours(plain)[500], RGB(43, 0, 0));
    EXPECT_EQ(barColours(gained)[500], RGB(213, 0, 0));
}

TEST(LineViewGain, TheFieldViewsColoursChangeOnlyWithAGainChosen)
{
    Simulation sim;
    MainFormPort form;
    ScriptedWindowSystem windows{1000};
    initializeProblem(sim, form, windows);
    sim.line.grid.ex()[10] = 0.5;
    RecordingSurface unchanged, gained;
    paintFieldView(unchanged, sim.line, sim.view, 1);
    // The view starts at cell 1, so the bar of cell 10 is the tenth line, index 9.
    EXPECT_EQ(unchanged.lines()[9].colour, fieldColour(0.5, 2)) << "x1 unless chosen";
    sim.view.colourGain = 2;
    paintFieldView(gained, sim.line, sim.view, 1);
    EXPECT_EQ(gained.lines()[9].colour, fieldColour(0.5, 1));
}

struct AutoRow {
    const char* name;
    std::vector<std::pair<double, double>> peaksAt; // (seconds, peak)
    double gain;                                    // after the last
};

class Auto : public ::testing::TestWithParam<AutoRow> {};

TEST_P(Auto, FollowsThePeakWithAHold)
{
    // The gain carries state from one update to the next, so each row starts with a new one and
    // lists its peaks in time order.
    AutoGain gain;
    for (const auto& [now, peak] : GetParam().peaksAt) gain.update(peak, 2, now);
    EXPECT_EQ(gain.gain(), GetParam().gain);
}

// With a scale of 2, a peak of 0.1 wants 2 / 0.1 = 20, while 0.5 allows 4 and settles on the lower
// step 2. A rise waits for a hold that 1.0 second satisfies and 0.9 does not, and then takes the
// lowest gain wanted meanwhile. A fall happens at once and restarts the hold: after the drop at
// 1.1, the weak peak at 1.5 changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Peaks, Auto,
    ::testing::Values(AutoRow{"StartsAtOne", {{0, 0.1}}, 1},
                      AutoRow{"RisesAfterTheHold", {{0, 0.1}, {0.5, 0.1}, {1.0, 0.1}}, 20},
                      AutoRow{"NotBeforeTheHold", {{0, 0.1}, {0.9, 0.1}}, 1},
                      AutoRow{"TakesTheLowestWantedDuringTheHold", {{0, 0.1}, {0.5, 0.5}, {1.0, 0.1}}, 2},
                      AutoRow{"FallsAtOnce", {{0, 0.1}, {1.0, 0.1}, {1.1, 1.5}}, 1},
                      AutoRow{
                          "APassingCrestRestartsTheHold", {{0, 0.1}, {1.0, 0.1}, {1.1, 0.5}, {1.5, 0.1}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct ZoomRow {
    const char* name;
    CellSpan span;
    double factor;
    double cell;
    CellSpan expected;
};

class Zoom : public ::testing::TestWithParam<ZoomRow> {};

TEST_P(Zoom, KeepsTheCellUnderThePointerAndStaysOnTheLine)
{
    const ZoomRow& row = GetParam();
    // A factor below 1 zooms in. The last argument is the fewest cells a zoom may leave.
    const CellSpan zoomed = zoomSpan(row.span, {0, 3001}, row.factor, row.cell, 20);
    EXPECT_EQ(zoomed.first, row.expected.first);
    EXPECT_EQ(zoomed.count, row.expected.count);
}

// Halving 3001 cells about cell 1500 gives 1501 cells from 750. Doubling 1000 cells about 2900
// would start at 1100 and end past the line, so the start moves back to 3001 - 2000 = 1001. At the
// minimum the ratio really reached counts: 30 cells become 20, not 3, and 110 - 10 × 20 / 30 gives
// 103.
INSTANTIATE_TEST_SUITE_P(
    Spans, Zoom,
    ::testing::Values(ZoomRow{"InAboutTheMiddle", {0, 3001}, 0.5, 1500, {750, 1501}},
                      ZoomRow{"InAtTheLeftEnd", {0, 3001}, 0.5, 0, {0, 1501}},
                      ZoomRow{"OutPastTheEndIsPulledBack", {2000, 1000}, 2, 2900, {1001, 2000}},
                      ZoomRow{"NotPastTheWholeLine", {0, 3001}, 2, 1500, {0, 3001}},
                      ZoomRow{"NotBelowTheMinimum", {100, 30}, 0.1, 110, {103, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineViewAxis, TicksAreRoundAndFarEnoughApart)
{
    const std::vector<AxisTick> ticks = axisTicks({0, 3001}, 1000, 60);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].cell, 0);
    EXPECT_EQ(ticks[1].cell, 200) << "60 pixels is 180 cells; the next round step is 200";
    EXPECT_EQ(ticks[1].label, "200");
    EXPECT_EQ(ticks.back().cell, 3000);
    for (std::size_t t = 1; t < ticks.size(); ++t) EXPECT_GE(ticks[t].column - ticks[t - 1].column, 60);
    // At 20 pixels a cell, 60 pixels are 3 cells and the step becomes 5. Ticks sit on multiples of
    // the step along the line, not on offsets from the span's start, so the first is 1205, not
    // 1203.
    const std::vector<AxisTick> zoomed = axisTicks({1203, 40}, 800, 60);
    ASSERT_FALSE(zoomed.empty());
    EXPECT_EQ(zoomed[0].cell, 1205);
    EXPECT_EQ(zoomed[0].column, columnOfCell({1203, 40}, 800, 1205));
}

TEST(LineViewProbes, MarksAreNumberedInTheProbesOrderAndOnlyInView)
{
    // The probe at 2500 lies outside the span and gets no mark, yet it keeps number 1, so the
    // others stay 2 and 3. Two cells share a pixel, which puts cell 100 at column 50 and cell 1200
    // at column 600.
    const std::vector<ProbeMark> marks = probeMarks({2500, 100, 1200}, {0, 2000}, 1000);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].number, 2);
    EXPECT_EQ(marks[0].column, 50);
    EXPECT_EQ(marks[1].number, 3);
    EXPECT_EQ(marks[1].column, 600);
}

} // namespace
