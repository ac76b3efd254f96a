#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "setups/setup.h"

// The setup file: JSON, one object. Its first member "tamsevo-setup" holds
// the version; every other member may be left out and then takes the
// program's default. A member this version does not know is refused, so a
// misspelt one is never silently ignored.
//
// spectrum.steps is "auto" (the measurement records until R and T in the
// band have settled) or a count of steps of each of the spectrum's runs, as
// Instruments' Auto box and steps box and the runner's --spectrum-steps hold
// them. Version 2 brought "auto". A version 1 file holds a count only, and
// it is read as the spectrum's count, as the program always took it; the
// runner of version 1 took it as its run's --steps instead, which left the
// spectrum automatic and the run's length wrong.

// Enough for a profile given cell by cell many times over; a file beyond it
// is refused before it is read.
constexpr std::uintmax_t largestSetupFile = 4u << 20;

struct SetupRead {
    Setup setup;       // meaningful when ok()
    std::string error; // one printable line: the file, the member and why
    bool ok() const { return error.empty(); }
};

// The setup in text, named fileName in its messages.
SetupRead parseSetup(std::string_view text, const std::string& fileName);
// The file at path: only a regular file of at most largestSetupFile bytes.
SetupRead readSetupFile(const std::string& path);

// The file's text, ending with a newline. Numbers read back to the same bits.
std::string setupText(const Setup& setup);
