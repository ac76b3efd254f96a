#pragma once

#include "engine/grid.h"

// Where the line's energy is, against its structure: the cells from the
// first to the last whose dielectric constant differs from the source cell's
// (cell 1). Each part is the grid's conserved energy of its cells, as
// lineEnergy sums it over the whole line (eps ex(n)^2 + hy(n + 1/2)
// hy(n - 1/2), cells 0 to cellCount - 1), so the three parts add up to it.
// After a pulse has met a structure and left it, left and right are its
// reflected and transmitted shares.
struct EnergySplit {
    double total = 0;
    double left = 0, inside = 0, right = 0; // fractions of total, adding to 1
    // The structure's first and last cell; -1 for both on a line of one
    // medium, where every cell counts as left of it.
    int first = -1, last = -1;
};

// The split of the line as it stands. A line with no energy (total 0)
// splits into three zeros. A cell's term can be slightly negative where a
// pulse is half a step from its neighbour, so a fraction near 0 may be too.
EnergySplit energySplit(const Line& line);
