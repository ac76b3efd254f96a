#pragma once

#include <ostream>

#include "lab/runneroptions.h"

// The work of tamsevo-run on a command line already read: the program's line
// set up as the options ask, the steps taken as the program takes them, then
// the outputs and a short summary on out. Every output asked for is
// attempted, each as writeOutputFile writes it; one that cannot be
// written is named on err. A setup the spectrum cannot measure, or outputs
// that cannot fit the memory, are refused before the first step with
// usageErrorStatus. Returns 0; 1 when an output or the spectrum could not be
// made; 3 when the spectrum was written but is not valid within its
// accuracy (truncated, or warned of), as its summary and file header say.
// With options.help it prints the help on out and returns 0. When an output
// goes to standard output ("-", /dev/stdout), the summary goes to err.
int runHeadless(const RunnerOptions& options, std::ostream& out, std::ostream& err);
