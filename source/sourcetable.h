#pragma once

#include <cstdint>
#include <vector>

#include "engine/grid.h"
#include "source/labsource.h"

// How the table is played: over and over (as the program always has), or
// once and then zeros.
enum class SourcePlay { repeat, once };
// How a sample enters the source cell: replacing its field (a hard source, as
// the program always has), or added to it, so that waves coming back to the
// cell pass through it.
enum class SourceInjection { hard, transparent };

// The source: its table of samples and where and from which sample it is
// written next. A synthesis replaces the table whole; initialisation resets
// the index, the cell and the ready flag but keeps the table.
struct SourceTable {
    std::vector<double>
        sourceSamples; // samples 1..sampleCount; element 0 unused; empty before the first synthesis
    std::int32_t sampleCount = 0;         // 0 before the Wave Generator first loads, then 1 to 1000
    Flag sourceReady = flagFalse;         // the samples have been built since the last initialisation
    std::int16_t sourceIndex = 0;         // number of the next sample to write
    CellIndex sourceCell = {0, 0, 0};     // the cell the source is written into
    SourcePlay play = SourcePlay::repeat; // the lab's choice; repeat unless asked
    SourceInjection injection = SourceInjection::hard; // the lab's choice; hard unless asked
    bool played = false;                               // played once to its last sample; reset with the index
    LabSource lab;            // a tone burst or sine in the table's place; none unless asked
    std::int32_t labStep = 0; // the lab source's next step, from 0; reset with the index

    // The number of samples the plot and the injection may use: the table's
    // own length, and no more than sampleCount.
    std::int32_t usableSamples() const;
};
