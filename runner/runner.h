#pragma once

#include <cstdint>
#include <ostream>

#include "lab/probes.h"
#include "lab/reflectance.h"
#include "runner/runneroptions.h"

// What a run measured, for a caller that gathers runs (a batch): set when
// the run took its steps.
struct RunReport {
    bool ran = false;
    std::int32_t steps = 0;
    double energy = 0; // lineEnergy of the line after the steps
    EnergySplit split;
    bool spectrumMeasured = false; // asked for, and measured without an error
    bool spectrumValid = false;
    FrequencyBand band;
};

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
// Thread-safe: two runs may go at once, on their own streams and files.
int runHeadless(const RunnerOptions& options, std::ostream& out, std::ostream& err,
                RunReport* report = nullptr);
