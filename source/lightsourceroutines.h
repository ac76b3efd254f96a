#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

// The Wave Generator window's settings as its controls hold them; the window
// fills one from its controls before each call.
struct WaveSettings {
    std::string timeStepsText = "150";
    std::string realTimeText = "1";
    int timeSliderPosition = 5;      // 1 to 6
    bool optionChecked[5] = {true, false, false, false, false};
    std::string magnText[5] = {"1", "1", "1", "1", "1"};
    std::string sigmaText = "3";
    std::string superposText = "30";
};

extern std::vector<double> sourceSamples; // samples 1..sampleCount; element 0 unused; empty before the first synthesis
extern std::int32_t sampleCount;          // 0 before the Wave Generator first loads, then 1 to 1000
extern double timeStepSeconds;            // duration of one time step in seconds
extern float timeStepInUnit;              // duration of one time step in the slider's unit

// sampleCount = Val(timeStepsText) rounded to a 32-bit integer.
void readPulseSettings(const WaveSettings& settings);
// Builds the table anew from sampleCount and the shape settings, sets
// sourceReady, then plots the table on plot when one is given.
void generateSourceWaveform(const WaveSettings& settings, DrawingSurface* plot);
// The plot of the table on the Wave Generator's picture box.
void plotSourceWaveform(DrawingSurface& plot);

// Writes the next sample into the source cell; types other than 0 do nothing.
void injectSource(std::int16_t sourceType);

struct TimeScaleCaptions {
    std::string timeUnitLabel;
    std::string timeStepLabel;
    std::string label8;
};
// Computes timeStepSeconds and timeStepInUnit and the three captions.
TimeScaleCaptions updateTimeScale(const WaveSettings& settings);
