#pragma once

#include <cstdint>
#include <string>

#include "source/synthesis.h"

// The duration of one time step that the Wave Generator shows; read by
// nothing else.
struct TimeScale {
    double timeStepSeconds = 0; // in seconds
    float timeStepInUnit = 0;   // in the slider's unit
};

struct TimeScaleCaptions {
    std::string timeUnitLabel;
    std::string timeStepLabel;
    std::string label8;
};

// Computes both durations for sampleCount steps a period and the three
// captions that show them.
TimeScaleCaptions updateTimeScale(TimeScale& scale, std::int32_t sampleCount, const WaveSettings& settings);
