#include "engine/initroutines.h"

#include <algorithm>
#include <cstddef>

#include "platform/conversions.h"
#include "platform/windowsystem.h"
#include "views/mainformport.h"

Grid grid;
std::int32_t stepCount = 0;
std::int32_t redrawInterval = 0;
double elapsedLength = 0;
double elapsedSeconds = 0;
float fieldScale = 0;
std::int16_t sizeX = 0, sizeY = 0, sizeZ = 0;
std::string problemDimension;
std::int16_t cellCount = 0;
std::int16_t viewWidth = 0;
Flag stopRequested = flagFalse;
Flag exitRequested = flagFalse;
float courantFactor = 0;
Flag absorbLeft = flagFalse, absorbRight = flagFalse;
BoundaryHistory leftHistory = {0, 0}, rightHistory = {0, 0};
Flag sourceReady = flagFalse;
std::int16_t sourceIndex = 0;
CellIndex sourceCell = {0, 0, 0};

void Grid::create(int highestX, int highestY, int highestZ)
{
    // A negative highest index leaves no cell along that axis: an empty grid.
    countX = std::max(highestX + 1, 0);
    countY = std::max(highestY + 1, 0);
    countZ = std::max(highestZ + 1, 0);
    if (countX == 0 || countY == 0 || countZ == 0) countX = countY = countZ = 0;
    // Assigning a fresh vector discards the old cells and their profile; a
    // failed allocation ends the program through std::bad_alloc.
    cells.assign(static_cast<std::size_t>(countX) * countY * countZ, GridCell{});
}

namespace {

// The two sizes added as 16-bit integers, wrapping as the 16-bit registers
// would; the exact sum is reduced modulo 65536 so no conversion is ever out
// of range.
std::int16_t sum16(std::int16_t a, std::int16_t b)
{
    int sum = int{a} + int{b};
    sum = ((sum + 32768) & 0xFFFF) - 32768;
    return static_cast<std::int16_t>(sum);
}

}  // namespace

void initializeProblem()
{
    // 1.
    stepCount = 0;
    redrawInterval = 10;
    fieldScale = 2;
    sizeX = 0;
    sizeY = 0;
    sizeZ = 3000;
    // 2.
    mainForm().setSizeLabel("Size=" + Format(sizeZ, "###### units"));
    // 3.
    exitRequested = flagFalse;
    stopRequested = flagFalse;
    courantFactor = 0.5f;
    absorbRight = flagTrue;
    absorbLeft = flagTrue;
    // 4.
    grid.create(sizeX, sizeY, sizeZ);
    // 5.
    clearGrid();
    // 6. The layout ends with a yield; a process ended inside it runs nothing more.
    arrangeMainWindow();
    if (windowSystem().processEnded()) return;
    // 7. After the yield, so a handler run there still saw the old source state.
    sourceReady = flagFalse;
    sourceIndex = 1;
    sourceCell = CellIndex{0, 0, 1};
}

void clearGrid()
{
    // Bounded by the grid as well, so sizes written after its creation can
    // never reach outside it.
    const int lastX = std::min<int>(sizeX, grid.highestX());
    for (int x = 0; x <= lastX; ++x) {
        const int lastY = std::min<int>(sizeY, grid.highestY());
        for (int y = 0; y <= lastY; ++y) {
            const int lastZ = std::min<int>(sizeZ, grid.highestZ());
            for (int z = 0; z <= lastZ; ++z) {
                GridCell& cell = grid(x, y, z);
                cell.ex = 0;
                cell.ey = 0;
                cell.ez = 0;
                cell.hx = 0;
                cell.hy = 0;
                cell.hz = 0;
                cell.dielectricConstant = 1;
                cell.spare = 0;
            }
        }
    }
}

void arrangeMainWindow()
{
    // The dimension rule: three tests, each regardless of the others. Only a
    // line along z sets cellCount; the other two keep its value, which the
    // fixed sizes never let matter.
    if (sum16(sizeX, sizeY) == 0) {
        cellCount = sizeZ;
        problemDimension = "1D";
    }
    if (sum16(sizeX, sizeZ) == 0) problemDimension = "1D";
    if (sum16(sizeY, sizeZ) == 0) problemDimension = "1D";

    if (problemDimension != "1D") return;

    // The viewWidth rule. A line of 900 cells or fewer is shown whole from
    // cell 1, the scroll bar's minimum: a width of cellCount would pull the
    // views' first cell back to 0, and their curves begin one cell left of it.
    if (cellCount > 900)
        viewWidth = 900;
    else
        viewWidth = static_cast<std::int16_t>(std::max(cellCount - 1, 1));

    mainForm().layOut();
}
