#pragma once

#include <string>

// The paces a person chooses from, as the workspace's slider and presets
// offer them: round numbers, each stop no more than half as fast again as the
// one before, so the slider moves by the same small factor wherever it is
// and reads what a teacher would say ("200 steps a second").

// A pace with a name, for a class to watch: slow follows one pulse cell by
// cell, normal crosses the line in a few seconds, fast shows the echoes.
struct PacePreset {
    const char* name;
    double stepsPerSecond;
};
inline constexpr PacePreset slowPace{"slow", 20};
inline constexpr PacePreset normalPace{"normal", 200};
inline constexpr PacePreset fastPace{"fast", 2000};
inline constexpr PacePreset pacePresets[] = {slowPace, normalPace, fastPace};

// The stops from the run loop's slowest pace to its fastest: 1, 1.5, 2, 3,
// 4, 5 and 7 times each power of ten, in increasing order.
inline constexpr double paceStops[] = {10,   15,    20,    30,    40,    50,    70,    100,   150,   200,
                                       300,  400,   500,   700,   1000,  1500,  2000,  3000,  4000,  5000,
                                       7000, 10000, 15000, 20000, 30000, 40000, 50000, 70000, 100000};
inline constexpr int paceStopCount = int(sizeof paceStops / sizeof paceStops[0]);
// The stop nearest to a pace (by ratio, as the slider's eye sees it), and
// the pace of a stop; a pace outside the stops goes to the end it passed.
int paceStopIndex(double stepsPerSecond);
double paceAtStop(int index);
// The preset's name for a pace that is one, else empty.
std::string pacePresetName(double stepsPerSecond);
