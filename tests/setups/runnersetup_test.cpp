/*
 * Holds the runner's command line, its setup files and its line output against one another. The
 * fixture parses arguments and runs the simulation in this process, and lineAfter adds a --line
 * file and reads it back. Parameterized rows write a setup while they run, then run from that
 * setup and expect the same line. The last two tests start the built program through a shell,
 * since standard output and address space belong to a whole process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runner/runner.h"
#include "runner/runneroptions.h"
#include "setups/setupfile.h"
#include "support/temporaryfolder.h"

// A setup moves between the runner's command line and a file both ways, and
// gives the same line as the options it came from.
namespace {

class RunnerSetup : public TemporaryFolder {
protected:
    // The runner on these arguments; its status, and its error on failure.
    int run(const std::vector<std::string>& arguments, std::string* error = nullptr)
    {
        // A refused parse ends here with usageErrorStatus and its own message, so nothing runs.
        // After a run, error is replaced by all that went to err, even when the status is 0.
        const RunnerParse parsed = parseRunnerOptions(arguments);
        if (!parsed.ok()) {
            if (error) *error = parsed.error;
            return usageErrorStatus;
        }
        std::ostringstream out, err;
        const int status = runHeadless(parsed.options, out, err);
        if (error) *error = err.str();
        return status;
    }

    // The line the runner leaves after the arguments.
    std::string lineAfter(std::vector<std::string> arguments, const std::string& name)
    {
        // The --line option is added here, to a by-value copy, so callers leave it out and give
        // only the file's name.
        arguments.insert(arguments.end(), {"--line", path(name)});
        std::string error;
        EXPECT_EQ(run(arguments, &error), 0) << error;
        return read(path(name));
    }
};

struct OptionSet {
    const char* name;
    std::vector<std::string> options;
};

// clang-format off
const OptionSet optionSets[] = {
    {"defaults", {}},
    {"a range", {"--eps", "1000:1100:2.25"}},
    {"ranges over each other", {"--eps", "900:1300:3.1", "--eps", "1000:1100:0.1e1", "--eps", "3000:3000:15"}},
    {"a value the box limits", {"--eps", "1000:1100:14.99999999999999999999"}},
    {"layers", {"--layers", "11,4,1000,8,4"}},
    {"layers of fractional sizes", {"--layers", "0.7,2.3,998.6,40,7.5", "--eps", "1200:1210:2"}},
    {"every shape", {"--gauss", "0.5,7", "--super", "0.25,3", "--const", "-1e-2", "--samples", "300"}},
    {"no Gaussian", {"--gauss", "off", "--super", "1,5"}},
    {"ends off", {"--absorb-left", "0", "--absorb-right", "0", "--eps", "1500:1600:4"}},
    {"once and transparent", {"--source", "once", "--injection", "transparent", "--eps", "1200:3000:4"}},
    {"probes", {"--probe", "700", "--probe", "2100", "--reflect-probe", "500", "--transmit-probe", "2500"}},
};
// clang-format on

class WrittenSetup : public RunnerSetup, public ::testing::WithParamInterface<OptionSet> {};

TEST_P(WrittenSetup, GivesTheLineOfTheOptionsItCameFrom)
{
    std::vector<std::string> options = GetParam().options;
    // Both runs must take the same number of steps for their lines to agree, so 1700 is given here
    // and again beside --setup below; a setup does not carry the run's own steps.
    options.insert(options.end(), {"--steps", "1700"});
    std::vector<std::string> writing = options;
    // lineAfter adds --line to these, so a single run gives both the setup file and the line to
    // compare.
    writing.insert(writing.end(), {"--write-setup", path("written.json")});
    const std::string fromOptions = lineAfter(writing, "options.csv");
    // Two empty texts would be equal, so the comparison below means something only once this
    // holds.
    ASSERT_FALSE(fromOptions.empty());
    const std::string fromSetup =
        lineAfter({"--setup", path("written.json"), "--steps", "1700"}, "setup.csv");
    EXPECT_EQ(fromSetup, fromOptions);

    // Written again from the setup, the file is the same: nothing is lost
    // on the way through.
    ASSERT_EQ(run({"--setup", path("written.json"), "--steps", "1", "--write-setup", path("again.json")}), 0);
    // The texts are compared up to the first "spectrum" key. Without that key find gives npos, and
    // substr then takes the whole text.
    std::string again = read(path("again.json"));
    std::string first = read(path("written.json"));
    EXPECT_EQ(again.substr(0, again.find("\"spectrum\"")), first.substr(0, first.find("\"spectrum\"")));
}

std::string rowName(const char* name)
{
    // GoogleTest allows only letters, digits and underscores in a parameter's name, so "a range"
    // becomes a_range. The cast below matters because isalnum is undefined for negative char
    // values.
    std::string text = name;
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

void PrintTo(const OptionSet& row, std::ostream* out) { *out << row.name; }

INSTANTIATE_TEST_SUITE_P(RunnerSetup, WrittenSetup, ::testing::ValuesIn(optionSets),
                         [](const auto& info) { return rowName(info.param.name); });

TEST_F(RunnerSetup, OptionsAfterTheSetupChangeItAndOptionsBeforeItAreReplaced)
{
    ASSERT_EQ(run({"--eps", "1000:1100:4", "--absorb-right", "0", "--steps", "1", "--write-setup",
                   path("slab.json")}),
              0);
    // The setup's options spelled out first, then the later ones. The range of 9 lies inside the
    // range of 4, so the lines agree only if the later --eps is laid over the setup's profile and
    // does not replace it.
    const std::vector<std::string> after = {"--eps",   "1000:1100:4", "--absorb-right", "0",
                                            "--eps",   "1050:1060:9", "--absorb-left",  "0",
                                            "--steps", "1800"};
    EXPECT_EQ(lineAfter({"--setup", path("slab.json"), "--eps", "1050:1060:9", "--absorb-left", "0",
                         "--steps", "1800"},
                        "overridden.csv"),
              lineAfter(after, "options.csv"));
    // Here the range of 7 and the absorbing right end come before --setup and must leave no trace,
    // so the expected line is that of the slab alone.
    EXPECT_EQ(lineAfter({"--eps", "200:300:7", "--absorb-right", "1", "--setup", path("slab.json"), "--steps",
                         "1800"},
                        "replaced.csv"),
              lineAfter({"--eps", "1000:1100:4", "--absorb-right", "0", "--steps", "1800"}, "slab.csv"));
}

TEST_F(RunnerSetup, ABadSetupIsAUsageErrorThatTouchesNoFile)
{
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // runner reads it.
    std::ofstream(path("bad.json")) << R"({"tamsevo-setup": 1, "probes": [4000]})";
    std::string error;
    EXPECT_EQ(run({"--setup", path("bad.json"), "--line", path("line.csv")}, &error), usageErrorStatus);
    EXPECT_EQ(error, "tamsevo-run: --setup: " + path("bad.json") + ": probes[0]: 4000 is not from 0 to 3000");
    EXPECT_FALSE(std::filesystem::exists(path("line.csv")));
    EXPECT_EQ(run({"--write-setup", path("same.csv"), "--line", path("same.csv")}, &error), usageErrorStatus);
    EXPECT_NE(error.find("--write-setup"), std::string::npos) << error;
}

TEST_F(RunnerSetup, TheSetupsSpectrumProbesAndStepsAreTheRunners)
{
    std::ofstream(path("measure.json"))
        << R"({"tamsevo-setup": 1, "profile": [{"from": 1000, "to": 1019, "eps": 4}],
               "spectrum": {"reflect": 800, "transmit": 1500, "steps": 3000}})";
    const RunnerParse parsed =
        parseRunnerOptions({"--setup", path("measure.json"), "--spectrum", path("s.csv")});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.reflectProbe, 800);
    EXPECT_EQ(parsed.options.transmitProbe, 1500);
    EXPECT_EQ(parsed.options.spectrumSteps.count, 3000);
    EXPECT_EQ(parsed.options.steps, RunnerOptions().steps) << "the run's own steps are not the spectrum's";
}

// What the runner writes with --write-setup, its --setup reads back as the
// same spectrum steps: auto stays auto, a count stays that count.
TEST_F(RunnerSetup, SpectrumStepsGoThroughAWrittenSetupAsGiven)
{
    // A count of 0 stands for auto, and leaving the option out gives the same as naming auto. Each
    // pass writes over steps.json.
    const std::vector<std::pair<std::vector<std::string>, std::int32_t>> rows = {
        {{}, 0}, {{"--spectrum-steps", "auto"}, 0}, {{"--spectrum-steps", "4321"}, 4321}};
    for (const auto& [given, steps] : rows) {
        std::vector<std::string> arguments = given;
        arguments.insert(arguments.end(), {"--write-setup", path("steps.json")});
        ASSERT_EQ(run(arguments), 0);
        const RunnerParse parsed = parseRunnerOptions({"--setup", path("steps.json")});
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.options.spectrumSteps.count, steps);
    }
}

TEST(RunnerSetupProgram, ASetupWrittenToStandardOutputIsAloneThere)
{
    const std::string command =
        std::string("'") + TAMSEVO_RUN_PROGRAM + "' --eps 10:20:3 --steps 1 --write-setup - 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0);
    // parseSetup refuses text after the closing brace, so one extra line from the run would fail
    // here.
    const SetupRead read = parseSetup(text, "standard output");
    ASSERT_TRUE(read.ok()) << read.error << "\n" << text;
    ASSERT_EQ(read.setup.profile.size(), 1u);
    EXPECT_EQ(std::get<ProfileRange>(read.setup.profile[0]).eps, 3);
}

// The file is read in its own size, not in a buffer of the largest setup's:
// under a limit of address space that a run without a setup just fits in,
// one more megabyte is room enough for a setup too.
TEST(RunnerSetupProgram, ASetupIsReadInItsOwnSize)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer needs more address space than any such limit";
#endif
    // ulimit -v counts KiB and binds only the shell that system starts and its children, so each
    // trial has its own limit. If the limit cannot be set, && keeps the runner from starting and
    // the trial counts as failed.
    const auto runsUnder = [](long kilobytes, const std::string& arguments) {
        const std::string command = "ulimit -v " + std::to_string(kilobytes) +
                                    " && '" TAMSEVO_RUN_PROGRAM "' --steps 1 " + arguments +
                                    " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    };
    // Climbs from 4 MiB in steps of 1 MiB, so least ends as the first limit tried that a plain run
    // fits in. The search gives up at 1 << 20 KiB, which is 1 GiB.
    long least = 4096;
    while (least < 1 << 20 && !runsUnder(least, "")) least += 1024;
    ASSERT_LT(least, 1 << 20) << "the runner ran under no limit tried";
    EXPECT_TRUE(runsUnder(least + 1024, "--setup '" TAMSEVO_EXAMPLES_DIR "/02-half-space.json'"))
        << "a run fits in " << least << " KiB";
}

} // namespace
