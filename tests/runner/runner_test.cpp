/*
 * Holds the headless runner to the program's own results. Some tests drive the same simulation
 * through its window-side classes, or build a measurement by hand, and compare the formatted text
 * with what the runner wrote. Others spawn the real executable and look at its exit status,
 * streams, files and peak memory. In the window-side tests the order is load, then settings, then
 * start, because the source table is built once from the boxes. Files go to temporary folders that
 * are removed when they leave scope.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files/csvwriter.h"
#include "lab/measurement.h"
#include "lab/probes.h"
#include "materials/strip.h"
#include "platform/recordingsurface.h"
#include "run/runloop.h"
#include "run/simulation.h"
#include "runner/runner.h"
#include "runner/runneroptions.h"
#include "source/synthesis.h"
#include "support/scriptedwindowsystem.h"
#include "views/mainformport.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child gets
// the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A fresh folder of the test's own, removed with everything in it.
class Folder {
public:
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "tamsevo-run-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X's in place, so it needs the string's own
        // writable buffer, and the path is taken from the pattern only afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path = pattern;
    }
    ~Folder() { fs::remove_all(path); }
    // A copy would hold the same path, and the first of the two destroyed would remove the folder
    // under the other.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Gives a plain string because the result goes straight into command-line arguments. The name
    // may hold a subfolder, which is not created.
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    // Lists the direct entries only. As a set, it can be compared with the exact names expected
    // whatever order the directory yields them in, which also catches leftover files.
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(path)) found.insert(entry.path().filename().string());
        return found;
    }

    fs::path path;
};

// Reads the file in binary, so that comparisons see the bytes as written. A file that cannot be
// opened gives an empty string, just as an empty file does, so callers that care compare the text
// or count its lines.
std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Splits at newlines without keeping them. A final newline adds no empty line: "a\nb\n" and "a\nb"
// both give two lines. An empty text gives none, so front() on the result needs a text that has
// something in it.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// What one run left behind, whether it ran in-process or as a child. A status of -1 stands for a
// child that could not be started or did not exit normally.
struct Runner {
    int status;
    std::string out;
    std::string err;
};

// Parses and runs in this process, with string streams in place of the real ones. The call with
// three arguments below is the runner's own function, another overload, and not a recursion. A
// parse error is recorded as a failure but does not stop the helper, since gtest's fatal
// assertions cannot be used in a function that returns a value.
Runner runHeadless(const std::vector<std::string>& arguments)
{
    const RunnerParse parsed = parseRunnerOptions(arguments);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    std::ostringstream out, err;
    const int status = runHeadless(parsed.options, out, err);
    return {status, out.str(), err.str()};
}

// The main window as far as a run needs it: on its first show the Wave
// Generator loads with these boxes and builds its table, as the window's
// Load does.
class WaveGeneratorForm : public MainFormPort {
public:
    explicit WaveGeneratorForm(SourceTable& source) : source(source) {}
    void showWaveGenerator() override
    {
        // The boxes are read once. A test that changes settings must do it before the first show,
        // because later shows leave the table as it is.
        if (loaded) return;
        loaded = true;
        readPulseSettings(source, settings);
        generateSourceWaveform(source, settings, nullptr);
    }
    WaveSettings settings;

private:
    // Refers to the simulation's own table, so building the waveform here changes what the run
    // will inject. The table must outlive the form.
    SourceTable& source;
    bool loaded = false;
};

// The program on its own path: load, whatever the user does in the windows,
// then Start, and EXIT pressed in the yield after step N.
struct Program {
    // The order of these members matters: they are constructed as declared, and form and run take
    // references to the ones above them.
    Simulation sim;
    ScriptedWindowSystem windows;
    WaveGeneratorForm form{sim.source};
    RunLoop run{sim, form, windows};

    // Runs the loop to exactly this many steps. It returns void because ASSERT needs that. A
    // failed ASSERT leaves only this helper, not the test that called it.
    void startAndExitAfter(std::int32_t steps)
    {
        // The hook has to be in place before the start, since startCommandClick comes back only
        // after the run has ended. It compares for equality, so the exit is pressed when the count
        // stands at the wanted step, and the assertions below confirm that no further step was
        // taken.
        windows.everyYield = [this, steps](int) {
            if (sim.run.stepCount == steps) run.exitCommandClick();
        };
        run.startCommandClick();
        ASSERT_FALSE(windows.watchdogFired);
        ASSERT_EQ(sim.run.stepCount, steps);
    }

    // Formats the program's line with the same lineCsv writer the tests expect of the runner's
    // --line file, so a difference in the text means a difference in the step, a field or a
    // material. The loop includes highestZ: cells 0 to 3000 are 3001 rows.
    std::string lineText() const
    {
        std::vector<double> ex, hy;
        std::vector<float> eps;
        for (int k = 0; k <= sim.line.grid.highestZ(); ++k) {
            ex.push_back(sim.line.grid(0, 0, k).ex);
            hy.push_back(sim.line.grid(0, 0, k).hy);
            eps.push_back(sim.line.grid(0, 0, k).dielectricConstant);
        }
        return lineCsv(sim.run.stepCount, ex, hy, eps);
    }
};

// Texts of 17 significant digits read back to the same double, and "-0" is kept, so
// equal texts are equal fields bit for bit.
TEST(Runner, DefaultRunIsTheProgramsStartBitForBit)
{
    Program program;
    program.run.mainFormLoad();
    // The runner below gets no --steps, so its default has to be these 1000 steps too.
    program.startAndExitAfter(1000);

    Folder folder;
    const Runner runner = runHeadless({"--line", folder / "line.csv", "--probe", "300"});
    ASSERT_EQ(runner.status, 0) << runner.err;
    EXPECT_EQ(runner.err, "");
    const std::string line = contents(folder / "line.csv");
    // 3001 cells and the two lines above them make 3003.
    EXPECT_EQ(linesOf(line).size(), 3003u) << "the step, the header and cells 0 to 3000";
    EXPECT_EQ(line, program.lineText());

    // Were the field still 0 here, the probe line would match without showing anything about the
    // pulse.
    const ConstCellRef at300 = program.sim.line.grid(0, 0, 300);
    ASSERT_NE(at300.ex, 0) << "the pulse has reached the probe";
    // On an empty line all the energy is left of the (missing) structure.
    EXPECT_EQ(runner.out, "steps 1000 on 3000 cells\nenergy " + csvNumber(lineEnergy(program.sim.line)) +
                              "\nenergy left 1.000 inside 0.000 right 0.000\nprobe 300: ex " +
                              csvNumber(at300.ex) + " hy " + csvNumber(at300.hy) + "\n");
}

TEST(Runner, MaterialsSourceAndEndsAreTheWindowsOwn)
{
    // What a user does before Start: two Accepts of Materials Design, the
    // Wave Generator's boxes, the source modes and the right end.
    Program program;
    program.run.mainFormLoad();
    RecordingSurface strip;
    Selection selection;
    // The selection is the counterpart of --eps 100:110:4, with both ends included.
    selection.selectionStart = 100;
    selection.selectionEnd = 110;
    MaterialDesignInputs range;
    range.inputDC = "4";
    acceptAssignment(program.sim.line, selection, range, strip);
    // These boxes match --layers 30,5,100,3,9 in order: empty width, filled width, start, number
    // of layers and constant. This Accept comes second, as --layers comes after --eps below, and
    // the overlap makes that order visible in the result.
    MaterialDesignInputs layers;
    layers.inputDC = "9";
    layers.periodicEnabled = true;
    layers.emptyText = "30";
    layers.filledText = "5";
    layers.startText = "100";
    layers.numberText = "3";
    acceptAssignment(program.sim.line, selection, layers, strip);
    // A reference into the form, so the edits reach the boxes that the first show will read. The
    // first magnitude and the sigma match --gauss 2,5; the second option with its magnitude and
    // superposition text matches --super 0.5,10.
    WaveSettings& boxes = program.form.settings;
    boxes.timeStepsText = "200";
    boxes.magnText[0] = "2";
    boxes.sigmaText = "5";
    boxes.optionChecked[1] = true;
    boxes.magnText[1] = "0.5";
    boxes.superposText = "10";
    // These three are set on the simulation itself rather than through the boxes. They match
    // --source, --injection and --absorb-right.
    program.sim.source.play = SourcePlay::once;
    program.sim.source.injection = SourceInjection::transparent;
    program.sim.ends.absorbRight = flagFalse;
    program.startAndExitAfter(700);

    Folder folder;
    const Runner runner = runHeadless({"--steps",        "700",
                                       "--eps",          "100:110:4",
                                       "--layers",       "30,5,100,3,9",
                                       "--samples",      "200",
                                       "--gauss",        "2,5",
                                       "--super",        "0.5,10",
                                       "--source",       "once",
                                       "--injection",    "transparent",
                                       "--absorb-right", "0",
                                       "--line",         folder / "line.csv"});
    ASSERT_EQ(runner.status, 0) << runner.err;
    const std::string line = contents(folder / "line.csv");
    EXPECT_EQ(line, program.lineText());
    // In the order given: the first layer over the range's first cells.
    EXPECT_EQ(program.sim.line.grid(0, 0, 102).dielectricConstant, 9);
    // The first layer is 5 cells wide from cell 100, so it reaches 102 and stops short of 108.
    // Cell 108 lies in the gap of 30 and keeps the 4 of the earlier range. Had the two options
    // been applied the other way round, 102 would hold 4 as well.
    EXPECT_EQ(program.sim.line.grid(0, 0, 108).dielectricConstant, 4);
}

// Thousands of layer trains that pile their layers on each other share one
// budget: the run goes on from a line cut short where it ran out, and one
// line says where.
TEST(Runner, TheLayerTrainsShareOneBudgetToldInOneLine)
{
    Folder folder;
    std::vector<std::string> arguments = {"--steps", "1", "--line", folder / "line.csv"};
    // An empty width of -2999 and a filled width of 3000 add up to a period of 1, so each layer
    // starts one cell after the last and covers nearly the same cells again. One train of 3001
    // such layers comes to about 9 million cells before the line's end cuts them, and there are
    // 1000 trains.
    for (int k = 0; k < 1000; ++k) arguments.insert(arguments.end(), {"--layers", "-2999,3000,0,3001,4"});
    const Runner runner = runHeadless(arguments);
    ASSERT_EQ(runner.status, 0) << runner.err;
    const std::vector<std::string> notes = linesOf(runner.err);
    ASSERT_EQ(notes.size(), 1u) << runner.err;
    // rfind with a start of 0 can only match at the very beginning, so a result of 0 means that
    // the text starts with these words. The other tests use the same form.
    EXPECT_EQ(notes[0].rfind("tamsevo-run: the layer trains reached their budget of", 0), 0u) << runner.err;
    EXPECT_NE(notes[0].find("of 1000"), std::string::npos) << runner.err;
}

// The trace is written as the steps come, and must be what the in-memory
// writer makes of the program's own steps: long enough to fill the
// stream's blocks more than once, too.
TEST(Runner, TracesEveryProbeTheSpectrumProbesToo)
{
    // In the first row cell 100 is named by both --probe and --reflect-probe, yet it is recorded
    // once, at its first place. The header therefore has seven columns: the step and two for each
    // of three cells.
    const struct {
        const char* name;
        int steps;
        std::vector<int> cells; // as recorded: --probe ones first, then the spectrum's
        std::vector<std::string> probes;
        const char* header;
    } rows[] = {
        {"three probes, two of them the spectrum's",
         700,
         {300, 100, 200},
         {"--probe", "300", "--probe", "100", "--reflect-probe", "100", "--transmit-probe", "200"},
         "step,ex@300,hy@300,ex@100,hy@100,ex@200,hy@200"},
        {"one probe over several blocks", 30000, {1500}, {"--probe", "1500"}, "step,ex@1500,hy@1500"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Program program;
        program.run.mainFormLoad();
        Probes probes;
        for (int cell : row.cells) probes.add(cell);
        // The observer is attached after the load and before the start, so that it sees the run
        // from its first step. It keeps the samples in memory, where the runner writes them out as
        // it goes.
        program.run.setStepObserver(&probes);
        program.startAndExitAfter(row.steps);
        std::vector<ProbeTrace> traces;
        for (std::size_t p = 0; p < probes.cells().size(); ++p)
            traces.push_back({probes.cells()[p], probes.ex(p), probes.hy(p)});

        Folder folder;
        std::vector<std::string> arguments = {"--steps", std::to_string(row.steps), "--trace",
                                              folder / "trace.csv"};
        arguments.insert(arguments.end(), row.probes.begin(), row.probes.end());
        const Runner runner = runHeadless(arguments);
        ASSERT_EQ(runner.status, 0) << runner.err;
        const std::string trace = contents(folder / "trace.csv");
        EXPECT_EQ(linesOf(trace).front(), row.header);
        // One header and one row for each step: 700 steps give 701 lines.
        EXPECT_EQ(linesOf(trace).size(), static_cast<std::size_t>(row.steps) + 1);
        // The texts are compared inside EXPECT_TRUE so that a mismatch does not print megabytes of
        // numbers.
        EXPECT_TRUE(trace == tracesCsv(probes.steps(), traces))
            << "the trace differs from the in-memory writer's";
        // The trace must be alone in its folder, with no working file left beside it.
        EXPECT_EQ(folder.names(), (std::set<std::string>{"trace.csv"}));
    }
}

TEST(Runner, SpectrumIsTheMeasurementOfTheRunsSettings)
{
    Folder folder;
    // The two step counts are separate on purpose. The summary's run takes 600 steps while the
    // spectrum takes its own 6000, so a runner that mixed them up would fail the comparison below.
    const Runner runner = runHeadless({"--steps", "600", "--eps", "300:319:4", "--samples", "200",
                                       "--reflect-probe", "200", "--transmit-probe", "320",
                                       "--spectrum-steps", "6000", "--spectrum", folder / "spectrum.csv"});
    ASSERT_EQ(runner.status, 0) << runner.err;

    // The same line built by hand: the table of 200 samples, the slab, the
    // probes and the spectrum's own steps.
    MeasurementSetup setup;
    // Cells 0 to 3000 make 3001 constants, all 1 at first. The loop includes both ends, as --eps
    // 300:319:4 does, which makes a slab of 20 cells.
    setup.dielectricConstant.assign(3001, 1.0f);
    for (int k = 300; k <= 319; ++k) setup.dielectricConstant[k] = 4;
    SourceTable table;
    WaveSettings settings;
    // Only the sample count is changed. The other boxes keep their defaults, as the command line
    // names no other source option.
    settings.timeStepsText = "200";
    readPulseSettings(table, settings);
    generateSourceWaveform(table, settings, nullptr);
    setup.sourceSamples = table.sourceSamples;
    setup.sampleCount = table.sampleCount;
    setup.reflectProbe = 200;
    setup.transmitProbe = 320;
    setup.steps = 6000;
    const Measurement expected = runSpectrumMeasurement(setup);
    ASSERT_TRUE(expected.error.empty()) << expected.error;
    EXPECT_EQ(expected.stepsTaken, 6000);
    // The file is compared with its notes included, so the comment lines must match as well as the
    // rows.
    EXPECT_EQ(contents(folder / "spectrum.csv"), spectrumCsv(expected.rows, measurementNotes(expected)));
    // The text searched for ends at "largest R ", so the number after it is not checked here.
    EXPECT_NE(runner.out.find("spectrum band " + csvNumber(expected.band.low) + " to " +
                              csvNumber(expected.band.high) + " cycles per step, largest R "),
              std::string::npos)
        << runner.out;
    EXPECT_NE(runner.out.find("spectrum: valid within the accuracy\n"), std::string::npos) << runner.out;
}

// The fields of a spectrum file's rows, past its comments and header.
std::vector<std::vector<std::string>> spectrumFields(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    bool header = true;
    for (const std::string& line : linesOf(text)) {
        // Comments are skipped before the header is looked for, so the first line that is neither
        // blank nor a comment counts as the header, however many notes stand above it.
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        // Starting with one empty field lets the loop append to back() at once, and each comma
        // opens the next field even if nothing follows it.
        std::vector<std::string> fields(1);
        for (char c : line) {
            if (c == ',')
                fields.emplace_back();
            else
                fields.back() += c;
        }
        rows.push_back(fields);
    }
    return rows;
}

// The setups that once gave a wrong spectrum with status 0 and no word, or
// a NOT valid one or a refusal where the spectrum can be measured, now
// measured within the stated accuracy of the grid's theory through the
// runner, status 0, and nothing but frequency, incident power and
// wavelength in a row beyond the band.
TEST(Runner, SpectraOfHalfSpacesAndALayerAtTheEndAreWithinTheirAccuracy)
{
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
    };
    const std::vector<std::string> probes = {"--reflect-probe", "500", "--transmit-probe", "1100"};
    // Takes the arguments by value and returns them with the usual pair of probes, at 500 and
    // 1100, added. Rows whose structure does not fit between those two cells name their own
    // probes.
    const auto with = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), probes.begin(), probes.end());
        return arguments;
    };
    const Row rows[] = {
        {"half-space of eps 4 from cell 1000", with({"--eps", "1000:3000:4"})},
        {"half-space of eps 15 from cell 1000", with({"--eps", "1000:3000:15"})},
        {"layer of eps 4 over cells 2500 to 3000",
         {"--eps", "2500:3000:4", "--reflect-probe", "2000", "--transmit-probe", "2600"}},
        {"slab of 800 cells of eps 4",
         {"--eps", "400:1199:4", "--reflect-probe", "200", "--transmit-probe", "1300"}},
        {"slab of eps 4 over cells 1000 to 1200, probes at 500 and 2000",
         {"--eps", "1000:1200:4", "--reflect-probe", "500", "--transmit-probe", "2000"}},
        {"cavity of two 5-cell mirrors of eps 15", with({"--eps", "700:704:15", "--eps", "755:759:15"})},
        {"half-space of eps 4 with a 64-sample pulse and 12000 steps",
         with({"--eps", "1000:3000:4", "--samples", "64", "--spectrum-steps", "12000"})},
        {"probes at 2 and 2998 around a 20-cell slab, 9000 steps",
         {"--eps", "1000:1019:4", "--reflect-probe", "2", "--transmit-probe", "2998", "--spectrum-steps",
          "9000"}},
        {"a 26-sample pulse on a 5-cell slab", with({"--eps", "700:704:4", "--samples", "26"})},
        {"the reflect probe on the source cell",
         {"--eps", "700:719:4", "--reflect-probe", "1", "--transmit-probe", "1100"}},
        {"a constant table", with({"--eps", "700:719:4", "--gauss", "off", "--const", "1"})},
    };
    for (const Row& row : rows) {
        Folder folder;
        std::vector<std::string> arguments = row.arguments;
        // Ten steps keep the summary's run short, since only the spectrum is looked at here and
        // its length does not come from --steps.
        arguments.insert(arguments.end(), {"--steps", "10", "--spectrum", folder / "spectrum.csv"});
        const Runner runner = runHeadless(arguments);
        ASSERT_EQ(runner.status, 0) << row.name << ": " << runner.err << runner.out;
        EXPECT_NE(runner.out.find("spectrum: valid within the accuracy\n"), std::string::npos) << row.name;
        int compared = 0, beyond = 0;
        for (const auto& fields : spectrumFields(contents(folder / "spectrum.csv"))) {
            ASSERT_EQ(fields.size(), 12u) << row.name;
            // An empty column 4 marks a row beyond the band. Columns 0, 1 and 6 are left out of
            // the check below, because those are the ones that such a row may still fill.
            if (fields[4].empty()) {
                ++beyond;
                for (std::size_t column : {2, 3, 5, 7, 8, 9, 10, 11})
                    ASSERT_EQ(fields[column], "") << row.name << " at " << fields[0] << ", column " << column;
                continue;
            }
            ++compared;
            // Inside the band columns 2 and 3 must agree with columns 4 and 5 to within 0.003.
            // This is an absolute difference, so a value of 0.5 may be off by as much as a value
            // of 0.01.
            EXPECT_NEAR(std::stod(fields[2]), std::stod(fields[4]), 3e-3) << row.name << " at " << fields[0];
            EXPECT_NEAR(std::stod(fields[3]), std::stod(fields[5]), 3e-3) << row.name << " at " << fields[0];
            // Column 9 is not in this list, so a row inside the band may leave it empty.
            for (std::size_t column : {7, 8, 10, 11})
                ASSERT_NE(fields[column], "") << row.name << " at " << fields[0];
        }
        // The two counts keep the test from passing on a file with few or no rows to compare. They
        // also require that more rows lie beyond the band than inside it.
        EXPECT_GT(compared, 50) << row.name;
        EXPECT_GT(beyond, compared) << row.name;
    }
}

// A slab of eps 15 rings for more than 10,000 steps: under a cap of 5000
// its spectrum is written, but marked, and the status says so.
TEST(Runner, ASpectrumTruncatedAtItsCapIsMarkedInTheSummaryTheFileAndTheStatus)
{
    Folder folder;
    const Runner runner =
        runHeadless({"--steps", "10", "--eps", "700:739:15", "--reflect-probe", "500", "--transmit-probe",
                     "1100", "--spectrum-cap", "5000", "--spectrum", folder / "spectrum.csv"});
    // Status 3 is neither the 1 of a failed write nor the 2 of a refused command line: the run was
    // carried out and the file exists, but its spectrum is not valid.
    EXPECT_EQ(runner.status, 3) << runner.err;
    EXPECT_NE(runner.out.find("spectrum: truncated: "), std::string::npos) << runner.out;
    EXPECT_NE(runner.out.find("spectrum: NOT valid"), std::string::npos) << runner.out;
    // The newline in front makes sure that the mark begins a comment line of its own, below the
    // first line of the file.
    EXPECT_NE(contents(folder / "spectrum.csv").find("\n# truncated: "), std::string::npos);
}

TEST(Runner, AnOutputThatCannotBeWrittenGivesStatusOneAndTheOthersAreWritten)
{
    Folder folder;
    // The folder in this path does not exist, so opening the file must fail. The command line
    // itself is in order and passes the parser; the failure belongs to the writing.
    const std::string nowhere = folder / "no-such-folder/line.csv";
    const Runner runner =
        runHeadless({"--steps", "20", "--probe", "5", "--line", nowhere, "--trace", folder / "trace.csv"});
    EXPECT_EQ(runner.status, 1);
    const std::vector<std::string> messages = linesOf(runner.err);
    ASSERT_EQ(messages.size(), 1u) << runner.err;
    EXPECT_EQ(messages[0].rfind("tamsevo-run: ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find(nowhere), std::string::npos) << messages[0];
    // The header and 20 steps: the trace is complete although the line could not be written.
    EXPECT_EQ(linesOf(contents(folder / "trace.csv")).size(), 21u);
    EXPECT_EQ(folder.names(), (std::set<std::string>{"trace.csv"}));
    EXPECT_NE(runner.out.find("steps 20 on 3000 cells"), std::string::npos);
}

// The real executable, with its streams caught in files of another folder.
Runner runProgram(const std::vector<std::string>& arguments, const Folder& streams)
{
    const std::string outPath = streams / "stdout", errPath = streams / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words = {TAMSEVO_RUN_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv holds pointers into the strings of words, so words must be complete before this loop
    // and stay unchanged until the spawn. The list ends with a null pointer, as the exec family
    // requires, and its first entry is the program's own name.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, TAMSEVO_RUN_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno. The -1 given here cannot be
    // taken for an exit status, as those run from 0 to 255.
    if (spawned != 0) return {-1, "", "could not start " TAMSEVO_RUN_PROGRAM};
    int status = 0;
    // The wait comes before the streams are read, since they are complete only once the child has
    // ended. A child ended by a signal has no exit status and is reported as -1.
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, contents(outPath), contents(errPath)};
}

// Every row runs the executable with an output it must not create and one
// it must not touch, next to one mistake; "@new" and "@kept" name them.
TEST(RunnerProgram, RefusesBadCommandLinesWithOneLineAndNoFileTouched)
{
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        // Rows about the spectrum's limits put another telling part of the message here, such as
        // "cell 400" or "1500 steps", where the fault lies in a combination and not in one option.
        const char* option; // the option the message must name
    };
    // A hundred probes give 200 numbers a step, and 2^31 - 1 steps make about 430 billion of them.
    // At some 23 characters each that is the 10 TB named in the last row. The refusal has to come
    // from the estimate, since the run itself could never finish within a test.
    std::vector<std::string> hundredProbes = {"--steps", "2147483647", "--trace", "@new"};
    for (int cell = 1; cell <= 100; ++cell) {
        hundredProbes.push_back("--probe");
        hundredProbes.push_back(std::to_string(cell));
    }
    // The first rows break the form or range of a single option, such as a constant of 16 or a
    // probe at 3001 when the last cell is 3000. In the row where --steps is followed by --line,
    // the next option must not be swallowed as the value. The rows from the probe inside a slab
    // onwards are well formed word by word and fail on what they ask for together.
    const Row rows[] = {
        {"an unknown option", {"--line", "@new", "--frobnicate", "1"}, "--frobnicate"},
        {"a word that is no option", {"--line", "@new", "steps"}, "'steps'"},
        {"a missing value", {"--line", "@new", "--steps"}, "--steps"},
        {"a value that is another option", {"--steps", "--line", "@new"}, "--steps"},
        {"steps not a number", {"--line", "@new", "--steps", "x"}, "--steps"},
        {"negative steps", {"--line", "@new", "--steps", "-5"}, "--steps"},
        {"no steps", {"--line", "@new", "--steps", "0"}, "--steps"},
        {"a range the wrong way round", {"--line", "@new", "--eps", "10:5:4"}, "--eps"},
        {"a range of two parts", {"--line", "@new", "--eps", "10:5"}, "--eps"},
        {"a constant that is no number", {"--line", "@new", "--eps", "1:2:abc"}, "--eps"},
        {"a constant above 15", {"--line", "@new", "--eps", "1:2:16"}, "--eps"},
        {"layers of four numbers", {"--line", "@new", "--layers", "30,5,600,3"}, "--layers"},
        {"an end neither 0 nor 1", {"--line", "@new", "--absorb-left", "2"}, "--absorb-left"},
        {"a probe past the line", {"--line", "@new", "--probe", "3001"}, "--probe"},
        {"a probe before the line", {"--line", "@new", "--probe", "-1"}, "--probe"},
        {"a spectrum without probes", {"--spectrum", "@new"}, "--spectrum"},
        {"a spectrum with one probe", {"--spectrum", "@new", "--reflect-probe", "10"}, "--spectrum"},
        {"probes the wrong way round",
         {"--spectrum", "@new", "--reflect-probe", "20", "--transmit-probe", "10"},
         "--transmit-probe"},
        {"a trace without probes", {"--trace", "@kept"}, "--trace"},
        {"a source neither repeat nor once",
         {"--line", "@new", "--trace", "@kept", "--source", "twice"},
         "--source"},
        {"two outputs into one file", {"--line", "@kept", "--probe", "3", "--trace", "@kept"}, "--trace"},
        {"spectrum steps of 0",
         {"--spectrum", "@new", "--reflect-probe", "500", "--transmit-probe", "1100", "--spectrum-steps",
          "0"},
         "--spectrum-steps"},
        {"spectrum steps of 19 digits",
         {"--spectrum", "@new", "--reflect-probe", "500", "--transmit-probe", "1100", "--spectrum-steps",
          "9999999999999999999"},
         "is more than"},
        {"a spectrum cap that is no number",
         {"--spectrum", "@new", "--reflect-probe", "500", "--transmit-probe", "1100", "--spectrum-cap", "x"},
         "--spectrum-cap"},
        // What the spectrum cannot measure, refused before the first step.
        {"the reflect probe inside a slab",
         {"--eps", "400:600:4", "--reflect-probe", "500", "--transmit-probe", "1100", "--spectrum", "@new"},
         "cell 400"},
        {"a layer left of the reflect probe",
         {"--eps", "200:300:4", "--reflect-probe", "500", "--transmit-probe", "1100", "--spectrum", "@new"},
         "cell 200"},
        {"a structure right of the transmit probe",
         {"--eps", "1200:1300:4", "--reflect-probe", "500", "--transmit-probe", "1100", "--spectrum", "@new"},
         "cell 1200"},
        {"the right end reflecting",
         {"--absorb-right", "0", "--reflect-probe", "500", "--transmit-probe", "1100", "--spectrum", "@new"},
         "right end (cell 2999)"},
        {"both ends reflecting",
         {"--absorb-right", "0", "--absorb-left", "0", "--reflect-probe", "500", "--transmit-probe", "1100",
          "--spectrum", "@new"},
         "left end (cell 0)"},
        {"700 spectrum steps",
         {"--spectrum-steps", "700", "--reflect-probe", "500", "--transmit-probe", "1100", "--spectrum",
          "@new"},
         "700 steps"},
        {"1500 spectrum steps",
         {"--eps", "1000:3000:4", "--spectrum-steps", "1500", "--reflect-probe", "500", "--transmit-probe",
          "1100", "--spectrum", "@new"},
         "1500 steps"},
        {"3000 spectrum steps",
         {"--eps", "1000:3000:4", "--spectrum-steps", "3000", "--reflect-probe", "500", "--transmit-probe",
          "1100", "--spectrum", "@new"},
         "3000 steps"},
        {"the transmit probe at cell 3000",
         {"--reflect-probe", "500", "--transmit-probe", "3000", "--spectrum", "@new"},
         "cell 3000"},
        {"a table of one sample",
         {"--samples", "1", "--reflect-probe", "500", "--transmit-probe", "1100", "--spectrum", "@new"},
         "table of 1 sample "},
        {"a table of 16 samples, its band where waves slow to less than half their speed",
         {"--samples", "16", "--reflect-probe", "500", "--transmit-probe", "1100", "--spectrum", "@new"},
         "table of 16 samples is too short a pulse"},
        {"the reflect probe on the left end's cell",
         {"--reflect-probe", "0", "--transmit-probe", "1100", "--spectrum", "@new"},
         "cell 0"},
        {"20 million spectrum steps",
         {"--spectrum-steps", "20000000", "--reflect-probe", "500", "--transmit-probe", "1100", "--spectrum",
          "@new"},
         "20000000 steps"},
        // Some 10 TB: more than any disk the test runs on.
        {"a trace of every step of 2^31 - 1 with a hundred probes", hundredProbes, "GB; "},
    };
    Folder streams;
    for (const Row& row : rows) {
        // Each row gets a fresh folder, so its exact contents can be checked and one row's stray
        // file cannot show up in the next.
        Folder outputs;
        const std::string kept = outputs / "kept.csv";
        {
            // The temporary stream is closed at the end of this statement, so the write is over
            // before the file's time is set below.
            std::ofstream(kept) << "an older file\n";
        }
        // Setting the time a day back makes a rewrite visible even if it left the same text: the
        // new time would differ from this one by far more than a clock tick.
        const auto keptTime = fs::file_time_type::clock::now() - std::chrono::hours(24);
        fs::last_write_time(kept, keptTime);
        std::vector<std::string> arguments;
        // A placeholder is replaced only where it is the whole word; other words go through as
        // they are.
        for (const std::string& word : row.arguments)
            arguments.push_back(word == "@new" ? outputs / "new.csv" : word == "@kept" ? kept : word);

        const Runner ran = runProgram(arguments, streams);
        EXPECT_EQ(ran.status, 2) << row.name;
        EXPECT_EQ(ran.out, "") << row.name;
        const std::vector<std::string> lines = linesOf(ran.err);
        EXPECT_EQ(lines.size(), 1u) << row.name << ": " << ran.err;
        // linesOf gives one line with or without a final newline, so the newline is checked
        // separately.
        EXPECT_EQ(ran.err.back(), '\n') << row.name;
        EXPECT_EQ(ran.err.rfind("tamsevo-run: ", 0), 0u) << row.name << ": " << ran.err;
        EXPECT_NE(ran.err.find(row.option), std::string::npos) << row.name << ": " << ran.err;
        // One comparison covers two promises: new.csv was not created, and no working file was
        // left beside the kept one.
        EXPECT_EQ(outputs.names(), (std::set<std::string>{"kept.csv"})) << row.name;
        EXPECT_EQ(contents(kept), "an older file\n") << row.name;
        EXPECT_EQ(fs::last_write_time(kept), keptTime) << row.name;
    }
}

// The largest resident size of the real runner, in bytes, as the kernel
// counted it for the child: -1 when it could not be run.
long peakResidentBytes(const std::vector<std::string>& arguments, const Folder& streams)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string outPath = streams / "stdout";
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words = {TAMSEVO_RUN_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, TAMSEVO_RUN_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child. getrusage for all children would give the largest
    // of those waited for so far, and an earlier, bigger run would hide the difference between two
    // runs. A child that exits with an error also counts as a failed measurement, since its peak
    // would say nothing about a full run.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    // Linux counts ru_maxrss in kilobytes.
    return usage.ru_maxrss * 1024L;
}

// A trace is written as it is made: the runner's memory does not grow with
// its steps. Held in memory, 60,000 steps of eight probes took some 45 MB
// more than the run without a trace; streamed, the stream's two blocks and
// its text buffer, about 1 MB.
TEST(RunnerProgram, ATraceTakesNoMemoryThatGrowsWithItsSteps)
{
    Folder streams, outputs;
    std::vector<std::string> run = {"--steps", "60000"};
    // Cells 100, 500 and so on up to 2900 make eight probes.
    for (int cell = 100; cell <= 2900; cell += 400) run.insert(run.end(), {"--probe", std::to_string(cell)});
    // The second command line is a copy with only --trace added, so whatever memory the probes and
    // the simulation need appears in both figures and cancels out in the difference.
    std::vector<std::string> traced = run;
    traced.insert(traced.end(), {"--trace", outputs / "trace.csv"});
    const long bare = peakResidentBytes(run, streams);
    const long withTrace = peakResidentBytes(traced, streams);
    // Both must have run: a -1 on either side would turn the difference below into nonsense.
    ASSERT_GT(bare, 0);
    ASSERT_GT(withTrace, 0);
    // The header and 60,000 rows show that the trace was written in full, so the low memory is not
    // that of a run cut short.
    EXPECT_EQ(linesOf(contents(outputs / "trace.csv")).size(), 60001u);
    // 8L << 20 is 8 MiB. That leaves room above the 1 MB or so of a streamed trace and for noise
    // between two runs, yet stays far below the 45 MB of one held in memory.
    EXPECT_LT(withTrace - bare, 8L << 20) << "bare " << bare << " bytes, with the trace " << withTrace;
}

TEST(RunnerProgram, WritesItsOutputsAndHelp)
{
    Folder streams, outputs;
    const Runner help = runProgram({"--help"}, streams);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, runnerHelpText());
    EXPECT_EQ(help.err, "");

    // The version alone, one line, even beside options that would fail.
    const Runner version = runProgram({"--steps", "x", "--version"}, streams);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("tamsevo-run ", 0), 0u) << version.out;
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1) << version.out;
    EXPECT_EQ(version.err, "");

    const Runner ran = runProgram({"--steps", "30", "--line", outputs / "line.csv"}, streams);
    EXPECT_EQ(ran.status, 0) << ran.err;
    // The first line of the file carries the step count, ahead of the column header.
    EXPECT_EQ(linesOf(contents(outputs / "line.csv")).front(), "# step 30");
    EXPECT_EQ(linesOf(ran.out).front(), "steps 30 on 3000 cells");

    const Runner unwritable = runProgram({"--steps", "30", "--line", outputs / "missing/line.csv"}, streams);
    // A path that cannot be opened is a failed write with status 1, told apart from the 2 of a
    // command line that was refused before it ran.
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(linesOf(unwritable.err).size(), 1u) << unwritable.err;
}

} // namespace
