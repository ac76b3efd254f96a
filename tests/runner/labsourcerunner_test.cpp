/*
 * Plays tone bursts and sines, chosen by option or by setup file, through parseRunnerOptions and
 * runHeadless, and checks what reaches the trace, the spectrum, the setup file and the summary.
 * runOf gives a run's status and streams, and rowsOf turns the CSV files it wrote into numbers.
 * Two tests reckon the expected values straight from labSourceSample and lineEnergySplit, so the
 * runner's output has to agree with those functions. The last test does without the runner and
 * asks the measurement itself what it lacks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "lab/labspectrum.h"
#include "lab/probes.h"
#include "run/runloop.h"
#include "runner/runner.h"
#include "runner/runnerline.h"
#include "runner/runneroptions.h"
#include "support/temporaryfolder.h"
#include "views/mainformport.h"

// The lab sources through the runner: --tone and --sine as options, in the
// run, in the spectrum and in a setup; and the energy split in the summary.
namespace {

struct RunnerResult {
    int status;
    std::string out;
    std::string err;
};

RunnerResult runOf(const std::vector<std::string>& arguments)
{
    const RunnerParse parsed = parseRunnerOptions(arguments);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    std::ostringstream out, err;
    const int status = runHeadless(parsed.options, out, err);
    return {status, out.str(), err.str()};
}

// A CSV's rows of numbers, '#' lines and the header left out.
std::vector<std::vector<double>> rowsOf(const std::string& text)
{
    std::vector<std::vector<double>> rows;
    std::istringstream lines(text);
    // The header is the first line that is neither empty nor a '#' line, so comments above it
    // don't use up the flag.
    bool header = true;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<double> row;
        std::istringstream fields(line);
        // An empty field becomes NAN, which keeps the columns after it in their places. getline
        // gives nothing after a comma at the end of a line, so an empty last field makes the row
        // one shorter.
        for (std::string field; std::getline(fields, field, ',');)
            row.push_back(field.empty() ? NAN : std::strtod(field.c_str(), nullptr));
        rows.push_back(row);
    }
    return rows;
}

TEST(LabSourceOptions, ReadAsTheLastGivenAndCheckedAgainstTheCutoff)
{
    // Both options write the one labSource, so --tone off also undoes an earlier --sine, and a
    // --sine after a --tone clears its periods back to 0.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        LabSourceKind kind;
        double frequency, periods;
    } chosen[] = {
        {"a tone burst", {"--tone", "0.0125,12"}, LabSourceKind::toneBurst, 0.0125, 12},
        {"a sine after =", {"--sine=0.02"}, LabSourceKind::sine, 0.02, 0},
        {"the last wins", {"--tone", "0.01,5", "--sine", "0.03"}, LabSourceKind::sine, 0.03, 0},
        {"off gives the table back", {"--sine", "0.02", "--tone", "off"}, LabSourceKind::none, 0, 0},
        {"none given", {}, LabSourceKind::none, 0, 0},
    };
    for (const auto& row : chosen) {
        const RunnerParse parsed = parseRunnerOptions(row.arguments);
        ASSERT_TRUE(parsed.ok()) << row.name << ": " << parsed.error;
        EXPECT_EQ(parsed.options.labSource.kind, row.kind) << row.name;
        EXPECT_EQ(parsed.options.labSource.frequency, row.frequency) << row.name;
        EXPECT_EQ(parsed.options.labSource.periods, row.periods) << row.name;
    }
    // The cutoff in the message follows from S = 0.5: asin(0.5) is pi / 6, and divided by pi that
    // is 1/6 = 0.166667, so 0.2 is refused. Both ends are shut out, as the row with frequency 0
    // shows.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string says;
    } refused[] = {
        {"a burst without periods", {"--tone", "0.0125"}, "tamsevo-run: --tone: '0.0125' is not F,N or off"},
        {"a sine with periods", {"--sine", "0.01,3"}, "tamsevo-run: --sine: '0.01,3' is not F or off"},
        {"not a number", {"--tone", "x,3"}, "tamsevo-run: --tone: F 'x' is not a number"},
        {"above the cutoff",
         {"--sine", "0.2"},
         "tamsevo-run: --sine: the frequency 0.2 is not between 0 and the grid's cutoff, asin(S) / pi = "
         "0.166667 cycles a step"},
        {"no frequency", {"--sine", "0"}, "tamsevo-run: --sine: the frequency 0 is not between 0"},
        {"half a period",
         {"--tone", "0.01,0.5"},
         "tamsevo-run: --tone: a tone burst of 0.5 periods: give 1 to 10000"},
    };
    for (const auto& row : refused) {
        const RunnerParse parsed = parseRunnerOptions(row.arguments);
        // Only as much of the error is compared as the row gives, from its start; an empty error
        // gives an empty substr and a mismatch, not an exception.
        EXPECT_EQ(parsed.error.substr(0, row.says.size()), row.says) << row.name << ": " << parsed.error;
    }
}

class LabSourceRunner : public TemporaryFolder {};

// The source cell's field after step n is the sample of step n - 1, since
// the source writes after the electric half and the magnetic half leaves
// ex alone; after the burst the hard source holds it at 0.
TEST_F(LabSourceRunner, TheToneBurstIsWhatTheSourceCellHolds)
{
    LabSource source;
    source.kind = LabSourceKind::toneBurst;
    source.frequency = 0.05;
    // 4 periods at 0.05 cycles a step last 4 / 0.05 = 80 steps, so a run of 120 holds the whole
    // burst and 40 steps after it.
    source.periods = 4;
    const RunnerResult run =
        runOf({"--tone", "0.05,4", "--steps", "120", "--probe", "1", "--trace", path("trace.csv")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = rowsOf(read(path("trace.csv")));
    ASSERT_EQ(rows.size(), 120u);
    // Row n - 1 is step n, and column 1 is the probe after the step's number. The doubles are
    // compared exactly, so the trace has to write enough digits to read back the same value.
    for (std::size_t n = 1; n <= rows.size(); ++n)
        ASSERT_EQ(rows[n - 1][1], labSourceSample(source, static_cast<std::int32_t>(n) - 1)) << "step " << n;
    // Row 90 is step 91 and so sample 90, past the burst's 80.
    EXPECT_EQ(rows[90][1], 0.0) << "the burst of 80 steps is over";
    EXPECT_NE(rows[30][1], 0.0);
}

TEST_F(LabSourceRunner, TheSpectrumMeasuresWithTheBurstAroundItsFrequency)
{
    // The spectrum is measured over steps of its own, so the run itself can stay at 1. The probes
    // at 800 and 2000 lie on either side of the slab.
    const std::vector<std::string> mirror = {
        "--steps", "1", "--eps", "1000:1019:4", "--reflect-probe", "800", "--transmit-probe", "2000"};
    for (const double f : {0.0125, 0.04}) {
        std::vector<std::string> arguments = mirror;
        // to_string writes six decimals, so the first option reads 0.012500,10, a burst of 10 /
        // 0.0125 = 800 steps; the second lasts 250.
        arguments.insert(arguments.end(),
                         {"--tone", std::to_string(f) + ",10", "--spectrum", path("spectrum.csv")});
        const RunnerResult run = runOf(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto rows = rowsOf(read(path("spectrum.csv")));
        ASSERT_FALSE(rows.empty());
        std::size_t peak = 0;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i][1] > rows[peak][1]) peak = i;
        // Two per cent either way: 0.00025 at 0.0125 and 0.0008 at 0.04.
        EXPECT_NEAR(rows[peak][0], f, 0.02 * f) << "the incident spectrum peaks at the burst's frequency";
        // The band starts well above 0, where the default Gaussian's begins.
        const std::string summary = run.out.substr(run.out.find("spectrum band ") + 14);
        // strtod stops at the first character that is no part of a number, so it reads just the
        // band's lower end from the rest of the summary. The 14 above is the length of the words
        // searched for.
        EXPECT_GT(std::strtod(summary.c_str(), nullptr), 0.5 * f) << run.out;
    }
}

TEST_F(LabSourceRunner, NoSpectrumFromWhatNeverEndsOrATableTooLong)
{
    // 40 periods at 0.001 cycles a step are 40 / 0.001 = 40000 steps, over the 32766 of the table.
    const struct {
        const char* name;
        std::vector<std::string> source;
        std::string says;
    } rows[] = {
        {"a continuous sine",
         {"--sine", "0.0125"},
         "tamsevo-run: --spectrum: a continuous sine never ends, and a spectrum needs a pulse that does"},
        {"40000 steps of burst",
         {"--tone", "0.001,40"},
         "tamsevo-run: --spectrum: a tone burst of 40000 steps is longer than the 32766 a spectrum's table "
         "holds"},
    };
    for (const auto& row : rows) {
        // A line is asked for as well, to show that the refusal comes before that output too and
        // not only before the spectrum.
        std::vector<std::string> arguments = {
            "--reflect-probe", "800",        "--transmit-probe", "2000",   "--eps",
            "1000:1019:4",     "--spectrum", path("s.csv"),      "--line", path("line.csv")};
        arguments.insert(arguments.end(), row.source.begin(), row.source.end());
        const RunnerResult run = runOf(arguments);
        EXPECT_EQ(run.status, usageErrorStatus) << row.name;
        EXPECT_EQ(run.err.substr(0, row.says.size()), row.says) << row.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << "said before any step";
        EXPECT_FALSE(std::filesystem::exists(path("s.csv")));
        EXPECT_FALSE(std::filesystem::exists(path("line.csv")));
    }
}

TEST_F(LabSourceRunner, ASetupKeepsTheSourceAndRunsTheSameSteps)
{
    const RunnerResult written = runOf(
        {"--sine", "0.02", "--steps", "500", "--line", path("a.csv"), "--write-setup", path("sine.json")});
    ASSERT_EQ(written.status, 0) << written.err;
    const std::string setup = read(path("sine.json"));
    EXPECT_NE(setup.find("\"tamsevo-setup\": 3"), std::string::npos);
    EXPECT_NE(setup.find("\"kind\": \"sine\""), std::string::npos) << setup;
    // No source is given here, so the sine can come only from the setup file.
    const RunnerResult replayed =
        runOf({"--setup", path("sine.json"), "--steps", "500", "--line", path("b.csv")});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    // The same bytes, so the frequency must survive the way through the file without rounding.
    EXPECT_EQ(read(path("b.csv")), read(path("a.csv")));
    // An option given beside --setup overrides what the file holds.
    const RunnerResult table =
        runOf({"--setup", path("sine.json"), "--sine", "off", "--steps", "500", "--line", path("c.csv")});
    EXPECT_NE(read(path("c.csv")), read(path("a.csv"))) << "off plays the table again";
}

// The summary's split is the line's, to its three decimals, and adds to 1.
TEST_F(LabSourceRunner, TheSummarySaysWhereTheEnergyIs)
{
    const std::vector<std::string> arguments = {"--eps",  "1500:2000:4", "--tone",
                                                "0.02,6", "--steps",     "4500"};
    const RunnerResult run = runOf(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    // The newline in front ties the match to the start of a line.
    const std::size_t at = run.out.find("\nenergy left ");
    ASSERT_NE(at, std::string::npos) << run.out;
    double left = 0, inside = 0, right = 0;
    // sscanf returns the number of values it stored, so 3 means that the whole line had the
    // expected form.
    ASSERT_EQ(
        std::sscanf(run.out.c_str() + at, "\nenergy left %lf inside %lf right %lf", &left, &inside, &right),
        3);
    // Each share is rounded to three decimals and may be off by 0.0005, three of them together by
    // 0.0015.
    EXPECT_NEAR(left + inside + right, 1, 1.5e-3);

    // The same options stepped by hand, without the runner's output, to get the split unrounded.
    RunnerLine line(parseRunnerOptions(arguments).options);
    for (int n = 0; n < 4500; ++n) line.loop().timeStep();
    const EnergySplit split = lineEnergySplit(line.simulation().line, 1);
    // Half a unit of the third decimal, the most that rounding can take or add.
    EXPECT_NEAR(left, split.left, 5e-4);
    EXPECT_NEAR(inside, split.inside, 5e-4);
    EXPECT_NEAR(right, split.right, 5e-4);
    // From eps 1 into 4 a ninth comes back; at step 4500 the burst is in
    // the slab and the reflection on its way back.
    EXPECT_NEAR(split.left, 1.0 / 9, 0.01);
    // eps 4 is an index of 2, which reflects (2 - 1) / (2 + 1) = 1/3 of the amplitude and so 1/9
    // of the energy; the other 8/9, about 0.89, went into the slab.
    EXPECT_GT(split.inside, 0.8);
}

// A fresh program has no table until its first Start; Measure then says
// how to get one, and a tone burst needs none.
TEST(LabSourceMeasurement, AFreshLineSaysHowToStartAndABurstNeedsNoTable)
{
    Simulation sim;
    MainFormPort form;
    WindowSystem system;
    RunLoop loop(sim, form, system);
    // Loading the form doesn't build the source's table, and the test needs that state; the check
    // of usableSamples below makes sure of it.
    loop.mainFormLoad();
    for (int k = 1000; k <= 1019; ++k) sim.line.grid(0, 0, k).dielectricConstant = 4;
    ASSERT_EQ(sim.source.usableSamples(), 0);
    EXPECT_EQ(
        measurementProblem(measurementSetup(sim, 800, 2000)),
        "no source to measure with yet: Start, Step or the Wave Generator builds its table, or choose a "
        "tone burst");
    // Set on the same simulation, still without a Start, so the burst is the only thing that
    // changes between the two answers. Its 10 / 0.0125 = 800 steps are well within what a
    // spectrum's table holds.
    sim.source.lab.kind = LabSourceKind::toneBurst;
    sim.source.lab.frequency = 0.0125;
    sim.source.lab.periods = 10;
    EXPECT_EQ(measurementProblem(measurementSetup(sim, 800, 2000)), "");
}

} // namespace
