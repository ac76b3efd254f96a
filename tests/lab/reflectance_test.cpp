#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "lab/gridtheory.h"
#include "lab/reflectance.h"
#include "support/commalocale.h"

namespace {

constexpr float S = 0.5f;
constexpr double pi = 3.14159265358979323846;

double gaussian(double n, double centre, double sigma)
{
    const double x = (n - centre) / sigma;
    return std::exp(-x * x / 2);
}

std::vector<double> pulse(int samples, double centre, double sigma, double scale = 1)
{
    std::vector<double> trace(samples);
    for (int n = 0; n < samples; ++n) trace[n] = scale * gaussian(n, centre, sigma);
    return trace;
}

TEST(Spectrum, PadsToThePowerOfTwoAtLeastTwiceTheTraces)
{
    const std::pair<std::size_t, std::size_t> rows[] = {{0, 1}, {1, 2},       {3, 8},
                                                        {4, 8}, {1024, 2048}, {1025, 4096}};
    for (const auto& [samples, padded] : rows) EXPECT_EQ(paddedLength(samples), padded) << samples;
}

// A reflection that is the incident pulse delayed and scaled by rho has
// R = rho^2 at every frequency; so has a transmission scaled by tau, weighed
// by the transmit medium's admittance.
TEST(Spectrum, DelayedScaledCopiesGiveTheirScaleSquared)
{
    const int samples = 1000;
    const double sigma = 6;
    ProbeTraces reference{pulse(samples, 100, sigma), pulse(samples, 160, sigma)};
    ProbeTraces structure = reference;
    const double rho = -0.3;
    const double tau = 0.7;
    const std::vector<double> echo = pulse(samples, 100 + 250, sigma, rho);
    for (int n = 0; n < samples; ++n) structure.reflect[n] += echo[n];
    structure.transmit = pulse(samples, 160 + 90, sigma, tau);

    for (double eps : {1.0, 4.0}) {
        const auto spectrum = measureSpectrum(reference, structure, eps, S);
        ASSERT_EQ(spectrum.size(), paddedLength(samples) / 2 + 1);
        const FrequencyBand band = incidentBand(spectrum);
        ASSERT_FALSE(band.empty());
        int checked = 0;
        for (const SpectrumBin& bin : spectrum) {
            if (!band.contains(bin.frequency)) continue;
            ++checked;
            EXPECT_NEAR(bin.R, rho * rho, 1e-12) << bin.frequency;
            const double weight = gridAdmittance(eps, bin.frequency, S) / gridAdmittance(1, bin.frequency, S);
            EXPECT_NEAR(bin.T, weight * tau * tau, 1e-12) << bin.frequency;
        }
        EXPECT_GT(checked, 50);
        // At rest the weight is sqrt(eps): 2 tau^2 for eps 4.
        EXPECT_NEAR(spectrum[0].T, std::sqrt(eps) * tau * tau, 1e-12);
    }
}

// A sampled Gaussian of width sigma steps has |X(f)|^2 = 2 pi sigma^2
// exp(-(2 pi f sigma)^2), its neighbours one cycle away being far below
// rounding for sigma = 8.
TEST(Spectrum, GaussianHasTheKnownShapeAndBand)
{
    const int samples = 2000;
    const double sigma = 8;
    const ProbeTraces reference{pulse(samples, 500, sigma), pulse(samples, 500, sigma)};
    const auto spectrum = measureSpectrum(reference, reference, 1, S);
    for (const SpectrumBin& bin : spectrum) {
        const double w = 2 * pi * bin.frequency * sigma;
        const double expected = 2 * pi * sigma * sigma * std::exp(-w * w);
        if (expected < 1e-6) continue;
        EXPECT_NEAR(bin.incident / expected, 1, 1e-10) << bin.frequency;
        EXPECT_EQ(bin.R, 0) << bin.frequency;
    }
    EXPECT_EQ(spectrum.front().frequency, 0);
    EXPECT_EQ(spectrum.back().frequency, 0.5);
    // Power at 1e-3 of its peak where (2 pi f sigma)^2 = ln 1000.
    const FrequencyBand band = incidentBand(spectrum);
    const double edge = std::sqrt(std::log(1000.0)) / (2 * pi * sigma);
    const double spacing = 1.0 / paddedLength(samples);
    EXPECT_EQ(band.low, 0);
    EXPECT_LE(band.high, edge);
    EXPECT_GT(band.high, edge - spacing);
}

std::vector<SpectrumBin> binsOf(std::initializer_list<double> incident)
{
    std::vector<SpectrumBin> bins;
    for (double power : incident) bins.push_back({0.01 * bins.size(), power, 0, 0});
    return bins;
}

TEST(Spectrum, BandIsTheRunAroundThePeak)
{
    struct Row {
        const char* name;
        std::vector<SpectrumBin> bins;
        double low;
        double high;
    };
    const Row rows[] = {
        {"peak at rest", binsOf({1, 0.5, 1e-3, 9e-4, 1}), 0, 0.02},
        {"peak inside, dips on both sides", binsOf({1e-4, 0.1, 100, 0.2, 1e-4, 50}), 0.01, 0.03},
        {"all above", binsOf({2, 2, 2}), 0, 0.02},
    };
    for (const Row& row : rows) {
        const FrequencyBand band = incidentBand(row.bins);
        EXPECT_DOUBLE_EQ(band.low, row.low) << row.name;
        EXPECT_DOUBLE_EQ(band.high, row.high) << row.name;
    }
    EXPECT_TRUE(incidentBand(binsOf({0, 0, 0})).empty());
    EXPECT_TRUE(incidentBand({}).empty());
    EXPECT_FALSE(incidentBand(binsOf({0, 1})).contains(0));
}

TEST(Spectrum, NoIncidentWaveGivesNaNNotNumbers)
{
    const int samples = 64;
    const ProbeTraces quiet{std::vector<double>(samples, 0), std::vector<double>(samples, 0)};
    const ProbeTraces structure{pulse(samples, 30, 3), pulse(samples, 30, 3)};
    for (const SpectrumBin& bin : measureSpectrum(quiet, structure, 1, S)) {
        EXPECT_EQ(bin.incident, 0);
        EXPECT_TRUE(std::isnan(bin.R));
        EXPECT_TRUE(std::isnan(bin.T));
    }
    // Above the empty line's cutoff no wave can have come in either.
    const ProbeTraces reference{pulse(samples, 30, 1), pulse(samples, 30, 1)};
    for (const SpectrumBin& bin : measureSpectrum(reference, reference, 1, S))
        EXPECT_EQ(std::isnan(bin.R), bin.frequency >= 1.0 / 6 - 1e-12) << bin.frequency;
}

TEST(Spectrum, RefusesTracesOfDifferentLengths)
{
    const ProbeTraces reference{pulse(100, 50, 5), pulse(100, 50, 5)};
    const ProbeTraces shorter{pulse(100, 50, 5), pulse(99, 50, 5)};
    EXPECT_THROW(measureSpectrum(reference, shorter, 1, S), std::invalid_argument);
    EXPECT_THROW(measureSpectrum(shorter, reference, 1, S), std::invalid_argument);
    EXPECT_TRUE(measureSpectrum(ProbeTraces{}, ProbeTraces{}, 1, S).empty());
}

TEST(Spectrum, CombinesWithATheoryAtItsOwnFrequencies)
{
    const ProbeTraces reference{pulse(200, 60, 4), pulse(200, 60, 4)};
    const auto spectrum = measureSpectrum(reference, reference, 1, S);
    const std::vector<float> eps = {1, 4, 4};
    const auto theory = gridTheory(eps, 0, 2, S, frequenciesOf(spectrum));
    const auto rows = combineWithTheory(spectrum, theory);
    ASSERT_EQ(rows.size(), spectrum.size());
    // NaN above the cutoff is carried as it is.
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (std::size_t m = 0; m < rows.size(); m += 37) {
        EXPECT_EQ(rows[m].frequency, spectrum[m].frequency);
        EXPECT_EQ(rows[m].incident, spectrum[m].incident);
        EXPECT_TRUE(same(rows[m].R, spectrum[m].R)) << m;
        EXPECT_TRUE(same(rows[m].T, spectrum[m].T)) << m;
        EXPECT_EQ(rows[m].theoryR, theory[m].R);
        EXPECT_EQ(rows[m].theoryT, theory[m].T);
    }
    auto shifted = theory;
    shifted[3].frequency += 1e-9;
    EXPECT_THROW(combineWithTheory(spectrum, shifted), std::invalid_argument);
    shifted.pop_back();
    EXPECT_THROW(combineWithTheory(spectrum, shifted), std::invalid_argument);
}

// Two frequencies that differ are told as two numbers, each with a point
// whatever the locale, that read back as the frequencies they are.
TEST(Spectrum, AFrequencyMismatchIsToldInFullAndWithAPoint)
{
    const CommaLocale comma;
    if (comma.name().empty())
        GTEST_SKIP() << "no locale with a decimal comma here (scripts/setup makes de_DE.UTF-8)";
    const ProbeTraces reference{pulse(200, 60, 4), pulse(200, 60, 4)};
    const auto spectrum = measureSpectrum(reference, reference, 1, S);
    auto theory = gridTheory({1, 4, 4}, 0, 2, S, frequenciesOf(spectrum));
    theory[3].frequency += 1e-9;
    try {
        combineWithTheory(spectrum, theory);
        ADD_FAILURE() << "a shifted frequency was taken";
    } catch (const std::invalid_argument& refusal) {
        const std::string message = refusal.what();
        EXPECT_EQ(message.find(','), std::string::npos) << message;
        std::istringstream in(message);
        in.imbue(std::locale::classic());
        std::string word;
        double told[2] = {0, 0};
        for (int n = 0; n < 2;)
            if (in >> word && (word == "frequency" || word == "bin's") && in >> told[n])
                ++n;
            else if (!in)
                break;
        EXPECT_NEAR(told[0], theory[3].frequency, 1e-15) << message;
        EXPECT_NEAR(told[1], spectrum[3].frequency, 1e-15) << message;
        EXPECT_NE(told[0], told[1]) << message;
    }
}

// The two field updates of the line, restated with nothing else: a current
// source added at one cell, ends held at 0, and a line so long that nothing
// comes back from an end within the run. Measured with the lab's spectrum,
// such a run must give the lab's grid theory, its transmission weighed as a
// power, up to what the traces still hold at their end.
class BareLine {
public:
    explicit BareLine(std::vector<float> eps)
        : eps(std::move(eps)), ex(this->eps.size()), hy(this->eps.size())
    {
    }

    ProbeTraces run(int sourceCell, int reflectCell, int transmitCell, int steps, double sigma)
    {
        ProbeTraces traces;
        const std::size_t last = eps.size() - 1;
        for (int n = 1; n <= steps; ++n) {
            for (std::size_t k = 1; k < last; ++k)
                ex[k] = ex[k] + (static_cast<double>(S) / static_cast<double>(eps[k])) * (hy[k - 1] - hy[k]);
            ex[sourceCell] += gaussian(n, 6 * sigma, sigma);
            for (std::size_t k = 0; k < last; ++k)
                hy[k] = hy[k] + static_cast<double>(S) * (ex[k] - ex[k + 1]);
            traces.reflect.push_back(ex[reflectCell]);
            traces.transmit.push_back(ex[transmitCell]);
        }
        return traces;
    }

private:
    std::vector<float> eps;
    std::vector<double> ex;
    std::vector<double> hy;
};

TEST(Spectrum, RunOfTheBareLineMeetsTheGridTheory)
{
    // The source's wave returns from cell 0 after 3180 steps, the last
    // reflection from the structure after 3220, the transmitted wave from
    // the right end after more than 3400.
    const int cells = 1700, source = 790, reflect = 800, transmit = 860, steps = 3000;
    // Sigma 12 keeps the pulse's power below 1e-15 of its peak near eps 4's
    // cutoff, where waves slow to a standstill and would outlast the run.
    const double sigma = 12;
    const ProbeTraces reference =
        BareLine(std::vector<float>(cells, 1.0f)).run(source, reflect, transmit, steps, sigma);

    struct Row {
        const char* name;
        std::vector<float> eps;
        double tolerance;
    };
    std::vector<float> half(cells, 1.0f);
    for (int k = 830; k < cells; ++k) half[k] = 4;
    std::vector<float> layers(cells, 1.0f);
    for (int k = 810; k < 820; ++k) layers[k] = 4;
    for (int k = 825; k < 832; ++k) layers[k] = 2.25f;
    for (int k = 840; k < 843; ++k) layers[k] = 9;
    // Between the layers the slowest waves of the eps 9 one, near its
    // cutoff, keep a few 1e-6 of the power in the line at the end of the run.
    const Row rows[] = {{"half-space of eps 4", half, 1e-8}, {"three layers", layers, 1e-5}};
    for (const Row& row : rows) {
        const ProbeTraces structure = BareLine(row.eps).run(source, reflect, transmit, steps, sigma);
        const auto spectrum = measureSpectrum(reference, structure, row.eps[transmit], S);
        const auto theory = gridTheory(row.eps, reflect, transmit, S, frequenciesOf(spectrum));
        const FrequencyBand band = incidentBand(spectrum);
        ASSERT_GT(band.high, 0.03) << row.name;
        for (std::size_t m = 0; m < spectrum.size(); ++m) {
            if (!band.contains(spectrum[m].frequency)) continue;
            EXPECT_NEAR(spectrum[m].R, theory[m].R, row.tolerance)
                << row.name << " at " << spectrum[m].frequency;
            EXPECT_NEAR(spectrum[m].T, theory[m].T, row.tolerance)
                << row.name << " at " << spectrum[m].frequency;
            EXPECT_NEAR(spectrum[m].R + spectrum[m].T, 1, 2 * row.tolerance)
                << row.name << " at " << spectrum[m].frequency;
        }
    }
}

} // namespace
