/*
 * Runs parseProgramOptions over two tables of argument lists and checks programHelpText as plain
 * text. Rows of the first table must parse to the values they list; rows of the second must fail
 * with an error that contains a given fragment. Each table feeds a parameterized suite that names
 * its tests after the rows, so a new case needs only a new row. The remaining tests cover the
 * argc/argv overload and the order of the help's lines, which two small text helpers split and
 * pick apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "lab/qt/commandline.h"

// The program's own options, Qt's let through, and everything else refused
// with one line that names it.
namespace {

// The rows fill this aggregate by position, so the order of the fields matters. setupFile comes
// last with a default: a row that leaves it out expects an empty name.
struct Accepted {
    const char* name;
    std::vector<std::string> arguments;
    double pace;
    bool help;
    bool version;
    std::string setupFile = {};
};

// clang-format off
const Accepted accepted[] = {
    {"nothing", {}, 0, false, false},
    {"pace as next argument", {"--pace", "100"}, 100, false, false},
    {"pace after equals", {"--pace=2500"}, 2500, false, false},
    {"slowest pace", {"--pace", "10"}, 10, false, false},
    {"fastest pace", {"--pace", "100000"}, 100000, false, false},
    {"fractional pace", {"--pace", "12.5"}, 12.5, false, false},
    {"zero is flat out", {"--pace", "0"}, 0, false, false},
    {"pace with an exponent", {"--pace", "1e3"}, 1000, false, false},
    {"pace with a sign", {"--pace=+50"}, 50, false, false},
    {"pace from a point", {"--pace", ".5e2"}, 50, false, false},
    {"negative zero is flat out", {"--pace", "-0"}, 0, false, false},
    {"last pace counts", {"--pace", "20", "--pace", "30"}, 30, false, false},
    {"help", {"--help"}, 0, true, false},
    {"short help", {"-h"}, 0, true, false},
    {"version", {"--version"}, 0, false, true},
    {"Qt platform with value", {"-platform", "offscreen", "--pace", "50"}, 50, false, false},
    {"Qt option with two dashes", {"--platform", "xcb"}, 0, false, false},
    {"Qt style after equals", {"-style=Fusion"}, 0, false, false},
    {"Qt style as next argument", {"-style", "Fusion"}, 0, false, false},
    {"Qt flag", {"-reverse"}, 0, false, false},
    {"Qt display", {"-display", ":1"}, 0, false, false},
    {"Qt window title", {"-qwindowtitle", "--pace"}, 0, false, false},
    {"setup file", {"slab.json"}, 0, false, false, "slab.json"},
    {"setup file among options", {"--pace", "50", "slab.json", "-style", "Fusion"}, 50, false, false, "slab.json"},
};
// clang-format on

class AcceptedLine : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedLine, Reads)
{
    const Accepted& row = GetParam();
    const ProgramOptions options = parseProgramOptions(row.arguments);
    ASSERT_TRUE(options.ok()) << options.error;
    // Exact comparison works because each pace in the table, 12.5 included, has an exact double.
    // The "-0" row passes too, since negative zero compares equal to 0.
    EXPECT_EQ(options.pace, row.pace);
    EXPECT_EQ(options.help, row.help);
    EXPECT_EQ(options.version, row.version);
    EXPECT_EQ(options.setupFile, row.setupFile);
}

// GoogleTest takes only letters, digits and underscores in a parameter's name: "pace as next
// argument" becomes "pace_as_next_argument". Names must also stay unique within a table after
// this, so two rows may not differ in punctuation alone.
std::string rowName(const char* name)
{
    std::string text = name;
    // The cast matters where char is signed: isalnum is undefined for negative values other than
    // EOF.
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

// ctest lists each row by its arguments rather than by its bytes.
void PrintTo(const Accepted& row, std::ostream* out) { *out << row.name; }

INSTANTIATE_TEST_SUITE_P(ProgramOptions, AcceptedLine, ::testing::ValuesIn(accepted),
                         [](const auto& info) { return rowName(info.param.name); });

// A refused line is judged by its error alone, so no option values are listed. A short fragment
// such as "--speed" checks that the argument is named; a longer one also pins the reason and the
// quoting.
struct Refused {
    const char* name;
    std::vector<std::string> arguments;
    const char* named; // what the one line must mention
};

// clang-format off
const Refused refused[] = {
    {"unknown long option", {"--speed", "10"}, "--speed"},
    {"unknown short option", {"-x"}, "-x"},
    {"option prefix", {"--pac", "10"}, "--pac"},
    {"longer option", {"--paces", "10"}, "--paces"},
    {"second bare argument", {"a.json", "file.csv"}, "file.csv"},
    {"pace without value", {"--pace"}, "--pace"},
    {"pace with empty value", {"--pace="}, "--pace"},
    {"pace below the slowest", {"--pace", "9.99"}, "9.99"},
    {"pace above the fastest", {"--pace", "100001"}, "100001"},
    {"negative pace", {"--pace", "-100"}, "-100"},
    {"pace with letters", {"--pace", "100x"}, "100x"},
    {"pace not a number", {"--pace", "fast"}, "fast"},
    {"infinite pace", {"--pace", "inf"}, "inf"},
    {"pace NaN", {"--pace", "nan"}, "nan"},
    {"hexadecimal pace", {"--pace", "0x64"}, "\"0x64\" is not a number"},
    {"hexadecimal float pace", {"--pace", "0X1p7"}, "\"0X1p7\" is not a number"},
    {"pace after a blank", {"--pace", " 100"}, "\" 100\" is not a number"},
    {"pace with a decimal comma", {"--pace", "12,5"}, "\"12,5\" is not a number"},
    {"pace told too large", {"--pace", "100001"}, "\"100001\" is more than 100000 steps a second"},
    {"pace beyond every double", {"--pace", "1e400"}, "\"1e400\" is more than 100000 steps a second"},
    {"pace below every double", {"--pace", "1e-400"}, "\"1e-400\" is not 0 (flat out) or a pace from 10"},
    {"negative pace beyond every double", {"--pace", "-1e400"}, "\"-1e400\" is not 0 (flat out)"},
    {"newline in a pace", {"--pace", "1\n0"}, "--pace: \"1\\x0a0\" is not a number"},
    {"escape in an unknown option", {"--x\x1b[2J"}, "unknown option --x\\x1b[2J"},
    {"Qt option without its value", {"-platform"}, "-platform"},
    {"one bad among good", {"--pace", "100", "--oops"}, "--oops"},
    {"an unknown option of a megabyte", {"--" + std::string(1000000, 'o')}, "unknown option --oooo"},
    {"a pace of a megabyte", {"--pace", std::string(1000000, '9')}, "(1000000 bytes)\" is more than 100000"},
    {"a second setup of a megabyte", {"a.json", std::string(1000000, 'b')}, "unexpected argument \"bbbb"},
};
// clang-format on

void PrintTo(const Refused& row, std::ostream* out) { *out << row.name; }

class RefusedLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedLine, NamesTheArgumentOnOneLine)
{
    const Refused& row = GetParam();
    const ProgramOptions options = parseProgramOptions(row.arguments);
    ASSERT_FALSE(options.ok());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(options.error.rfind("tamsevo: ", 0), 0u) << options.error;
    EXPECT_NE(options.error.find(row.named), std::string::npos) << options.error;
    // The row with a newline inside its pace depends on this: the character has to come out as the
    // text \x0a, not raw.
    EXPECT_EQ(options.error.find('\n'), std::string::npos) << "one line";
    // The limit covers the whole message, prefix and escapes included. The megabyte rows meet it
    // only if the argument is cut short.
    EXPECT_LE(options.error.size(), 200u) << "an excerpt of what was typed";
}

INSTANTIATE_TEST_SUITE_P(ProgramOptions, RefusedLine, ::testing::ValuesIn(refused),
                         [](const auto& info) { return rowName(info.param.name); });

TEST(ProgramOptions, ArgvSkipsTheProgramName)
{
    // The program name is itself "--pace" on purpose. Were it read as an option, it would take the
    // next "--pace" as its value and the line would be refused; 40 comes out only if index 0 is
    // skipped.
    const char* const argv[] = {"--pace", "--pace", "40"};
    const ProgramOptions options = parseProgramOptions(3, argv);
    ASSERT_TRUE(options.ok()) << options.error;
    EXPECT_EQ(options.pace, 40);
}

TEST(ProgramOptions, HelpNamesEveryOption)
{
    const std::string help = programHelpText();
    // The two numbers are the slowest and fastest paces in the accepted table, so a changed limit
    // must be changed here as well.
    for (const char* option : {"--pace", "--help", "-h", "--version", "10", "100000"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// Lines of a help text.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    // Empty lines in the middle are kept, but a final newline adds none: "a\n\nb\n" gives "a", ""
    // and "b".
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        // Without this, end + 1 would wrap from npos to 0 and the loop would start over for ever
        // on a text with no final newline.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The option a line of the options describes ("  --pace N  ..." gives
// "--pace"); empty for other lines.
std::string optionOf(const std::string& line)
{
    // Exactly two blanks and a dash are required, so usage lines and more deeply indented
    // continuation lines give nothing.
    if (line.rfind("  -", 0) != 0) return {};
    // The search starts past the indent, whose blanks would otherwise match at once. Stopping at a
    // comma makes "  -h, --help" yield "-h".
    const std::size_t end = line.find_first_of(" ,", 2);
    return line.substr(2, end - 2);
}

// With a window's own options handed in as the program does: the usage lines
// name every option, the window's lines open the options and the general
// ones close them, before Qt's paragraph.
TEST(ProgramOptions, HelpReadsInOrder)
{
    const std::string help = programHelpText("[--first | --second]", "  --first      one window\n"
                                                                     "  --second     the other\n");
    const std::vector<std::string> lines = linesOf(help);
    ASSERT_GE(lines.size(), 2u);
    // The usage takes up the first two lines, so the search for options below begins at index 2.
    const std::string usage = lines[0] + "\n" + lines[1];
    std::vector<std::string> options;
    std::size_t lastOption = 0;
    for (std::size_t i = 2; i < lines.size(); ++i)
        if (const std::string option = optionOf(lines[i]); !option.empty()) {
            options.push_back(option);
            lastOption = i;
        }
    // Equality of the whole list fixes the order and also rules out extra or repeated options.
    // "--help" is missing because only the first spelling on a line is collected; it is looked for
    // in the usage instead.
    ASSERT_EQ(options, (std::vector<std::string>{"--first", "--second", "--pace", "-h", "--version"}));
    for (const std::string& option : options) EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_NE(usage.find("--help"), std::string::npos);
    EXPECT_EQ(lines[0].rfind("Usage: tamsevo [--first | --second] [--pace N]", 0), 0u) << lines[0];
    EXPECT_LT(lastOption,
              std::size_t(std::find_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.rfind("Qt's own", 0) == 0; }) -
                          lines.begin()));
}

} // namespace
