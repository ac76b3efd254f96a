/*
 * Runs whole reflectance and transmittance measurements on a line of 3001 cells and judges the
 * outcome. Each case starts from one vacuum setup, which a small function then changes. Setups
 * that can be measured must pass the check for problems, run without warnings and stay close to
 * the theory; the others must be refused with a telling line before a step is taken. Further tests
 * cover truncation at the step cap, the automatic stopping point, the memory limit and the
 * warnings on impossible spectra.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "lab/gridtheory.h"
#include "lab/measurement.h"
#include "source/synthesis.h"

// Setups on the program's line of 3000 cells: a measurement gets each one
// right, within its stated accuracy of the grid's own theory, or refuses or
// flags it with a line that names the cause, never a wrong spectrum without a
// word.

namespace {

// The sample count goes in as text because that is how WaveSettings holds it. The settings are
// read before the waveform is generated, both on the same table.
SourceTable tableOf(const std::string& samples)
{
    SourceTable table;
    WaveSettings settings;
    settings.timeStepsText = samples;
    readPulseSettings(table, settings);
    generateSourceWaveform(table, settings, nullptr);
    return table;
}

// Vacuum on the program's line, both ends absorbing, the Wave Generator's
// default pulse, probes at 500 and 1100, steps chosen by the measurement.
MeasurementSetup lineSetup()
{
    const SourceTable table = tableOf("150");
    MeasurementSetup setup;
    // One entry for each of cells 0 to 3000, so a fill may run up to and including 3000.
    setup.dielectricConstant.assign(3001, 1.0f);
    setup.sourceSamples = table.sourceSamples;
    setup.sampleCount = table.sampleCount;
    setup.reflectProbe = 500;
    setup.transmitProbe = 1100;
    return setup;
}

// Both ends are inclusive: 700 to 719 is 20 cells. The indices are not checked, so last must stay
// at or below 3000; a later fill overwrites an earlier one where they overlap, and first above
// last writes nothing.
void fill(MeasurementSetup& setup, int first, int last, float eps)
{
    for (int k = first; k <= last; ++k) setup.dielectricConstant[k] = eps;
}

// The change is applied to a fresh lineSetup(), so a case states just what differs from vacuum
// with probes at 500 and 1100.
struct Case {
    const char* name;
    std::function<void(MeasurementSetup&)> change;
};

// The largest departure of R and T from the theory, and of R + T from 1,
// over the band.
struct Departure {
    // With no row in the band both departures stay 0, which looks like perfect agreement; callers
    // must check rows as well.
    double theory = 0;
    double balance = 0;
    int rows = 0;
};

Departure departureOf(const Measurement& m)
{
    Departure d;
    for (const SpectrumRow& row : m.rows) {
        if (!m.band.contains(row.frequency)) continue;
        ++d.rows;
        d.theory = std::max({d.theory, std::fabs(row.R - row.theoryR), std::fabs(row.T - row.theoryT)});
        d.balance = std::max(d.balance, std::fabs(row.R + row.T - 1));
        // NaN compares false with everything, so std::max above passes over it and keeps the old
        // value. Setting infinity makes an undefined number in the band fail any tolerance, and
        // later rows cannot lower it again.
        if (std::isnan(row.R) || std::isnan(row.T) || std::isnan(row.theoryR)) d.theory = INFINITY;
    }
    return d;
}

// Samples and count have to change together, as the count describes the table that the samples
// came from.
void useTable(MeasurementSetup& setup, const SourceTable& table)
{
    setup.sourceSamples = table.sourceSamples;
    setup.sampleCount = table.sampleCount;
}

// The Wave Generator's Simple square alone: a table that never ends, but
// for its last sample.
SourceTable constantTable(const std::string& samples)
{
    SourceTable table;
    WaveSettings settings;
    settings.timeStepsText = samples;
    // Option 0 is switched off as well as option 3 on, so that the table holds the one waveform
    // and not a mixture.
    settings.optionChecked[0] = false;
    settings.optionChecked[3] = true;
    readPulseSettings(table, settings);
    generateSourceWaveform(table, settings, nullptr);
    return table;
}

// Every row beyond the band is empty but for its frequency, incident power
// and wavelength; every row inside it holds numbers.
void expectEmptyBeyondTheBand(const Measurement& m, const std::string& name)
{
    int beyond = 0;
    for (const SpectrumRow& row : m.rows) {
        const double columns[] = {row.R,      row.T,      row.theoryR,    row.theoryT,
                                  row.phaseR, row.phaseT, row.continuumR, row.continuumT};
        if (m.band.contains(row.frequency)) {
            // A failed ASSERT leaves this helper only; the calling loop goes on to its next case,
            // which is why the name is part of the message.
            for (double value : columns) ASSERT_TRUE(std::isfinite(value)) << name << " at " << row.frequency;
            continue;
        }
        ++beyond;
        for (double value : columns) ASSERT_TRUE(std::isnan(value)) << name << " at " << row.frequency;
        // The group delay is checked here but is not among the columns that must be finite inside
        // the band.
        ASSERT_TRUE(std::isnan(row.groupDelayT)) << name << " at " << row.frequency;
    }
    // Without a row beyond the band the emptiness checks above would have tested nothing.
    EXPECT_GT(beyond, 0) << name;
}

TEST(SpectrumCases, MeasureWithinTheirAccuracyOfTheGridTheory)
{
    const Case cases[] = {
        {"half-space of eps 4 from cell 1000 to the end",
         [](MeasurementSetup& s) { fill(s, 1000, 3000, 4); }},
        {"half-space of eps 4 with an explicit 20000 steps",
         [](MeasurementSetup& s) {
             fill(s, 1000, 3000, 4);
             s.steps = 20000;
         }},
        {"half-space of eps 15 from cell 1000 to the end",
         [](MeasurementSetup& s) { fill(s, 1000, 3000, 15); }},
        {"layer of eps 4 over cells 2500 to 3000, probes at 2000 and 2600",
         [](MeasurementSetup& s) {
             fill(s, 2500, 3000, 4);
             s.reflectProbe = 2000;
             s.transmitProbe = 2600;
         }},
        {"slab of 20 cells of eps 4 between the probes", [](MeasurementSetup& s) { fill(s, 700, 719, 4); }},
        {"the reflect probe in eps 4, all the line eps 4", [](MeasurementSetup& s) { fill(s, 0, 3000, 4); }},
        {"from eps 4 into vacuum at cell 800", [](MeasurementSetup& s) { fill(s, 0, 799, 4); }},
        {"the transmit probe next to the right end's cell",
         [](MeasurementSetup& s) {
             fill(s, 1000, 1019, 2.25f);
             // The last cell allowed for this probe: 2999 and 3000 are refused in the test of
             // refusals below.
             s.transmitProbe = 2998;
         }},
        // A round trip of some 6,500 steps: quiet gaps between the echoes
        // longer than any one window of the pulse's length.
        {"slab of 800 cells of eps 4, probes at 200 and 1300",
         [](MeasurementSetup& s) {
             fill(s, 400, 1199, 4);
             s.reflectProbe = 200;
             s.transmitProbe = 1300;
         }},
        {"slab of 400 cells of eps 2.25, probes at 200 and 900",
         [](MeasurementSetup& s) {
             fill(s, 400, 799, 2.25f);
             s.reflectProbe = 200;
             s.transmitProbe = 900;
         }},
        {"slab of eps 4 over cells 1000 to 1200, probes at 500 and 2000",
         [](MeasurementSetup& s) {
             fill(s, 1000, 1200, 4);
             s.transmitProbe = 2000;
         }},
        // Two thin mirrors: resonances narrower than a bin where the pulse
        // carries a thousandth of its peak power.
        {"cavity of two 5-cell mirrors of eps 15, 50 cells apart",
         [](MeasurementSetup& s) {
             // The gap runs from cell 705 to 754, 50 cells; in the next case it runs from 705 to
             // 734, 30 cells.
             fill(s, 700, 704, 15);
             fill(s, 755, 759, 15);
         }},
        {"cavity of two 5-cell mirrors of eps 12, 30 cells apart",
         [](MeasurementSetup& s) {
             fill(s, 700, 704, 12);
             fill(s, 735, 739, 12);
         }},
        // The reference line's own right end once echoed into its transmit
        // trace when the transmit side was denser.
        {"half-space of eps 4 with a 64-sample pulse",
         [](MeasurementSetup& s) {
             fill(s, 1000, 3000, 4);
             useTable(s, tableOf("64"));
         }},
        {"half-space of eps 4 with a 64-sample pulse and an explicit 12000 steps",
         [](MeasurementSetup& s) {
             fill(s, 1000, 3000, 4);
             useTable(s, tableOf("64"));
             s.steps = 12000;
         }},
        {"half-space of eps 4 with a 64-sample pulse and an explicit 16000 steps",
         [](MeasurementSetup& s) {
             fill(s, 1000, 3000, 4);
             useTable(s, tableOf("64"));
             s.steps = 16000;
         }},
        // The least count runs to the structure's last change, not to the
        // far transmit probe and back.
        {"probes at 2 and 2998 around a 20-cell slab, an explicit 9000 steps",
         [](MeasurementSetup& s) {
             fill(s, 1000, 1019, 4);
             s.reflectProbe = 2;
             s.transmitProbe = 2998;
             // Vacuum takes two steps a cell. From the source at cell 1 to the probe at 2998 and
             // back to 2 is 2997 + 2996 cells, 11986 steps, more than the 9000 given. To the
             // slab's far side at 1020 and back is 1019 + 1018 cells, 4074 steps and the slab's
             // own delay, which fits.
             s.steps = 9000;
         }},
        {"a 30-sample pulse on a 5-cell slab",
         [](MeasurementSetup& s) {
             fill(s, 700, 704, 4);
             useTable(s, tableOf("30"));
         }},
        {"a 26-sample pulse on a 5-cell slab",
         [](MeasurementSetup& s) {
             fill(s, 700, 704, 4);
             useTable(s, tableOf("26"));
         }},
        {"the reflect probe on the source cell",
         [](MeasurementSetup& s) {
             fill(s, 700, 719, 4);
             // The lowest cell allowed for this probe; cell 0 is refused below.
             s.reflectProbe = 1;
         }},
        {"a constant table of 150 samples on a 20-cell slab",
         [](MeasurementSetup& s) {
             fill(s, 700, 719, 4);
             useTable(s, constantTable("150"));
         }},
    };
    for (const Case& c : cases) {
        MeasurementSetup setup = lineSetup();
        c.change(setup);
        // A refused setup would give no rows, so the case stops here with the cause in the message
        // instead of failing on each later check.
        ASSERT_EQ(measurementProblem(setup), "") << c.name;
        const Measurement m = runSpectrumMeasurement(setup);
        ASSERT_EQ(m.error, "") << c.name;
        EXPECT_TRUE(m.valid()) << c.name << ": " << (m.warnings.empty() ? m.truncatedReason : m.warnings[0]);
        EXPECT_FALSE(m.truncated) << c.name << ": " << m.truncatedReason;
        // An explicit count is taken as given, so the cap says something only about automatic
        // runs: ending below it means that the run stopped because the field had decayed.
        if (setup.steps == automaticSteps) {
            EXPECT_LT(m.stepsTaken, setup.stepCap) << c.name;
        }
        const Departure d = departureOf(m);
        // Guards the two limits below, which a band without rows would meet with departures of 0.
        EXPECT_GT(d.rows, 50) << c.name;
        EXPECT_LE(d.theory, 3e-3) << c.name;
        EXPECT_LE(d.balance, 3e-3) << c.name;
        // Exact equality: the measurement's own figure must be the same maximum over the same rows
        // as the one worked out here.
        EXPECT_EQ(m.theoryDeparture, d.theory) << c.name;
        EXPECT_TRUE(m.warnings.empty()) << c.name;
        expectEmptyBeyondTheBand(m, c.name);
    }
}

TEST(SpectrumCases, SetupsItCannotMeasureAreRefusedWithTheCauseBeforeAnyStep)
{
    struct Refusal {
        const char* name;
        std::function<void(MeasurementSetup&)> change;
        const char* names; // what the one line must say
    };
    // The cell named is where the material changes on the wrong side of a probe. For a slab over
    // 1000 to 1200 with the transmit probe at 1100 that is 1201, the first vacuum cell after it,
    // and not 1000, which lies between the probes.
    const Refusal cases[] = {
        {"the reflect probe inside a slab", [](MeasurementSetup& s) { fill(s, 400, 600, 4); }, "cell 400"},
        {"a layer left of the reflect probe", [](MeasurementSetup& s) { fill(s, 200, 300, 4); }, "cell 200"},
        {"a structure right of the transmit probe", [](MeasurementSetup& s) { fill(s, 1200, 1300, 4); },
         "cell 1200"},
        {"the transmit probe inside a slab reaching past it",
         [](MeasurementSetup& s) { fill(s, 1000, 1200, 4); }, "cell 1201"},
        {"the right end reflecting", [](MeasurementSetup& s) { s.absorbRight = flagFalse; },
         "right end (cell 2999)"},
        {"both ends reflecting",
         [](MeasurementSetup& s) {
             s.absorbLeft = flagFalse;
             s.absorbRight = flagFalse;
         },
         "left end (cell 0)"},
        {"700 steps", [](MeasurementSetup& s) { s.steps = 700; }, "700 steps"},
        {"1500 steps before the pulse has passed",
         [](MeasurementSetup& s) {
             fill(s, 1000, 3000, 4);
             // At two steps a cell the front needs 2198 steps from cell 1 to the transmit probe at
             // 1100 in vacuum, so 1500 end before it arrives.
             s.steps = 1500;
         },
         "1500 steps"},
        {"3000 steps before the reflection has passed",
         [](MeasurementSetup& s) {
             fill(s, 1000, 3000, 4);
             // The way from cell 1 to the face at 1000 and back to the probe at 500 is 999 + 500
             // cells, 2998 steps. The front has just arrived at 3000, with nearly all of the 150
             // samples still to come.
             s.steps = 3000;
         },
         "3000 steps"},
        {"the transmit probe at cell 3000, never updated",
         [](MeasurementSetup& s) { s.transmitProbe = 3000; }, "cell 3000"},
        {"the transmit probe at the right end's cell", [](MeasurementSetup& s) { s.transmitProbe = 2999; },
         "cell 2999"},
        {"the reflect probe on the left end's cell", [](MeasurementSetup& s) { s.reflectProbe = 0; },
         "cell 0"},
        // Its band reaches where waves in vacuum travel at less than half
        // their speed.
        {"a table of 16 samples",
         [](MeasurementSetup& s) {
             const SourceTable table = tableOf("16");
             s.sourceSamples = table.sourceSamples;
             s.sampleCount = table.sampleCount;
         },
         "table of 16 samples is too short"},
        {"a table of one sample",
         [](MeasurementSetup& s) {
             // The expected text ends in a space, so the plural "samples" would not match it.
             const SourceTable table = tableOf("1");
             s.sourceSamples = table.sourceSamples;
             s.sampleCount = table.sampleCount;
         },
         "table of 1 sample "},
        {"a table of zeros",
         [](MeasurementSetup& s) { std::fill(s.sourceSamples.begin(), s.sourceSamples.end(), 0.0); },
         "zeros"},
        {"20 million steps", [](MeasurementSetup& s) { s.steps = 20000000; }, "20000000 steps"},
        {"an automatic measurement with no steps to take", [](MeasurementSetup& s) { s.stepCap = 0; },
         "cap of 0 steps"},
        {"a cap below the steps the pulse needs", [](MeasurementSetup& s) { s.stepCap = 2000; },
         "cap of 2000 steps is fewer than"},
    };
    for (const Refusal& c : cases) {
        MeasurementSetup setup = lineSetup();
        c.change(setup);
        const std::string problem = measurementProblem(setup);
        EXPECT_NE(problem.find(c.names), std::string::npos) << c.name << ": " << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << c.name;
        // Never set, so an early return cannot be put down to a cancelled run. The progress
        // callback shows whether stepping began.
        std::atomic<bool> cancel{false};
        bool stepped = false;
        const Measurement m = runSpectrumMeasurement(setup, &cancel, [&](double) { stepped = true; });
        // The run must give the very line that the check gave beforehand, so a caller may ask
        // either one.
        EXPECT_EQ(m.error, problem) << c.name;
        EXPECT_FALSE(stepped) << c.name << " took steps";
        EXPECT_TRUE(m.rows.empty()) << c.name;
        EXPECT_FALSE(m.valid()) << c.name;
    }
}

// A slab of eps 15 and 40 cells keeps a third of its energy at each round
// trip of some 620 steps: its field needs more than 10,000 steps to decay.
TEST(SpectrumCases, AStructureStillRingingAtTheCapIsTruncatedWithTheReason)
{
    MeasurementSetup setup = lineSetup();
    // A round trip is 80 cells at 2 times the root of 15, about 7.75 steps a cell, which makes the
    // 620 steps above.
    fill(setup, 700, 739, 15);
    setup.stepCap = 5000;
    const Measurement m = runSpectrumMeasurement(setup);
    ASSERT_EQ(m.error, "");
    EXPECT_TRUE(m.truncated);
    EXPECT_EQ(m.stepsTaken, 5000);
    EXPECT_NE(m.truncatedReason.find("5000 steps (the cap)"), std::string::npos) << m.truncatedReason;
    EXPECT_FALSE(m.valid());
    const std::vector<std::string> notes = measurementNotes(m);
    // The reason must also reach the notes, with its prefix, and not just the field of the result.
    EXPECT_NE(std::find(notes.begin(), notes.end(), "truncated: " + m.truncatedReason), notes.end());

    // Given the steps it needs, the same slab decays and measures.
    setup.stepCap = defaultStepCap;
    const Measurement whole = runSpectrumMeasurement(setup);
    EXPECT_FALSE(whole.truncated) << whole.truncatedReason;
    EXPECT_LT(whole.stepsTaken, defaultStepCap);
    EXPECT_LE(departureOf(whole).theory, 3e-3);
}

TEST(SpectrumCases, AutomaticStepsStopSoonAfterThePulseHasPassed)
{
    MeasurementSetup setup = lineSetup();
    fill(setup, 1000, 3000, 4);
    const MeasurementPlan plan = planMeasurement(setup);
    const Measurement m = runSpectrumMeasurement(setup);
    ASSERT_EQ(m.error, "");
    // The plan's least count is a floor even if the field is quiet earlier; twice that count
    // bounds how long the run may wait for the decay.
    EXPECT_GE(m.stepsTaken, plan.leastSteps);
    EXPECT_LT(m.stepsTaken, 2 * plan.leastSteps);
    EXPECT_EQ(plan.mostSteps, defaultStepCap);
}

TEST(SpectrumCases, APlanTooLargeForTheMemoryGivenIsRefusedWithWhatItNeeds)
{
    MeasurementSetup setup = lineSetup();
    // An explicit count fixes the length of the traces, and with it the memory the plan asks for.
    setup.steps = 20000;
    const MeasurementPlan plan = planMeasurement(setup);
    // Four traces of 20000 doubles of 8 bytes are 640,000 bytes.
    EXPECT_GT(plan.bytes, 20000u * 4 * 8) << "four traces at least";
    // The limit is inclusive: exactly the bytes needed are enough, and one byte fewer is refused.
    EXPECT_EQ(planProblem(plan, plan.bytes), "");
    const std::string problem = planProblem(plan, plan.bytes - 1);
    EXPECT_NE(problem.find("20000 steps need about"), std::string::npos) << problem;
    EXPECT_GT(availableMemory(), 0u);
}

// Each check on a spectrum, given a band of rows that breaks it once.
TEST(SpectrumCases, ImpossibleNumbersInTheBandAreWarnedOf)
{
    struct Row {
        const char* name;
        SpectrumRow row;
        const char* says;
    };
    // The numbers are frequency, incident power, R, T and the theory's R and T. The last row adds
    // up to 1 and is off the theory by 0.1, so the balance check alone would let it through.
    const Row rows[] = {
        {"R above 1", {0.01, 1, 4.0011, 0.1, 0.1, 0.9}, "R is 4.001"},
        {"T below 0", {0.01, 1, 0.5, -0.01, 0.5, 0.5}, "T is -0.01"},
        {"R + T short of 1", {0.01, 1, 0.1, 0.5, 0.1, 0.5}, "R + T is 0.6"},
        {"away from the theory", {0.01, 1, 0.2, 0.8, 0.1, 0.9}, "departs from the grid's theory by 0.1"},
    };
    for (const Row& r : rows) {
        const Measurement m = checkedSpectrum({r.row}, {0.005, 0.02});
        bool said = false;
        // A row can break several checks at once: T of -0.01 also leaves R + T at 0.49. The
        // expected text may therefore stand in any of the warnings.
        for (const std::string& w : m.warnings) said = said || w.find(r.says) != std::string::npos;
        EXPECT_TRUE(said) << r.name << ": " << (m.warnings.empty() ? "no warning" : m.warnings[0]);
        EXPECT_FALSE(m.valid()) << r.name;

        // Outside the band the same row is no measurement and warns of nothing.
        EXPECT_TRUE(checkedSpectrum({r.row}, {0.02, 0.03}).warnings.empty()) << r.name;
    }
    // Small errors pass: R + T is 0.9995, R is off the theory by 0.0005 and T by 0.001.
    const Measurement good = checkedSpectrum({{0.01, 1, 0.1005, 0.8990, 0.1, 0.9}}, {0.005, 0.02});
    EXPECT_TRUE(good.warnings.empty()) << good.warnings.size();
}

} // namespace
