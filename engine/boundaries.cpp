#include "engine/boundaries.h"

void applyAbsorbingBoundaries(Line& line, AbsorbingEnds& ends)
{
    GridCell* cell = line.cells();
    if (!cell) return;
    // Plain copies in this order: the end cell takes the value its neighbour
    // had two calls ago, before the history moves on.
    if (ends.absorbLeft) {
        cell[0].ex = ends.leftHistory.older;
        ends.leftHistory.older = ends.leftHistory.newer;
        ends.leftHistory.newer = cell[1].ex;
    }
    if (ends.absorbRight) {
        const int end = line.cellCount - 1;
        cell[end].ex = ends.rightHistory.older;
        ends.rightHistory.older = ends.rightHistory.newer;
        ends.rightHistory.newer = cell[end - 1].ex;
    }
}
