/*
 * Checks the setup reader and writer from both sides: text that must be refused, and setups that
 * must survive being written and read. A table of bad files drives two tests, one on parseSetup in
 * this process and one that gives each file to the two built programs and expects the reader's
 * message word for word. The good cases go from a Setup through setupText to parseSetup and
 * compare the second text as well as single members. The fixture at the end works on real files,
 * for what depends on a file's size or kind.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "setups/setupfile.h"

// The setup file: what it holds comes back bit for bit, and every kind of
// bad file is refused with one message that names the file, the member and
// why.
namespace {

// One refused file: name becomes the test's name and text is the file's whole content. A row may
// hold bytes that no JSON text allows, such as a NUL or a lone \xff.
struct BadFile {
    const char* name;
    std::string text;
    // Each piece is looked for by itself, so their order does not matter. A byte count in a piece
    // covers all that was read: the unended text gives 1000001, the opening quote and a million
    // letters.
    std::vector<std::string> named; // what the message must mention, besides the file
};

// Opens an object of version 1 and leaves it open, so a row adds its members and, unless it is to
// be cut short, the closing brace. It is 21 bytes long; the NUL row adds 12 before its NUL, which
// therefore stands at byte 33, counted from 0.
const std::string head = R"({"tamsevo-setup": 1, )";

// A value nested depth arrays deep.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }
// Members named "a" nested depth objects deep.
std::string nestedObjects(std::size_t depth)
{
    std::string text;
    // Each pass opens one more object as the value of the last, so a depth of 2 gives {"a": {"a":
    // 1}}.
    for (std::size_t k = 0; k < depth; ++k) text += R"({"a": )";
    return text + "1" + std::string(depth, '}');
}

// clang-format off
const BadFile badFiles[] = {
    {"empty file", "", {"not JSON", "line 1, column 1"}},
    {"not JSON", "eps = 4\n", {"not JSON", "line 1, column 1"}},
    {"cut short", "{\"tamsevo-setup\": 1,\n \"profile\": [", {"not JSON", "line 2"}},
    {"trailing text", "{\"tamsevo-setup\": 1} {}", {"not JSON"}},
    {"not an object", "[1, 2]", {"not an object"}},
    {"no version", R"({"name": "x"})", {"tamsevo-setup", "not a setup file"}},
    {"unknown version", R"({"tamsevo-setup": 4})", {"tamsevo-setup", "version 4", "versions 1 to 3"}},
    {"version before the first", R"({"tamsevo-setup": 0})", {"tamsevo-setup", "version 0", "unknown"}},
    {"version as text", R"({"tamsevo-setup": "1"})", {"tamsevo-setup", "unknown"}},
    {"version as fraction", R"({"tamsevo-setup": 1.0})", {"tamsevo-setup", "unknown"}},
    {"unknown member", head + R"("colour": "red"})", {"colour", "not a member"}},
    {"misspelt member", head + R"("probe": [3]})", {"probe", "not a member"}},
    {"unknown member inside", head + R"("spectrum": {"reflekt": 3}})", {"spectrum.reflekt", "not a member"}},
    {"name not text", head + R"("name": 3})", {"name", "not a text"}},
    {"name too long", head + R"("name": ")" + std::string(300, 'a') + "\"}", {"name", "longer than 200"}},
    {"profile not array", head + R"("profile": {}})", {"profile", "not an array"}},
    {"eps below 1", head + R"("profile": [{"from": 0, "to": 9, "eps": 0.5}]})", {"profile[0].eps", "0.5", "not from 1 to 15"}},
    {"eps above 15", head + R"("profile": [{"from": 0, "to": 9, "eps": 2}, {"from": 0, "to": 9, "eps": 15.5}]})", {"profile[1].eps", "not from 1 to 15"}},
    {"eps as text", head + R"("profile": [{"from": 0, "to": 9, "eps": "4"}]})", {"profile[0].eps", "not a number"}},
    {"eps overflows", head + R"("profile": [{"from": 0, "to": 9, "eps": 1e999}]})", {"not JSON", "1e999"}},
    {"cell beyond the line", head + R"("profile": [{"from": 0, "to": 3001, "eps": 2}]})", {"profile[0].to", "3001", "from 0 to 3000"}},
    {"negative cell", head + R"("profile": [{"from": -1, "to": 3, "eps": 2}]})", {"profile[0].from", "-1"}},
    {"huge cell", head + R"("profile": [{"from": 0, "to": 18446744073709551615, "eps": 2}]})", {"profile[0].to", "from 0 to 3000"}},
    {"fractional cell", head + R"("profile": [{"from": 0.5, "to": 3, "eps": 2}]})", {"profile[0].from", "whole number"}},
    {"range backwards", head + R"("profile": [{"from": 9, "to": 3, "eps": 2}]})", {"profile[0]", "greater than"}},
    {"range without eps", head + R"("profile": [{"from": 1, "to": 3}]})", {"profile[0]", "eps"}},
    {"layers without eps", head + R"("profile": [{"layers": {"empty": 1}}]})", {"profile[0]", "no eps"}},
    {"layers with a stray member", head + R"("profile": [{"layers": {"period": 1}, "eps": 2}]})", {"profile[0].layers.period"}},
    {"samples beyond 1000", head + R"("waveGenerator": {"timeSteps": "1001"}})", {"waveGenerator.timeSteps", "1 to 1000"}},
    {"samples not a number", head + R"("waveGenerator": {"timeSteps": "many"}})", {"waveGenerator.timeSteps"}},
    {"four magnitudes", head + R"("waveGenerator": {"magnitude": ["1", "1", "1", "1"]}})", {"waveGenerator.magnitude", "not 5"}},
    {"option not boolean", head + R"("waveGenerator": {"optionChecked": [true, 0, false, false, false]}})", {"waveGenerator.optionChecked[1]", "not true or false"}},
    {"slider beyond 6", head + R"("waveGenerator": {"timeSlider": 7}})", {"waveGenerator.timeSlider", "from 1 to 6"}},
    {"unknown play mode", head + R"("sourcePlay": "twice"})", {"sourcePlay", "twice", "repeat or once"}},
    {"unknown injection", head + R"("injection": "soft"})", {"injection", "hard or transparent"}},
    {"absorb flag as number", head + R"("absorbLeft": 1})", {"absorbLeft", "not true or false"}},
    {"pace too slow", head + R"("pace": 5})", {"pace", "10 to 100000"}},
    {"probe twice", head + R"("probes": [300, 300]})", {"probes[1]", "twice"}},
    {"probe beyond the line", head + R"("probes": [3001]})", {"probes[0]", "3001"}},
    {"transmit left of reflect", head + R"("spectrum": {"reflect": 900, "transmit": 800}})", {"spectrum.transmit", "not right of"}},
    {"no spectrum steps", head + R"("spectrum": {"steps": 0}})", {"spectrum.steps", "0"}},
    {"spectrum steps of another text", head + R"("spectrum": {"steps": "automatic"}})", {"spectrum.steps", "automatic", "not \"auto\""}},
    {"gain zero", head + R"("gain": 0})", {"gain", "greater than 0"}},
    {"control characters shown", head + "\"na\\u001bme\": 1}", {"na\\x1bme"}},
    {"invalid UTF-8", head + "\"name\": \"\xff\"}", {"not JSON", "last read: '\"\\xff'"}},
    {"a character cut short", head + "\"name\": \"caf\xc3\"}", {"not JSON", "caf\\xc3"}},
    // A file from anyone: nothing it holds makes a message long or the
    // reading deep.
    {"version nested 100,000 deep", R"({"tamsevo-setup": )" + nested(100000) + "}", {"nested more than 64 deep"}},
    {"member nested 100,000 deep", head + R"("name": )" + nestedObjects(100000) + "}", {"nested more than 64 deep"}},
    {"unended nesting 100,000 deep", R"({"tamsevo-setup": )" + std::string(100000, '['), {"nested more than 64 deep"}},
    {"version nested 60 deep", R"({"tamsevo-setup": )" + nested(60) + "}", {"version [[[[[[", "...", "unknown"}},
    {"version of a long text of two-byte characters", R"({"tamsevo-setup": ")" + [] {
         // A thousand characters of two bytes each. The message must cut between characters, since
         // half of one before the dots would not be valid UTF-8.
         std::string text;
         for (int k = 0; k < 1000; ++k) text += "\xc3\xa9";
         return text;
     }() + "\"}", {"version \"\xc3\xa9\xc3\xa9", "\xc3\xa9...", "unknown"}},
    {"version of a long text", R"({"tamsevo-setup": ")" + std::string(1000000, 'v') + "\"}", {"version \"vvvvvv", "...", "unknown"}},
    {"unknown member of a megabyte", head + "\"" + std::string(1000000, 'k') + "\": 1}", {"kkkkkk", "... (1000000 bytes)", "not a member"}},
    {"unknown member inside a long one", head + R"("spectrum": {")" + std::string(100000, 'k') + "\": 1}}", {"spectrum.kkkkkk", "(100000 bytes)"}},
    {"unended text of a megabyte", head + R"("name": ")" + std::string(1000000, 'n'), {"not JSON", "nnnnnn", "(1000001 bytes)"}},
    {"control character ending a long key", head + "\"" + std::string(1000, 'k') + "\x01\": 1}", {"not JSON", "kkkkkk", "... (", "bytes)'; expected string literal"}},
    {"long unended text holding the parser's own words", head + R"("name": ")" + std::string(1000, 'n') + "'; expected '}'" + std::string(1000, 'm') + "\x01",
     {"not JSON", "nnnnnn", "... (2024 bytes)'"}},
    {"long lab source kind", R"({"tamsevo-setup": 3, "labSource": {"kind": ")" + std::string(1000, 'k') + "\"}}",
     {"labSource.kind", "kkkkk", "(1000 bytes)", "not toneBurst or sine"}},
    {"long play mode", head + R"("sourcePlay": ")" + std::string(1000, 'p') + "\"}", {"sourcePlay", "ppppp", "(1000 bytes)", "repeat or once"}},
    {"member named twice", head + R"("name": "a", "name": "b"})", {"name", "given twice"}},
    {"member named twice deep in long names", head + R"("name": )" + [] {
         // With the outermost and innermost objects this is 62 deep, under the limit of 64, so it
         // is the repeated x that is refused and not the depth. The names of 100 letters would
         // make a path of over 6000 bytes, which the message has to shorten.
         std::string text;
         for (int k = 0; k < 60; ++k) text += "{\"" + std::string(100, 'a' + k % 26) + "\": ";
         return text + R"({"x": 1, "x": 2})" + std::string(60, '}');
     }() + "}", {"...", ".x", "given twice"}},
    {"member named twice inside", head + R"("profile": [{"from": 0, "to": 1, "eps": 2}, {"from": 0, "to": 1, "from": 2, "eps": 2}]})", {"profile[1].from", "given twice"}},
    {"the same member in two objects is no twice", head + R"("spectrum": {"steps": 1}, "profile": [{"steps": 1}]})", {"profile[0].steps", "not a member"}},
    {"NUL byte", head + R"("name": "a"})" + std::string(1, '\0') + "{\"tamsevo-setup\": 9}", {"NUL byte at byte 33"}},
    {"gain zero in single precision", head + R"("gain": 1e-300})", {"gain", "1e-300", "single precision"}},
    {"gain below single precision's smallest", head + R"("gain": 1e-40})", {"gain", "single precision"}},
};
// clang-format on

class BadSetupFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadSetupFile, GivesOneMessageNamingTheFileTheMemberAndWhy)
{
    const BadFile& row = GetParam();
    const SetupRead read = parseSetup(row.text, "lesson.json");
    ASSERT_FALSE(read.ok());
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with the file's name.
    EXPECT_EQ(read.error.rfind("lesson.json: ", 0), 0u) << read.error;
    for (const std::string& named : row.named)
        EXPECT_NE(read.error.find(named), std::string::npos) << "no '" << named << "' in: " << read.error;
    EXPECT_EQ(read.error.find('\n'), std::string::npos) << read.error;
    EXPECT_LE(read.error.size(), 400u) << read.error;
    // UTF-8 whatever the file held: the JSON library refuses to write any other text.
    EXPECT_NO_THROW(nlohmann::json(read.error).dump()) << read.error;
    // The cast keeps the bytes of UTF-8 characters, negative where char is signed, from counting
    // as control characters.
    for (const char c : read.error) EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << read.error;
    // The leading :: is needed because GoogleTest's Test class has a member called Setup, which
    // would hide the struct.
    EXPECT_EQ(setupText(read.setup), setupText(::Setup())) << "a refused file gives no setup";
}

// What a program printed on its standard error, and how it ended.
struct Ended {
    int status = -1; // the exit status; -1 when a signal ended it
    std::string error;
};

Ended runQuoted(const std::string& command)
{
    // The order of the redirections matters: standard error goes to the pipe first, then standard
    // output to /dev/null. The other way round both would go to /dev/null.
    FILE* pipe = ::popen((command + " 2>&1 >/dev/null").c_str(), "r");
    // When no pipe can be opened the caller gets status -1 and no text, which the tests here do
    // not take for a refusal.
    if (!pipe) return {};
    Ended ended;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) ended.error.append(buffer, n);
    const int status = ::pclose(pipe);
    // pclose gives a packed wait status, not an exit status, so the 2 that the tests ask for comes
    // out only through WEXITSTATUS, which is valid only after WIFEXITED.
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ended;
}

// Each bad file given to the runner and to the program on their command
// lines: refused before anything runs or any window opens, with the reader's
// own line.
TEST_P(BadSetupFile, IsRefusedByBothProgramsWithTheReadersLine)
{
    const BadFile& row = GetParam();
    // The process id keeps tests that run at the same time in different processes from sharing one
    // file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tamsevo-bad-" + std::to_string(::getpid()) + ".json");
    // Binary mode and a std::string keep every byte, the NUL among them, and the unnamed stream
    // closes the file before anything reads it.
    std::ofstream(path, std::ios::binary) << row.text;
    // The message starts with the path, so the programs are given this same path and their lines
    // can be compared in full.
    const std::string reader = readSetupFile(path.string()).error;
    ASSERT_FALSE(reader.empty());
    const Ended runner = runQuoted("'" TAMSEVO_RUN_PROGRAM "' --steps 1 --setup '" + path.string() + "'");
    EXPECT_EQ(runner.status, 2) << runner.error;
    // Equality, not a search: the runner may print its prefix, the reader's line and one newline,
    // and nothing else on standard error.
    EXPECT_EQ(runner.error, "tamsevo-run: --setup: " + reader + "\n");
    // Without a display, too: the file is refused before Qt would look for one.
    const Ended program =
        runQuoted("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen '" TAMSEVO_PROGRAM "' '" +
                  path.string() + "'");
    EXPECT_EQ(program.status, 2) << program.error;
    EXPECT_EQ(program.error, "tamsevo: " + reader + "\n");
    std::filesystem::remove(path);
}

std::string rowName(const char* name)
{
    // "eps below 1" becomes eps_below_1. GoogleTest wants each name once, so rows must differ in
    // more than punctuation.
    std::string text = name;
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

// GoogleTest finds this through the type's namespace, so it must stay beside BadFile; without it a
// report would show the row as raw bytes.
void PrintTo(const BadFile& row, std::ostream* out) { *out << row.name; }

INSTANTIATE_TEST_SUITE_P(SetupFile, BadSetupFile, ::testing::ValuesIn(badFiles),
                         [](const auto& info) { return rowName(info.param.name); });

// Every member set away from its default, with numbers that need all their
// digits.
::Setup everythingSet()
{
    ::Setup setup;
    // The quotes, the tab and the line break must be escaped in JSON, and the accented letters
    // take more than one byte in UTF-8.
    setup.name = "Slab \"A\"\ttwo";
    setup.description = "What to watch:\nthe echoes. ünïcode too.";
    // The constants 1.0000000000000002 and 14.999999999999998 are the nearest doubles above 1 and
    // below 15, so they need 17 digits and sit just inside the permitted range. A writer that
    // rounded them would give 1 and 15.
    setup.profile = {ProfileRange{10, 20, 1.0000000000000002},
                     ProfileLayers{0.1, 2.5, 600, 7, 14.999999999999998}, ProfileRange{3000, 3000, 15}};
    // The wave's fields are texts, kept as typed, so the leading blank has to come back too.
    setup.wave.timeStepsText = " 200";
    setup.wave.realTimeText = "2.5";
    setup.wave.timeSliderPosition = 2;
    setup.wave.optionChecked[0] = false;
    setup.wave.optionChecked[3] = true;
    setup.wave.magnText[1] = "0.3";
    setup.wave.magnText[3] = "-1e-3";
    setup.wave.sigmaText = "4.25";
    setup.wave.superposText = "12";
    setup.absorbLeft = false;
    setup.play = SourcePlay::once;
    setup.injection = SourceInjection::transparent;
    setup.pace = 123.5;
    // These are not in ascending order, so a reader or writer that sorted the probes would be
    // noticed.
    setup.probes = {2999, 0, 1500};
    setup.spectrum = {400, 2600, 12345};
    setup.scroll = 700;
    // 0.1f is not the double 0.1, so the written digits must lead back to the same float.
    setup.gain = 0.1f;
    return setup;
}

TEST(SetupFile, WhatIsWrittenReadsBackTheSame)
{
    const ::Setup setup = everythingSet();
    const std::string text = setupText(setup);
    const SetupRead read = parseSetup(text, "all.json");
    ASSERT_TRUE(read.ok()) << read.error;
    // Equal texts cover all that setupText writes, but a member it dropped or rounded would be
    // missing or rounded in both. The checks below therefore compare values with the original
    // ones.
    EXPECT_EQ(setupText(read.setup), text);
    const ::Setup& back = read.setup;
    ASSERT_EQ(back.profile.size(), 3u);
    EXPECT_EQ(std::get<ProfileRange>(back.profile[0]).eps, 1.0000000000000002);
    EXPECT_EQ(std::get<ProfileLayers>(back.profile[1]).empty, 0.1);
    EXPECT_EQ(std::get<ProfileLayers>(back.profile[1]).eps, 14.999999999999998);
    EXPECT_EQ(back.gain, 0.1f);
    EXPECT_EQ(back.wave.timeStepsText, " 200");
    EXPECT_EQ(back.wave.magnText[3], "-1e-3");
    EXPECT_EQ(back.probes, (std::vector<int>{2999, 0, 1500}));
    EXPECT_EQ(back.spectrum.steps, 12345);
    EXPECT_EQ(back.scroll, 700);
    EXPECT_EQ(back.name, setup.name);
    EXPECT_EQ(back.description, setup.description);
}

// What spectrum.steps means in each version: a count is the spectrum's
// count of each run in both, "auto" leaves the steps to the measurement, and
// a file of this version writes each back as it was.
struct SpectrumStepsRow {
    const char* name;
    std::string text;
    std::int32_t steps;
    const char* written; // the member as setupText gives it back
};

TEST(SetupFile, SpectrumStepsAreTheSpectrumsCountOrAutoInEitherVersion)
{
    const SpectrumStepsRow rows[] = {
        {"a count of version 1", R"({"tamsevo-setup": 1, "spectrum": {"steps": 8000}})", 8000,
         R"("steps": 8000)"},
        {"a count of version 2", R"({"tamsevo-setup": 2, "spectrum": {"steps": 123}})", 123,
         R"("steps": 123)"},
        {"auto", R"({"tamsevo-setup": 2, "spectrum": {"steps": "auto"}})", automaticSpectrumSteps,
         R"("steps": "auto")"},
    };
    for (const SpectrumStepsRow& row : rows) {
        SCOPED_TRACE(row.name);
        const SetupRead read = parseSetup(row.text, "steps.json");
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.setup.spectrum.steps, row.steps);
        const std::string text = setupText(read.setup);
        EXPECT_NE(text.find(row.written), std::string::npos) << text;
        // The writer gives version 2 for these setups whichever version was read, so the row of
        // version 1 comes back under a newer number with its count unchanged.
        EXPECT_NE(text.find(R"("tamsevo-setup": 2)"), std::string::npos) << text;
    }
}

TEST(SetupFile, MembersLeftOutTakeTheProgramsDefaults)
{
    const SetupRead read = parseSetup(R"({"tamsevo-setup": 1})", "bare.json");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(setupText(read.setup), setupText(::Setup()));
    // These name some defaults outright, because the comparison above would still pass if the
    // defaults of Setup changed.
    EXPECT_TRUE(read.setup.absorbLeft);
    EXPECT_EQ(read.setup.wave.sigmaText, "3");
    EXPECT_FALSE(read.setup.scroll.has_value());
}

class SetupFileOnDisk : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, and this name repeats within a process, so
    // TearDown must remove the folder before the next test.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tamsevo-setupfile-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

TEST_F(SetupFileOnDisk, ReadsWhatWasWritten)
{
    const std::string path = write("all.json", setupText(everythingSet()));
    const SetupRead read = readSetupFile(path);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(setupText(read.setup), setupText(everythingSet()));
}

TEST_F(SetupFileOnDisk, AGigabyteIsRefusedByItsSizeAlone)
{
    const std::filesystem::path path = folder / "huge.json";
    // resize_file needs a file that exists, so one byte is written and the stream closed first.
    std::ofstream(path).put('{');
    // Sparse: the test writes nothing, and a reader that read it would read
    // a gigabyte of zeros.
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
    const SetupRead read = readSetupFile(path.string());
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error.find("huge.json: is 1073741824 bytes"), std::string::npos) << read.error;
}

TEST_F(SetupFileOnDisk, TheBoundItselfIsRead)
{
    // Padded with blanks to exactly the largest size: still a setup.
    std::string text = R"({"tamsevo-setup": 1})";
    // The object is 20 bytes, and the rest up to largestSetupFile is blanks, which JSON permits
    // after a value. The one blank added below makes the smallest size that is refused.
    text.resize(largestSetupFile, ' ');
    EXPECT_TRUE(readSetupFile(write("padded.json", text)).ok());
    text += ' ';
    const SetupRead over = readSetupFile(write("over.json", text));
    ASSERT_FALSE(over.ok());
    EXPECT_NE(over.error.find("at most"), std::string::npos) << over.error;
}

TEST_F(SetupFileOnDisk, OnlyARegularFileIsRead)
{
    const struct {
        const char* name;
        std::string path;
        // A piece of the message expected after the path; for the missing file it is the system's
        // own text for ENOENT.
        const char* why;
    } rows[] = {
        {"folder", folder.string(), "not a regular file"},
        {"missing", (folder / "none.json").string(), "No such file"},
        {"device", "/dev/zero", "not a regular file"},
    };
    // /dev/zero never ends, so a reader that did not check the kind of file first would not come
    // to an end of it.
    for (const auto& row : rows) {
        const SetupRead read = readSetupFile(row.path);
        ASSERT_FALSE(read.ok()) << row.name;
        EXPECT_EQ(read.error.rfind(row.path + ": ", 0), 0u) << row.name << ": " << read.error;
        EXPECT_NE(read.error.find(row.why), std::string::npos) << row.name << ": " << read.error;
    }
}

} // namespace
