#pragma once

#include <complex>
#include <limits>
#include <vector>

#include "engine/losses.h"

// Reflection and transmission of a dielectric profile, as the line's own
// update equations give them and as the textbook gives them.
//
// The profile: dielectricConstant by cell, the reflect probe at cell
// reflectCell and the transmit probe at cell transmitCell (reflectCell <=
// transmitCell, both cells of the vector). Everything left of the reflect
// probe is taken as a uniform half-space of the reflect probe cell's
// constant, everything right of the transmit probe as one of the transmit
// probe cell's constant; the cells between them are the structure. A wave
// comes in from the left.
//
// Frequencies are in cycles per time step (w dt = 2 pi f). R and T are power
// coefficients: R = |E_r / E_inc|^2 with both sampled at the reflect probe
// cell; T = (gridAdmittance(eps_t) / gridAdmittance(eps_r)) |E_t / E_inc|^2
// with E_t sampled at the transmit probe cell, which tends to
// sqrt(eps_t / eps_r) |E_t / E_inc|^2 at low frequency. Both are what a run
// with ex probes at those two cells measures.

struct PowerCoefficients {
    double frequency; // cycles per time step
    double R;         // reflected over incident power
    double T;         // transmitted over incident power
    // The complex amplitudes behind R and T, for a time dependence exp(j w n):
    // r = E_r / E_inc at the reflect probe cell, t = E_t at the transmit probe
    // cell over E_inc at the reflect probe cell. NaN where not worked out.
    std::complex<double> r{std::numeric_limits<double>::quiet_NaN(), 0};
    std::complex<double> t{std::numeric_limits<double>::quiet_NaN(), 0};
};

// The exact transfer matrix of the discretised update at this Courant factor,
// cell by cell, numerical dispersion included. R + T = 1 to rounding wherever
// a wave propagates on both sides. Above the cutoff of the transmit side's
// medium no power leaves: T = 0, R = 1. Above that of the reflect side's
// medium no wave reaches the structure at all: R = T = 0. Any frequency is
// accepted; the response has period 1 and is even in f.
// Throws std::invalid_argument for cells outside the vector, reflectCell >
// transmitCell, or a constant in reflectCell..transmitCell that is not a
// positive finite number.
std::vector<PowerCoefficients> gridTheory(const std::vector<float>& dielectricConstant, int reflectCell,
                                          int transmitCell, float courantFactor,
                                          const std::vector<double>& frequencies);

// The same with lossy cells in the structure, cell k of the profile having
// losses' cell k: each acts as its grid permittivity (below) in the transfer
// matrix, and R + T = 1 - A with A >= 0 the power the structure absorbs.
// The probe cells must be lossless (std::invalid_argument otherwise): the
// half-spaces beyond them are taken as lossless media.
std::vector<PowerCoefficients> lossyGridTheory(const std::vector<float>& dielectricConstant, int reflectCell,
                                               int transmitCell, float courantFactor,
                                               const std::vector<double>& frequencies,
                                               const CellLosses& losses);

// The complex constant that a cell of the grid presents at a frequency, the
// exact one of its update with X(f) = sum x(n) exp(-2 pi j f n):
//     eps (1 - j g cot(pi f)) - wp^2 / (4 s^2 - 2 j gamma s c),
// g = G / (2 eps), s = sin(pi f), c = cos(pi f), rates in units of 1 / dt.
// eps itself for a lossless cell. The continuous medium's eps(omega) is
// only its limit at low frequency.
std::complex<double> gridPermittivity(double dielectricConstant, double conductance, double plasmaFrequency,
                                      double collisionRate, double frequency);

// The field reflected, as a fraction of the field arriving, by a matched end
// of this many cells in a medium of this constant (as the engine's layer,
// matchedLayerLoss, makes it), at the end cell: the grid's exact theory of
// the graded layer and its wall. Its size is 0 for cells = 0.
std::complex<double> matchedEndReflection(double dielectricConstant, int cells, float courantFactor,
                                          double frequency);

// The textbook transfer matrix of the same profile as a continuous medium:
// each structure cell a layer of width 1 and index sqrt(eps), the light
// crossing courantFactor cells a time step. The low-frequency limit of
// gridTheory; no cutoff. Same arguments and exceptions.
std::vector<PowerCoefficients> continuousTheory(const std::vector<float>& dielectricConstant, int reflectCell,
                                                int transmitCell, float courantFactor,
                                                const std::vector<double>& frequencies);

// The power a wave travelling along a uniform stretch of the grid carries per
// |ex|^2: sqrt(eps) cos(kappa / 2), kappa its phase step per cell, which tends
// to sqrt(eps) at low frequency; 0 at and above the medium's cutoff, where
// sqrt(eps) |sin(pi f)| >= courantFactor. A transmission measured from ex
// alone must weigh |E_t / E_inc|^2 by the ratio of this value on the two
// sides to be a power coefficient.
double gridAdmittance(double dielectricConstant, double frequency, float courantFactor);

// The phase step per cell, kappa, of a wave of this frequency in a uniform
// medium of the grid: sin(pi f) = (courantFactor / sqrt(eps)) sin(kappa / 2),
// 2 pi f sqrt(eps) / courantFactor at low frequency. NaN at and above the
// medium's cutoff.
double gridWavenumber(double dielectricConstant, double frequency, float courantFactor);

// The steps a wave packet of this frequency takes to cross one cell of the
// medium, d kappa / d w, the inverse of its group velocity: sqrt(eps) /
// courantFactor at low frequency and more towards the cutoff, where it grows
// without bound. Infinite at and above the cutoff.
double groupSlowness(double dielectricConstant, double frequency, float courantFactor);

// The wavelength in cells per period of a wave of this frequency in vacuum
// on this grid, 2 pi / kappa with sin(pi f) = courantFactor sin(kappa / 2):
// courantFactor / f at low frequency, shorter towards the cutoff. Infinite at
// f = 0, NaN at and above the cutoff, where no wave travels.
double vacuumWavelength(double frequency, float courantFactor);
