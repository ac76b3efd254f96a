#pragma once

#include <string>

#include "platform/surface.h"
#include "source/sourcetable.h"

// The Wave Generator window's settings as its controls hold them; the window
// fills one from its controls before each call.
struct WaveSettings {
    std::string timeStepsText = "150";
    std::string realTimeText = "1";
    int timeSliderPosition = 5; // 1 to 6
    bool optionChecked[5] = {true, false, false, false, false};
    std::string magnText[5] = {"1", "1", "1", "1", "1"};
    std::string sigmaText = "3";
    std::string superposText = "30";
};

// sampleCount = Val(timeStepsText) rounded to a 32-bit integer.
void readPulseSettings(SourceTable& source, const WaveSettings& settings);
// What a synthesis could not build as asked, for the window to tell the user.
struct SynthesisOutcome {
    bool termsLimited = false; // the superposition asked for more work than the bound allows
    double termsSummed = 0;    // superposed terms summed for each sample
};

// Builds the table anew from sampleCount and the shape settings, sets
// sourceReady, then plots the table on plot when one is given.
SynthesisOutcome generateSourceWaveform(SourceTable& source, const WaveSettings& settings,
                                        DrawingSurface* plot);
// The plot of the table on the Wave Generator's picture box.
void plotSourceWaveform(const SourceTable& source, DrawingSurface& plot);
