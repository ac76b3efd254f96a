#pragma once

#include "engine/grid.h"

struct BoundaryHistory {
    double newer; // the neighbour's ex at the last call
    double older; // the neighbour's ex at the call before it
};

// The two absorbing ends: whether each is on, and what each remembers of its
// neighbour. The histories keep their values while their end is off;
// initialisation clears them with the fields.
struct AbsorbingEnds {
    Flag absorbLeft = flagFalse;             // the left end absorbs
    Flag absorbRight = flagFalse;            // the right end absorbs
    BoundaryHistory leftHistory = {0, 0};    // ex(1) at the last two calls
    BoundaryHistory rightHistory = {0, 0};   // ex(cellCount - 2) at the last two calls
};

// The ends forget what they remember of their neighbours, as they must when
// the fields they remember are cleared.
void clearEndMemory(AbsorbingEnds& ends);

// Left end then right end: each end cell takes its neighbour's ex of two
// calls before. This is the two-step absorbing boundary: at a Courant factor
// of 0.5 a wave in free space crosses a cell in two steps, so the end cell
// takes what its neighbour held then, and the wave leaves as if the line went on.
void applyAbsorbingBoundaries(Line& line, AbsorbingEnds& ends);
