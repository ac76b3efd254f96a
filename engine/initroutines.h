#pragma once

#include <cstdint>
#include <string>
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

struct BoundaryHistory {
    double newer; // the neighbour's ex at the last call
    double older; // the neighbour's ex at the call before it
};

struct CellIndex {
    std::int16_t x, y, z;
};

extern Grid grid;                  // cell k of the line is grid(0, 0, k)
extern std::int32_t stepCount;     // time steps since the last initialisation
extern std::int32_t redrawInterval;// steps between two redraws of the field view
extern double elapsedLength;       // stepCount x 2.99792458e17, for the time label
extern double elapsedSeconds;      // stepCount / 2.99792458e17, for the time label
extern float fieldScale;           // colour saturation level and half-height of the field view
extern std::int16_t sizeX, sizeY, sizeZ; // highest grid index along x, y, z
extern std::string problemDimension;     // "1D", "2D" or "3D", always two characters
extern std::int16_t cellCount;     // cells of the line the engine works on: 0 to cellCount - 1
extern std::int16_t viewWidth;     // cells the views show after their first
extern Flag stopRequested;         // while true the run loop takes no steps
extern Flag exitRequested;         // when true the run loop ends the process
extern float courantFactor;        // coefficient of the field update
extern Flag absorbLeft, absorbRight;            // absorbing boundary on at each end
extern BoundaryHistory leftHistory, rightHistory; // past values next to the ends; survive initialisation
extern Flag sourceReady;           // the source samples have been built since initialisation
extern std::int16_t sourceIndex;   // number of the next source sample to write
extern CellIndex sourceCell;       // cell the source is written into

// Puts the grid and every global above into its starting state, except the
// boundary histories. Runs at the main window's load and at each Accept of the
// Problem parameters window, also during a run.
void initializeProblem();
// Zeroes every field of every cell and sets each dielectric constant to 1.
void clearGrid();
// The dimension rule, then (for "1D" only) the viewWidth rule and the main
// window's layout, which ends with a yield.
void arrangeMainWindow();
