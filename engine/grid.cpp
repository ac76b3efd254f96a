#include "engine/grid.h"

#include <algorithm>
#include <cstddef>

void Grid::create(int highestX, int highestY, int highestZ)
{
    // A negative highest index leaves no cell along that axis: an empty grid.
    countX = std::max(highestX + 1, 0);
    countY = std::max(highestY + 1, 0);
    countZ = std::max(highestZ + 1, 0);
    if (countX == 0 || countY == 0 || countZ == 0) countX = countY = countZ = 0;
    // Assigning fresh arrays discards the old cells and their profile; a
    // failed allocation ends the program through std::bad_alloc.
    const std::size_t count = static_cast<std::size_t>(countX) * countY * countZ;
    for (CellArray<double>* field : {&exs, &eys, &ezs, &hxs, &hys, &hzs}) field->assign(count, 0.0);
    dielectricConstants.assign(count, 0.0f);
    spares.assign(count, 0);
}

bool Line::hasCells() const { return cellCount >= 2 && grid.exists() && grid.highestZ() >= cellCount - 1; }

namespace {

// Every cell within the line's sizes: its fields zeroed and, when asked, its
// constant set to 1. Bounded by the grid as well, so sizes written after its
// creation can never reach outside it.
void clearCells(Line& line, bool constants)
{
    Grid& grid = line.grid;
    const int lastX = std::min<int>(line.sizeX, grid.highestX());
    for (int x = 0; x <= lastX; ++x) {
        const int lastY = std::min<int>(line.sizeY, grid.highestY());
        for (int y = 0; y <= lastY; ++y) {
            const int lastZ = std::min<int>(line.sizeZ, grid.highestZ());
            for (int z = 0; z <= lastZ; ++z) {
                const CellRef cell = grid(x, y, z);
                cell.ex = 0;
                cell.ey = 0;
                cell.ez = 0;
                cell.hx = 0;
                cell.hy = 0;
                cell.hz = 0;
                if (!constants) continue;
                cell.dielectricConstant = 1;
                cell.spare = 0;
            }
        }
    }
}

} // namespace

void clearGrid(Line& line)
{
    clearCells(line, true);
    line.losses.clear();
}

void clearFields(Line& line)
{
    clearCells(line, false);
    line.losses.clearCurrents();
}
