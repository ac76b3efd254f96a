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
// Returns one line when the budget ran out, naming the entry cut short (and
// its index in cutEntry, when given); else an empty text.
std::string applyProfile(Line& line, const std::vector<ProfileEntry>& profile,
                         long budget = mostSetupLayerVisits, std::size_t* cutEntry = nullptr);
// The line's constants as ranges of equal value, cells of 1 left out: applied
// on a line of 1s it gives every constant back bit for bit.
std::vector<ProfileEntry> profileOfLine(const Line& line);

// Each entry's loss on its cells, in order.
void applyLosses(CellLosses& losses, const std::vector<LossEntry>& entries);
// The lossy cells of cells 0..lastCell as ranges of equal values, lossless
// cells left out: applied on a lossless line they give every loss back bit
// for bit, and a line with none gives none.
std::vector<LossEntry> lossesOf(const CellLosses& losses, int lastCell);
// The entries as the cells they leave: what a file keeps of them, so that
// an entry of 0 on a lossless line leaves nothing.
std::vector<LossEntry> settledLosses(const std::vector<LossEntry>& entries);
// Empty when every metal cell of the line is stable; otherwise one line
// naming the first that is not, its plasma frequency and the bound
// 2 sqrt(eps - S^2) of its cell.
std::string unstableMetal(const Line& line);
// The same for the line a setup gives the program's line of 3000 cells.
std::string unstableMetal(const Setup& setup);

// The run back to its first step with the setup kept: fields and the ends'
// memory cleared, step count and time 0, the table played from its first
// sample. The constants, the ends' flags, the table and the run's stop
// request stay as they are.
void resetKeepingSetup(Simulation& sim);

// A loaded simulation reset, then given the setup's profile (on a line of
// 1s), losses (on a lossless line), ends, source modes and table, as the
// runner builds its own. Returns applyProfile's line, and the entry it cut
// short in cutEntry when given.
std::string applySetup(Simulation& sim, const Setup& setup, std::size_t* cutEntry = nullptr);
