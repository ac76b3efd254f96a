#pragma once

#include "run/runloop.h"
#include "run/simulation.h"
#include "support/scriptedwindowsystem.h"
#include "views/mainformport.h"

// A fresh simulation as at program start (no grid, everything zero, false or
// empty), a headless main window, a scripted window system and the run loop
// over them. Build one per test instead of resetting anything.
struct HeadlessProgram {
    explicit HeadlessProgram(int maxYields = 100000) : windows(maxYields) {}

    Simulation sim;
    MainFormPort form;
    ScriptedWindowSystem windows;
    RunLoop run{sim, form, windows};
};
