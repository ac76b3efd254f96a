#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lab/gridtheory.h"
#include "lab/measurement.h"
#include "lab/reflectance.h"
#include "source/synthesis.h"
#include "support/headlessprogram.h"

namespace {

constexpr float S = 0.5f;

// Equal, or both NaN: the bins above the cutoff have no R or T.
bool same(double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); }

// The pulse of every physics case: the Wave Generator's own default, a
// Gaussian of 150 samples and sigma 3, that is 25 steps wide and cut at
// some 1.25 % of its peak. It carries power of at least 1e-3 of its peak up
// to about 0.0169 cycles a step, waves of 30 cells and more in vacuum, 15 in eps 4:
// every structure below is resolved by many cells a wavelength, and its
// features are designed well inside that band.
SourceTable defaultTable()
{
    SourceTable table;
    const WaveSettings settings;
    readPulseSettings(table, settings);
    generateSourceWaveform(table, settings, nullptr);
    return table;
}

MeasurementSetup emptySetup(std::int16_t cellCount, int reflect, int transmit, std::int32_t steps)
{
    const SourceTable table = defaultTable();
    MeasurementSetup setup;
    setup.dielectricConstant.assign(static_cast<std::size_t>(cellCount) + 1, 1.0f);
    setup.sourceSamples = table.sourceSamples;
    setup.sampleCount = table.sampleCount;
    setup.cellCount = cellCount;
    setup.reflectProbe = reflect;
    setup.transmitProbe = transmit;
    setup.steps = steps;
    return setup;
}

void fill(MeasurementSetup& setup, int first, int last, float eps)
{
    for (int k = first; k <= last; ++k) setup.dielectricConstant[k] = eps;
}

// The structures, each beginning 100 cells right of the reflect probe. On the
// program's line of 3000 cells the reflect probe is at cell 200, so the
// pulse is on it after about 400 steps and every wave has long passed the
// probes after the 20,000 steps of a measurement, except what the absorbing
// ends send back. The half-space reaches the right end, which inside eps 4
// reflects a third of a wave: its transmitted pulse, at 0.25 cell a step,
// needs more than 21,000 steps to come back to its transmit probe 100 cells
// into it.
constexpr int slabCells = 20;
// A quarter wave thick at S / (4 n d).
constexpr double slabDesign = S / (4 * 2.0 * slabCells);
// Six periods of 10 cells of eps 4 and 20 of vacuum: a quarter wave each.
constexpr double stackDesign = S / 80.0;

enum class Kind { halfSpace, slab, stack };

MeasurementSetup structureSetup(Kind kind, std::int16_t cellCount, int reflect, std::int32_t steps)
{
    const int start = reflect + 100;
    int transmit = 0;
    switch (kind) {
    case Kind::halfSpace:
        transmit = start + 100;
        break;
    case Kind::slab:
        transmit = start + slabCells;
        break;
    case Kind::stack:
        transmit = start + 6 * 30 + 10;
        break;
    }
    MeasurementSetup setup = emptySetup(cellCount, reflect, transmit, steps);
    switch (kind) {
    case Kind::halfSpace:
        fill(setup, start, cellCount, 4);
        break;
    case Kind::slab:
        fill(setup, start, transmit - 1, 4);
        break;
    case Kind::stack:
        for (int period = 0; period < 6; ++period)
            fill(setup, start + 30 * period, start + 30 * period + 9, 4);
        break;
    }
    return setup;
}

MeasurementSetup onTheProgramsLine(Kind kind) { return structureSetup(kind, 3000, 200, 20000); }

// Measurement against the grid theory and the power balance over the band.
void expectTheoryWithin(const Measurement& m, double tolerance, const std::string& name)
{
    ASSERT_TRUE(m.error.empty()) << name << ": " << m.error;
    ASSERT_FALSE(m.band.empty()) << name;
    int checked = 0;
    for (const SpectrumRow& row : m.rows) {
        if (!m.band.contains(row.frequency)) continue;
        ++checked;
        EXPECT_NEAR(row.R, row.theoryR, tolerance) << name << " at " << row.frequency;
        EXPECT_NEAR(row.T, row.theoryT, tolerance) << name << " at " << row.frequency;
        EXPECT_NEAR(row.R + row.T, 1, tolerance) << name << " at " << row.frequency;
    }
    EXPECT_GT(checked, 500) << name;
}

// The measured rows in [low, high] of the band.
std::vector<SpectrumRow> rowsBetween(const Measurement& m, double low, double high)
{
    std::vector<SpectrumRow> rows;
    for (const SpectrumRow& row : m.rows)
        if (row.frequency >= low && row.frequency <= high && m.band.contains(row.frequency))
            rows.push_back(row);
    return rows;
}

// What the program's absorbing ends send back, a few 1e-4 of a wave's
// amplitude at the top of the band, reaches the probes of both runs, and the
// reference's echo stays in its incident wave: that bounds the agreement on
// the program's line.
constexpr double programsLineTolerance = 3e-3;

TEST(SpectrumMeasurement, HalfSpaceOfEps4ReflectsANinthAndTransmitsEightNinths)
{
    const Measurement m = runSpectrumMeasurement(onTheProgramsLine(Kind::halfSpace));
    expectTheoryWithin(m, programsLineTolerance, "half-space");
    // Below 1e-3 the grid's own departure from Fresnel is below 2e-5.
    const auto low = rowsBetween(m, 0, 1e-3);
    ASSERT_GT(low.size(), 50u);
    for (const SpectrumRow& row : low) {
        EXPECT_NEAR(row.R, 1.0 / 9, 5e-4) << row.frequency;
        EXPECT_NEAR(row.T, 8.0 / 9, 5e-4) << row.frequency;
    }
}

TEST(SpectrumMeasurement, SlabOfEps4PeaksAtTheFabryPerotValueWhereDesigned)
{
    const Measurement m = runSpectrumMeasurement(onTheProgramsLine(Kind::slab));
    expectTheoryWithin(m, programsLineTolerance, "slab");
    const auto near = rowsBetween(m, 0.5 * slabDesign, 1.5 * slabDesign);
    ASSERT_GT(near.size(), 50u);
    const SpectrumRow* peak = &near.front();
    for (const SpectrumRow& row : near)
        if (row.R > peak->R) peak = &row;
    // ((1 - n^2) / (1 + n^2))^2, raised by the grid's interfaces by 8 R a^2,
    // a = pi f / S, some 1e-3 here.
    EXPECT_NEAR(peak->R, 0.36, 2e-3);
    EXPECT_NEAR(peak->frequency / slabDesign, 1, 0.02);
    // Half a wave thick, the slab lets everything through.
    for (const SpectrumRow& row : rowsBetween(m, 1.98 * slabDesign, 2.02 * slabDesign))
        EXPECT_LT(row.R, 3e-3) << row.frequency;
}

TEST(SpectrumMeasurement, QuarterWaveStackStopsItsDesignBand)
{
    const Measurement m = runSpectrumMeasurement(onTheProgramsLine(Kind::stack));
    expectTheoryWithin(m, programsLineTolerance, "stack");
    // ((4^6 - 1) / (4^6 + 1))^2 at the design; the edges at 0.78 and 1.22 of it.
    for (const SpectrumRow& row : rowsBetween(m, 0.995 * stackDesign, 1.005 * stackDesign))
        EXPECT_GT(row.R, 0.995) << row.frequency;
    for (const SpectrumRow& row : rowsBetween(m, 0.85 * stackDesign, 1.15 * stackDesign))
        EXPECT_GT(row.R, 0.95) << row.frequency;
    for (double x : {0.6, 1.4})
        for (const SpectrumRow& row : rowsBetween(m, (x - 0.005) * stackDesign, (x + 0.005) * stackDesign))
            EXPECT_LT(row.R, 0.05) << row.frequency;
}

// The phases are referred to the structure's faces, where the grid's
// half-space reflects as Fresnel says, r = (1 - n) / (1 + n) = -1/3 with
// the phase pi, and transmits with t real and positive. R within its 3e-3
// of the theory leaves |r| within 3e-3 / (2 |r|) = 4.5e-3 of its own, so its
// phase within 4.5e-3 / |r| = 0.0135; T's phase as closely, |t| being 2/3.
TEST(SpectrumMeasurement, AHalfSpaceReflectsWithThePhasePiAtItsFace)
{
    const Measurement m = runSpectrumMeasurement(onTheProgramsLine(Kind::halfSpace));
    ASSERT_TRUE(m.valid());
    int checked = 0;
    for (const SpectrumRow& row : m.rows) {
        if (!m.band.contains(row.frequency)) continue;
        ++checked;
        EXPECT_NEAR(std::arg(-std::polar(1.0, row.phaseR)), 0, 0.0135) << row.frequency;
        EXPECT_NEAR(row.phaseT, 0, 0.0135) << row.frequency;
    }
    EXPECT_GT(checked, 500);
}

// A slab of index n and d cells between vacuum has, at low frequency,
// t = 1 / (cos delta + j (n^2 + 1) / (2 n) sin delta) with delta = n d w / c
// (c = S cells a step), so a group delay of (n^2 + 1) / (2 n) times the
// single pass's d n / c: the multiple reflections inside hold the pulse
// longer, by (1 + r^2) / (1 - r^2). Below 1e-4 cycles a step delta stays
// under five hundredths and the delay within 0.2 % of its limit.
TEST(SpectrumMeasurement, ASlabDelaysAPulseByItsRoundTripsInTheLowFrequencyLimit)
{
    for (const float eps : {2.25f, 4.0f}) {
        MeasurementSetup setup = onTheProgramsLine(Kind::slab);
        fill(setup, 300, 319, eps);
        const Measurement m = runSpectrumMeasurement(setup);
        ASSERT_TRUE(m.valid()) << eps;
        const double n = std::sqrt(eps);
        const double singlePass = slabCells * n / S;
        const double limit = singlePass * (n * n + 1) / (2 * n);
        const auto low = rowsBetween(m, 0, 1e-4);
        ASSERT_GT(low.size(), 3u);
        for (const SpectrumRow& row : low) {
            if (std::isnan(row.groupDelayT)) continue;
            EXPECT_NEAR(row.groupDelayT, limit, 0.005 * limit) << eps << " at " << row.frequency;
            // Not the single pass alone.
            EXPECT_GT(row.groupDelayT, (singlePass + limit) / 2) << eps << " at " << row.frequency;
        }
    }
    // A slab hardly denser than its sides reflects little, and delays a
    // pulse by the single pass d sqrt(eps) / c alone, within (n^2 + 1) / (2 n).
    MeasurementSetup faint = onTheProgramsLine(Kind::slab);
    fill(faint, 300, 319, 1.21f);
    const Measurement m = runSpectrumMeasurement(faint);
    ASSERT_TRUE(m.valid());
    const double singlePass = slabCells * 1.1 / S;
    for (const SpectrumRow& row : rowsBetween(m, 0, 1e-4)) {
        if (std::isnan(row.groupDelayT)) continue;
        EXPECT_NEAR(row.groupDelayT, singlePass, 0.01 * singlePass) << row.frequency;
    }
}

// The continuum's column is the Airy formula of the slab: R = F sin^2 delta /
// (1 + F sin^2 delta), F = 4 r^2 / (1 - r^2)^2, delta = 2 pi f n d / S; the
// grid departs from it as its dispersion grows with frequency.
TEST(SpectrumMeasurement, TheContinuumColumnIsTheAiryFormulaOfTheSlab)
{
    const Measurement m = runSpectrumMeasurement(onTheProgramsLine(Kind::slab));
    ASSERT_TRUE(m.valid());
    const double n = 2, r = (1 - n) / (1 + n), F = 4 * r * r / ((1 - r * r) * (1 - r * r));
    double lowDeparture = 0, highDeparture = 0;
    for (const SpectrumRow& row : m.rows) {
        if (!m.band.contains(row.frequency)) continue;
        const double delta = 2 * 3.14159265358979323846 * row.frequency * n * slabCells / S;
        const double airy =
            F * std::sin(delta) * std::sin(delta) / (1 + F * std::sin(delta) * std::sin(delta));
        EXPECT_NEAR(row.continuumR, airy, 1e-12) << row.frequency;
        EXPECT_NEAR(row.continuumT, 1 - airy, 1e-12) << row.frequency;
        double& departure = row.frequency < 0.002 ? lowDeparture : highDeparture;
        departure = std::max(departure, std::fabs(row.theoryR - row.continuumR));
    }
    EXPECT_LT(lowDeparture, 1e-3);
    EXPECT_GT(highDeparture, 3 * lowDeparture);
}

// On a line of 6500 cells with the reflect probe at cell 3000, nothing the
// structure sends off comes back from an end to a probe within 18,000 steps:
// the reflection's echo from the left end is due at the reflect probe after
// some 18,400, the transmitted wave's from the right end later still. Only
// the source's own leftward half meets the left end, at once and in both runs
// alike, so it is part of the incident wave. What is left is at the band's
// edges: the default pulse's cut ends put some 1e-5 of its power up to the
// cutoffs, where waves crawl and some are still near the probes at the end,
// and the stack rings on at the edges of its stop band. The run is long
// enough for that ringing to fall below the bound.
TEST(SpectrumMeasurement, OnALineWhoseEndsSendNothingBackMeetsTheGridTheoryClosely)
{
    const struct {
        const char* name;
        Kind kind;
    } rows[] = {{"half-space", Kind::halfSpace}, {"slab", Kind::slab}, {"stack", Kind::stack}};
    for (const auto& row : rows)
        expectTheoryWithin(runSpectrumMeasurement(structureSetup(row.kind, 6500, 3000, 18000)), 5e-4,
                           row.name);
}

// The theory costs a pass over the structure per frequency: it is evaluated
// in the band only, where the measurement means something.
TEST(SpectrumMeasurement, GivesEveryBinAndTheTheoryInTheBandOnly)
{
    const MeasurementSetup setup = structureSetup(Kind::slab, 600, 100, 3000);
    const Measurement m = runSpectrumMeasurement(setup);
    ASSERT_TRUE(m.error.empty()) << m.error;
    // A record of 3000 steps is transformed as one of 20,000, zeros after.
    ASSERT_EQ(m.rows.size(), paddedLength(20000) / 2 + 1);
    std::vector<SpectrumBin> bins;
    for (const SpectrumRow& row : m.rows) bins.push_back({row.frequency, row.incident, row.R, row.T});
    const FrequencyBand band = incidentBand(bins);
    EXPECT_EQ(m.band.low, band.low);
    EXPECT_EQ(m.band.high, band.high);
    int inside = 0;
    for (const SpectrumRow& row : m.rows) {
        if (m.band.contains(row.frequency)) {
            ++inside;
            const PowerCoefficients theory = gridTheory(setup.dielectricConstant, setup.reflectProbe,
                                                        setup.transmitProbe, S, {row.frequency})[0];
            EXPECT_EQ(row.theoryR, theory.R) << row.frequency;
            EXPECT_EQ(row.theoryT, theory.T) << row.frequency;
        } else {
            EXPECT_TRUE(std::isnan(row.theoryR) && std::isnan(row.theoryT)) << row.frequency;
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_LT(inside, static_cast<int>(m.rows.size()) / 2);
}

// The measurement continues the line itself, far enough for its steps, so
// a profile given on a longer interactive line, the half-space going on to
// its end, measures the same spectrum: only the ends moved, and no echo of
// them is recorded either way.
TEST(SpectrumMeasurement, LongerLineOfTheSameProfileMeasuresTheSame)
{
    const MeasurementSetup shortLine = structureSetup(Kind::halfSpace, 3000, 200, 5000);
    MeasurementSetup longLine = shortLine;
    longLine.cellCount = 6000;
    longLine.dielectricConstant.resize(6001, 4.0f);
    const Measurement a = runSpectrumMeasurement(shortLine);
    const Measurement b = runSpectrumMeasurement(longLine);
    ASSERT_TRUE(a.error.empty() && b.error.empty()) << a.error << b.error;
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t m = 0; m < a.rows.size(); ++m) {
        if (!a.band.contains(a.rows[m].frequency)) continue;
        EXPECT_NEAR(a.rows[m].R, b.rows[m].R, 1e-9) << m;
        EXPECT_NEAR(a.rows[m].T, b.rows[m].T, 1e-9) << m;
        EXPECT_TRUE(same(a.rows[m].theoryR, b.rows[m].theoryR)) << m;
    }
}

// A profile ending with eps 4 at cell 300 on a line of 600 cells: a
// half-space from cell 250 on, not a slab, with the transmit probe inside.
// Its transmitted wave is back from the right end after some 2700 steps.
TEST(SpectrumMeasurement, LineLongerThanItsProfileGoesOnWithTheLastConstant)
{
    MeasurementSetup setup = emptySetup(300, 200, 400, 2500);
    fill(setup, 250, 300, 4);
    setup.cellCount = 600;
    const Measurement m = runSpectrumMeasurement(setup);
    ASSERT_TRUE(m.error.empty()) << m.error;
    const auto low = rowsBetween(m, 0, 1e-3);
    ASSERT_GT(low.size(), 5u);
    for (const SpectrumRow& row : low) {
        EXPECT_NEAR(row.R, 1.0 / 9, 3e-3) << row.frequency;
        EXPECT_NEAR(row.T, 8.0 / 9, 3e-3) << row.frequency;
    }
}

TEST(SpectrumMeasurement, SetupCopiesTheSimulationAsItStands)
{
    HeadlessProgram program;
    program.run.initializeProblem();
    Simulation& sim = program.sim;
    for (int k = 1000; k <= 3000; ++k) sim.line.grid(0, 0, k).dielectricConstant = 2.5f;
    sim.source = defaultTable();
    sim.source.play = SourcePlay::repeat;
    sim.ends.absorbRight = flagFalse;

    const MeasurementSetup setup = measurementSetup(sim, 300, 1200, 4321);
    ASSERT_EQ(setup.dielectricConstant.size(), 3001u);
    EXPECT_EQ(setup.dielectricConstant[999], 1.0f);
    EXPECT_EQ(setup.dielectricConstant[3000], 2.5f) << "the last cell is the line's too";
    EXPECT_EQ(setup.sourceSamples, sim.source.sourceSamples);
    EXPECT_EQ(setup.sampleCount, 150);
    EXPECT_EQ(setup.cellCount, 3000);
    EXPECT_EQ(setup.absorbLeft, flagTrue);
    EXPECT_EQ(setup.absorbRight, flagFalse);
    EXPECT_EQ(setup.reflectProbe, 300);
    EXPECT_EQ(setup.transmitProbe, 1200);
    EXPECT_EQ(setup.steps, 4321);

    // The copy is the measurement's own: the simulation may go on.
    sim.line.grid(0, 0, 1500).dielectricConstant = 9;
    EXPECT_EQ(setup.dielectricConstant[1500], 2.5f);
}

// The interactive source repeats its table; a measurement plays it once, or
// a table repeated every 150 steps would put the incident power on multiples
// of 1/150 only. Played once, it spreads over every bin of the band.
TEST(SpectrumMeasurement, PlaysTheTableOnceWhateverTheSourceDoes)
{
    HeadlessProgram program;
    program.run.initializeProblem();
    Simulation& sim = program.sim;
    sim.source = defaultTable();
    sim.source.play = SourcePlay::repeat;
    sim.source.injection = SourceInjection::hard;
    const Measurement m = runSpectrumMeasurement(measurementSetup(sim, 200, 320, 3000));
    ASSERT_TRUE(m.error.empty()) << m.error;
    const std::vector<SpectrumRow> between = rowsBetween(m, 0.5 / 150 - 2e-4, 0.5 / 150 + 2e-4);
    ASSERT_FALSE(between.empty());
    for (const SpectrumRow& row : between) EXPECT_GT(row.incident, 0.5 * m.rows[0].incident) << row.frequency;
}

TEST(SpectrumMeasurement, RefusesSetupsItCannotRun)
{
    struct Row {
        const char* name;
        std::function<void(MeasurementSetup&)> change;
    };
    const Row rows[] = {
        {"reflect probe left of the line", [](MeasurementSetup& s) { s.reflectProbe = -1; }},
        {"transmit probe right of the line", [](MeasurementSetup& s) { s.transmitProbe = 601; }},
        {"probes in one cell", [](MeasurementSetup& s) { s.transmitProbe = s.reflectProbe; }},
        {"probes the wrong way round",
         [](MeasurementSetup& s) { std::swap(s.reflectProbe, s.transmitProbe); }},
        {"fewer steps than the pulse needs to pass", [](MeasurementSetup& s) { s.steps = 50; }},
        {"negative steps", [](MeasurementSetup& s) { s.steps = -5; }},
        {"no table", [](MeasurementSetup& s) { s.sourceSamples.clear(); }},
        {"a table of no samples", [](MeasurementSetup& s) { s.sampleCount = 0; }},
        {"no profile", [](MeasurementSetup& s) { s.dielectricConstant.clear(); }},
        {"a constant of 0", [](MeasurementSetup& s) { s.dielectricConstant[400] = 0; }},
        {"a constant above 15", [](MeasurementSetup& s) { s.dielectricConstant[0] = 16; }},
        {"a NaN constant", [](MeasurementSetup& s) { s.dielectricConstant[600] = std::nanf(""); }},
        {"a line of one cell",
         [](MeasurementSetup& s) {
             s.cellCount = 1;
             s.reflectProbe = 0;
             s.transmitProbe = 1;
         }},
    };
    const MeasurementSetup usable = emptySetup(600, 100, 200, 1000);
    ASSERT_TRUE(runSpectrumMeasurement(usable).error.empty());
    for (const Row& row : rows) {
        MeasurementSetup setup = usable;
        row.change(setup);
        const Measurement m = runSpectrumMeasurement(setup);
        EXPECT_FALSE(m.error.empty()) << row.name;
        EXPECT_TRUE(m.rows.empty()) << row.name;
        EXPECT_FALSE(m.cancelled) << row.name;
    }
}

// The bound a steps box shows is the one the refusal applies: its count is
// taken, one more is refused for the length of its lines.
TEST(SpectrumMeasurement, TheMostStepsALineHoldsIsWhereTheRefusalBegins)
{
    struct Row {
        const char* name;
        MeasurementSetup setup;
        std::int32_t atLeast, atMost;
    };
    MeasurementSetup allOfEps4 = onTheProgramsLine(Kind::slab);
    fill(allOfEps4, 0, 3000, 4);
    const Row rows[] = {
        {"vacuum at both ends", onTheProgramsLine(Kind::slab), 55000, 65000},
        // Its reference line holds the source's vacuum alone, and bounds the
        // steps as a vacuum line does.
        {"a half-space of eps 4 to the right", onTheProgramsLine(Kind::halfSpace), 55000, 65000},
        {"eps 4 all along", allOfEps4, 65001, 200000},
        {"a short line", structureSetup(Kind::slab, 600, 100, 1000), 55000, 70000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::int32_t most = mostMeasuredSteps(row.setup);
        EXPECT_GE(most, row.atLeast);
        EXPECT_LE(most, row.atMost);
        MeasurementSetup setup = row.setup;
        setup.steps = most;
        EXPECT_EQ(measurementProblem(setup), "");
        setup.steps = most + 1;
        EXPECT_NE(measurementProblem(setup).find("a measured line holds at most"), std::string::npos)
            << measurementProblem(setup);
    }
    MeasurementSetup offTheLine = onTheProgramsLine(Kind::slab);
    offTheLine.transmitProbe = 3001;
    EXPECT_EQ(mostMeasuredSteps(offTheLine), 0);
}

TEST(SpectrumMeasurement, TellsItsProgressFromZeroToOne)
{
    std::vector<double> told;
    const Measurement m = runSpectrumMeasurement(emptySetup(600, 100, 200, 3000), nullptr,
                                                 [&](double f) { told.push_back(f); });
    ASSERT_TRUE(m.error.empty());
    ASSERT_GT(told.size(), 100u);
    EXPECT_EQ(told.front(), 0);
    EXPECT_EQ(told.back(), 1);
    for (std::size_t i = 1; i < told.size(); ++i) EXPECT_GE(told[i], told[i - 1]) << i;
    // Not once a step: a window repaints its bar for each.
    EXPECT_LE(told.size(), 1002u);
}

TEST(SpectrumMeasurement, StopsBetweenStepsWhenCancelled)
{
    std::atomic<bool> cancel{true};
    const Measurement before = runSpectrumMeasurement(emptySetup(600, 100, 200, 3000), &cancel);
    EXPECT_TRUE(before.cancelled);
    EXPECT_TRUE(before.rows.empty());
    EXPECT_TRUE(before.error.empty());

    // Cancelled a third of the way: nothing more is told, and no bins come.
    cancel = false;
    double last = 0;
    const Measurement midway =
        runSpectrumMeasurement(emptySetup(600, 100, 200, 3000), &cancel, [&](double f) {
            last = f;
            if (f >= 1.0 / 3) cancel = true;
        });
    EXPECT_TRUE(midway.cancelled);
    EXPECT_TRUE(midway.rows.empty());
    EXPECT_LT(last, 0.34);
}

// The reference's run on a thread of its own shares nothing with the
// structure's: side by side they give, bit for bit, what they give one after
// the other, for an explicit count and for one chosen by the checks.
TEST(SpectrumMeasurement, ItsTwoRunsSideBySideGiveWhatTheyGiveOneAfterTheOther)
{
    const auto bits = [](double x) {
        std::uint64_t word;
        std::memcpy(&word, &x, sizeof word);
        return word;
    };
    for (const std::int32_t steps : {3000, static_cast<int>(automaticSteps)}) {
        MeasurementSetup setup = structureSetup(Kind::stack, 600, 100, steps);
        const Measurement beside = runSpectrumMeasurement(setup);
        setup.runsSideBySide = false;
        const Measurement after = runSpectrumMeasurement(setup);
        ASSERT_TRUE(beside.error.empty() && after.error.empty()) << steps;
        EXPECT_EQ(beside.stepsTaken, after.stepsTaken) << steps;
        EXPECT_EQ(beside.truncatedReason, after.truncatedReason) << steps;
        ASSERT_EQ(beside.rows.size(), after.rows.size()) << steps;
        for (std::size_t m = 0; m < beside.rows.size(); ++m) {
            const SpectrumRow &a = beside.rows[m], &b = after.rows[m];
            for (const auto& [x, y] :
                 {std::pair{a.incident, b.incident}, std::pair{a.R, b.R}, std::pair{a.T, b.T},
                  std::pair{a.phaseR, b.phaseR}, std::pair{a.groupDelayT, b.groupDelayT}})
                ASSERT_EQ(bits(x), bits(y)) << steps << " at bin " << m;
        }
    }
}

// Each measurement owns its simulations; the FFT planner is shared and locked.
TEST(SpectrumMeasurement, TwoAtOnceGiveWhatEachGivesAlone)
{
    const MeasurementSetup slab = structureSetup(Kind::slab, 600, 100, 3000);
    const MeasurementSetup stack = structureSetup(Kind::stack, 600, 100, 3000);
    const Measurement slabAlone = runSpectrumMeasurement(slab);
    const Measurement stackAlone = runSpectrumMeasurement(stack);
    Measurement slabBeside, stackBeside;
    std::thread other([&] { stackBeside = runSpectrumMeasurement(stack); });
    slabBeside = runSpectrumMeasurement(slab);
    other.join();
    ASSERT_EQ(slabBeside.rows.size(), slabAlone.rows.size());
    ASSERT_EQ(stackBeside.rows.size(), stackAlone.rows.size());
    for (std::size_t m = 0; m < slabAlone.rows.size(); ++m) {
        EXPECT_EQ(slabBeside.rows[m].incident, slabAlone.rows[m].incident) << m;
        EXPECT_TRUE(same(stackBeside.rows[m].T, stackAlone.rows[m].T)) << m;
    }
}

} // namespace
