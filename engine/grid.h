#pragma once

#include <cstdint>
#include <vector>

// Flags are 16-bit integers, true = -1 and false = 0.
using Flag = std::int16_t;
constexpr Flag flagTrue = -1;
constexpr Flag flagFalse = 0;

// One cell of the grid, in this field order.
struct GridCell {
    double ex;                // electric field: updated, driven by the source, shown
    double ey;                // cleared, read by nothing
    double ez;                // cleared, read by nothing
    double hx;                // cleared, read by nothing
    double hy;                // magnetic field: updated, drawn as the curve
    double hz;                // cleared, read by nothing
    float dielectricConstant; // relative dielectric constant, 1 to 15
    std::int32_t spare;       // cleared, read by nothing
};

// The three-dimensional array of cells, indexed (x, y, z) from 0 to each
// highest index, both ends included.
class Grid {
public:
    void create(int highestX, int highestY, int highestZ);
    GridCell& operator()(int x, int y, int z) { return cells[(x * countY + y) * countZ + z]; }
    const GridCell& operator()(int x, int y, int z) const { return cells[(x * countY + y) * countZ + z]; }
    bool exists() const { return !cells.empty(); }
    int highestX() const { return countX - 1; }
    int highestY() const { return countY - 1; }
    int highestZ() const { return countZ - 1; }

private:
    std::vector<GridCell> cells;
    int countX = 0, countY = 0, countZ = 0;
};

struct CellIndex {
    std::int16_t x, y, z;
};

// The line the engine works on: the grid and the sizes and coefficient that
// every update reads. Each re-initialisation replaces the grid whole.
struct Line {
    Grid grid;                               // cell k of the line is grid(0, 0, k)
    std::int16_t sizeX = 0, sizeY = 0, sizeZ = 0; // highest grid index along x, y, z
    std::int16_t cellCount = 0;              // cells the engine works on: 0 to cellCount - 1
    float courantFactor = 0;                 // coefficient of the field update

    // Cell 0 of the line, or nullptr when the grid does not hold the cells 0
    // to cellCount - 1 that the engine works on. Cells (0, 0, k) are
    // contiguous in k, so one pointer serves a whole pass; it must not be kept
    // past anything that may replace the grid.
    GridCell* cells();
    const GridCell* cells() const;
};

// Zeroes every field of every cell and sets each dielectric constant to 1.
void clearGrid(Line& line);
