#pragma once

#include "engine/grid.h"

// The two leapfrog halves of a time step. Neither keeps state of its own;
// both do nothing on a line without its cells.

// ex of cells 1 to cellCount - 1 from hy.
void updateElectricField(Line& line);
// hy of cells 0 to cellCount - 2 from ex.
void updateMagneticField(Line& line);
