#pragma once

#include <vector>

#include "engine/grid.h"

struct BoundaryHistory {
    double newer; // the neighbour's ex at the last call
    double older; // the neighbour's ex at the call before it
};

// The fields of a matched end's layer, by depth from the line's end cell
// outward: ex at depths 1 to N (the last held at 0, the conducting wall),
// hy at depths i + 1/2 for i = 0 to N - 1. On the left hy is kept with its
// sign turned, so that both ends step the one outward-facing recurrence.
struct MatchedLayer {
    std::vector<double> ex; // index i: depth i; index 0 unused (the line's end cell)
    std::vector<double> hy; // index i: depth i + 1/2
};

// The two absorbing ends: whether each is on, how it absorbs, and what each
// remembers. The memory keeps its values while its end is off;
// initialisation clears it with the fields.
struct AbsorbingEnds {
    Flag absorbLeft = flagFalse;           // the left end absorbs
    Flag absorbRight = flagFalse;          // the right end absorbs
    BoundaryHistory leftHistory = {0, 0};  // ex(1) at the last two calls
    BoundaryHistory rightHistory = {0, 0}; // ex(cellCount - 2) at the last two calls
    int matchedLeft = 0;                   // cells of the left end's matched layer; 0: the two-step end
    int matchedRight = 0;                  // cells of the right end's matched layer; 0: the two-step end
    MatchedLayer leftLayer;                // the left matched layer's fields
    MatchedLayer rightLayer;               // the right matched layer's fields
};

// The most cells a matched end may have.
constexpr int mostMatchedCells = 1000;

// The ends forget what they remember of their neighbours, as they must when
// the fields they remember are cleared.
void clearEndMemory(AbsorbingEnds& ends);

// Left end then right end. An end that absorbs with no matched layer is the
// two-step absorbing boundary: at a Courant factor of 0.5 a wave in free
// space crosses a cell in two steps, so its end cell takes its neighbour's ex
// of two calls before, and the wave leaves as if the line went on.
// One with a matched layer of N cells leaves its end cell an ordinary cell
// of the line (the left end updates ex(0) here, the right one's ex(cellCount
// - 1) was updated with the line) and steps both halves of its layer, whose
// first hy is, on the right, hy(cellCount - 1) of the line.
void applyAbsorbingBoundaries(Line& line, AbsorbingEnds& ends);

// The matched layer's loss g at a depth in cells (E at whole depths, H at
// half ones) for a layer of this many cells in a medium of this dielectric
// constant: a graded absorbing layer, g_max (depth / cells)^3 with g_max =
// 10 / (cells sqrt(eps)), the same g for E (g = G / (2 eps)) and H, which
// matches the layer to the medium at every frequency. So each half steps
// v = ((1 - g) v + c curl) / (1 + g).
double matchedLayerLoss(int cells, double dielectricConstant, double depth);
