#include "run/initialize.h"

#include <algorithm>

#include "platform/conversions.h"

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

} // namespace

void initializeProblem(Simulation& sim, MainFormPort& form, WindowSystem& system)
{
    Line& line = sim.line;
    sim.run.stepCount = 0;
    sim.run.redrawInterval = 10;
    sim.view.fieldScale = 2;
    line.sizeX = 0;
    line.sizeY = 0;
    line.sizeZ = 3000;
    form.setSizeLabel("Size=" + Format(line.sizeZ, "###### units"));

    sim.run.exitRequested = flagFalse;
    sim.run.stopRequested = flagFalse;
    line.courantFactor = 0.5f;
    sim.ends.absorbRight = flagTrue;
    sim.ends.absorbLeft = flagTrue;
    // Both ends the two-step ends of program start again.
    sim.ends.matchedLeft = 0;
    sim.ends.matchedRight = 0;
    line.grid.create(line.sizeX, line.sizeY, line.sizeZ);
    clearGrid(line);
    // The ends' memory goes with the fields it remembers: kept, it would
    // write the old line's end values into the cleared one, a static offset
    // the ends can never absorb.
    clearEndMemory(sim.ends);

    // The layout ends with a yield; a process ended inside it runs nothing more.
    arrangeMainWindow(sim, form);
    if (system.processEnded()) return;
    // After the yield, so a handler run there still saw the old source state.
    sim.source.sourceReady = flagFalse;
    sim.source.sourceIndex = 1;
    sim.source.played = false;
    sim.source.labStep = 0;
    sim.source.sourceCell = CellIndex{0, 0, 1};
}

void arrangeMainWindow(Simulation& sim, MainFormPort& form)
{
    Line& line = sim.line;
    // The dimension rule: three tests, each regardless of the others. Only a
    // line along z sets cellCount; the other two keep its value, which the
    // fixed sizes never let matter.
    if (sum16(line.sizeX, line.sizeY) == 0) {
        line.cellCount = line.sizeZ;
        sim.problemDimension = "1D";
    }
    if (sum16(line.sizeX, line.sizeZ) == 0) sim.problemDimension = "1D";
    if (sum16(line.sizeY, line.sizeZ) == 0) sim.problemDimension = "1D";

    if (sim.problemDimension != "1D") return;

    // The viewWidth rule. A line of 900 cells or fewer is shown whole from
    // cell 1, the scroll bar's minimum: a width of cellCount would pull the
    // views' first cell back to 0, and their curves begin one cell left of it.
    if (line.cellCount > 900)
        sim.view.viewWidth = 900;
    else
        sim.view.viewWidth = static_cast<std::int16_t>(std::max(line.cellCount - 1, 1));

    form.layOut();
}
