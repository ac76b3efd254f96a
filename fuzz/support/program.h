#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/windowsystem.h"
#include "run/initialize.h"
#include "run/simulation.h"
#include "support/check.h"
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

// Every cell from 1 to 15, and each either as it was or the value assigned.
inline void checkLine(Line& line, const std::vector<float>& before, float value, const std::string& what)
{
    for (int k = 0; k <= line.grid.highestZ(); ++k) {
        const float c = constantOf(line, k);
        FUZZ_CHECK(c >= 1 && c <= 15, what << ": cell " << k << " holds " << c);
        FUZZ_CHECK(c == before[std::size_t(k)] || c == value, what << ": cell " << k << " holds " << c
                                                                   << ", neither " << before[std::size_t(k)]
                                                                   << " nor " << value);
    }
}
