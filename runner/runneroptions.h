#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "setups/setup.h"
#include "source/sourcetable.h"

// The command line of tamsevo-run, the headless runner, read into plain
// settings. Where the program reads a window's text box, the setting is that
// box's text, passed on as typed, so the runner's run reads it with Val as the
// window would; only texts that are not wholly a number are refused here.

// The cells of the line that probes and dielectric ranges may name: 0 to
// cellCount.
constexpr int runnerLastCell = 3000;
// The exit status of a command line that could not be read.
constexpr int usageErrorStatus = 2;

// The Wave Generator's boxes as the runner sets them; the defaults are the
// window's own, so no source option runs the program's default source.
struct RunnerSource {
    bool optionChecked[5] = {true, false, false, false, false}; // 0 Gaussian, 1 superposition, 3 constant
    std::string magnText[5] = {"1", "1", "1", "1", "1"};
    std::string sigmaText = "3";
    std::string superposText = "30";
    std::string timeStepsText = "150"; // the number of samples
};

// --eps K0:K1:V: what a drag over cells K0..K1 and Accept with V in inputDC do.
struct RangeAssignment {
    int selectionStart;
    int selectionEnd;
    std::string inputDC;
};

// --layers E,F,S,M,V: Accept with the periodic layers enabled.
struct LayerAssignment {
    std::string emptyText;
    std::string filledText;
    std::string startText;
    std::string numberText;
    std::string inputDC;
};

using MaterialOperation = std::variant<RangeAssignment, LayerAssignment>;

// How the spectrum's runs choose their steps: by themselves, until R and T
// in the band have settled or the cap is reached (count 0), or an explicit
// count.
struct SpectrumSteps {
    std::int32_t count = 0;   // --spectrum-steps N; 0: automatic (--spectrum-steps auto)
    std::int32_t cap = 50000; // --spectrum-cap N: the most an automatic measurement takes
};

// A batch of setups (--batch LIST --out DIR), or the gathering of one run
// as separate tasks (--gather DIR); see runner/batch.h. Its outputs are plain
// names, made in each setup's folder under DIR; the checks that depend on
// a setup (a spectrum's probes, a trace's) are made for each setup.
struct RunnerBatch {
    std::string list;                 // --batch LIST: the setup files, one a line
    std::string out;                  // --out DIR
    std::string gather;               // --gather DIR
    std::int32_t jobs = 0;            // --jobs N; 0: one for each core the process may use
    std::optional<std::int32_t> task; // --task I: the I-th setup alone, from 0
    // Every argument that is not the batch's own, in the order given: each
    // setup runs as "--setup FILE" followed by these.
    std::vector<std::string> setupArguments;
    bool active() const { return !list.empty() || !gather.empty(); }
};

struct RunnerOptions {
    std::int32_t steps = 1000;
    RunnerSource source;
    std::vector<MaterialOperation> materials; // in the order given
    std::vector<LossEntry> losses;            // --conductivity and --metal, in the order given
    bool absorbLeft = true;
    bool absorbRight = true;
    int matchedLeft = 0;  // --matched-left N: the left end's matched layer, 0 the two-step end
    int matchedRight = 0; // --matched-right N
    SourcePlay sourcePlay = SourcePlay::repeat;
    SourceInjection injection = SourceInjection::hard;
    LabSource labSource;     // --tone F,N or --sine F in the table's place; kind none: the table
    std::vector<int> probes; // --probe cells, in the order given, each once
    std::optional<int> reflectProbe;
    std::optional<int> transmitProbe; // right of the reflect probe when both are given
    std::string lineFile;             // empty: no such output
    std::string traceFile;
    std::string spectrumFile;
    SpectrumSteps spectrumSteps;
    std::string animationFile;    // --animation: GIF, MP4 or WebP by its name; GIF on standard output
    std::int32_t frameEvery = 10; // --frame-every: steps between frames, as the main window redraws
    bool help = false;            // --help or -h anywhere: print runnerHelpText() and stop
    bool version = false;         // --version anywhere: the program prints its version and stops;
                                  // of it and --help, the first given wins
    std::string writeSetupFile;   // --write-setup: the setup these options describe
    // What the last --setup held that the run does not use (its name and
    // description, the view, the pace), written back by --write-setup.
    Setup setupKept;
    RunnerBatch batch;
};

// Every option that names an output file, and where it keeps the name: the
// outputs a batch makes in each setup's own folder.
struct RunnerOutput {
    const char* option;
    std::string RunnerOptions::*file;
};
inline constexpr RunnerOutput runnerOutputs[] = {{"--line", &RunnerOptions::lineFile},
                                                 {"--trace", &RunnerOptions::traceFile},
                                                 {"--spectrum", &RunnerOptions::spectrumFile},
                                                 {"--write-setup", &RunnerOptions::writeSetupFile},
                                                 {"--animation", &RunnerOptions::animationFile}};

struct RunnerParse {
    RunnerOptions options; // meaningful when ok()
    std::string error;     // one printable line, "tamsevo-run: --steps: ...", naming the option;
                           // control characters of the arguments it quotes show as \xNN
    bool ok() const { return error.empty(); }
};

// The arguments after the program's name. Options take their value as the
// next argument or after "=" (--steps 10, --steps=10); a single-valued option
// given twice keeps the last value.
RunnerParse parseRunnerOptions(const std::vector<std::string>& arguments);
RunnerParse parseRunnerOptions(int argc, const char* const argv[]);

std::string runnerHelpText();

// Why a loss value (--conductivity's G, --metal's WP and GAMMA) given as text
// is refused, as the runner says it after the option's name; empty when it is
// taken. The workspace's box refuses with the same words.
std::string lossValueRefusal(const std::string& name, const std::string& text);
// Why --eps would refuse V as a dielectric constant: no number, or not from
// 1 to 15; empty when it takes it.
std::string dielectricValueRefusal(const std::string& text);
