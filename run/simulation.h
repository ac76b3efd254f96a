#pragma once

#include <cstdint>
#include <string>

#include "engine/boundaries.h"
#include "engine/grid.h"
#include "materials/assignment.h"
#include "source/sourcetable.h"
#include "source/timescale.h"
#include "views/fieldviews.h"

// The run's counters and requests.
struct RunState {
    std::int32_t stepCount = 0;      // time steps since the last initialisation
    std::int32_t redrawInterval = 0; // steps between two redraws of the field view
    double elapsedLength = 0;        // stepCount x 2.99792458e17, for the time label
    double elapsedSeconds = 0;       // stepCount / 2.99792458e17, for the time label
    Flag stopRequested = flagFalse;  // while true the run loop takes no steps
    Flag exitRequested = flagFalse;  // when true the run loop ends the process
};

// Everything one simulation holds, each part owned by the unit that defines
// it. Built as at program start: no grid, everything zero, false or empty.
// Two simulations share nothing, so a measurement can run beside the
// interactive one.
struct Simulation {
    Line line;                    // the grid and its sizes
    AbsorbingEnds ends;           // the absorbing ends and their histories
    RunState run;                 // counters and run requests
    SourceTable source;           // the source table and where it is written next
    TimeScale timeScale;          // the Wave Generator's duration of a step
    ViewState view;               // what the views show
    std::string problemDimension; // "1D", "2D" or "3D", always two characters
    Selection selection;          // the range last dragged on the Materials Design strip
};
