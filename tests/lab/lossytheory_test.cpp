#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "engine/boundaries.h"
#include "engine/timestep.h"
#include "lab/gridtheory.h"

// The grid's exact theory of lossy cells and of the matched ends against the
// engine's own runs, as a table: conducting slabs, a metal film and the
// matched ends of 10, 20 and 40 cells in eps 1, 4 and 15. The runs are
// transformed directly at a few frequencies in the pulse's band, so the
// agreement is that of the arithmetic, far inside the spectrum's accuracy;
// the continuous medium's eps(omega) would miss by 5e-5 to 1e-3.

namespace {

constexpr double pi = 3.14159265358979323846;

// A differentiated Gaussian: no DC part, whose slow tail a metal would keep
// ringing with, and smooth to rounding at its ends. Wide enough that it
// sends nothing near the cutoff of eps 15, whose waves would crawl past the
// probes long after the steps.
double pulse(int n)
{
    const double t = (n - 200.0) / 25.0;
    return -t * std::exp(-t * t / 2);
}

struct LineRun {
    Line line;
    AbsorbingEnds ends;
    LineRun(int cells, double eps)
    {
        line.sizeZ = static_cast<std::int16_t>(cells);
        line.cellCount = static_cast<std::int16_t>(cells);
        line.courantFactor = 0.5f;
        line.grid.create(0, 0, cells);
        clearGrid(line);
        for (int k = 0; k <= cells; ++k) line.grid(0, 0, k).dielectricConstant = static_cast<float>(eps);
        ends.absorbLeft = ends.absorbRight = flagTrue;
    }
    // ex at the cells, every step, the pulse added at cell source.
    std::vector<std::vector<double>> record(int steps, int source, const std::vector<int>& cells)
    {
        std::vector<std::vector<double>> traces(cells.size());
        for (int n = 0; n < steps; ++n) {
            advanceLine(line, ends, [&](Line& l) { l.ex()[source] += pulse(n); });
            for (std::size_t c = 0; c < cells.size(); ++c) traces[c].push_back(line.ex()[cells[c]]);
        }
        return traces;
    }
};

std::complex<double> transform(const std::vector<double>& trace, double f)
{
    std::complex<double> sum = 0;
    for (std::size_t n = 0; n < trace.size(); ++n) sum += trace[n] * std::polar(1.0, -2 * pi * f * n);
    return sum;
}

const std::vector<double> bandFrequencies = {0.002, 0.004, 0.007, 0.01, 0.013, 0.016};

// A structure in vacuum between the probes, on lines so long that no end's
// echo comes back within the steps.
struct SlabRow {
    const char* name;
    double eps;       // of the structure's cells
    int cells;        // how many
    double G;         // their conductance
    double wp, gamma; // their metal
    double tolerance;
};

const SlabRow slabRows[] = {
    {"WeaklyConductingSlab", 1, 40, 0.01, 0, 0, 1e-9},
    {"ConductingGlass", 2.25, 20, 0.2, 0, 0, 1e-9},
    {"StronglyConductingSheet", 4, 3, 5, 0, 0, 1e-9},
    {"MetalFilm", 1, 4, 0, 0.3, 0.02, 1e-9},
    {"MetalOnGlassWithConduction", 2.25, 6, 0.05, 0.2, 0.1, 1e-9},
};

TEST(LossyTheory, SlabsAgreeWithTheRuns)
{
    const int cells = 10000, source = 4000, reflect = 4300, first = 4500, transmit = 4700, steps = 9000;
    for (const SlabRow& row : slabRows) {
        SCOPED_TRACE(row.name);
        LineRun reference(cells, 1), structure(cells, 1);
        CellLosses& losses = structure.line.losses;
        for (int k = first; k < first + row.cells; ++k) {
            structure.line.grid(0, 0, k).dielectricConstant = static_cast<float>(row.eps);
            losses.setConductance(k, row.G);
            losses.setMetal(k, row.wp, row.gamma);
        }
        const auto incident = reference.record(steps, source, {reflect, transmit});
        const auto total = structure.record(steps, source, {reflect, transmit});
        std::vector<float> eps(cells + 1);
        for (int k = 0; k <= cells; ++k) eps[k] = structure.line.grid(0, 0, k).dielectricConstant;
        const std::vector<PowerCoefficients> theory =
            lossyGridTheory(eps, reflect, transmit, 0.5f, bandFrequencies, losses);
        for (std::size_t m = 0; m < bandFrequencies.size(); ++m) {
            const double f = bandFrequencies[m];
            SCOPED_TRACE(f);
            std::vector<double> reflected(steps);
            for (int n = 0; n < steps; ++n) reflected[n] = total[0][n] - incident[0][n];
            const std::complex<double> in = transform(incident[0], f);
            const double R = std::norm(transform(reflected, f) / in);
            const double T = std::norm(transform(total[1], f) / transform(incident[1], f));
            EXPECT_NEAR(R, theory[m].R, row.tolerance);
            EXPECT_NEAR(T, theory[m].T, row.tolerance);
            // The loss is real: A = 1 - R - T well above the agreement.
            EXPECT_GT(1 - theory[m].R - theory[m].T, 1e-4);
        }
    }
}

// The field reflected at a matched end, the difference between the line
// that ends there and one that goes on; at a probe 100 cells before the end,
// so only its size is compared. The left end's layer is the right one's
// mirror, its hy kept with the sign turned: both are taken.
TEST(LossyTheory, MatchedEndsAgreeWithTheRunsAndReflectAsLittleAsMeasured)
{
    const struct {
        int cells;
        double mostWorst; // of |r| over wavelengths of 10 to 120 cells in the medium
    } depths[] = {{10, 5.6e-5}, {20, 3.2e-6}, {40, 1.26e-6}};
    for (const bool left : {false, true}) {
        for (const double eps : {1.0, 4.0, 15.0}) {
            for (const auto& depth : depths) {
                SCOPED_TRACE(std::string(left ? "left" : "right") + " end in " + std::to_string(eps) + ", " +
                             std::to_string(depth.cells) + " cells");
                // Until the pulse has passed the probe, gone to the end and
                // back, its slowest part in the band at half the light's speed.
                const int steps = static_cast<int>((400 + 2 * 100) * std::sqrt(eps) / 0.25) + 3000;
                // The longer line goes on beyond the end by as many cells as
                // the steps could reach, on the left by moving every cell.
                const int more = 2 * steps, shift = left ? more : 0;
                const int source = left ? 500 : 2500, probe = left ? 100 : 2900;
                LineRun ended(3000, eps), longer(3000 + more, eps);
                for (LineRun* run : {&ended, &longer})
                    run->ends.matchedLeft = run->ends.matchedRight = depth.cells;
                (left ? longer.ends.matchedLeft : longer.ends.matchedRight) = 0;
                const auto total = ended.record(steps, source, {probe});
                const auto incident = longer.record(steps, source + shift, {probe + shift});
                std::vector<double> reflected(steps);
                for (int n = 0; n < steps; ++n) reflected[n] = total[0][n] - incident[0][n];
                for (const double f : {0.003, 0.006, 0.01, 0.014}) {
                    SCOPED_TRACE(f);
                    const double measured = std::abs(transform(reflected, f) / transform(incident[0], f));
                    const double theory = std::abs(matchedEndReflection(eps, depth.cells, 0.5f, f));
                    EXPECT_NEAR(measured, theory, 1e-8 + 1e-3 * theory);
                }
                double worst = 0;
                for (double lambda = 10; lambda <= 120; lambda += 0.5) {
                    const double f = std::asin(0.5 / std::sqrt(eps) * std::sin(pi / lambda)) / pi;
                    worst = std::max(worst, std::abs(matchedEndReflection(eps, depth.cells, 0.5f, f)));
                }
                EXPECT_LT(worst, depth.mostWorst);
            }
        }
    }
}

// Inside a thick metal a wave well below the plasma frequency falls off by
// exp(-Im kappa) a cell, kappa the grid's own wavenumber from sin(kappa / 2)
// = sqrt(eps_grid) sin(pi f) / S: the skin depth, 1 / Im kappa, which is
// c / wp (0.5 / wp cells) at low frequency.
TEST(LossyTheory, AThickMetalsSkinDepthIsTheGrids)
{
    const double wp = 0.3, gamma = 0.01, f = 0.004;
    LineRun run(3000, 1);
    for (int k = 1500; k <= 1700; ++k) run.line.losses.setMetal(k, wp, gamma);
    // A sine switched on smoothly, then its steady field at two depths.
    const int steps = 12000, from = 8000;
    std::vector<double> at1503, at1509;
    for (int n = 0; n < steps; ++n) {
        const double ramp = n < 1000 ? std::sin(pi / 2 * n / 1000.0) * std::sin(pi / 2 * n / 1000.0) : 1;
        advanceLine(run.line, run.ends, [&](Line& l) { l.ex()[500] += ramp * std::sin(2 * pi * f * n); });
        if (n >= from) {
            at1503.push_back(run.line.ex()[1503]);
            at1509.push_back(run.line.ex()[1509]);
        }
    }
    const double measured = std::log(std::abs(transform(at1503, f) / transform(at1509, f))) / 6;
    const std::complex<double> root = std::sqrt(gridPermittivity(1, 0, wp, gamma, f));
    const std::complex<double> kappa = 2.0 * std::asin(root * std::sin(pi * f) / 0.5);
    EXPECT_NEAR(measured, std::fabs(kappa.imag()), 1e-3 * std::fabs(kappa.imag()));
    EXPECT_NEAR(1 / std::fabs(kappa.imag()), 0.5 / wp, 0.15) << "about c / wp";
}

// A lossless cell's grid permittivity is its constant, and a lossy one's is
// the grid's exact form, not the continuous medium's 1 - j G / (2 pi f eps).
TEST(LossyTheory, PermittivityOfTheGrid)
{
    EXPECT_EQ(gridPermittivity(4, 0, 0, 0, 0.01), std::complex<double>(4, 0));
    const double f = 0.02, G = 0.1, eps = 2;
    const std::complex<double> conducting = gridPermittivity(eps, G, 0, 0, f);
    EXPECT_DOUBLE_EQ(conducting.real(), eps);
    EXPECT_NEAR(conducting.imag(), -eps * (G / (2 * eps)) / std::tan(pi * f), 1e-15);
    const double wp = 0.3, gamma = 0.05, s = std::sin(pi * f), c = std::cos(pi * f);
    const std::complex<double> metal = gridPermittivity(1, 0, wp, gamma, f);
    EXPECT_NEAR(std::abs(metal - (1.0 - wp * wp / std::complex<double>(4 * s * s, -2 * gamma * s * c))), 0,
                1e-12);
}

TEST(LossyTheory, RefusesLossyProbeCells)
{
    std::vector<float> eps(100, 1);
    CellLosses losses;
    losses.setConductance(10, 0.1);
    EXPECT_THROW(lossyGridTheory(eps, 10, 50, 0.5f, {0.01}, losses), std::invalid_argument);
    EXPECT_THROW(lossyGridTheory(eps, 5, 10, 0.5f, {0.01}, losses), std::invalid_argument);
    EXPECT_NO_THROW(lossyGridTheory(eps, 5, 11, 0.5f, {0.01}, losses));
}

} // namespace
