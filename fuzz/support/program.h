#pragma once

#include "platform/windowsystem.h"
#include "run/initialize.h"
#include "run/simulation.h"
#include "views/mainformport.h"

// A simulation as the main window's Load leaves it: the line of 3000 cells,
// every constant 1, on a headless main window and window system.
inline void initializeHeadless(Simulation& sim)
{
    MainFormPort form;
    WindowSystem system;
    initializeProblem(sim, form, system);
}

// The dielectric constant of cell k of the line.
inline float& constantOf(Line& line, int k) { return line.grid(0, 0, k).dielectricConstant; }
