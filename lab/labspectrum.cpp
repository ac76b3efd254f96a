/*
 * Replaces the table already copied into a measurement's setup with the lab source's own, or
 * leaves a refusal in sourceProblem, which setupProblem returns before its other checks.
 */
#include "lab/labspectrum.h"

#include <string>
#include <vector>

void measureWithLabSource(MeasurementSetup& setup, const LabSource& source)
{
    switch (source.kind) {
    case LabSourceKind::none:
        return;
    case LabSourceKind::sine:
        setup.sourceProblem =
            "a continuous sine never ends, and a spectrum needs a pulse that does: choose a "
            "tone burst, or the Wave Generator's table";
        return;
    case LabSourceKind::toneBurst: {
        const std::int32_t steps = toneBurstSteps(source);
        // Tested on the step count, before the table is built; a refused setup keeps its earlier
        // samples.
        if (steps > longestMeasuredToneBurst) {
            setup.sourceProblem = "a tone burst of " + std::to_string(steps) + " steps is longer than the " +
                                  std::to_string(longestMeasuredToneBurst) +
                                  " a spectrum's table holds: give fewer periods or a higher frequency";
            return;
        }
        setup.sourceSamples = toneBurstTable(source);
        // Entry 0 is not counted, as samples are read from index 1: 101 entries give 100.
        setup.sampleCount = static_cast<std::int32_t>(setup.sourceSamples.size()) - 1;
        return;
    }
    }
}
