#pragma once

// Returns every global of the program to its value at program start: before
// the main window loads, with no grid and everything zero, false or empty.
// Program start and re-initialisation differ (the boundary histories and the
// source table survive the latter), so tests start from here.
void resetProgramState();
