#pragma once

#include <string>

#include "lab/probes.h"

// "energy left 0.080 inside 0.050 right 0.870": where the line's energy is
// around its structure, as fractions of the whole, with three decimals so
// that a coating's 1 % shows as more than a rounding. The runner's summary
// and the workspace's readout say it alike.
std::string energySplitText(const EnergySplit& split);
