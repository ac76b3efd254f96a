/*
 * Checks how a runner's command line turns into either a set of options or an error of one line.
 * Most cases are rows of a table, in which a good row pairs an argument list with a check on the
 * parsed options and a bad row pairs one with the exact error text, so a new case is a new row.
 * Control characters, over-long arguments and the argc/argv form have tests of their own. The last
 * two tests take the help as a plain string and check what it names, how wide its lines are and in
 * which order they come. The tests share no state, and file names are only compared as text here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "runner/runneroptions.h"

namespace {

using Arguments = std::vector<std::string>;

// Takes a braced list or a row's vector and uses the form of parseRunnerOptions that has no
// program name in front. The argc/argv form is tested separately below.
RunnerParse parse(const Arguments& arguments) { return parseRunnerOptions(arguments); }

// Pins the defaults, so a change to one of them has to be made here too. The rows further down
// lean on them: a row that sets one option still sees these values for the others.
TEST(RunnerOptions, NoOptionsRunTheProgramsDefault)
{
    const RunnerParse parsed = parse({});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const RunnerOptions& o = parsed.options;
    EXPECT_EQ(o.steps, 1000);
    // Entry 0 alone starts ticked. The rows below show which option writes which entry: --gauss
    // writes 0, --super 1 and --const 3.
    const bool ticks[5] = {true, false, false, false, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(o.source.optionChecked[i], ticks[i]) << i;
        // The amplitude text is "1" for the unticked entries as well, not empty.
        EXPECT_EQ(o.source.magnText[i], "1") << i;
    }
    // The source's numbers are held as texts and compared as texts, so "3.0" would fail here
    // although it is the same number.
    EXPECT_EQ(o.source.sigmaText, "3");
    EXPECT_EQ(o.source.superposText, "30");
    EXPECT_EQ(o.source.timeStepsText, "150");
    EXPECT_TRUE(o.materials.empty());
    EXPECT_TRUE(o.absorbLeft);
    EXPECT_TRUE(o.absorbRight);
    EXPECT_EQ(o.sourcePlay, SourcePlay::repeat);
    EXPECT_EQ(o.injection, SourceInjection::hard);
    EXPECT_TRUE(o.probes.empty());
    EXPECT_FALSE(o.reflectProbe);
    EXPECT_FALSE(o.transmitProbe);
    // One check covers the three names, so a failure says that some file name was set but not
    // which one.
    EXPECT_TRUE(o.lineFile.empty() && o.traceFile.empty() && o.spectrumFile.empty());
    EXPECT_FALSE(o.help);
    EXPECT_FALSE(o.version);
}

// A command line that must parse, with the check to make on its options. The check runs only once
// the parse has succeeded, so it need not look for an error itself.
struct GoodRow {
    const char* name;
    Arguments arguments;
    // Each lambda has a type of its own; std::function gives them a common one, so that they fit
    // in one array.
    std::function<void(const RunnerOptions&)> check;
};

// Each row is parsed by itself, so nothing carries over from the row before it. An option that a
// row leaves out has its default value.
TEST(RunnerOptions, ReadsGoodCommandLines)
{
    // A value may be the next argument or follow an equals sign. Only the first equals sign
    // splits, so "--line=out put=1.csv" names the file "out put=1.csv". A repeated option with a
    // single value keeps the last one, as 5 then 6 steps gives 6, while --eps and --probe add an
    // entry each time. Help and version win over a bad value elsewhere on the line, and of these
    // two the one typed first wins.
    const GoodRow rows[] = {
        {"steps", {"--steps", "20000"}, [](const RunnerOptions& o) { EXPECT_EQ(o.steps, 20000); }},
        {"steps after =", {"--steps=7"}, [](const RunnerOptions& o) { EXPECT_EQ(o.steps, 7); }},
        {"largest step count",
         {"--steps", "2147483647"},
         [](const RunnerOptions& o) { EXPECT_EQ(o.steps, 2147483647); }},
        {"last of a repeated option",
         {"--steps", "5", "--steps", "6"},
         [](const RunnerOptions& o) { EXPECT_EQ(o.steps, 6); }},
        {"gauss keeps the texts as typed",
         {"--gauss", "2.50,1e1"},
         [](const RunnerOptions& o) {
             // A goes into the text of entry 0 and SIGMA into a field of its own. Both keep their
             // spelling: "2.50" does not become "2.5", nor "1e1" become "10".
             EXPECT_TRUE(o.source.optionChecked[0]);
             EXPECT_EQ(o.source.magnText[0], "2.50");
             EXPECT_EQ(o.source.sigmaText, "1e1");
         }},
        {"gauss off",
         {"--gauss", "off"},
         [](const RunnerOptions& o) { EXPECT_FALSE(o.source.optionChecked[0]); }},
        {"gauss off then on",
         {"--gauss", "off", "--gauss", "-1,.5"},
         [](const RunnerOptions& o) {
             // The second --gauss ticks the entry that "off" had cleared. A leading minus sign and
             // a number that begins with its point are both accepted.
             EXPECT_TRUE(o.source.optionChecked[0]);
             EXPECT_EQ(o.source.magnText[0], "-1");
             EXPECT_EQ(o.source.sigmaText, ".5");
         }},
        {"super beside the Gaussian",
         {"--super", "1,30"},
         [](const RunnerOptions& o) {
             // --super does not clear the Gaussian, which is ticked by default, so a superposition
             // by itself needs "--gauss off" as well.
             EXPECT_TRUE(o.source.optionChecked[0]);
             EXPECT_TRUE(o.source.optionChecked[1]);
             EXPECT_EQ(o.source.magnText[1], "1");
             EXPECT_EQ(o.source.superposText, "30");
         }},
        {"super with 0 terms, as the window allows",
         {"--super", "+2,0"},
         [](const RunnerOptions& o) {
             // The plus sign is still there because the text is stored rather than its value.
             EXPECT_EQ(o.source.magnText[1], "+2");
             EXPECT_EQ(o.source.superposText, "0");
         }},
        {"const",
         {"--const", "-0.25"},
         [](const RunnerOptions& o) {
             // --const takes a single number, with no second field, and writes entry 3.
             EXPECT_TRUE(o.source.optionChecked[3]);
             EXPECT_EQ(o.source.magnText[3], "-0.25");
         }},
        {"const off",
         {"--const", "1", "--const", "off"},
         [](const RunnerOptions& o) { EXPECT_FALSE(o.source.optionChecked[3]); }},
        {"samples that round into range",
         {"--samples", "1.5"},
         [](const RunnerOptions& o) { EXPECT_EQ(o.source.timeStepsText, "1.5"); }},
        {"samples at the top",
         {"--samples", "1000"},
         [](const RunnerOptions& o) { EXPECT_EQ(o.source.timeStepsText, "1000"); }},
        {"materials in order",
         {"--eps", "100:200:4", "--layers", "30,5,600,3,12", "--eps", "0:3000:1"},
         [](const RunnerOptions& o) {
             // The size is asserted because entries 0 to 2 are read next and operator[] does not
             // check its index. A failed assertion leaves this lambda only, and the loop over the
             // rows goes on.
             ASSERT_EQ(o.materials.size(), 3u);
             // Ranges and layers share one list, in the order typed. std::get throws if the entry
             // holds the other kind, so this line checks the kind as well. The ends of a range are
             // numbers, while its value stays a text.
             const auto& first = std::get<RangeAssignment>(o.materials[0]);
             EXPECT_EQ(first.selectionStart, 100);
             EXPECT_EQ(first.selectionEnd, 200);
             EXPECT_EQ(first.inputDC, "4");
             const auto& layers = std::get<LayerAssignment>(o.materials[1]);
             // The five fields follow the order E,F,S,M,V of the option, so a swap of two of them
             // in the parser would show here: all five values differ.
             EXPECT_EQ(layers.emptyText, "30");
             EXPECT_EQ(layers.filledText, "5");
             EXPECT_EQ(layers.startText, "600");
             EXPECT_EQ(layers.numberText, "3");
             EXPECT_EQ(layers.inputDC, "12");
             const auto& last = std::get<RangeAssignment>(o.materials[2]);
             EXPECT_EQ(last.selectionStart, 0);
             EXPECT_EQ(last.selectionEnd, 3000);
         }},
        {"one cell at the limits of eps",
         {"--eps", "5:5:15", "--eps", "6:6:1.0"},
         [](const RunnerOptions& o) {
             // K0 may equal K1, and the limits 1 and 15 themselves are accepted. The bad rows hold
             // the other side of each limit with 0.5 and 16.
             EXPECT_EQ(std::get<RangeAssignment>(o.materials[0]).inputDC, "15");
             EXPECT_EQ(std::get<RangeAssignment>(o.materials[1]).inputDC, "1.0");
         }},
        {"fractional layers, as the window allows",
         {"--layers=30.5,5,600,-1,2.5"},
         [](const RunnerOptions& o) {
             // The first four fields need only be numbers: a fraction such as 30.5 passes, and so
             // does the -1 given for M. V alone is held to a range, as the bad row with 15.5
             // shows.
             EXPECT_EQ(std::get<LayerAssignment>(o.materials[0]).emptyText, "30.5");
         }},
        {"ends, play and injection",
         {"--absorb-left", "0", "--absorb-right", "0", "--source", "once", "--injection", "transparent"},
         [](const RunnerOptions& o) {
             // Each of the four values differs from its default, so an option that was read but
             // not stored would be noticed.
             EXPECT_FALSE(o.absorbLeft);
             EXPECT_FALSE(o.absorbRight);
             EXPECT_EQ(o.sourcePlay, SourcePlay::once);
             EXPECT_EQ(o.injection, SourceInjection::transparent);
         }},
        {"ends back on",
         {"--absorb-left", "0", "--absorb-left", "1", "--source", "repeat", "--injection", "hard"},
         [](const RunnerOptions& o) {
             // These are the default values again. The left end proves that a typed 1 undoes an
             // earlier 0, and the other two that the default's own word is accepted.
             EXPECT_TRUE(o.absorbLeft);
             EXPECT_EQ(o.sourcePlay, SourcePlay::repeat);
             EXPECT_EQ(o.injection, SourceInjection::hard);
         }},
        {"probes and a spectrum",
         {"--probe", "300", "--probe", "0", "--probe", "3000", "--reflect-probe", "400", "--transmit-probe",
          "1200", "--spectrum", "s.csv", "--trace", "t.csv", "--line", "l.csv"},
         [](const RunnerOptions& o) {
             // The probes keep the order typed and are not sorted. Cells 0 and 3000 are the two
             // ends of the allowed range. The reflect and transmit probes have fields of their own
             // and do not join this list.
             EXPECT_EQ(o.probes, (std::vector<int>{300, 0, 3000}));
             EXPECT_EQ(o.reflectProbe, 400);
             EXPECT_EQ(o.transmitProbe, 1200);
             EXPECT_EQ(o.spectrumFile, "s.csv");
             EXPECT_EQ(o.traceFile, "t.csv");
             EXPECT_EQ(o.lineFile, "l.csv");
         }},
        {"the spectrum's steps chosen by itself unless told",
         {"--reflect-probe", "1", "--transmit-probe", "2", "--spectrum", "s"},
         [](const RunnerOptions& o) {
             // A count of 0 stands for "chosen automatically". It cannot be mistaken for a typed
             // number, since --spectrum-steps refuses 0.
             EXPECT_EQ(o.spectrumSteps.count, 0);
             EXPECT_EQ(o.spectrumSteps.cap, 50000);
         }},
        {"the spectrum's steps and cap given",
         {"--spectrum-steps", "0012345", "--spectrum-cap=2147483647"},
         [](const RunnerOptions& o) {
             // Leading zeros are skipped and the number is read as decimal, so 0012345 is 12345.
             // Both options are accepted without --spectrum.
             EXPECT_EQ(o.spectrumSteps.count, 12345);
             EXPECT_EQ(o.spectrumSteps.cap, 2147483647);
         }},
        {"the spectrum's steps given, then automatic again",
         {"--spectrum-steps", "500", "--spectrum-steps", "auto"},
         [](const RunnerOptions& o) { EXPECT_EQ(o.spectrumSteps.count, 0); }},
        {"a trace of the spectrum probes alone",
         {"--reflect-probe", "1", "--transmit-probe", "2", "--trace", "t"},
         [](const RunnerOptions& o) { EXPECT_EQ(o.traceFile, "t"); }},
        {"a file name with = and blanks",
         {"--line=out put=1.csv"},
         [](const RunnerOptions& o) { EXPECT_EQ(o.lineFile, "out put=1.csv"); }},
        {"help beside anything",
         {"--steps", "x", "--help"},
         [](const RunnerOptions& o) { EXPECT_TRUE(o.help); }},
        {"short help", {"-h"}, [](const RunnerOptions& o) { EXPECT_TRUE(o.help); }},
        {"version beside anything",
         {"--steps", "x", "--version"},
         [](const RunnerOptions& o) { EXPECT_TRUE(o.version && !o.help); }},
        {"version before help",
         {"--version", "--help"},
         [](const RunnerOptions& o) { EXPECT_TRUE(o.version && !o.help); }},
        {"help before version",
         {"-h", "--version"},
         [](const RunnerOptions& o) { EXPECT_TRUE(o.help && !o.version); }},
    };
    // The row's name is added to the message of any check that fails inside the loop, including
    // those made in the row's lambda.
    for (const GoodRow& row : rows) {
        SCOPED_TRACE(row.name);
        const RunnerParse parsed = parse(row.arguments);
        // A row that is refused ends the whole test, so the rows after it are not tried until it
        // parses.
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        row.check(parsed.options);
    }
}

// A command line that must be refused, with the complete error expected for it.
struct BadRow {
    Arguments arguments;
    // Compared as a whole, program name and "(see --help)" included, so a change of wording in the
    // parser needs the same change here.
    std::string message;
};

// The rows go from wrong spelling and missing values through values out of range to options that
// clash or need one another. Each must give the message for its own fault.
TEST(RunnerOptions, RefusesBadCommandLinesWithOneLineNamingTheOption)
{
    // 2147483648 is one more than the largest 32-bit int. 18446744073709551617 is 2^64 + 1, which
    // would wrap to 1 in 64-bit arithmetic, so the row proves that it is refused as too large and
    // not run as one step. An argument that starts with two dashes is not taken as a value, hence
    // "missing value" for "--steps --line x", while "-5" is taken and then refused as a number.
    // The sample count is judged after rounding: 1000.6 becomes 1001 and fails, where 1.5 passes
    // above.
    const BadRow rows[] = {
        {{"--stepz", "5"}, "tamsevo-run: --stepz: unknown option (see --help)"},
        {{"5"}, "tamsevo-run: '5' is not an option (see --help)"},
        {{"-s"}, "tamsevo-run: '-s' is not an option (see --help)"},
        {{"--steps"}, "tamsevo-run: --steps: missing value"},
        {{"--steps", "--line", "x"}, "tamsevo-run: --steps: missing value"},
        {{"--steps", "x"}, "tamsevo-run: --steps: 'x' is not a whole number of steps >= 1"},
        {{"--steps", "-5"}, "tamsevo-run: --steps: '-5' is not a whole number of steps >= 1"},
        {{"--steps", "0"}, "tamsevo-run: --steps: '0' is not a whole number of steps >= 1"},
        {{"--steps", "1.5"}, "tamsevo-run: --steps: '1.5' is not a whole number of steps >= 1"},
        {{"--steps="}, "tamsevo-run: --steps: '' is not a whole number of steps >= 1"},
        {{"--steps", "2147483648"}, "tamsevo-run: --steps: '2147483648' is more than 2147483647 steps"},
        {{"--steps", "9999999999999999999"},
         "tamsevo-run: --steps: '9999999999999999999' is more than 2147483647 steps"},
        {{"--steps", "18446744073709551617"},
         "tamsevo-run: --steps: '18446744073709551617' is more than 2147483647 steps"},
        {{"--steps", "0x10"}, "tamsevo-run: --steps: '0x10' is not a whole number of steps >= 1"},
        {{"--steps", " 10"}, "tamsevo-run: --steps: ' 10' is not a whole number of steps >= 1"},
        {{"--gauss", "1"}, "tamsevo-run: --gauss: '1' is not A,SIGMA or off"},
        {{"--gauss", "1,2,3"}, "tamsevo-run: --gauss: '1,2,3' is not A,SIGMA or off"},
        {{"--gauss", "a,3"}, "tamsevo-run: --gauss: A 'a' is not a number"},
        {{"--gauss", "1,3x"}, "tamsevo-run: --gauss: SIGMA '3x' is not a number"},
        {{"--gauss", "1,1e"}, "tamsevo-run: --gauss: SIGMA '1e' is not a number"},
        {{"--gauss", "1,0"}, "tamsevo-run: --gauss: SIGMA '0' is not greater than 0"},
        {{"--gauss", "1,-2"}, "tamsevo-run: --gauss: SIGMA '-2' is not greater than 0"},
        {{"--super", "1"}, "tamsevo-run: --super: '1' is not A,M or off"},
        {{"--super", "1,inf"}, "tamsevo-run: --super: M 'inf' is not a number"},
        {{"--const", " 1"}, "tamsevo-run: --const: ' 1' is not a number or off"},
        {{"--const", "0x64"}, "tamsevo-run: --const: '0x64' is not a number or off"},
        {{"--const", "on"}, "tamsevo-run: --const: 'on' is not a number or off"},
        {{"--samples", "0"}, "tamsevo-run: --samples: '0' is not a number of samples from 1 to 1000"},
        {{"--samples", "1000.6"},
         "tamsevo-run: --samples: '1000.6' is not a number of samples from 1 to 1000"},
        {{"--samples", "."}, "tamsevo-run: --samples: '.' is not a number"},
        {{"--eps", "10:5"}, "tamsevo-run: --eps: '10:5' is not K0:K1:V"},
        {{"--eps", "10:5:4"}, "tamsevo-run: --eps: K0 10 is greater than K1 5"},
        {{"--eps", "1:2:abc"}, "tamsevo-run: --eps: V 'abc' is not a number"},
        {{"--eps", "1:2:16"}, "tamsevo-run: --eps: V '16' is not from 1 to 15"},
        {{"--eps", "1:2:0.5"}, "tamsevo-run: --eps: V '0.5' is not from 1 to 15"},
        {{"--eps", "1:3001:4"}, "tamsevo-run: --eps: cell '3001' is not a whole number from 0 to 3000"},
        {{"--eps", "-1:5:4"}, "tamsevo-run: --eps: cell '-1' is not a whole number from 0 to 3000"},
        {{"--eps", "1.5:5:4"}, "tamsevo-run: --eps: cell '1.5' is not a whole number from 0 to 3000"},
        {{"--layers", "30,5,600,3"}, "tamsevo-run: --layers: '30,5,600,3' is not E,F,S,M,V"},
        {{"--layers", "30,five,600,3,12"}, "tamsevo-run: --layers: F 'five' is not a number"},
        {{"--layers", "30,5,600,3,15.5"}, "tamsevo-run: --layers: V '15.5' is not from 1 to 15"},
        {{"--absorb-left", "yes"}, "tamsevo-run: --absorb-left: 'yes' is not 0 or 1"},
        {{"--absorb-right", "2"}, "tamsevo-run: --absorb-right: '2' is not 0 or 1"},
        {{"--source", "twice"}, "tamsevo-run: --source: 'twice' is not repeat or once"},
        {{"--injection", "soft"}, "tamsevo-run: --injection: 'soft' is not hard or transparent"},
        {{"--probe", "3001"}, "tamsevo-run: --probe: cell '3001' is not a whole number from 0 to 3000"},
        {{"--probe", "12", "--probe", "12"}, "tamsevo-run: --probe: cell 12 is given twice"},
        {{"--reflect-probe", "x"},
         "tamsevo-run: --reflect-probe: cell 'x' is not a whole number from 0 to 3000"},
        {{"--transmit-probe", "99999"},
         "tamsevo-run: --transmit-probe: cell '99999' is not a whole number from 0 to 3000"},
        {{"--reflect-probe", "500", "--transmit-probe", "500"},
         "tamsevo-run: --transmit-probe: cell 500 is not right of the reflect probe at cell 500"},
        {{"--spectrum", "s.csv", "--reflect-probe", "400"},
         "tamsevo-run: --spectrum: needs both --reflect-probe and --transmit-probe"},
        {{"--spectrum", "s.csv"}, "tamsevo-run: --spectrum: needs both --reflect-probe and --transmit-probe"},
        {{"--trace", "t.csv"},
         "tamsevo-run: --trace: needs a probe (--probe, --reflect-probe or --transmit-probe)"},
        {{"--line="}, "tamsevo-run: --line: missing file name"},
        {{"--line", "a.csv", "--probe", "3", "--trace", "a.csv"},
         "tamsevo-run: --trace: 'a.csv' is also the --line file"},
        {{"--steps", "10", "--bogus"}, "tamsevo-run: --bogus: unknown option (see --help)"},
        {{"--spectrum-steps", "0"},
         "tamsevo-run: --spectrum-steps: '0' is not auto or a whole number of steps from 1 to 2147483647"},
        {{"--spectrum-steps", "-3"},
         "tamsevo-run: --spectrum-steps: '-3' is not auto or a whole number of steps from 1 to 2147483647"},
        {{"--spectrum-steps", "Auto"},
         "tamsevo-run: --spectrum-steps: 'Auto' is not auto or a whole number of steps from 1 to 2147483647"},
        {{"--spectrum-steps", "2147483648"},
         "tamsevo-run: --spectrum-steps: '2147483648' is more than 2147483647 steps"},
        {{"--spectrum-cap", "99999999999999999999999"},
         "tamsevo-run: --spectrum-cap: '99999999999999999999999' is more than 2147483647 steps"},
        {{"--spectrum-cap", "1e5"},
         "tamsevo-run: --spectrum-cap: '1e5' is not a whole number of steps from 1 to 2147483647"},
        {{"--spectrum-cap", " 5"},
         "tamsevo-run: --spectrum-cap: ' 5' is not a whole number of steps from 1 to 2147483647"},
    };
    for (const BadRow& row : rows) {
        std::string line;
        // The brackets show where each argument begins and ends, so that a leading blank, as in "
        // [--steps] [ 10]", can be seen in a failure.
        for (const std::string& argument : row.arguments) line += " [" + argument + "]";
        const RunnerParse parsed = parse(row.arguments);
        EXPECT_FALSE(parsed.ok()) << line;
        EXPECT_EQ(parsed.error, row.message) << line;
        // States the one-line rule by itself, so it still holds if someone edits a row's message
        // to contain a newline.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << line;
    }
    // Scripts see this number as the exit status, so the value itself is pinned and not just the
    // name.
    EXPECT_EQ(usageErrorStatus, 2);
}

// The error quotes what was typed; a newline, a carriage return or a
// terminal's escape in an argument must not break the line or reach the
// terminal as a control.
TEST(RunnerOptions, ControlCharactersOfAnArgumentShowEscapedInTheOneLine)
{
    // The expected texts hold a backslash, an x and two hex digits where the argument holds a
    // single byte. In "\x1b[2J" the escape in the source ends at the bracket, so only the first
    // byte is a control and "[2J" is shown as it is. A long argument is cut to its first 80
    // characters, followed by its full length. For the unknown option the two dashes count too: 2
    // + 78 is 80 shown, and 2 + 1000000 gives 1000002 bytes.
    const BadRow rows[] = {
        {{"\n"}, "tamsevo-run: '\\x0a' is not an option (see --help)"},
        {{"--steps", "1\n2"}, "tamsevo-run: --steps: '1\\x0a2' is not a whole number of steps >= 1"},
        {{"--bogus\r"}, "tamsevo-run: --bogus\\x0d: unknown option (see --help)"},
        {{"--eps", "1:2:\x1b[2J"}, "tamsevo-run: --eps: V '\\x1b[2J' is not a number"},
        {{"--line", "a\tb", "--probe", "3", "--trace", "a\tb"},
         "tamsevo-run: --trace: 'a\\x09b' is also the --line file"},
        {{"--source", "\x7f"}, "tamsevo-run: --source: '\\x7f' is not repeat or once"},
        // No more than an excerpt of an argument of any length.
        {{"--eps", std::string(1000000, 'e')},
         "tamsevo-run: --eps: '" + std::string(80, 'e') + "... (1000000 bytes)' is not K0:K1:V"},
        {{"--" + std::string(1000000, 'x')},
         "tamsevo-run: --" + std::string(78, 'x') + "... (1000002 bytes): unknown option (see --help)"},
    };
    for (const BadRow& row : rows) {
        const RunnerParse parsed = parse(row.arguments);
        // The expected message is printed and not the arguments, which hold raw control characters
        // or a million bytes.
        EXPECT_FALSE(parsed.ok()) << row.message;
        EXPECT_EQ(parsed.error, row.message);
    }
}

TEST(RunnerOptions, ReadsArgvAfterTheProgramsName)
{
    // The count 5 includes the program's name, which has to be skipped: read as an argument, it
    // would be refused as not an option. The array has no null pointer at its end, so the count
    // alone says where to stop.
    const char* argv[] = {"tamsevo-run", "--steps", "12", "--probe", "7"};
    const RunnerParse parsed = parseRunnerOptions(5, argv);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.steps, 12);
    EXPECT_EQ(parsed.options.probes, std::vector<int>{7});
}

TEST(RunnerOptions, HelpNamesEveryOption)
{
    const std::string help = runnerHelpText();
    // Each text includes the form of the option's value, so the help must show how the option is
    // written and not merely mention it.
    for (const char* option : {"--steps N",
                               "--samples TEXT",
                               "--gauss A,SIGMA | off",
                               "--super A,M",
                               "--const A",
                               "--eps K0:K1:V",
                               "--layers E,F,S,M,V",
                               "--absorb-left 0|1",
                               "--absorb-right 0|1",
                               "--source repeat|once",
                               "--injection hard|transparent",
                               "--probe K",
                               "--reflect-probe K",
                               "--transmit-probe K",
                               "--line FILE",
                               "--trace FILE",
                               "--spectrum FILE",
                               "--spectrum-steps auto|N",
                               "--spectrum-cap N",
                               "--animation FILE",
                               "--frame-every K",
                               "--help",
                               "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // Walks the help line by line, from one newline to the next. The width is end - start, which
    // leaves the newline itself out of the 80.
    for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
        end = help.find('\n', start);
        // The last line needs its newline as well. Without one, find returns npos and the test
        // stops here.
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    }
}

// The options in their groups, the general ones last, and only then what
// the spectrum file's columns mean: a reader of the options meets no column
// between them.
TEST(RunnerOptions, HelpListsTheOptionsBeforeTheColumns)
{
    const std::string help = runnerHelpText();
    std::vector<std::string> lines;
    // Only text that ends in a newline becomes a line; the test above makes sure that nothing is
    // left over.
    for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(help.substr(start, end - start));
    std::vector<std::size_t> optionLines;
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // two blanks and a dash. A continuation line with a deeper indent does not count as an option.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("  -", 0) == 0) optionLines.push_back(i);
    // Guards the size() - 2 below, which would wrap round to a huge index if fewer than two option
    // lines were found.
    ASSERT_GE(optionLines.size(), 2u);
    const std::string& secondLast = lines[optionLines[optionLines.size() - 2]];
    const std::string& last = lines[optionLines.back()];
    EXPECT_EQ(secondLast.rfind("  --help, -h", 0), 0u) << secondLast;
    EXPECT_EQ(last.rfind("  --version", 0), 0u) << last;
    // The heading has to begin its line; the same words in the middle of a sentence would not be
    // found.
    const auto columns = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("The spectrum file:", 0) == 0;
    });
    ASSERT_NE(columns, lines.end());
    // Both sides are line numbers within the help. The last option's line is the one to compare
    // with, since the option lines were collected from top to bottom.
    EXPECT_GT(std::size_t(columns - lines.begin()), optionLines.back());
}

} // namespace
