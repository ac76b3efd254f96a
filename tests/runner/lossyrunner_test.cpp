/*
 * Runs the headless runner in-process and compares the texts it leaves behind. A helper gives each
 * run its own file prefix, parses and runs the command line, then returns stdout, stderr and the
 * files in a fixed order, so two runs can be compared index by index. The second test takes the
 * refusal path: a command line that parses, yet ends in the usage status before a file appears.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runner/runner.h"
#include "runner/runneroptions.h"
#include "support/temporaryfolder.h"

// The runner with losses that are none: a conductivity of 0, a metal of no
// plasma frequency, matched ends of 0 cells. Every output, the summary
// included, is byte for byte the one without them.
namespace {

class LossyRunner : public TemporaryFolder {
protected:
    // Each output's text and the summary, with the outputs named by prefix.
    std::vector<std::string> outputs(const std::string& prefix, std::vector<std::string> arguments)
    {
        // This order fixes the indices of the result: 0 is stdout, 1 stderr, 2 line.csv, 3
        // trace.csv, 4 spectrum.csv, 5 setup.json. The options below pair with the files by
        // position.
        const std::vector<std::string> files = {"line.csv", "trace.csv", "spectrum.csv", "setup.json"};
        const std::vector<std::string> options = {"--line", "--trace", "--spectrum", "--write-setup"};
        for (std::size_t i = 0; i < files.size(); ++i)
            arguments.insert(arguments.end(), {options[i], path(prefix + files[i])});
        const RunnerParse parsed = parseRunnerOptions(arguments);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        std::ostringstream out, err;
        EXPECT_EQ(runHeadless(parsed.options, out, err), 0) << err.str();
        std::vector<std::string> texts = {out.str(), err.str()};
        for (const std::string& file : files) texts.push_back(read(path(prefix + file)));
        return texts;
    }
};

TEST_F(LossyRunner, LossesOfNothingChangeNoByteOfAnyOutput)
{
    const std::vector<std::string> structure = {"--steps",          "3000", "--eps",           "300:319:4",
                                                "--probe",          "250",  "--reflect-probe", "200",
                                                "--transmit-probe", "320"};
    const std::vector<std::string> plain = outputs("plain-", structure);
    // The last row gives cells 300 to 319 a conductivity of 0.2 and then 0, so it passes only if
    // the later option replaces the earlier one.
    const std::vector<std::vector<std::string>> nothings = {
        {"--conductivity", "100:200:0"},
        {"--conductivity", "0:3000:0", "--metal", "300:310:0,0.5"},
        {"--matched-left", "0", "--matched-right", "0"},
        {"--conductivity", "300:319:0.2", "--conductivity", "300:319:0"},
    };
    for (const std::vector<std::string>& nothing : nothings) {
        SCOPED_TRACE(nothing[0] + " " + nothing[1]);
        std::vector<std::string> arguments = structure;
        arguments.insert(arguments.end(), nothing.begin(), nothing.end());
        const std::vector<std::string> texts = outputs("nothing-", arguments);
        ASSERT_EQ(texts.size(), plain.size());
        // Comparing with == inside EXPECT_TRUE keeps a failure from printing two whole files.
        for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_TRUE(texts[i] == plain[i]) << "output " << i;
    }
    // And a conductivity that is something changes them.
    std::vector<std::string> lossy = structure;
    lossy.insert(lossy.end(), {"--conductivity", "300:319:0.05"});
    const std::vector<std::string> texts = outputs("lossy-", lossy);
    // Index 4 is spectrum.csv and 5 is setup.json.
    EXPECT_NE(texts[4], plain[4]);
    EXPECT_NE(texts[4].find(",T_continuum,A\n"), std::string::npos);
    EXPECT_NE(texts[5].find("\"tamsevo-setup\": 3"), std::string::npos);
}

TEST_F(LossyRunner, AnUnstableMetalIsRefusedBeforeAnyStep)
{
    // The metal passes the parser; the refusal comes from runHeadless itself.
    const RunnerParse parsed = parseRunnerOptions({"--metal", "10:20:1.8,0", "--line", path("line.csv")});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    std::ostringstream out, err;
    EXPECT_EQ(runHeadless(parsed.options, out, err), usageErrorStatus);
    EXPECT_NE(err.str().find("tamsevo-run: --metal: cell 10 has a plasma frequency of 1.8"),
              std::string::npos)
        << err.str();
    EXPECT_FALSE(std::filesystem::exists(path("line.csv")));
}

} // namespace
