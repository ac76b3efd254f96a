#pragma once

#include "runner/runneroptions.h"
#include "setups/setup.h"

// A setup file and the runner's command line, both ways, so that a setup
// moves between the program and a script.

// The setup's values over the options: its profile replaces the materials,
// its probes the probes, its source, ends, modes, spectrum probes and steps
// theirs; the rest it holds is kept for writing back.
void putSetup(RunnerOptions& options, const Setup& setup);
// The setup the options describe.
Setup setupOfOptions(const RunnerOptions& options);
