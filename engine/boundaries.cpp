#include "engine/boundaries.h"

void applyAbsorbingBoundaries(Line& line, AbsorbingEnds& ends)
{
    double* ex = line.ex();
    if (!ex) return;
    // Plain copies in this order: the end cell takes the value its neighbour
    // had two calls ago, before the history moves on.
    if (ends.absorbLeft) {
        ex[0] = ends.leftHistory.older;
        ends.leftHistory.older = ends.leftHistory.newer;
        ends.leftHistory.newer = ex[1];
    }
    if (ends.absorbRight) {
        const int end = line.cellCount - 1;
        ex[end] = ends.rightHistory.older;
        ends.rightHistory.older = ends.rightHistory.newer;
        ends.rightHistory.newer = ex[end - 1];
    }
}

void clearEndMemory(AbsorbingEnds& ends)
{
    ends.leftHistory = {0, 0};
    ends.rightHistory = {0, 0};
}
