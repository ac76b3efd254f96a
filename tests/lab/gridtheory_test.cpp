#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "lab/gridtheory.h"
#include "support/commalocale.h"

namespace {

constexpr float S = 0.5f;
constexpr double pi = 3.14159265358979323846;

struct Layer {
    int first;
    int last;
    float eps;
};

// A line of cells of constant 1 with the given layers.
std::vector<float> profile(int cells, std::initializer_list<Layer> layers)
{
    std::vector<float> eps(cells, 1.0f);
    for (const Layer& layer : layers)
        for (int k = layer.first; k <= layer.last; ++k) eps[k] = layer.eps;
    return eps;
}

struct Structure {
    std::string name;
    std::vector<float> eps;
    int reflect;
    int transmit;
};

// Vacuum, then eps 4 from cell 100 on.
Structure halfSpace() { return {"half-space of eps 4", profile(200, {{100, 199, 4}}), 50, 150}; }

// A slab of 50 cells of eps 4 in vacuum: a quarter wave thick at S / (4 n d).
constexpr int slabCells = 50;
// The probes next to its faces: every cell between them is the slab.
Structure slab()
{
    return {"slab of eps 4", profile(300, {{100, 100 + slabCells - 1, 4}}), 99, 100 + slabCells};
}
constexpr double slabDesign = S / (4 * 2.0 * slabCells);

// Six periods of 10 cells of eps 4 and 20 of vacuum: each layer a quarter
// wave at S / (4 n d) = S / 80.
Structure stack()
{
    std::vector<float> eps(300, 1.0f);
    for (int period = 0; period < 6; ++period)
        for (int k = 0; k < 10; ++k) eps[60 + 30 * period + k] = 4;
    return {"quarter-wave stack", eps, 40, 260};
}
constexpr double stackDesign = S / 80.0;

// Every constant the Materials Design window allows, in no order, with the
// probes in media other than vacuum.
Structure mixed()
{
    std::vector<float> eps(400, 2.0f);
    unsigned state = 12345;
    for (int k = 100; k < 300; ++k) {
        state = state * 1103515245u + 12345u;
        eps[k] = static_cast<float>(1 + (state >> 16) % 15) + (k % 3) * 0.25f;
    }
    for (int k = 300; k < 400; ++k) eps[k] = 3;
    return {"mixed profile", eps, 60, 350};
}

PowerCoefficients grid(const Structure& s, double f)
{
    return gridTheory(s.eps, s.reflect, s.transmit, S, {f})[0];
}
PowerCoefficients continuous(const Structure& s, double f)
{
    return continuousTheory(s.eps, s.reflect, s.transmit, S, {f})[0];
}

// Above this sqrt(eps) sin(pi f) reaches S and the medium carries no wave.
double cutoff(double eps) { return std::asin(S / std::sqrt(eps)) / pi; }

TEST(GridTheory, HalfSpaceOfEps4ReflectsANinthAndTransmitsEightNinthsAtLowFrequency)
{
    const Structure s = halfSpace();
    const PowerCoefficients still = grid(s, 0);
    EXPECT_NEAR(still.R, 1.0 / 9, 1e-15);
    EXPECT_NEAR(still.T, 8.0 / 9, 1e-15);
    // At 1e-5 the grid's second-order departure (next test) is 2e-9.
    const PowerCoefficients low = grid(s, 1e-5);
    EXPECT_NEAR(low.R, 1.0 / 9, 4e-9);
    EXPECT_NEAR(low.T, 8.0 / 9, 4e-9);
}

// Matching the two media's waves at the interface, (1, y_r) + r (1, -conj y_r)
// = t (1, y_t) with y = n exp(j kappa / 2), and expanding to second order in
// a = pi f / S gives |r|^2 = R0 (1 + 2 n_r n_t a^2): the grid's interface
// reflects more than Fresnel's, by (4/9) a^2 for eps 1 against 4.
TEST(GridTheory, HalfSpaceDepartsFromFresnelAtSecondOrderByTheDerivedCoefficient)
{
    const Structure s = halfSpace();
    for (double f : {1e-3, 5e-4, 2.5e-4}) {
        const double a = pi * f / S;
        const double predicted = 2 * 1 * 2 * (1.0 / 9) * a * a;
        const double departure = grid(s, f).R - continuous(s, f).R;
        EXPECT_NEAR(departure / predicted, 1, 0.01) << "f = " << f;
    }
}

TEST(GridTheory, SlabOfEps4HasItsFabryPerotPeakWhereDesigned)
{
    const Structure s = slab();
    double peak = 0;
    double at = 0;
    for (double f = 0.8 * slabDesign; f <= 1.2 * slabDesign; f += slabDesign * 1e-5) {
        const double R = grid(s, f).R;
        if (R > peak) {
            peak = R;
            at = f;
        }
    }
    // ((1 - n^2) / (1 + n^2))^2, moved by each of the two interfaces' second-order departure.
    const double a = pi * slabDesign / S;
    EXPECT_NEAR(peak, 0.36, 2 * (2 * 1 * 2) * 0.36 * a * a);
    EXPECT_NEAR(at / slabDesign, 1, 1e-3);
    EXPECT_NEAR(continuous(s, slabDesign).R, 0.36, 1e-12);
}

// The slab is transparent where it holds m half waves of the grid's own
// wave: kappa d = m pi, that is sin(pi f) = (S / n) sin(m pi / (2 d)).
TEST(GridTheory, SlabIsTransparentWhereTheGridsDispersionPutsItsHalfWaves)
{
    const Structure s = slab();
    for (int m : {1, 6, 12, 20}) {
        const double f = std::asin(S / 2 * std::sin(m * pi / (2 * slabCells))) / pi;
        EXPECT_LT(grid(s, f).R, 1e-20) << "m = " << m;
        EXPECT_NEAR(grid(s, f).T, 1, 1e-12) << "m = " << m;
    }
}

TEST(GridTheory, QuarterWaveStackHasItsStopBandAtTheDesignFrequency)
{
    const Structure s = stack();
    // Each period turns the admittance 1 into 4: R = ((4^6 - 1) / (4^6 + 1))^2.
    const double designed = std::pow((4096.0 - 1) / (4096.0 + 1), 2);
    EXPECT_NEAR(continuous(s, stackDesign).R, designed, 1e-12);
    EXPECT_NEAR(grid(s, stackDesign).R, designed, 1e-4);

    double peak = 0;
    double at = 0;
    for (double f = 0.5 * stackDesign; f <= 1.5 * stackDesign; f += stackDesign * 1e-4) {
        const double R = grid(s, f).R;
        if (R > peak) {
            peak = R;
            at = f;
        }
    }
    EXPECT_NEAR(at / stackDesign, 1, 2e-3);
    // The band's edges lie at (1 +- (2 / pi) asin(1 / 3)) of the design, 0.78 and 1.22.
    for (double x : {0.85, 0.9, 1.1, 1.15}) EXPECT_GT(grid(s, x * stackDesign).R, 0.95) << x;
    for (double x : {0.6, 1.4}) EXPECT_LT(grid(s, x * stackDesign).R, 0.05) << x;
}

// Where every cell of the profile carries a wave, rounding alone separates
// R + T from 1. Where some layer is beyond its cutoff, a resonance tunnelling
// through the layers can hold a field hundreds of times the incident one
// (830 times in the stack at f = 0.0831), and the rounding of the transfer
// grows with its square: there the bound is 1e-9.
TEST(GridTheory, LosslessProfilesConserveEnergyAcrossTheBand)
{
    for (const Structure& s : {halfSpace(), slab(), stack(), mixed()}) {
        const double densest = *std::max_element(s.eps.begin() + s.reflect, s.eps.begin() + s.transmit + 1);
        std::vector<double> frequencies;
        for (int i = 0; i < 2000; ++i) frequencies.push_back(cutoff(1) * i / 2000);
        const auto gridRows = gridTheory(s.eps, s.reflect, s.transmit, S, frequencies);
        const auto continuousRows = continuousTheory(s.eps, s.reflect, s.transmit, S, frequencies);
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            const double f = frequencies[i];
            if (f < cutoff(s.eps[s.reflect]) && f < cutoff(s.eps[s.transmit])) {
                const double bound = f < cutoff(densest) ? 1e-12 : 1e-9;
                EXPECT_NEAR(gridRows[i].R + gridRows[i].T, 1, bound) << s.name << " at " << f;
            }
            EXPECT_NEAR(continuousRows[i].R + continuousRows[i].T, 1, 1e-12) << s.name << " at " << f;
        }
    }
}

// The difference of two schemes that agree to first order closes like f^2:
// halving f divides it by about 4 (by more where R itself vanishes like f^2).
TEST(GridTheory, MeetsTheContinuousTheoryAtLowFrequencyAtSecondOrder)
{
    for (const Structure& s : {halfSpace(), slab(), stack(), mixed()}) {
        auto gap = [&](double f) {
            const PowerCoefficients g = grid(s, f);
            const PowerCoefficients c = continuous(s, f);
            return std::fabs(g.R - c.R) + std::fabs(g.T - c.T);
        };
        const double f = 2.5e-4;
        EXPECT_GT(gap(f) / gap(f / 2), 3.5) << s.name;
        EXPECT_GT(gap(f / 2) / gap(f / 4), 3.5) << s.name;
        EXPECT_LT(gap(f / 4), 2e-6) << s.name;
    }
}

TEST(GridTheory, PartsFromTheContinuousTheoryAtHighFrequency)
{
    // Above eps 4's cutoff the grid carries no wave into the half-space.
    const Structure h = halfSpace();
    const double f = 0.09;
    ASSERT_GT(f, cutoff(4));
    EXPECT_EQ(grid(h, f).T, 0);
    EXPECT_NEAR(grid(h, f).R, 1, 1e-12);
    EXPECT_NEAR(continuous(h, f).R, 1.0 / 9, 1e-12);

    // The continuous slab is transparent at its 12th half-wave frequency; the
    // grid's slower wave is off that resonance there.
    const Structure s = slab();
    const double resonance = 12 * S / (2 * 2.0 * slabCells);
    EXPECT_LT(continuous(s, resonance).R, 1e-20);
    EXPECT_GT(grid(s, resonance).R, 0.2);
}

TEST(GridTheory, BeyondTheCutoffGivesNumbersNotNaN)
{
    const Structure m = mixed();
    const std::vector<double> frequencies = {cutoff(1), cutoff(2), cutoff(4), cutoff(15), 1.0 / 6,
                                             0.2,       0.5,       0.75,      1.3,        -0.1};
    for (const Structure& s : {halfSpace(), slab(), m}) {
        const auto rows = gridTheory(s.eps, s.reflect, s.transmit, S, frequencies);
        for (const PowerCoefficients& row : rows) {
            EXPECT_TRUE(std::isfinite(row.R) && row.R >= 0 && row.R <= 1 + 1e-12)
                << s.name << " " << row.frequency;
            EXPECT_TRUE(std::isfinite(row.T) && row.T >= 0 && row.T <= 1 + 1e-12)
                << s.name << " " << row.frequency;
        }
    }
    // No wave on the reflect side: nothing comes in, nothing goes out.
    const PowerCoefficients none = grid(slab(), 0.2);
    EXPECT_EQ(none.R, 0);
    EXPECT_EQ(none.T, 0);

    // A barrier of 600 cells of eps 15 at f = 0.1: the field falls by a factor of about 40
    // a cell, 10^960 across, beyond any double.
    const Structure barrier{"barrier", profile(800, {{100, 699, 15}}), 50, 750};
    const PowerCoefficients tunnel = grid(barrier, 0.1);
    EXPECT_NEAR(tunnel.R, 1, 1e-12);
    EXPECT_TRUE(tunnel.T >= 0 && tunnel.T < 1e-300);
}

TEST(GridTheory, IsEvenAndPeriodicInFrequency)
{
    const Structure s = mixed();
    for (double f : {0.003, 0.02, 0.05}) {
        const PowerCoefficients at = grid(s, f);
        for (double g : {-f, 1 + f, 1 - f}) {
            EXPECT_NEAR(grid(s, g).R, at.R, 1e-9) << f << " and " << g;
            EXPECT_NEAR(grid(s, g).T, at.T, 1e-9) << f << " and " << g;
        }
    }
}

TEST(GridTheory, OnlyTheCellsFromProbeToProbeMatter)
{
    const Structure s = slab();
    Structure changed = s;
    for (int k = 0; k < s.reflect; ++k) changed.eps[k] = 7;
    for (int k = s.transmit + 1; k < static_cast<int>(s.eps.size()); ++k) changed.eps[k] = 0;
    const std::vector<double> frequencies = {0, 0.001, 0.01, 0.05};
    for (auto theory : {gridTheory, continuousTheory}) {
        const auto before = theory(s.eps, s.reflect, s.transmit, S, frequencies);
        const auto after = theory(changed.eps, changed.reflect, changed.transmit, S, frequencies);
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            EXPECT_EQ(before[i].R, after[i].R);
            EXPECT_EQ(before[i].T, after[i].T);
        }
    }
    // Probes side by side: a bare interface; on one cell: nothing at all.
    const PowerCoefficients touching = gridTheory(s.eps, 99, 100, S, {0})[0];
    EXPECT_NEAR(touching.R, 1.0 / 9, 1e-15);
    const PowerCoefficients same = gridTheory(s.eps, 120, 120, S, {0.03})[0];
    EXPECT_EQ(same.R, 0);
    EXPECT_NEAR(same.T, 1, 1e-15);
}

TEST(GridTheory, RefusesProbesOutOfOrderOrOffTheProfileAndBadConstants)
{
    struct Row {
        const char* name;
        std::vector<float> eps;
        int reflect;
        int transmit;
    };
    const std::vector<float> line(10, 1.0f);
    std::vector<float> zero = line;
    zero[5] = 0;
    std::vector<float> nan = line;
    nan[5] = std::nanf("");
    const Row rows[] = {
        {"reflect right of transmit", line, 6, 5}, {"reflect before cell 0", line, -1, 5},
        {"transmit beyond the end", line, 2, 10},  {"constant 0 between the probes", zero, 2, 8},
        {"NaN between the probes", nan, 2, 8},     {"empty profile", {}, 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_THROW(gridTheory(row.eps, row.reflect, row.transmit, S, {0.01}), std::invalid_argument)
            << row.name;
        EXPECT_THROW(continuousTheory(row.eps, row.reflect, row.transmit, S, {0.01}), std::invalid_argument)
            << row.name;
    }
}

// Under a locale of decimal commas, as the windows run for a German user,
// a refusal still writes its numbers with a point.
TEST(GridTheory, ARefusalWritesItsNumbersAlikeInEveryLocale)
{
    const CommaLocale comma;
    if (comma.name().empty())
        GTEST_SKIP() << "no locale with a decimal comma here (scripts/setup makes de_DE.UTF-8)";
    std::vector<float> eps(10, 1.0f);
    eps[5] = -0.5f;
    try {
        gridTheory(eps, 2, 8, S, {0.01});
        ADD_FAILURE() << "a constant of -0.5 was taken";
    } catch (const std::invalid_argument& refusal) {
        EXPECT_EQ(std::string(refusal.what()), "cell 5 has a dielectric constant of -0.5") << comma.name();
    }
}

TEST(GridAdmittance, IsTheSquareRootOfEpsAtLowFrequencyAndNothingBeyondTheCutoff)
{
    for (double eps : {1.0, 4.0, 15.0}) {
        EXPECT_EQ(gridAdmittance(eps, 0, S), std::sqrt(eps));
        // cos(kappa / 2) = 1 - s^2 / 2 + ..., s = sqrt(eps) sin(pi f) / S.
        const double s = std::sqrt(eps) * std::sin(pi * 1e-6) / S;
        EXPECT_NEAR(gridAdmittance(eps, 1e-6, S), std::sqrt(eps) * (1 - s * s / 2), 1e-15);
        EXPECT_LT(gridAdmittance(eps, 0.5 * cutoff(eps), S), std::sqrt(eps));
        EXPECT_EQ(gridAdmittance(eps, cutoff(eps) * (1 + 1e-9), S), 0);
        EXPECT_EQ(gridAdmittance(eps, 0.5, S), 0);
    }
}

// From sin(pi f) = S sin(kappa / 2): 1 / (2 f) where the grid is nearly
// the continuum, shorter towards the cutoff at f = asin(S) / pi = 1/6 for
// S = 0.5, where kappa reaches pi and the wavelength two cells.
TEST(VacuumWavelength, FollowsTheGridsDispersionToItsCutoff)
{
    const double pi = 3.14159265358979323846;
    const struct {
        const char* name;
        double frequency;
        double wavelength;
        double tolerance;
    } rows[] = {
        {"low frequency, the continuum's 1 / (2 f)", 1e-4, 5000, 1e-3},
        {"just below the cutoff, nearly two cells", 1.0 / 6 - 1e-12, 2, 1e-4},
        {"a negative frequency as its positive", -0.01, vacuumWavelength(0.01, 0.5f), 0},
    };
    for (const auto& row : rows)
        EXPECT_NEAR(vacuumWavelength(row.frequency, 0.5f), row.wavelength, row.tolerance) << row.name;
    // Every wavelength of the band is the dispersion's, kappa = 2 pi / lambda,
    // and shorter than the continuum's: the grid is slow.
    for (double f = 0.001; f < 0.16; f += 0.001) {
        const double lambda = vacuumWavelength(f, 0.5f);
        EXPECT_NEAR(std::sin(pi * f), 0.5 * std::sin(pi / lambda), 1e-14) << f;
        EXPECT_LT(lambda, 1 / (2 * f)) << f;
    }
    EXPECT_TRUE(std::isinf(vacuumWavelength(0, 0.5f)));
    EXPECT_TRUE(std::isnan(vacuumWavelength(1.0 / 6 + 1e-9, 0.5f)));
    EXPECT_TRUE(std::isnan(vacuumWavelength(0.3, 0.5f)));
}

} // namespace

namespace {

// The grid's interfaces sit on the magnetic sample between two cells of
// different constants: referred there, a half-space's r is real at every
// frequency, -1/3 and more towards the cutoff, and its t real and positive.
TEST(GridTheory, AmplitudesOfAHalfSpaceAreRealAtItsFace)
{
    const std::vector<float> eps = profile(400, {{200, 399, 4}});
    for (double f : {1e-4, 0.001, 0.01, 0.03, 0.06}) {
        const PowerCoefficients c = gridTheory(eps, 100, 300, S, {f})[0];
        const double face = 199.5;
        const std::complex<double> r = c.r * std::polar(1.0, 2 * gridWavenumber(1, f, S) * (face - 100));
        const std::complex<double> t = c.t * std::polar(1.0, gridWavenumber(4, f, S) * (300 - face) +
                                                                 gridWavenumber(1, f, S) * (face - 100));
        EXPECT_NEAR(std::arg(-r), 0, 1e-12) << f;
        EXPECT_NEAR(std::arg(t), 0, 1e-12) << f;
        if (f < 1e-3) {
            EXPECT_NEAR(r.real(), -1.0 / 3, 1e-6) << f;
        }
        EXPECT_NEAR(std::norm(c.r), c.R, 1e-15) << f;
        // |t|^2 weighed by the two sides' admittances is T.
        EXPECT_NEAR(gridAdmittance(4, f, S) / gridAdmittance(1, f, S) * std::norm(c.t), c.T, 1e-14) << f;
    }
}

// The grid's dispersion sin(pi f) = (S / n) sin(kappa / 2) and its
// derivative, against a finite difference.
TEST(GridWavenumber, FollowsTheDispersionAndItsSlownessIsItsDerivative)
{
    for (double eps : {1.0, 4.0, 15.0}) {
        const double n = std::sqrt(eps);
        EXPECT_NEAR(gridWavenumber(eps, 1e-5, S), 2 * pi * 1e-5 * n / S, 1e-7 * 2 * pi * 1e-5 * n / S) << eps;
        EXPECT_NEAR(groupSlowness(eps, 0, S), n / S, 1e-15) << eps;
        const double cutoff = std::asin(S / n) / pi;
        for (double x : {0.1, 0.5, 0.9}) {
            const double f = x * cutoff, h = 1e-7;
            EXPECT_NEAR(std::sin(pi * f), S / n * std::sin(gridWavenumber(eps, f, S) / 2), 1e-15)
                << eps << " " << x;
            const double derivative =
                (gridWavenumber(eps, f + h, S) - gridWavenumber(eps, f - h, S)) / (2 * pi * 2 * h);
            EXPECT_NEAR(groupSlowness(eps, f, S), derivative, 1e-6 * derivative) << eps << " " << x;
        }
        EXPECT_TRUE(std::isnan(gridWavenumber(eps, 1.01 * cutoff, S))) << eps;
        EXPECT_TRUE(std::isinf(groupSlowness(eps, 1.01 * cutoff, S))) << eps;
    }
}

} // namespace
