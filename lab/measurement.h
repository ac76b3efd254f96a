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
// own, a reference on a line of the reflect probe's medium alone and one with
// the structure, probed at a reflect and a transmit cell, then R and T beside
// the grid's own theory. Everything it needs is copied into the setup, so it
// runs in a worker thread while the interactive simulation goes on.
//
// The two lines are the interactive line continued outward at both ends with
// the medium of each end, so far that nothing an end sends back reaches a
// probe within the recorded steps: a half-space or a layer reaching the last
// cell measures as such. The reference's line is as long as its own medium
// needs, longer than the structure's where that medium is the faster. That
// asks the interactive line to be open at both ends, uniform from the source
// to the reflect probe and from the transmit probe to its end; what it is
// not is refused before any step is taken.

// The steps of a measurement chosen by the measurement itself: until R and T
// in the band have settled, checked again and again.
constexpr std::int32_t automaticSteps = 0;
// The most steps an automatic measurement records; a spectrum still
// changing then is truncated.
constexpr std::int32_t defaultStepCap = 50000;
// A measured line holds at most this many cells, the most a 16-bit cell
// count of the engine's line allows; it bounds the steps a measurement may
// take (about 60,000 with vacuum at both ends, more in a denser medium).
constexpr std::int32_t mostMeasuredCells = 32767;
// How close to the grid's theory a valid measurement's R and T are, and how
// far R + T of the lossless line may be from 1.
constexpr double measurementAccuracy = 3e-3;

struct MeasurementSetup {
    std::vector<float> dielectricConstant; // the interactive line's profile, cells 0 .. cellCount
    std::vector<double> sourceSamples;     // the source table as SourceTable holds it (element 0 unused)
    std::int32_t sampleCount = 0;
    std::int32_t cellCount = 3000;                      // the interactive line's cellCount
    Flag absorbLeft = flagTrue, absorbRight = flagTrue; // its ends: both must absorb
    int reflectProbe = 0, transmitProbe = 0;
    std::int32_t steps = automaticSteps;   // of each run: a count, or automaticSteps
    std::int32_t stepCap = defaultStepCap; // the most an automatic measurement records
    float courantFactor = 0.5f;
    CellLosses losses; // the interactive line's lossy cells, by its cell numbers; none on a lossless line
    // Its ends' matched layers (0: the two-step end). A matched end's side
    // of the measured lines is not continued: its layer keeps the echo out.
    int matchedLeft = 0, matchedRight = 0;
    // Why the interactive source cannot be measured with (a lab source that
    // never ends), or empty; measurementProblem says it first.
    std::string sourceProblem;
    // The reference on a thread of its own beside the structure's run; false
    // runs them one after the other, as where no thread can be had.
    bool runsSideBySide = true;
};

// The setup of the interactive simulation as it stands: its profile, its
// source table (or the tone burst played in its place) and its ends. The runs always play the table once and
// inject it transparently, whatever the interactive source does: a spectrum needs one pulse, and a reflection
// that passes back through the source cell.
MeasurementSetup measurementSetup(const Simulation& sim, int reflectProbe, int transmitProbe,
                                  std::int32_t steps = automaticSteps);

// Empty when the setup can be measured; otherwise one line naming the
// problem and the cell or the setting that causes it. Cheap: call it before
// Measure, at every change of the setup.
std::string measurementProblem(const MeasurementSetup& setup);

// What a measurement will take, worked out before it starts. Meaningful for
// a setup without a problem.
struct MeasurementPlan {
    std::int32_t leastSteps = 0; // until the pulse and the structure's last reflection have passed the probes
    std::int32_t mostSteps = 0;  // the explicit count, or the cap of an automatic one
    std::int64_t lineCells = 0;  // of the longer measured line at mostSteps
    std::uint64_t bytes = 0;     // the most memory it holds at once, at mostSteps
    double cellUpdates = 0;      // the work of both runs at mostSteps, cells times steps
};
MeasurementPlan planMeasurement(const MeasurementSetup& setup);

// The most steps of each run whose lines, continued far enough to keep the
// ends' echoes out, still hold within mostMeasuredCells: the bound a count
// or a cap of this setup meets. It grows with the ends' media, which slow
// the echoes. 0 when the setup's lines cannot be laid out at all (no
// profile, a probe off the line).
std::int32_t mostMeasuredSteps(const MeasurementSetup& setup);

// The bytes this process may still take: the system's available memory,
// bounded by the address-space and data limits set on the process.
std::uint64_t availableMemory();

// Empty when the plan fits both its bounds (mostMeasuredCells and the
// memory given); otherwise one line saying what it needs and what there is.
std::string planProblem(const MeasurementPlan& plan, std::uint64_t availableBytes);

struct Measurement {
    std::vector<SpectrumRow>
        rows;           // every bin; beyond the band only its frequency, incident power and wavelength
    FrequencyBand band; // the run of bins around the incident peak holding 1e-3 of it and more
    bool cancelled = false;
    std::string error; // empty when the setup was usable: the refusal, one line

    std::int32_t stepsTaken = 0; // of each run
    std::int64_t lineCells = 0;  // of the longer measured line
    bool truncated = false;      // R or T may still change by more than a third of the accuracy
    std::string truncatedReason; // one line, when truncated
    double accuracy = measurementAccuracy;
    double theoryDeparture = 0;        // the largest |R - R_theory| or |T - T_theory| in the band
    std::vector<std::string> warnings; // one line each: R or T outside [0, 1], R + T away from 1
                                       // (or A below 0 for a lossy structure), the measurement away
                                       // from its theory, beyond the accuracy
    bool lossy = false;                // the structure has lossy cells: its rows hold A = 1 - R - T

    // A spectrum within its stated accuracy over its band.
    bool valid() const
    {
        return error.empty() && !cancelled && !band.empty() && !truncated && warnings.empty();
    }
};

// A measurement of these rows over this band, checked: its theory departure
// and warnings set as a run sets them; lossy as a lossy structure's, whose
// absorption A = 1 - R - T is then set in each row.
Measurement checkedSpectrum(std::vector<SpectrumRow> rows, FrequencyBand band, bool lossy = false);

// The lines a spectrum file or a summary puts above its numbers: the band,
// the accuracy, the steps, a truncation and every warning.
std::vector<std::string> measurementNotes(const Measurement& measurement);

// Runs both simulations and the analysis; a setup with a problem, or a plan
// that does not fit the available memory, gives its error at once, before
// any step. The reference runs on a thread of its own beside the structure
// on the calling one; they share nothing, so the result is the one of the
// two run one after the other, bit for bit. cancel, when given, is read
// between steps by both; progress, when given, is told the fraction done (0
// to 1), from the calling thread. Thread-safe: two measurements may run at
// once.
Measurement runSpectrumMeasurement(const MeasurementSetup& setup, const std::atomic<bool>* cancel = nullptr,
                                   const std::function<void(double)>& progress = {});
