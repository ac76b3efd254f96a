/*
 * Turns a pace into the slider stop nearest by ratio and back; a name needs an exact preset match.
 */
#include "model/pacescale.h"

#include <algorithm>

int paceStopIndex(double stepsPerSecond)
{
    const double* const stops = paceStops;
    const double* const end = stops + paceStopCount;
    // Negated so that NaN also gives 0; past this line above - 1 exists.
    if (!(stepsPerSecond > stops[0])) return 0;
    const double* const above = std::lower_bound(stops, end, stepsPerSecond);
    if (above == end) return paceStopCount - 1;
    const auto below = above - 1;
    // Nearer by ratio: the geometric mean of the two is the border.
    const bool upper = stepsPerSecond * stepsPerSecond >= *above * *below;
    // A pace of 12 gives 144, under 15 * 10, so stop 0; 13 gives 169, so stop 1.
    return int((upper ? above : below) - stops);
}

double paceAtStop(int index) { return paceStops[std::clamp(index, 0, paceStopCount - 1)]; }

std::string pacePresetName(double stepsPerSecond)
{
    for (const PacePreset& preset : pacePresets)
        if (preset.stepsPerSecond == stepsPerSecond) return preset.name;
    return {};
}
