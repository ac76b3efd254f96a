#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/grid.h"
#include "lab/reflectance.h"
#include "run/simulation.h"
#include "source/sourcetable.h"

// A spectrum measurement: two runs of the same source on simulations of their
// own, a reference on an empty line and one with the structure, probed at a
// reflect and a transmit cell, then R and T beside the grid's own theory.
// Everything it needs is copied into the setup, so it runs in a worker
// thread while the interactive simulation goes on.
struct MeasurementSetup {
    std::vector<float> dielectricConstant; // the structure: one constant a cell, cells 0 .. cellCount
    std::vector<double> sourceSamples;     // the source table as SourceTable holds it (element 0 unused)
    std::int32_t sampleCount = 0;
    std::int16_t cellCount = 3000;         // a longer line keeps the ends' echoes out of the run
    Flag absorbLeft = flagTrue, absorbRight = flagTrue;
    int reflectProbe = 0, transmitProbe = 0;
    std::int32_t steps = 20000;            // of each run
};

// The setup of the interactive simulation as it stands: its profile, its
// source table and its ends. The runs always play the table once and inject
// it transparently, whatever the interactive source does: a spectrum needs
// one pulse, and a reflection that passes back through the source cell.
MeasurementSetup measurementSetup(const Simulation& sim, int reflectProbe, int transmitProbe, std::int32_t steps);

struct Measurement {
    std::vector<SpectrumRow> rows; // every bin, measurement and theory
    FrequencyBand band;            // where the incident power is at least 1e-3 of its peak
    bool cancelled = false;
    std::string error;             // empty when the setup was usable
};

// Runs both simulations and the analysis. cancel, when given, is read
// between steps; progress, when given, is told the fraction done (0 to 1),
// from the calling thread. Thread-safe: two measurements may run at once.
Measurement runSpectrumMeasurement(const MeasurementSetup& setup, const std::atomic<bool>* cancel = nullptr,
                                   const std::function<void(double)>& progress = {});
