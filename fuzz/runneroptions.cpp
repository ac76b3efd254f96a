// The headless runner's command line: any arguments (the input split at its
// zero bytes, as argv would hold them). What must hold: no exception escapes;
// the parse is either ok, with options every run can use, or an error of one
// printable line naming the program, with the options left at their
// defaults; --help or -h anywhere gives help and nothing else; argc/argv
// and the vector read the same. Options an ok parse hands on: steps >= 1; a
// sample count the window would keep (1..1000); a Gaussian width above 0;
// ranges on the line's cells in order; every dielectric text reading 1 to 15;
// probes on the line, each once, the transmit probe right of the reflect
// probe; the spectrum and trace files with the probes they need; no two
// outputs to one file. A batch (--batch with --out, or --gather alone) leaves
// the probes to each setup, and its outputs are plain names, none the
// batch's own; --out, --jobs and --task never go without --batch.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/conversions.h"
#include "runner/runneroptions.h"
#include "support/check.h"

namespace {

constexpr std::size_t mostArguments = 40;

std::string describe(const std::vector<std::string>& arguments)
{
    std::string text = "arguments";
    for (const std::string& argument : arguments) text += " " + escaped(argument);
    return text;
}

bool onLine(int cell) { return cell >= 0 && cell <= runnerLastCell; }

bool sameOptions(const RunnerOptions& a, const RunnerOptions& b)
{
    bool same = a.steps == b.steps && a.absorbLeft == b.absorbLeft && a.absorbRight == b.absorbRight &&
                a.sourcePlay == b.sourcePlay && a.injection == b.injection && a.probes == b.probes &&
                a.reflectProbe == b.reflectProbe && a.transmitProbe == b.transmitProbe &&
                a.lineFile == b.lineFile && a.traceFile == b.traceFile && a.spectrumFile == b.spectrumFile &&
                a.help == b.help && a.materials.size() == b.materials.size() &&
                a.source.sigmaText == b.source.sigmaText && a.source.superposText == b.source.superposText &&
                a.source.timeStepsText == b.source.timeStepsText && a.batch.list == b.batch.list &&
                a.batch.out == b.batch.out && a.batch.gather == b.batch.gather &&
                a.batch.jobs == b.batch.jobs && a.batch.task == b.batch.task &&
                a.batch.setupArguments == b.batch.setupArguments;
    for (int k = 0; k < 5; ++k)
        same = same && a.source.optionChecked[k] == b.source.optionChecked[k] &&
               a.source.magnText[k] == b.source.magnText[k];
    return same;
}

void checkUsable(const RunnerOptions& o, const std::string& what)
{
    FUZZ_CHECK(o.steps >= 1, what << ": steps " << o.steps);
    const std::int32_t samples = roundToInt32(Val(o.source.timeStepsText));
    FUZZ_CHECK(samples >= 1 && samples <= 1000, what << ": samples " << escaped(o.source.timeStepsText));
    FUZZ_CHECK(Val(o.source.sigmaText) > 0, what << ": sigma " << escaped(o.source.sigmaText));
    for (const MaterialOperation& operation : o.materials) {
        std::string inputDC;
        if (const auto* range = std::get_if<RangeAssignment>(&operation)) {
            FUZZ_CHECK(onLine(range->selectionStart) && onLine(range->selectionEnd) &&
                           range->selectionStart <= range->selectionEnd,
                       what << ": range " << range->selectionStart << ".." << range->selectionEnd);
            inputDC = range->inputDC;
        } else {
            inputDC = std::get<LayerAssignment>(operation).inputDC;
        }
        FUZZ_CHECK(Val(inputDC) >= 1 && Val(inputDC) <= 15, what << ": dielectric " << escaped(inputDC));
    }
    for (std::size_t i = 0; i < o.probes.size(); ++i) {
        FUZZ_CHECK(onLine(o.probes[i]), what << ": probe " << o.probes[i]);
        for (std::size_t j = 0; j < i; ++j)
            FUZZ_CHECK(o.probes[i] != o.probes[j], what << ": probe " << o.probes[i] << " twice");
    }
    if (o.reflectProbe) FUZZ_CHECK(onLine(*o.reflectProbe), what << ": reflect probe " << *o.reflectProbe);
    if (o.transmitProbe)
        FUZZ_CHECK(onLine(*o.transmitProbe), what << ": transmit probe " << *o.transmitProbe);
    if (o.reflectProbe && o.transmitProbe)
        FUZZ_CHECK(*o.transmitProbe > *o.reflectProbe,
                   what << ": transmit probe " << *o.transmitProbe << ", reflect probe " << *o.reflectProbe);
    const RunnerBatch& batch = o.batch;
    if (batch.active()) {
        FUZZ_CHECK(batch.jobs >= 0 && (!batch.task || *batch.task >= 0), what << ": jobs or task below 0");
        if (!batch.gather.empty())
            FUZZ_CHECK(batch.list.empty() && batch.out.empty() && !batch.task && batch.jobs == 0 &&
                           batch.setupArguments.empty(),
                       what << ": --gather with other options");
        else
            FUZZ_CHECK(!batch.out.empty(), what << ": a batch without --out");
        for (const RunnerOutput& output : runnerOutputs) {
            const std::string& file = o.*output.file;
            FUZZ_CHECK(file.empty() || (file.find('/') == std::string::npos && file != "-" && file != "." &&
                                        file != ".." && file != "summary.txt" && file != "result.json"),
                       what << ": a batch's output " << escaped(file));
        }
        return;
    }
    FUZZ_CHECK(batch.out.empty() && batch.jobs == 0 && !batch.task && batch.setupArguments.empty(),
               what << ": a batch's options without --batch");
    if (!o.spectrumFile.empty())
        FUZZ_CHECK(o.reflectProbe && o.transmitProbe, what << ": a spectrum without its probes");
    if (!o.traceFile.empty())
        FUZZ_CHECK(!o.probes.empty() || o.reflectProbe || o.transmitProbe,
                   what << ": a trace without a probe");
    const std::string* files[3] = {&o.lineFile, &o.traceFile, &o.spectrumFile};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < i; ++j)
            FUZZ_CHECK(files[i]->empty() || *files[i] != *files[j],
                       what << ": two outputs to " << escaped(*files[i]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments;
    if (size > 0) {
        arguments.emplace_back();
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == 0) {
                if (arguments.size() == mostArguments) break;
                arguments.emplace_back();
            } else {
                arguments.back() += char(data[i]);
            }
        }
    }
    const std::string what = describe(arguments);

    RunnerParse parsed;
    RunnerParse fromArgv;
    try {
        parsed = parseRunnerOptions(arguments);
        std::vector<const char*> argv{"tamsevo-run"};
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        fromArgv = parseRunnerOptions(int(argv.size() - 1), argv.data());
    } catch (const std::exception& thrown) {
        FUZZ_CHECK(false, what << ": " << thrown.what() << " escaped");
    } catch (...) {
        FUZZ_CHECK(false, what << ": an exception escaped");
    }

    FUZZ_CHECK(parsed.ok() == parsed.error.empty(), what);
    FUZZ_CHECK(fromArgv.error == parsed.error && sameOptions(fromArgv.options, parsed.options),
               what << ": argv reads " << escaped(fromArgv.error) << ", the vector "
                    << escaped(parsed.error));

    // The first of --help, -h and --version answers, whatever else is there.
    bool helpAsked = false;
    bool versionAsked = false;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            helpAsked = true;
            break;
        }
        if (argument == "--version") {
            versionAsked = true;
            break;
        }
    }
    FUZZ_CHECK(parsed.options.help == helpAsked, what << ": help " << parsed.options.help);
    FUZZ_CHECK(parsed.options.version == versionAsked, what << ": version " << parsed.options.version);
    if (helpAsked || versionAsked) {
        FUZZ_CHECK(parsed.ok(), what << ": help or version with the error " << escaped(parsed.error));
        return 0;
    }

    if (!parsed.ok()) {
        const std::string& error = parsed.error;
        const std::string program = "tamsevo-run: ";
        FUZZ_CHECK(error.compare(0, program.size(), program) == 0 && error.size() > program.size(),
                   what << ": error " << escaped(error));
        for (char c : error)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f,
                       what << ": error " << escaped(error) << " is not one printable line");
        FUZZ_CHECK(sameOptions(parsed.options, RunnerOptions()) && parsed.options.materials.empty(),
                   what << ": an error with options other than the defaults");
        return 0;
    }
    checkUsable(parsed.options, what);
    return 0;
}
