/*
 * Checks that a grid keeps its cells and their fields apart, and that a line's array pointers
 * reach the same storage. The grid tests start from a small grid in which each cell holds values
 * computed from its own number, so the expected content of a cell can be worked out again from its
 * indices. Cells are then read, written through a reference, assigned or cleared, and compared
 * whole. The line tests match array elements with grid cells and find when a line has arrays to
 * offer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/grid.h"

namespace {

// Compares bytes, not values: 0.0 and -0.0 count as different, and any padding in the struct would
// take part too.
bool sameCell(const GridCell& a, const GridCell& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A cell whose eight fields all differ from each other and from every other
// cell's, so a field read from the wrong array or the wrong cell shows.
GridCell distinctCell(int n)
{
    // Cell n holds 10n + 1 to 10n + 8, so cell 2 holds 21 to 28 and cell 3 starts at 31.
    const double d = 10.0 * n;
    return {d + 1, d + 2, d + 3, d + 4, d + 5, d + 6, static_cast<float>(d + 7), 10 * n + 8};
}

// Numbers the cells 0 to 23 with z running fastest: (1, 1, 2) gives (3 + 1) * 4 + 2 = 18. The
// factors 3 and 4 are the y and z extents of filledGrid and must change with them.
int cellNumber(int x, int y, int z) { return (x * 3 + y) * 4 + z; }

// A 2 x 3 x 4 grid of distinct cells.
Grid filledGrid()
{
    Grid grid;
    // The arguments are the highest indices, not counts.
    grid.create(1, 2, 3);
    for (int x = 0; x <= 1; ++x)
        for (int y = 0; y <= 2; ++y)
            for (int z = 0; z <= 3; ++z) grid(x, y, z) = distinctCell(cellNumber(x, y, z));
    return grid;
}

class CellsOfAGrid : public ::testing::Test {
protected:
    Grid grid = filledGrid();
};

TEST_F(CellsOfAGrid, EachCellKeepsItsOwnEightFields)
{
    for (int x = 0; x <= 1; ++x)
        for (int y = 0; y <= 2; ++y)
            for (int z = 0; z <= 3; ++z) {
                // The const reference makes the reads go through the const access operator.
                const Grid& readOnly = grid;
                EXPECT_TRUE(sameCell(readOnly(x, y, z), distinctCell(cellNumber(x, y, z))))
                    << x << "," << y << "," << z;
            }
}

TEST_F(CellsOfAGrid, WritingOneFieldChangesThatFieldOfThatCellOnly)
{
    struct Row {
        const char* name;
        // Takes the CellRef by value, yet the write must still land in the grid; expect makes the
        // same change to a plain GridCell.
        void (*write)(CellRef cell);
        void (*expect)(GridCell& cell);
    };
    const Row rows[] = {
        {"ex", [](CellRef c) { c.ex = -1; }, [](GridCell& c) { c.ex = -1; }},
        {"ey", [](CellRef c) { c.ey = -1; }, [](GridCell& c) { c.ey = -1; }},
        {"ez", [](CellRef c) { c.ez = -1; }, [](GridCell& c) { c.ez = -1; }},
        {"hx", [](CellRef c) { c.hx = -1; }, [](GridCell& c) { c.hx = -1; }},
        {"hy", [](CellRef c) { c.hy = -1; }, [](GridCell& c) { c.hy = -1; }},
        {"hz", [](CellRef c) { c.hz = -1; }, [](GridCell& c) { c.hz = -1; }},
        {"dielectricConstant", [](CellRef c) { c.dielectricConstant = -1; },
         [](GridCell& c) { c.dielectricConstant = -1; }},
        {"spare", [](CellRef c) { c.spare = -1; }, [](GridCell& c) { c.spare = -1; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new grid for each row keeps the previous row's write out of the comparison.
        Grid fresh = filledGrid();
        row.write(fresh(1, 1, 2));
        for (int x = 0; x <= 1; ++x)
            for (int y = 0; y <= 2; ++y)
                for (int z = 0; z <= 3; ++z) {
                    GridCell expected = distinctCell(cellNumber(x, y, z));
                    if (x == 1 && y == 1 && z == 2) row.expect(expected);
                    EXPECT_TRUE(sameCell(fresh(x, y, z), expected)) << x << "," << y << "," << z;
                }
    }
}

// A cell assigned from another takes its values; it stays the same cell, so
// writing the other one afterwards leaves it alone.
TEST_F(CellsOfAGrid, AssigningACellCopiesItsValues)
{
    // Cell 9 takes the values of cell 15, 151 to 158.
    grid(0, 2, 1) = grid(1, 0, 3);
    EXPECT_TRUE(sameCell(grid(0, 2, 1), distinctCell(cellNumber(1, 0, 3))));
    grid(1, 0, 3).ex = -1;
    grid(1, 0, 3).spare = -1;
    EXPECT_TRUE(sameCell(grid(0, 2, 1), distinctCell(cellNumber(1, 0, 3))));
    EXPECT_TRUE(sameCell(grid(0, 2, 0), distinctCell(cellNumber(0, 2, 0))));
}

TEST_F(CellsOfAGrid, CreatingAgainClearsEveryField)
{
    // Same size as before, so values left over from the filled grid would show.
    grid.create(1, 2, 3);
    for (int x = 0; x <= 1; ++x)
        for (int y = 0; y <= 2; ++y)
            for (int z = 0; z <= 3; ++z)
                EXPECT_TRUE(sameCell(grid(x, y, z), GridCell{})) << x << "," << y << "," << z;
}

// The field update and the views walk the line's arrays by index: element k
// of each is cell (0, 0, k).
TEST(LineArrays, ElementKIsCellK)
{
    Line line;
    line.grid.create(0, 0, 9);
    line.cellCount = 9;
    for (int k = 0; k <= 9; ++k) line.grid(0, 0, k) = distinctCell(k);
    ASSERT_TRUE(line.hasCells());
    for (int k = 0; k <= 9; ++k) {
        EXPECT_EQ(line.ex()[k], distinctCell(k).ex) << k;
        EXPECT_EQ(line.hy()[k], distinctCell(k).hy) << k;
        EXPECT_EQ(line.dielectricConstant()[k], distinctCell(k).dielectricConstant) << k;
    }
}

TEST(LineArrays, AbsentWhenTheGridLacksTheLinesCells)
{
    // A line of 10 cells needs index 9, so a highestZ of 8 is one short; a single cell is refused
    // even when the grid is long enough.
    const struct {
        const char* name;
        int highestZ;
        int cellCount;
        bool has;
    } rows[] = {
        {"NoGrid", -1, 10, false},
        {"GridShorterThanTheLine", 8, 10, false},
        {"GridJustLongEnough", 9, 10, true},
        {"OneCell", 9, 1, false},
        {"TwoCells", 9, 2, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Line line;
        // A highestZ of -1 stands for a grid that was never created.
        if (row.highestZ >= 0) line.grid.create(0, 0, row.highestZ);
        line.cellCount = static_cast<std::int16_t>(row.cellCount);
        EXPECT_EQ(line.hasCells(), row.has);
        EXPECT_EQ(line.ex() != nullptr, row.has);
        EXPECT_EQ(line.hy() != nullptr, row.has);
        EXPECT_EQ(line.dielectricConstant() != nullptr, row.has);
    }
}

} // namespace
