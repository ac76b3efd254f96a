#include "lab/gridtheory.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/boundaries.h"
#include "platform/conversions.h"

// The grid's recurrence. A field at one frequency, ex(k) = E(k) z^n and
// hy(k) = H(k) z^(n + 1/2) with z = exp(j w), turns the two updates
//     ex(k) += (S / eps(k)) (hy(k - 1) - hy(k))
//     hy(k) += S (ex(k) - ex(k + 1))
// into, with sigma = 2j sin(w / 2),
//     sigma E(k) = (S / eps(k)) (H(k - 1) - H(k))
//     sigma H(k) = S (E(k) - E(k + 1)).
// So the pair v(k) = (E(k), H(k - 1)) steps one cell by
//     v(k + 1) = M(k) v(k),  M(k) = [[1 + a b, -b], [-a, 1]],
//     a = sigma eps(k) / S,  b = sigma / S,
// exactly: no approximation but the frequency being a single one.
// det M = 1, and since a and b are imaginary, M^H G M = G for G = [[0, 1],
// [1, 0]]: the flux Re(conj(E(k)) H(k - 1)) is the same at every cell. That
// is the power balance of the lossless line.
//
// In a uniform stretch a travelling wave has v(k + 1) = lambda v(k). The two
// updates give sigma^2 = (S^2 / eps)(lambda + 1 / lambda - 2), that is, for
// lambda = exp(-j kappa), the grid's dispersion
//     sin(w / 2) = (S / sqrt(eps)) sin(kappa / 2),
// and the magnetic update gives H(k - 1) = y E(k) with
//     y = S (1 / lambda - 1) / sigma = S exp(j kappa / 2) sin(kappa / 2) / sin(w / 2)
//       = sqrt(eps) exp(j kappa / 2).
// So |H| / |E| = sqrt(eps) holds exactly on the grid at every frequency, not
// only at low ones. But H is sampled half a cell and half a step away from E,
// hence the phase kappa / 2 between them, and the flux of that wave is
// Re(y) |E|^2 = sqrt(eps) cos(kappa / 2) |E|^2. The ratio sqrt(eps_t) |E_t /
// E_inc|^2 alone is therefore a power coefficient only in the limit of low
// frequency; weighed by cos(kappa / 2) on each side it is one at every
// frequency, and then R + T = 1 exactly for a lossless profile.
//
// Above the cutoff, where s = sqrt(eps) sin(w / 2) / S >= 1, kappa / 2 =
// pi / 2 -+ j alpha with cosh(alpha) = s: the modes are lambda = -exp(-+2 alpha),
// decaying or growing from cell to cell, with y = j sqrt(eps) exp(+-alpha)
// and no flux.

namespace {

using Complex = std::complex<double>;

void checkProfile(const std::vector<float>& dielectricConstant, int reflectCell, int transmitCell)
{
    const int cells = static_cast<int>(dielectricConstant.size());
    if (reflectCell < 0 || transmitCell >= cells || reflectCell > transmitCell)
        throw std::invalid_argument("probe cells " + std::to_string(reflectCell) + " and " +
                                    std::to_string(transmitCell) + " are not in order on a profile of " +
                                    std::to_string(cells) + " cells");
    for (int k = reflectCell; k <= transmitCell; ++k) {
        const double eps = dielectricConstant[k];
        if (!(eps > 0) || !std::isfinite(eps))
            // Str, not std::to_string: the message reads the same in every locale.
            throw std::invalid_argument("cell " + std::to_string(k) + " has a dielectric constant of " +
                                        Trim(Str(eps)));
    }
}

// The two modes of a uniform medium at one frequency, as H(k - 1) / E(k).
struct Modes {
    Complex forward; // propagating to the right, or decaying to the right
    Complex backward;
    bool propagating;
};

// halfSine: |sin(w / 2)|.
Modes modesOf(double eps, double halfSine, double S)
{
    const double n = std::sqrt(eps);
    const double s = n * halfSine / S;
    if (s < 1) {
        const double c = std::sqrt((1 - s) * (1 + s));
        return {Complex(n * c, n * s), Complex(-n * c, n * s), true};
    }
    const double root = std::sqrt((s - 1) * (s + 1));
    return {Complex(0, n * (s + root)), Complex(0, n * (s - root)), false};
}

// Splits a state v = (E, H) of a uniform medium into its modes:
// v = A (1, forward) + B (1, backward). Returns A and B.
void decompose(const Complex v[2], const Modes& modes, Complex& A, Complex& B)
{
    const Complex split = modes.forward - modes.backward;
    A = (v[1] - modes.backward * v[0]) / split;
    B = (modes.forward * v[0] - v[1]) / split;
}

double gridAdmittanceFor(double eps, double halfSine, double S)
{
    const Modes modes = modesOf(eps, halfSine, S);
    return modes.propagating ? modes.forward.real() : 0.0;
}

// sigma times a lossy cell's grid permittivity, sigma = 2j sin(pi f):
// 2j s eps + G c + wp^2 / (2j s + gamma c), s = sin(pi f), c = cos(pi f).
Complex lossyAdmittance(double eps, double conductance, double plasmaFrequency, double collisionRate,
                        double frequency)
{
    const double pi = 3.14159265358979323846;
    const double s = std::sin(pi * frequency);
    const double c = std::cos(pi * frequency);
    Complex value(conductance * c, 2 * s * eps);
    if (plasmaFrequency != 0) value += plasmaFrequency * plasmaFrequency / Complex(collisionRate * c, 2 * s);
    return value;
}

PowerCoefficients gridAt(const std::vector<float>& dielectricConstant, int reflectCell, int transmitCell,
                         double S, double frequency, const CellLosses* losses)
{
    const double pi = 3.14159265358979323846;
    const double halfSine = std::fabs(std::sin(pi * frequency));
    const Complex sigma(0, 2 * halfSine);
    const double epsReflect = dielectricConstant[reflectCell];
    const double epsTransmit = dielectricConstant[transmitCell];
    const Modes left = modesOf(epsReflect, halfSine, S);
    const Modes right = modesOf(epsTransmit, halfSine, S);
    if (!left.propagating) return {frequency, 0, 0, 0, 0};

    // From the outgoing wave of unit E at the transmit probe back to the
    // reflect probe, with inverse matrices [[1, b], [a, 1 + a b]]. Inside a
    // layer beyond its cutoff the state grows by orders of magnitude a cell;
    // it is kept near 1 and its scale counted as a logarithm, so T becomes a
    // tiny number rather than an overflow.
    Complex v[2] = {1, right.forward};
    double logScale = 0;
    const Complex b = sigma / S;
    for (int k = transmitCell - 1; k >= reflectCell; --k) {
        // A lossy cell's constant turns complex: sigma eps (1 - j g cot(pi f)),
        // and a metal's term beside it, finite at f = 0 where cot is not.
        const Complex a =
            losses && losses->lossy(k)
                ? lossyAdmittance(dielectricConstant[k], losses->conductance(k), losses->plasmaFrequency(k),
                                  losses->collisionRate(k), frequency) /
                      S
                : sigma * (static_cast<double>(dielectricConstant[k]) / S);
        const Complex E = v[0] + b * v[1];
        const Complex H = a * v[0] + (1.0 + a * b) * v[1];
        v[0] = E;
        v[1] = H;
        const double size = std::max(std::abs(v[0]), std::abs(v[1]));
        if (size > 1e100) {
            v[0] /= size;
            v[1] /= size;
            logScale += std::log(size);
        }
    }

    Complex A, B;
    decompose(v, left, A, B);
    const Complex r = B / A;
    // E_t / E_inc = exp(-logScale) / A: the scale is real, the phase A's.
    const Complex t = std::exp(-logScale) / A;
    double T = 0;
    if (right.propagating) {
        // |E_t / E_inc|^2 = exp(-2 logScale) / |A|^2.
        const double fieldRatio = std::exp(-2 * (logScale + std::log(std::abs(A))));
        T = right.forward.real() / left.forward.real() * fieldRatio;
    }
    return {frequency, std::norm(r), T, r, t};
}

PowerCoefficients continuousAt(const std::vector<float>& dielectricConstant, int reflectCell,
                               int transmitCell, double S, double frequency, const CellLosses*)
{
    const double pi = 3.14159265358979323846;
    // Light crosses S cells a step: the vacuum wavenumber per cell.
    const double k0 = 2 * pi * frequency / S;
    const double nReflect = std::sqrt(static_cast<double>(dielectricConstant[reflectCell]));
    const double nTransmit = std::sqrt(static_cast<double>(dielectricConstant[transmitCell]));

    // (E, H) with H = n E for a wave to the right, from the outgoing wave
    // back through each layer: [[cos d, j sin d / n], [j n sin d, cos d]].
    Complex v[2] = {1, nTransmit};
    for (int k = transmitCell - 1; k > reflectCell; --k) {
        const double n = std::sqrt(static_cast<double>(dielectricConstant[k]));
        const double d = k0 * n;
        const Complex E = std::cos(d) * v[0] + Complex(0, std::sin(d) / n) * v[1];
        const Complex H = Complex(0, n * std::sin(d)) * v[0] + std::cos(d) * v[1];
        v[0] = E;
        v[1] = H;
    }
    const Complex A = (v[0] + v[1] / nReflect) / 2.0;
    const Complex B = (v[0] - v[1] / nReflect) / 2.0;
    return {frequency, std::norm(B / A), nTransmit / nReflect / std::norm(A), B / A, 1.0 / A};
}

template <typename At>
std::vector<PowerCoefficients>
sweep(const std::vector<float>& dielectricConstant, int reflectCell, int transmitCell, float courantFactor,
      const std::vector<double>& frequencies, At at, const CellLosses* losses = nullptr)
{
    checkProfile(dielectricConstant, reflectCell, transmitCell);
    if (losses)
        for (const int probe : {reflectCell, transmitCell})
            if (losses->lossy(probe))
                throw std::invalid_argument("the probe cell " + std::to_string(probe) +
                                            " is lossy: the media beyond the probes are lossless");
    std::vector<PowerCoefficients> result;
    result.reserve(frequencies.size());
    for (double f : frequencies)
        result.push_back(
            at(dielectricConstant, reflectCell, transmitCell, static_cast<double>(courantFactor), f, losses));
    return result;
}

} // namespace

std::vector<PowerCoefficients> gridTheory(const std::vector<float>& dielectricConstant, int reflectCell,
                                          int transmitCell, float courantFactor,
                                          const std::vector<double>& frequencies)
{
    return sweep(dielectricConstant, reflectCell, transmitCell, courantFactor, frequencies, gridAt);
}

std::vector<PowerCoefficients> lossyGridTheory(const std::vector<float>& dielectricConstant, int reflectCell,
                                               int transmitCell, float courantFactor,
                                               const std::vector<double>& frequencies,
                                               const CellLosses& losses)
{
    return sweep(dielectricConstant, reflectCell, transmitCell, courantFactor, frequencies, gridAt,
                 losses.any() ? &losses : nullptr);
}

// The update of a lossy cell, for ex(k) = E z^n and its current J z^(n + 1/2),
// z = exp(j w): the conduction term taken at the mean of the two steps gives
// G cos(w / 2) E beside sigma eps E = 2j sin(w / 2) eps E, and the current's
// own recurrence J (2j s + gamma c) = wp^2 E; together sigma eps_grid E =
// S (H(k - 1) - H(k)) with eps_grid as written in the header.
std::complex<double> gridPermittivity(double dielectricConstant, double conductance, double plasmaFrequency,
                                      double collisionRate, double frequency)
{
    const double pi = 3.14159265358979323846;
    const Complex sigma(0, 2 * std::sin(pi * frequency));
    return lossyAdmittance(dielectricConstant, conductance, plasmaFrequency, collisionRate, frequency) /
           sigma;
}

// From the wall, where E = 0, back through the layer to the end cell, with
// the layer's losses as complex constants: eps (1 - j g cot(pi f)) for E and
// 1 - j g cot(pi f) for H, the same g, then the state split into the
// medium's two waves.
std::complex<double> matchedEndReflection(double dielectricConstant, int cells, float courantFactor,
                                          double frequency)
{
    if (cells <= 0) return 0;
    const double pi = 3.14159265358979323846;
    const double S = courantFactor;
    const double s = std::sin(pi * frequency);
    const double cot = std::cos(pi * frequency) / s;
    const Complex sigma(0, 2 * s);
    // E at depth i, H at i + 1/2; E(cells) = 0 and H(cells - 1/2) = 1.
    Complex E = 0, H = 1;
    for (int i = cells - 1; i >= 0; --i) {
        const double h = matchedLayerLoss(cells, dielectricConstant, i + 0.5);
        const double g = matchedLayerLoss(cells, dielectricConstant, i);
        E = E + sigma * Complex(1, -h * cot) / S * H;
        H = H + sigma * dielectricConstant * Complex(1, -g * cot) / S * E;
    }
    const Complex v[2] = {E, H};
    Complex A, B;
    decompose(v, modesOf(dielectricConstant, std::fabs(s), S), A, B);
    return B / A;
}

std::vector<PowerCoefficients> continuousTheory(const std::vector<float>& dielectricConstant, int reflectCell,
                                                int transmitCell, float courantFactor,
                                                const std::vector<double>& frequencies)
{
    return sweep(dielectricConstant, reflectCell, transmitCell, courantFactor, frequencies, continuousAt);
}

double gridAdmittance(double dielectricConstant, double frequency, float courantFactor)
{
    const double pi = 3.14159265358979323846;
    return gridAdmittanceFor(dielectricConstant, std::fabs(std::sin(pi * frequency)),
                             static_cast<double>(courantFactor));
}

double gridWavenumber(double dielectricConstant, double frequency, float courantFactor)
{
    const double pi = 3.14159265358979323846;
    const double s =
        std::sqrt(dielectricConstant) * std::sin(pi * frequency) / static_cast<double>(courantFactor);
    if (!(std::fabs(s) < 1)) return std::numeric_limits<double>::quiet_NaN();
    return 2 * std::asin(s);
}

double groupSlowness(double dielectricConstant, double frequency, float courantFactor)
{
    // From the dispersion, d kappa / d w = cos(w / 2) / ((S / n) cos(kappa / 2)).
    const double pi = 3.14159265358979323846;
    const double S = courantFactor;
    const double n = std::sqrt(dielectricConstant);
    const double s = n * std::fabs(std::sin(pi * frequency)) / S;
    if (!(s < 1)) return std::numeric_limits<double>::infinity();
    return std::cos(pi * frequency) * n / (S * std::sqrt((1 - s) * (1 + s)));
}

double vacuumWavelength(double frequency, float courantFactor)
{
    const double pi = 3.14159265358979323846;
    const double s = std::fabs(std::sin(pi * frequency)) / static_cast<double>(courantFactor);
    if (!(s < 1)) return std::numeric_limits<double>::quiet_NaN();
    if (s == 0) return std::numeric_limits<double>::infinity();
    return pi / std::asin(s);
}
