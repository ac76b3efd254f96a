#pragma once

// The leapfrog halves of one time step and the absorbing ends of the line.

// ex of cells 1 to cellCount - 1 from hy.
void updateElectricField();
// hy of cells 0 to cellCount - 2 from ex.
void updateMagneticField();
// Left end then right end: each end cell takes its neighbour's ex of two
// calls before.
void applyAbsorbingBoundaries();
