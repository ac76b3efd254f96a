/*
 * Carries a lab source through each form a setup takes: its JSON text, a Simulation and the
 * runner's options. Two small builders make the sources; setupText writes them and parseSetup
 * reads them back, so a round trip is checked both field by field and as text. A table of faulty
 * texts pins how each error message begins. The last test applies one setup to a simulation, then
 * passes it through putSetup and setupOfOptions.
 */
#include <gtest/gtest.h>

#include <string>

#include "run/runloop.h"
#include "run/simulation.h"
#include "runner/runneroptions.h"
#include "runner/runnersetup.h"
#include "setups/setupfile.h"
#include "setups/setupline.h"
#include "views/mainformport.h"

// The lab source in a setup file: a version 3 member written only when a
// lab source is chosen, read back to the same bits, checked as the runner
// checks --tone and --sine, and put on the line with the rest of the setup.
namespace {

LabSource toneBurst(double frequency, double periods)
{
    LabSource source;
    source.kind = LabSourceKind::toneBurst;
    source.frequency = frequency;
    source.periods = periods;
    return source;
}

LabSource sine(double frequency)
{
    // The periods keep their default, and same() compares them too, so a sine read back must have
    // that default again.
    LabSource source;
    source.kind = LabSourceKind::sine;
    source.frequency = frequency;
    return source;
}

bool same(const LabSource& a, const LabSource& b)
{
    // Exact equality on the doubles is meant: a tolerance would hide digits lost on the way
    // through the text.
    return a.kind == b.kind && a.frequency == b.frequency && a.periods == b.periods;
}

TEST(LabSourceSetupFile, EachKindReadsBackTheSame)
{
    // 0.1 / 7 has no short decimal form, so a writer that rounded to a few digits would fail the
    // comparison below.
    for (const LabSource& source : {toneBurst(0.1 / 7, 12.5), sine(0.0125)}) {
        ::Setup setup;
        setup.labSource = source;
        const std::string text = setupText(setup);
        EXPECT_NE(text.find("\"tamsevo-setup\": 3"), std::string::npos) << text;
        EXPECT_NE(text.find("\"labSource\""), std::string::npos);
        // Compares two truths: the word must be there for the burst and absent for the sine.
        EXPECT_EQ(text.find("periods") != std::string::npos, source.kind == LabSourceKind::toneBurst) << text;
        const SetupRead read = parseSetup(text, "lab.json");
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_TRUE(same(read.setup.labSource, source));
        EXPECT_EQ(setupText(read.setup), text);
    }
}

TEST(LabSourceSetupFile, WithoutOneTheFileIsTheVersion2ItWas)
{
    const std::string text = setupText(::Setup());
    EXPECT_NE(text.find("\"tamsevo-setup\": 2"), std::string::npos);
    EXPECT_EQ(text.find("labSource"), std::string::npos);
}

TEST(LabSourceSetupFile, RefusesWhatNoRunCanPlay)
{
    // The object is left open here; each row adds the value of labSource and the closing brace.
    const std::string v3 = R"({"tamsevo-setup": 3, "labSource": )";
    const struct {
        const char* name;
        std::string text;
        std::string says;
    } rows[] = {
        {"in version 2", R"({"tamsevo-setup": 2, "labSource": {"kind": "sine", "frequency": 0.01}})",
         "f.json: labSource: is not a member of a version 2 setup file (it came with 3)"},
        {"unknown kind", v3 + R"({"kind": "square", "frequency": 0.01}})",
         "f.json: labSource.kind: 'square' is not toneBurst or sine"},
        {"burst without periods", v3 + R"({"kind": "toneBurst", "frequency": 0.01}})",
         "f.json: labSource: needs kind toneBurst, frequency and periods, or kind sine and frequency"},
        {"sine with periods", v3 + R"({"kind": "sine", "frequency": 0.01, "periods": 3}})",
         "f.json: labSource: needs kind"},
        {"no frequency", v3 + R"({"kind": "sine"}})", "f.json: labSource: needs kind"},
        {"above the cutoff", v3 + R"({"kind": "sine", "frequency": 0.17}})",
         "f.json: labSource: the frequency 0.17 is not between 0 and the grid's cutoff"},
        {"no periods", v3 + R"({"kind": "toneBurst", "frequency": 0.01, "periods": 0}})",
         "f.json: labSource: a tone burst of 0 periods: give 1 to 10000"},
        {"frequency a text", v3 + R"({"kind": "sine", "frequency": "0.01"}})",
         "f.json: labSource.frequency: is string, not a number"},
        {"another member", v3 + R"({"kind": "sine", "frequency": 0.01, "phase": 1}})",
         "f.json: labSource.phase: is not a member of a setup file"},
        {"not an object", v3 + R"("sine"})", "f.json: labSource: is string, not an object"},
    };
    for (const auto& row : rows) {
        const SetupRead read = parseSetup(row.text, "f.json");
        // Only as many characters as the row gives are compared, so a row may stop early, as
        // "needs kind" does. A text that parsed without an error leaves an empty string, which
        // fails too.
        EXPECT_EQ(read.error.substr(0, row.says.size()), row.says) << row.name << ": " << read.error;
    }
}

TEST(LabSourceSetupLine, TheSetupsSourceReplacesTheLinesAndTheRunnersToo)
{
    Simulation sim;
    MainFormPort form;
    WindowSystem system;
    RunLoop loop(sim, form, system);
    loop.mainFormLoad();
    ::Setup setup;
    setup.labSource = toneBurst(0.02, 5);
    applySetup(sim, setup);
    EXPECT_TRUE(same(sim.source.lab, setup.labSource));
    // Applied over the burst of 0.02 and 5 periods, so a source that merely stayed when the setup
    // names none would show.
    applySetup(sim, ::Setup());
    EXPECT_EQ(sim.source.lab.kind, LabSourceKind::none) << "a setup without one gives the table back";

    RunnerOptions options;
    putSetup(options, setup);
    EXPECT_TRUE(same(options.labSource, setup.labSource));
    EXPECT_TRUE(same(setupOfOptions(options).labSource, setup.labSource));
}

} // namespace
