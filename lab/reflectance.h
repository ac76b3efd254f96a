#pragma once

#include <complex>
#include <cstddef>
#include <limits>
#include <vector>

#include "lab/gridtheory.h"

// Reflection and transmission spectra measured from probe traces.
//
// Two runs of the same source: a reference run on an empty line, which gives
// the incident field at both probes, and a run with the structure. Each trace
// holds ex at its probe cell, one value per time step, from the first step on.

struct ProbeTraces {
    std::vector<double> reflect;  // ex at the reflect probe cell
    std::vector<double> transmit; // ex at the transmit probe cell
};

// X(f) = sum_n x(n) exp(-2 pi j f n), the transform of a trace x.
struct SpectrumBin {
    double frequency; // cycles per time step
    double incident;  // |X(f)|^2 of the incident trace at the reflect probe
    double R;         // |X_total - X_incident|^2 / |X_incident|^2 at the reflect probe
    double T;         // power transmission at the transmit probe
    // The complex ratios behind R and T, NaN where those are: r = X_total -
    // X_incident over X_incident at the reflect probe, t = X_total over
    // X_incident at the transmit probe, both runs' fields there.
    std::complex<double> r{std::numeric_limits<double>::quiet_NaN(), 0};
    std::complex<double> t{std::numeric_limits<double>::quiet_NaN(), 0};
};

// The length the traces are zero-padded to before their transforms: the
// smallest power of two at least twice their length (1 for none), which
// halves the bin spacing and keeps FFTW on its fastest sizes.
std::size_t paddedLength(std::size_t samples);

// The spectrum of one structure run against its reference, bins 0 .. half the
// padded length, frequency bin / padded length. T = (gridAdmittance(eps_t) /
// gridAdmittance(eps_r)) |X_total / X_incident|^2 at the transmit probe: the
// ratio of the fields weighed by the power a wave carries on the grid in the
// medium of the transmit probe and in the reference line, which is all of
// the reflect probe's medium eps_r, so that R + T = 1 for a lossless
// structure; at low frequency the weight is sqrt(eps_t / eps_r). Above the
// reference line's cutoff, or where the incident
// transform is exactly 0, R and T are NaN: no wave came in to compare with.
// The four traces must be of one length (std::invalid_argument otherwise);
// empty traces give no bins. Thread-safe.
std::vector<SpectrumBin> measureSpectrum(const ProbeTraces& reference, const ProbeTraces& structure,
                                         double transmitDielectricConstant, float courantFactor,
                                         double reflectDielectricConstant = 1);

// A closed range of frequencies; empty when high < low.
struct FrequencyBand {
    double low = 0;
    double high = -1;
    bool empty() const { return high < low; }
    bool contains(double frequency) const { return frequency >= low && frequency <= high; }
};

// The band the pulse carries: the run of bins around the incident spectrum's
// peak in which the incident power is at least fraction of that peak, from
// the first bin's frequency to the last's. Empty when no bin holds power.
FrequencyBand incidentBand(const std::vector<SpectrumBin>& spectrum, double fraction = 1e-3);

// One row of the spectrum file: the measurement beside the theory.
struct SpectrumRow {
    double frequency; // cycles per time step
    double incident;  // |X(f)|^2 of the incident ex at the reflect probe
    double R;
    double T;
    double theoryR;
    double theoryT;
    // The vacuum wavelength of the frequency on this grid, cells per period;
    // NaN where none is known or above the vacuum cutoff.
    double wavelength = std::numeric_limits<double>::quiet_NaN();
    // The power the structure absorbed, 1 - R - T, where it has lossy cells;
    // NaN on a lossless line, whose spectrum has no such column.
    double A = std::numeric_limits<double>::quiet_NaN();
    // The phases of the measured amplitudes r and t in radians, (-pi, pi],
    // referred to the structure's outer faces rather than the probes: r as
    // at the face before its first cell, t from that face to the one after
    // its last cell. NaN where none is known.
    double phaseR = std::numeric_limits<double>::quiet_NaN();
    double phaseT = std::numeric_limits<double>::quiet_NaN();
    // The group delay of t, -d phase / d w, in steps: the time a pulse takes
    // from the first face to the last. NaN where none is known.
    double groupDelayT = std::numeric_limits<double>::quiet_NaN();
    // The textbook's answer for the same layers as a continuous medium (the
    // Airy formula of a slab, the transfer matrix of several): how far the
    // grid's own dispersion takes it from the continuum. NaN where none is
    // known.
    double continuumR = std::numeric_limits<double>::quiet_NaN();
    double continuumT = std::numeric_limits<double>::quiet_NaN();
};

std::vector<double> frequenciesOf(const std::vector<SpectrumBin>& spectrum);

// Joins a measurement with a theory evaluated at its frequencies (as from
// gridTheory(..., frequenciesOf(spectrum))). Throws std::invalid_argument
// when the two differ in length or in any frequency.
std::vector<SpectrumRow> combineWithTheory(const std::vector<SpectrumBin>& spectrum,
                                           const std::vector<PowerCoefficients>& theory);
