#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "source/sourcetable.h"
#include "source/synthesis.h"

// A setup: everything a user sets on the line, kept apart from the run, so
// that it can be saved, opened, undone and replayed by the runner. The
// defaults are the program's at start.

// The version this program writes, and the oldest it still reads: a version
// 1 file differs only in what a runner made of spectrum.steps. Version 3
// added the lossy cells, the matched ends and the lab source; a setup that
// uses none of them is written as version 2, as it always was.
constexpr int setupFormatVersion = 3;
constexpr int plainSetupFormatVersion = 2;
constexpr int oldestSetupFormatVersion = 1;
// The cells a range, a probe or the view may name: 0 to the line's cellCount.
constexpr int setupLastCell = 3000;

// A dielectric constant from 1 to 15 in cells first..last, as a drag and
// Accept give it.
struct ProfileRange {
    int first = 0;
    int last = 0;
    double eps = 1;
};

// A train of layers, as Accept with the periodic layers gives it: at most
// number layers of filled + 1 cells, one every empty + filled cells from
// start.
struct ProfileLayers {
    double empty = 0;
    double filled = 0;
    double start = 0;
    double number = 0;
    double eps = 1;
};

// Applied in order on a line whose every cell is 1.
using ProfileEntry = std::variant<ProfileRange, ProfileLayers>;

// A conductivity in cells first..last, in the grid's units G = sigma dt /
// eps0, G >= 0 (0: lossless).
struct ConductivityRange {
    int first = 0;
    int last = 0;
    double conductance = 0;
    bool operator==(const ConductivityRange& o) const
    {
        return first == o.first && last == o.last && conductance == o.conductance;
    }
};

// A Drude metal in cells first..last over the cells' own dielectric
// constant: its plasma frequency (0: no metal) and collision rate, both in
// units of 1 / dt.
struct MetalRange {
    int first = 0;
    int last = 0;
    double plasmaFrequency = 0;
    double collisionRate = 0;
    bool operator==(const MetalRange& o) const
    {
        return first == o.first && last == o.last && plasmaFrequency == o.plasmaFrequency &&
               collisionRate == o.collisionRate;
    }
};

// Applied in order on a lossless line; each sets only its own quantity, so
// an entry's place among the dielectric profile's does not matter.
using LossEntry = std::variant<ConductivityRange, MetalRange>;

// The most a conductance or a rate may be: far beyond any that absorbs
// within one cell, and small enough that no update meets an overflow.
constexpr double largestLossValue = 1e6;

// The steps of a spectrum that the measurement chooses itself, until R and
// T in the band have settled.
constexpr std::int32_t automaticSpectrumSteps = 0;

// The spectrum measurement's probes and length; unset ones stay as they are.
struct SpectrumSettings {
    std::optional<int> reflectProbe;
    std::optional<int> transmitProbe;
    std::optional<std::int32_t> steps; // of each of its runs, or automaticSpectrumSteps
};

struct Setup {
    std::string name;
    std::string description; // what to watch and what to measure
    std::vector<ProfileEntry> profile;
    WaveSettings wave; // the Wave Generator's boxes as they hold them
    bool absorbLeft = true;
    bool absorbRight = true;
    std::vector<LossEntry> losses; // the lossy cells; none: a lossless line
    int matchedLeft = 0;           // cells of the left end's matched layer, 0: the two-step end
    int matchedRight = 0;          // cells of the right end's matched layer, 0: the two-step end
    SourcePlay play = SourcePlay::repeat;
    SourceInjection injection = SourceInjection::hard;
    LabSource labSource;        // a tone burst or sine in the table's place; kind none: the table
    std::optional<double> pace; // steps a second, 0 flat out; unset: as it is
    std::vector<int> probes;
    SpectrumSettings spectrum;
    std::optional<int> scroll; // the first cell the views show; unset: as the layout leaves it
    float gain = 2;            // the field view's saturation level and half-height
};
