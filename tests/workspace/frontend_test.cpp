/*
 * Checks how the command line and a remembered choice together pick the window a program opens
 * with. Each row passes its arguments through takeFrontEndOptions, which edits the list in place
 * and returns a choice or an error. That choice then goes to startsWithWorkspace along with the
 * remembered flag. A separate test covers the help and usage texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workspace/frontend.h"

// --lab and --classic: taken out of the command line before the other
// options are read, and with the remembered choice deciding the first window.
namespace {

struct FrontRow {
    const char* name;
    std::vector<std::string> arguments;
    // Counts only when neither option is given: --classic wins over a remembered true, --lab over
    // a remembered false.
    bool remembered;
    std::vector<std::string> left; // for the other options' reader
    bool ok;
    // Compared only in rows where ok is true; a refused line has no first window to check.
    bool workspace;
};

class FrontEnd : public ::testing::TestWithParam<FrontRow> {};

TEST_P(FrontEnd, ChoosesTheFirstWindow)
{
    const FrontRow& row = GetParam();
    // A copy, because the parameter is const and the call removes the options it takes.
    std::vector<std::string> arguments = row.arguments;
    const FrontEndChoice choice = takeFrontEndOptions(arguments);
    // Checked for refused lines too: with --lab and --classic both given, both are still taken out
    // and nothing is left.
    EXPECT_EQ(arguments, row.left);
    EXPECT_EQ(choice.ok(), row.ok) << choice.error;
    if (choice.ok())
        EXPECT_EQ(startsWithWorkspace(choice, row.remembered), row.workspace);
    else
        EXPECT_NE(choice.error.find("--lab"), std::string::npos);
}

// Only a whole argument counts as an option, so --pace=--lab stays in the list and the main window
// opens. The last argument turns each row's name into the test's name, which is why the names are
// single words without spaces.
INSTANTIATE_TEST_SUITE_P(
    Lines, FrontEnd,
    ::testing::Values(FrontRow{"NothingOpensTheMainWindow", {}, false, {}, true, false},
                      FrontRow{"NothingOpensWhatWasChosen", {}, true, {}, true, true},
                      FrontRow{"LabOpensTheWorkspace", {"--lab"}, false, {}, true, true},
                      FrontRow{"ClassicOverrulesTheChoice", {"--classic"}, true, {}, true, false},
                      FrontRow{"OtherOptionsStayInOrder",
                               {"--pace", "100", "--lab", "-style", "fusion"},
                               false,
                               {"--pace", "100", "-style", "fusion"},
                               true,
                               true},
                      FrontRow{"BothAreRefused", {"--lab", "--classic"}, false, {}, false, false},
                      FrontRow{
                          "AValueIsNotAnOption", {"--pace=--lab"}, false, {"--pace=--lab"}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrontEndHelp, NamesBothOptions)
{
    EXPECT_NE(frontEndHelpText().find("--lab"), std::string::npos);
    EXPECT_NE(frontEndHelpText().find("--classic"), std::string::npos);
    EXPECT_EQ(frontEndUsage(), "[--lab | --classic]") << "the usage line names them as one choice";
}

} // namespace
