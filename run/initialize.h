#pragma once

#include "platform/windowsystem.h"
#include "run/simulation.h"
#include "views/mainformport.h"

// Puts the grid, the ends' memory and the simulation's state into their
// starting state, except the source table and the selection. Runs at the
// main window's load and at each Accept of the Problem parameters window, also
// during a run.
void initializeProblem(Simulation& sim, MainFormPort& form, WindowSystem& system);
// The dimension rule, then (for "1D" only) the viewWidth rule and the main
// window's layout, which ends with a yield.
void arrangeMainWindow(Simulation& sim, MainFormPort& form);
