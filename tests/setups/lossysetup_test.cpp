/*
 * Follows lossy cells and matched ends from a Setup to its JSON text and back, and from command
 * line arguments through RunnerOptions to a Setup and back. One builder supplies a setup with both
 * kinds of loss, which the first test keeps and the second strips. Two tables pair faulty texts
 * and arguments with a part of the message expected. The last test asks unstableMetal about one
 * metal twice, with and without a dielectric around it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/runneroptions.h"
#include "runner/runnersetup.h"
#include "setups/setupfile.h"
#include "setups/setupline.h"

// Version 3 of the setup file: the lossy cells and the matched ends, kept
// bit for bit, refused in older files, and never written for a setup that
// uses neither, whose file stays the version 2 one it was.
namespace {

::Setup lossySetup()
{
    ::Setup setup;
    setup.profile.push_back(ProfileRange{300, 319, 4});
    // The conductivity lies on the same cells as the dielectric, 300 to 319, so both must be kept
    // for one range. The quotients 0.1 / 3 and 1e-3 / 7 have no short decimal form and show any
    // rounding in the text.
    setup.losses.push_back(ConductivityRange{300, 319, 0.1 / 3});
    setup.losses.push_back(MetalRange{1000, 1003, 0.3, 1e-3 / 7});
    // The two ends differ so that a reader that swapped left and right would be caught.
    setup.matchedLeft = 12;
    setup.matchedRight = 40;
    return setup;
}

TEST(LossySetupFile, WhatIsWrittenReadsBackTheSame)
{
    const ::Setup setup = lossySetup();
    const std::string text = setupText(setup);
    EXPECT_NE(text.find("\"tamsevo-setup\": 3"), std::string::npos);
    const SetupRead read = parseSetup(text, "lossy.json");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.setup.losses, setup.losses);
    EXPECT_EQ(read.setup.matchedLeft, 12);
    EXPECT_EQ(read.setup.matchedRight, 40);
    EXPECT_EQ(setupText(read.setup), text);
}

TEST(LossySetupFile, ASetupWithoutThemIsTheVersion2FileItWas)
{
    ::Setup setup = lossySetup();
    // The profile stays, so the file still describes a structure; only the losses and matched
    // ends, which need version 3, are gone.
    setup.losses.clear();
    setup.matchedLeft = setup.matchedRight = 0;
    const std::string text = setupText(setup);
    EXPECT_NE(text.find("\"tamsevo-setup\": 2"), std::string::npos);
    EXPECT_EQ(text.find("matched"), std::string::npos);
    EXPECT_EQ(text.find("losses"), std::string::npos);
}

TEST(LossySetupFile, RefusesWhatAFileCannotHold)
{
    // Ends after the comma, inside the open object: each row adds one member and the closing
    // brace.
    const std::string v3 = R"({"tamsevo-setup": 3, )";
    const struct {
        const char* name;
        std::string text;
        std::string says;
    } rows[] = {
        {"losses in version 2", R"({"tamsevo-setup": 2, "losses": []})",
         "losses: is not a member of a version 2"},
        {"matched end in version 1", R"({"tamsevo-setup": 1, "matchedLeft": 5})",
         "matchedLeft: is not a member"},
        {"negative conductivity", v3 + R"("losses": [{"from": 1, "to": 2, "conductivity": -1}]})",
         "losses[0].conductivity"},
        {"both kinds in one entry",
         v3 + R"("losses": [{"from": 1, "to": 2, "conductivity": 1, "plasma": 1}]})", "needs from, to"},
        {"no range", v3 + R"("losses": [{"conductivity": 1}]})", "needs from, to"},
        {"range backwards", v3 + R"("losses": [{"from": 9, "to": 2, "plasma": 0.1}]})", "greater than"},
        {"unknown member", v3 + R"("losses": [{"from": 1, "to": 2, "sigma": 1}]})", "losses[0].sigma"},
        {"matched end too long", v3 + R"("matchedRight": 1001})", "matchedRight: 1001 is not from 0 to 1000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SetupRead read = parseSetup(row.text, "f.json");
        EXPECT_FALSE(read.ok());
        // The words may stand anywhere in the message, so these rows do not pin the file name or
        // the exact wording around them.
        EXPECT_NE(read.error.find(row.says), std::string::npos) << read.error;
    }
}

// The runner's options into a setup: entries of 0 leave nothing, so a
// conductivity of 0 changes no byte of the file; later entries win.
TEST(LossySetupFile, TheRunnersLossesAsTheCellsTheyLeave)
{
    // Gives the setup's text, so that two command lines can be compared byte for byte. EXPECT is
    // used because ASSERT needs a function returning void; after a failed parse the lambda
    // therefore goes on.
    const auto setupOf = [](const std::vector<std::string>& arguments) {
        const RunnerParse parse = parseRunnerOptions(arguments);
        EXPECT_TRUE(parse.ok()) << parse.error;
        return setupText(setupOfOptions(parse.options));
    };
    EXPECT_EQ(setupOf({"--eps", "300:319:4", "--conductivity", "100:200:0"}),
              setupOf({"--eps", "300:319:4"}));
    // The second range covers exactly the cells of the first with 0, so the result must equal that
    // of no arguments at all.
    EXPECT_EQ(setupOf({"--conductivity", "100:200:0.5", "--conductivity", "100:200:0"}), setupOf({}));
    const RunnerParse parse =
        parseRunnerOptions({"--conductivity", "100:200:0.5", "--conductivity", "150:300:0.25", "--metal",
                            "5:9:0.2,0.01", "--matched-right", "20"});
    ASSERT_TRUE(parse.ok()) << parse.error;
    const ::Setup setup = setupOfOptions(parse.options);
    // Cells 150 to 200 are named by both conductivities. The later 0.25 takes them, which cuts the
    // first range to 100 to 149 and leaves the second whole. The metal comes last although its
    // cells are the lowest, so the entries are not sorted by cell across the two kinds.
    const std::vector<LossEntry> expected = {ConductivityRange{100, 149, 0.5},
                                             ConductivityRange{150, 300, 0.25}, MetalRange{5, 9, 0.2, 0.01}};
    EXPECT_EQ(setup.losses, expected);
    EXPECT_EQ(setup.matchedRight, 20);
    RunnerOptions back;
    putSetup(back, setup);
    EXPECT_EQ(back.losses, expected);
    EXPECT_EQ(back.matchedRight, 20);
}

TEST(LossyRunnerOptions, RefusesWhatIsNotALoss)
{
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } rows[] = {
        {{"--conductivity", "1:2"}, "--conductivity: '1:2' is not K0:K1:G"},
        {{"--conductivity", "5:2:1"}, "K0 5 is greater than K1 2"},
        {{"--conductivity", "1:2:-0.5"}, "G '-0.5' is not from 0 to 1000000"},
        {{"--conductivity", "1:3001:1"}, "cell '3001' is not a whole number"},
        {{"--metal", "1:2:0.5"}, "is not K0:K1:WP,GAMMA"},
        {{"--metal", "1:2:x,0"}, "WP 'x' is not a number"},
        {{"--matched-left", "-1"}, "--matched-left: '-1' is not a whole number of cells from 0 to 1000"},
        {{"--matched-right", "2000"}, "from 0 to 1000"},
    };
    for (const auto& row : rows) {
        const RunnerParse parse = parseRunnerOptions(row.arguments);
        // An argument that was accepted leaves no message to search, so the find fails and the row
        // is reported.
        EXPECT_NE(parse.error.find(row.says), std::string::npos) << row.arguments[0] << ": " << parse.error;
    }
}

TEST(LossySetupLine, AnUnstableMetalIsNamedWithItsBound)
{
    ::Setup setup;
    // 1.8 is just over the bound for a cell without a dielectric: 1.73205 is the square root of 3,
    // and 1.8 squared is 3.24.
    setup.losses.push_back(MetalRange{10, 20, 1.8, 0});
    EXPECT_NE(unstableMetal(setup).find("cell 10 has a plasma frequency of 1.8 per step, not below 1.73205"),
              std::string::npos)
        << unstableMetal(setup);
    // The bound depends on the cell's permittivity: with 4 on the whole line the same 1.8 is
    // accepted, and the empty string is the answer for that.
    setup.profile.push_back(ProfileRange{0, 3000, 4});
    EXPECT_EQ(unstableMetal(setup), "");
}

} // namespace
