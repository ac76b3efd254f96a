#pragma once

#include "lab/measurement.h"
#include "source/labsource.h"

// A spectrum measured with the lab source that plays in the table's place:
// a tone burst becomes the measurement's table, played once as the table
// is; a continuous sine never ends, so no spectrum can be taken with it and
// the setup says why. No lab source leaves the setup's table as it is.
void measureWithLabSource(MeasurementSetup& setup, const LabSource& source);

// The longest tone burst a measurement plays: its table is indexed by the
// source's 16-bit sample number.
constexpr std::int32_t longestMeasuredToneBurst = 32766;
