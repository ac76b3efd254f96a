/*
 * Calls the material strip's functions directly and checks what they leave in the line, in the
 * selection and on a recording surface that keeps each drawing call as text. A fixture starts
 * every test from a freshly initialized problem and binds short names to the program's own line
 * and selection, so a write through them is what the functions read. The drawing tests compare
 * call order as well as content. The mouse tests go through press, move and release, which pass
 * their state on in the selection's start, end and dragY. The accept tests then read the cells
 * back from the grid.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/grid.h"
#include "materials/assignment.h"
#include "materials/strip.h"
#include "platform/recordingsurface.h"
#include "run/simulation.h"
#include "support/headlessprogram.h"

namespace {

constexpr Colour cyan = RGB(0, 255, 255);

// Turns the recorded calls into plain strings, so that one comparison checks their number, order
// and arguments together.
std::vector<std::string> texts(const RecordingSurface& surface)
{
    std::vector<std::string> all;
    for (const auto& call : surface.calls) all.push_back(call.text());
    return all;
}

class MaterialDesignLogic : public ::testing::Test {
protected:
    // The tests count on this: cells they do not set read as 1 afterwards, which is why untouched
    // cells are expected as 1 below.
    void SetUp() override { program.run.initializeProblem(); }

    // Returns a reference into the grid, so the same call serves to set a cell up and to read it
    // back.
    float& dc(int cell) { return line.grid(0, 0, cell).dielectricConstant; }

    HeadlessProgram program;
    // These references are bound to parts of program, so program has to stay declared above them.
    Line& line = program.sim.line;
    Selection& selection = program.sim.selection;
    std::int16_t& selectionStart = selection.selectionStart;
    std::int16_t& selectionEnd = selection.selectionEnd;
    float& dragY = selection.dragY;
    RecordingSurface map;
};

TEST_F(MaterialDesignLogic, LoadPreparesTheStripAndTheStartText)
{
    prepareMaterialMap(line, map);
    // The scale has 15 at the top and 0 at the bottom, so a dielectric constant can be used as a y
    // value without conversion.
    EXPECT_EQ(texts(map), (std::vector<std::string>{"ScaleMode 3", "Cls", "Scale (0,15)-(3000,0)"}));
    EXPECT_EQ(startTextAtLoad(line), " 600");
    // At 15 twips a pixel, 3000 across gives 3000 * 15 = 45000, and the height of 1500 comes to
    // 100 pixels.
    EXPECT_FLOAT_EQ(materialMapWidthTwips(line, 15), 45000);
    EXPECT_FLOAT_EQ(materialMapHeightTwips(15), 1500);
    // A twips-per-pixel that is not whole: the product is the single one.
    EXPECT_EQ(materialMapWidthTwips(line, 1.0f / 3.0f), 3000.0f * (1.0f / 3.0f));
}

TEST_F(MaterialDesignLogic, ProfileCurveJoinsEveryCellToTheNextInTheForeColour)
{
    // Both ends and one inner cell are set. Cell 2 keeps its 1, so the second segment has to fall
    // from 7 back to 1.
    dc(0) = 2;
    dc(1) = 7;
    dc(3000) = 15;
    drawProfileCurve(line, map);
    const auto lines = map.lines();
    // Cells 0 to 3000 are 3001 points, joined by 3000 segments. Segment n runs from cell n to cell
    // n + 1.
    ASSERT_EQ(lines.size(), 3000u);
    EXPECT_EQ(lines[0].text(), "Line (0,2)-(1,7)");
    EXPECT_EQ(lines[1].text(), "Line (1,7)-(2,1)");
    EXPECT_EQ(lines[2998].text(), "Line (2998,1)-(2999,1)");
    EXPECT_EQ(lines[2999].text(), "Line (2999,1)-(3000,15)");
}

TEST_F(MaterialDesignLogic, LeftPressStartsTheSelectionWithAFullHeightLineUnderTheXorPen)
{
    // A leftover end from an earlier selection: the press has to overwrite it, or the first move
    // would erase a box that was never drawn.
    selectionEnd = 77;
    materialMapMouseDown(line, selection, map, 1, 0, 10.5f, 4.25f);
    // A half goes to the even neighbour.
    EXPECT_EQ(selectionStart, 10);
    EXPECT_EQ(selectionEnd, 10);
    EXPECT_FLOAT_EQ(dragY, 4.25f);
    // Both corners have x = 10, so the box collapses to a vertical line over the whole scale.
    // Under the xor pen, drawing the same shape again takes it away, and the erasing in the moves
    // rests on that.
    EXPECT_EQ(texts(map), (std::vector<std::string>{"DrawMode 7", "Line (10,0)-(10,15) RGB(0,255,255) B"}));

    // The other half case: 10.5 went down to 10 and 11.5 goes up to 12, so plain rounding up or
    // cutting off would fail one of the two.
    materialMapMouseDown(line, selection, map, 1, 0, 11.5f, 3);
    EXPECT_EQ(selectionStart, 12);
}

TEST_F(MaterialDesignLogic, OnlyTheLeftButtonAloneSelects)
{
    struct Row {
        const char* name;
        int button;
    };
    // The button is a sum of bits, with left 1, right 2 and middle 4. The row with 3 holds the
    // left bit too, so testing that bit alone would not be enough: the value has to equal 1.
    for (const Row row : {Row{"right", 2}, Row{"middle", 4}, Row{"left and right", 3}, Row{"none", 0}}) {
        SCOPED_TRACE(row.name);
        RecordingSurface surface;
        selectionStart = 5;
        selectionEnd = 9;
        dragY = 2;
        materialMapMouseDown(line, selection, surface, row.button, 0, 100, 7);
        materialMapMouseMove(line, selection, surface, row.button, 0, 200, 8);
        materialMapMouseUp(line, selection, surface, row.button, 0, 300, 9);
        EXPECT_TRUE(surface.calls.empty());
        EXPECT_EQ(selectionStart, 5);
        EXPECT_EQ(selectionEnd, 9);
        EXPECT_EQ(dragY, 2);
    }
}

TEST_F(MaterialDesignLogic, EachDragMoveErasesTheLastBoxAndDrawsTheNext)
{
    materialMapMouseDown(line, selection, map, 1, 0, 100, 5);
    map.calls.clear();
    // This move stores 200 as the end and 10 as dragY. The next move builds its erasing box from
    // those stored values, not from the position it was given last.
    materialMapMouseMove(line, selection, map, 1, 0, 200.25f, 10);
    materialMapMouseMove(line, selection, map, 1, 0, 150.75f, 3);
    EXPECT_EQ(texts(map), (std::vector<std::string>{
                              // The first erase is the zero-width box up to the press height.
                              "Line (100,0)-(100,5) RGB(0,255,255) B",
                              "Line (100,0)-(200.25,10) RGB(0,255,255) B",
                              // Erased at the rounded end, drawn at the pointer itself.
                              "Line (100,0)-(200,10) RGB(0,255,255) B",
                              "Line (100,0)-(150.75,3) RGB(0,255,255) B",
                          }));
    EXPECT_EQ(selectionStart, 100);
    EXPECT_EQ(selectionEnd, 151);
    EXPECT_FLOAT_EQ(dragY, 3);
}

TEST_F(MaterialDesignLogic, ReleaseClearsAndRedrawsTheProfileKeepingDragY)
{
    materialMapMouseDown(line, selection, map, 1, 0, 100, 5);
    materialMapMouseMove(line, selection, map, 1, 0, 120, 6);
    map.calls.clear();
    dc(110) = 4;
    // The release rounds 130.4 to 130 for the end but leaves dragY at 6, the height of the last
    // move, although it is called with 11.
    materialMapMouseUp(line, selection, map, 1, 0, 130.4f, 11);
    EXPECT_EQ(selectionStart, 100);
    EXPECT_EQ(selectionEnd, 130);
    EXPECT_FLOAT_EQ(dragY, 6);
    // One clear and 3000 segments. With the clear at index 0, call n is the segment that ends at
    // cell n, so the changed cell 110 shows in calls 110 and 111.
    ASSERT_EQ(map.calls.size(), 3001u);
    EXPECT_EQ(map.calls[0].op, "Cls");
    EXPECT_EQ(map.calls[110].text(), "Line (109,1)-(110,4)");
    EXPECT_EQ(map.calls[111].text(), "Line (110,4)-(111,1)");
}

TEST_F(MaterialDesignLogic, APointerBeyondTheLineSelectsUpToTheNearestEnd)
{
    struct Row {
        const char* name;
        float x;
        std::int16_t cell;
    };
    // Positions of 1e9 do not fit the 16-bit end, so they have to be limited to 0..3000 before the
    // conversion, not after it.
    const Row rows[] = {
        {"left of the strip", -40.6f, 0},
        {"right of the strip", 3100.5f, 3000},
        {"beyond 16 bits", 1e9f, 3000},
        {"far left", -1e9f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingSurface surface;
        materialMapMouseDown(line, selection, surface, 1, 0, 1500, 5);
        materialMapMouseMove(line, selection, surface, 1, 0, row.x, 9);
        EXPECT_EQ(selectionEnd, row.cell);
        // The box drawn stops at that end, where the next erase finds it.
        const auto drawn = surface.lines().back();
        EXPECT_FLOAT_EQ(drawn.x2, row.cell);
        // A move records its erase first and its new box second, so the last line but one is the
        // erase. It has to match the box drawn before, or a trace would stay on the strip.
        materialMapMouseMove(line, selection, surface, 1, 0, 1600, 9);
        EXPECT_EQ(surface.lines()[surface.lines().size() - 2].text(), drawn.text());
        materialMapMouseUp(line, selection, surface, 1, 0, row.x, 9);
        EXPECT_EQ(selectionEnd, row.cell);
    }
}

TEST_F(MaterialDesignLogic, PointerReadout)
{
    // Neighbouring cells get different values, so a readout taken from the wrong cell after
    // rounding shows a wrong number.
    dc(5) = 12;
    dc(2) = 3;
    dc(3) = 4;
    dc(4) = 5;
    dc(0) = 6;
    dc(3000) = 9;
    struct Row {
        const char* name;
        float x, y;
        std::string text;
    };
    // Positions are padded to three digits but may grow longer. The value has two digits before
    // the point and two after it.
    const Row rows[] = {
        {"three digits", 600, 7, "(600,007)=01.00"},
        {"over a layer", 5, 12, "(005,012)=12.00"},
        {"rounded to the cell", 4.6f, 11.6f, "(005,012)=12.00"},
        {"four digits", 1234.4f, 0, "(1234,000)=01.00"},
        {"last cell", 3000, 15, "(3000,015)=09.00"},
        {"beyond the right end reads the last cell", 3100, 15, "(3100,015)=09.00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pointerReadout(line, row.x, row.y), row.text);
    }
    // A half goes to the even cell, whatever the position's own digits show.
    EXPECT_EQ(pointerReadout(line, 2.5f, 1).substr(9), "=03.00");
    EXPECT_EQ(pointerReadout(line, 4.5f, 1).substr(9), "=05.00");
    // Left of the line the value is cell 0's.
    const std::string left = pointerReadout(line, -25, 3);
    // Compared from the end, so the test does not depend on how a negative position is written.
    EXPECT_EQ(left.substr(left.size() - 6), "=06.00");
}

TEST_F(MaterialDesignLogic, InputLimits)
{
    struct Row {
        const char* text;
        const char* upper;
        const char* lower;
    };
    // Each limit returns its input text unchanged unless its own bound is crossed. " 20x" is read
    // by its leading number, 20, so the upper limit gives "15". Text with no number counts as 0,
    // so the lower limit gives "1" while the upper one lets it through.
    const Row rows[] = {
        {"16", "15", "16"}, {"15.5", "15", "15.5"}, {"15", "15", "15"},   {"1", "1", "1"},
        {"0", "0", "1"},    {"0.99", "0.99", "1"},  {"abc", "abc", "1"},  {"", "", "1"},
        {"-3", "-3", "1"},  {" 20x", "15", " 20x"}, {"1e9", "15", "1e9"}, {"7", "7", "7"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(inputDCUpperLimit(row.text), row.upper);
        EXPECT_EQ(inputDCLowerLimit(row.text), row.lower);
    }
}

// The main strip's redraw after the assignment is the window's: its tests
// see it.
TEST_F(MaterialDesignLogic, AcceptWritesTheRange)
{
    selectionStart = 300;
    selectionEnd = 320;
    acceptAssignment(line, selection, {"4", false, "30", "5", " 600", "3"}, map);
    // The loop takes one cell more on each side: 300 and 320 are both written, 299 and 321 are
    // not.
    for (int i = 299; i <= 321; ++i) EXPECT_EQ(dc(i), (i == 299 || i == 321) ? 1.0f : 4.0f) << i;
    // Nothing is drawn on the window's own strip in the range branch.
    EXPECT_TRUE(map.calls.empty());
}

TEST_F(MaterialDesignLogic, AcceptAfterADragToTheLeftWritesNothing)
{
    materialMapMouseDown(line, selection, map, 1, 0, 500, 5);
    materialMapMouseMove(line, selection, map, 1, 0, 450, 5);
    // The start stays at 500 while the end goes to 400. The range is not swapped, so counting up
    // from start to end covers no cell.
    materialMapMouseUp(line, selection, map, 1, 0, 400, 5);
    acceptAssignment(line, selection, {"9", false, "30", "5", " 600", "3"}, map);
    for (int i = 0; i <= 3000; ++i) ASSERT_EQ(dc(i), 1.0f) << i;
}

TEST_F(MaterialDesignLogic, PeriodicAcceptIgnoresTheRange)
{
    // A range well away from the periodic cells: had it been used, 10 to 20 would turn up in the
    // list of written cells.
    selectionStart = 10;
    selectionEnd = 20;
    acceptAssignment(line, selection, {"12", true, "30", "5", " 600", "3"}, map);
    std::vector<int> written;
    for (int i = 0; i <= 3000; ++i)
        if (dc(i) != 1.0f) written.push_back(i);
    std::vector<int> expected;
    // The layers start at 600 and repeat every 30 + 5 = 35 cells, three times. A width of 5 writes
    // six cells, first to first + 5, both included.
    for (int first : {600, 635, 670})
        for (int i = first; i <= first + 5; ++i) expected.push_back(i);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(dc(600), 12.0f);
    ASSERT_FALSE(map.calls.empty());
    EXPECT_EQ(map.calls[0].op, "Cls");
}

} // namespace
