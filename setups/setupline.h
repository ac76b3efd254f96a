#pragma once

#include <string>
#include <vector>

#include "engine/grid.h"
#include "materials/assignment.h"
#include "run/simulation.h"
#include "setups/setup.h"

// A setup meets the line here, with the same calls for the program and the
// runner, so that both take the same steps from it.

// The shortest text that Val reads back to the same double.
std::string setupNumberText(double value);

// Each entry as Materials Design's Accept gives it, the layer trains within
// one budget of cell visits (a smaller one for a fuzzer's many tries).
// Returns one line when the budget ran out, naming the entry cut short;
// else an empty text.
std::string applyProfile(Line& line, const std::vector<ProfileEntry>& profile,
                         long budget = mostSetupLayerVisits);
// The line's constants as ranges of equal value, cells of 1 left out: applied
// on a line of 1s it gives every constant back bit for bit.
std::vector<ProfileEntry> profileOfLine(const Line& line);

// The run back to its first step with the setup kept: fields and the ends'
// memory cleared, step count and time 0, the table played from its first
// sample. The constants, the ends' flags, the table and the run's stop
// request stay as they are.
void resetKeepingSetup(Simulation& sim);

// A loaded simulation reset, then given the setup's profile (on a line of
// 1s), ends, source modes and table, as the runner builds its own. Returns
// applyProfile's line.
std::string applySetup(Simulation& sim, const Setup& setup);
