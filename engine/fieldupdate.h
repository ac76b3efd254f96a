#pragma once

#include "engine/grid.h"

// The two leapfrog halves of a time step: the Yee update of a line, ex and
// hy staggered half a cell and half a step apart. Neither keeps state of its
// own (a metal's current is the line's, in its losses); both do nothing on a
// line without its cells. A line with lossy cells takes each run of them
// with a loop of its own and every other cell with the lossless one, whose
// bits it keeps.

// ex of cells 1 to cellCount - 1 from hy.
void updateElectricField(Line& line);
// hy of cells 0 to cellCount - 2 from ex.
void updateMagneticField(Line& line);

// The vector widths the two halves are written for. The halves above take
// the widest the processor runs; every width gives the same bits, and these
// let a test hold each one against the plain loop. A metal's cells, few on
// any line, have the plain loop only.
enum class UpdateWidth { plain, avx2, avx512 };
// Whether this build has the width and this processor runs it.
bool updateWidthAvailable(UpdateWidth width);
// The halves at one width; an unavailable width runs the plain loop.
void updateElectricField(Line& line, UpdateWidth width);
void updateMagneticField(Line& line, UpdateWidth width);
