#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "files/csvwriter.h"
#include "lab/measurement.h"
#include "source/synthesis.h"

// The spectrum of lossy structures and of lines with matched ends, measured
// as the runner and Instruments measure it.

namespace {

MeasurementSetup setupOf(int cellCount, int reflect, int transmit)
{
    SourceTable table;
    const WaveSettings settings;
    readPulseSettings(table, settings);
    generateSourceWaveform(table, settings, nullptr);
    MeasurementSetup setup;
    setup.dielectricConstant.assign(static_cast<std::size_t>(cellCount) + 1, 1.0f);
    setup.sourceSamples = table.sourceSamples;
    setup.sampleCount = table.sampleCount;
    setup.cellCount = cellCount;
    setup.reflectProbe = reflect;
    setup.transmitProbe = transmit;
    return setup;
}

// A slab of 20 cells of eps 4 with a conductance, as example 09 has it.
MeasurementSetup lossySlab(double G)
{
    MeasurementSetup setup = setupOf(3000, 200, 320);
    for (int k = 300; k < 320; ++k) {
        setup.dielectricConstant[k] = 4;
        setup.losses.setConductance(k, G);
    }
    return setup;
}

TEST(LossySpectrum, ASlabAbsorbsAsTheGridsLossyTheorySays)
{
    const Measurement m = runSpectrumMeasurement(lossySlab(0.05));
    ASSERT_TRUE(m.error.empty()) << m.error;
    EXPECT_TRUE(m.valid());
    EXPECT_TRUE(m.lossy);
    EXPECT_LE(m.theoryDeparture, 3e-3);
    int checked = 0;
    for (const SpectrumRow& row : m.rows) {
        if (!m.band.contains(row.frequency)) continue;
        ++checked;
        EXPECT_NEAR(row.R, row.theoryR, 3e-3) << row.frequency;
        EXPECT_NEAR(row.T, row.theoryT, 3e-3) << row.frequency;
        EXPECT_DOUBLE_EQ(row.A, 1 - row.R - row.T);
        EXPECT_NEAR(row.A, 1 - row.theoryR - row.theoryT, 6e-3) << row.frequency;
        EXPECT_GT(row.A, 0.1) << row.frequency;
    }
    EXPECT_GT(checked, 500);
    const std::string csv = spectrumCsv(m.rows, measurementNotes(m), m.lossy);
    EXPECT_NE(csv.find("\nfrequency,incident,R,T,R_theory,T_theory,wavelength,phase_R,phase_T,group_delay_T,"
                       "R_continuum,T_continuum,A\n"),
              std::string::npos);
}

// A lossless structure has no absorption and no such column, and its check
// is that R + T = 1.
TEST(LossySpectrum, ALosslessOneHasNoAbsorption)
{
    const Measurement m = runSpectrumMeasurement(lossySlab(0));
    ASSERT_TRUE(m.valid());
    EXPECT_FALSE(m.lossy);
    for (const SpectrumRow& row : m.rows) ASSERT_TRUE(std::isnan(row.A));
    EXPECT_EQ(spectrumCsv(m.rows, measurementNotes(m), m.lossy), spectrumCsv(m.rows, measurementNotes(m)));
}

// The check of a lossy spectrum: A = 1 - R - T may be anything from 0 up,
// but not below 0 by more than the accuracy; a lossless one keeps R + T = 1.
TEST(LossySpectrum, ChecksThatTheAbsorptionIsNotNegative)
{
    const auto rowAt = [](double R, double T) {
        SpectrumRow row{0.01, 1, R, T, R, T};
        return std::vector<SpectrumRow>{row};
    };
    FrequencyBand band;
    band.low = 0;
    band.high = 0.02;
    EXPECT_TRUE(checkedSpectrum(rowAt(0.3, 0.4), band, true).warnings.empty());
    EXPECT_FALSE(checkedSpectrum(rowAt(0.3, 0.4), band, false).warnings.empty());
    const Measurement gaining = checkedSpectrum(rowAt(0.6, 0.41), band, true);
    ASSERT_EQ(gaining.warnings.size(), 1u);
    EXPECT_NE(gaining.warnings[0].find("A = 1 - R - T is -0.01"), std::string::npos) << gaining.warnings[0];
    EXPECT_TRUE(checkedSpectrum(rowAt(0.6, 0.401), band, true).warnings.empty());
}

TEST(LossySpectrum, RefusesLossyProbesAndMediaAndAnUnstableMetal)
{
    const struct {
        const char* name;
        std::function<void(MeasurementSetup&)> change;
        const char* says;
    } rows[] = {
        {"lossy reflect probe", [](MeasurementSetup& s) { s.losses.setConductance(200, 0.1); },
         "cell 200 is lossy"},
        {"lossy cell beside the source", [](MeasurementSetup& s) { s.losses.setConductance(2, 0.1); },
         "cell 2 is lossy"},
        {"lossy transmit probe", [](MeasurementSetup& s) { s.losses.setMetal(320, 0.1, 0); },
         "cell 320 is lossy"},
        {"lossy medium beyond it", [](MeasurementSetup& s) { s.losses.setConductance(2999, 0.1); },
         "cell 2999 is lossy"},
        {"metal beyond its bound", [](MeasurementSetup& s) { s.losses.setMetal(310, 4, 0); },
         "2 sqrt(eps - S^2)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MeasurementSetup setup = lossySlab(0.05);
        row.change(setup);
        const std::string problem = measurementProblem(setup);
        EXPECT_NE(problem.find(row.says), std::string::npos) << problem;
    }
    MeasurementSetup stable = lossySlab(0.05);
    stable.losses.setMetal(310, 0.99 * largestStablePlasmaFrequency(4, 0.5), 0);
    EXPECT_EQ(measurementProblem(stable), "");
}

// A half-space of eps 4 to the end with a matched end of 20 cells: its
// side of the lines is not continued, the layer keeps the echo out, and it
// measures a ninth where the grid's dispersion leaves the ninth.
TEST(LossySpectrum, AHalfSpaceToAMatchedEndMeasuresANinth)
{
    MeasurementSetup setup = setupOf(3000, 1200, 2000);
    for (int k = 1500; k <= 3000; ++k) setup.dielectricConstant[k] = 4;
    const Measurement open = runSpectrumMeasurement(setup);
    setup.matchedRight = 20;
    const Measurement m = runSpectrumMeasurement(setup);
    ASSERT_TRUE(m.valid()) << m.error;
    EXPECT_LT(m.lineCells, open.lineCells);
    int checked = 0;
    for (const SpectrumRow& row : m.rows) {
        if (!m.band.contains(row.frequency)) continue;
        EXPECT_NEAR(row.R, row.theoryR, 3e-3) << row.frequency;
        if (std::fabs(row.theoryR - 1.0 / 9) > 1e-3) continue;
        EXPECT_NEAR(row.R, 1.0 / 9, 3e-3) << row.frequency;
        ++checked;
    }
    EXPECT_GT(checked, 300);
}

} // namespace
