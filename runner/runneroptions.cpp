/*
 * Turns a command line into RunnerOptions, or into one line saying why it is refused, and holds
 * the help text. The arguments pass from left to right through one Parser: each is tried first as
 * a batch option, then as an option of a single run, and values are checked as they are read. A
 * failed check throws UsageError, which parseRunnerOptions turns into the result's error, so the
 * functions in between carry no status. What depends on several options waits until the last
 * argument is read, when either batchCheck or crossCheck looks at them together. Values meant for
 * the program's window boxes are checked here but kept as the text typed.
 */
#include "runner/runneroptions.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>

#include "engine/boundaries.h"
#include "files/animation.h"
#include "files/optiontext.h"
#include "files/outputfile.h"
#include "platform/conversions.h"
#include "runner/runnersetup.h"
#include "setups/setupfile.h"
#include "setups/setupline.h"

namespace {

constexpr const char programName[] = "tamsevo-run";

// Not derived from std::exception: the catch in parseRunnerOptions names this type, so other
// exceptions, such as std::bad_alloc, pass through it.
struct UsageError {
    std::string message;
};

// Declared noreturn, so a function such as onOff may end in a refusal without a return after it,
// and code after a failed check can rely on the check. The detail may hold argument text, which
// callers pass through quoted() to keep it short.
[[noreturn]] void refuse(const std::string& option, const std::string& detail)
{
    throw UsageError{std::string(programName) + ": " + option + ": " + detail};
}

// At most an excerpt: an argument may be megabytes long.
std::string quoted(const std::string& text) { return "'" + printableExcerpt(text) + "'"; }

// Gives one part more than there are separators, so callers can check the shape by the count
// alone: "1,3" gives two parts, "1," gives "1" and an empty part, and an empty text gives one
// empty part. Empty parts are kept, and the check of each value has to deal with them.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Returns the text as typed, not its value, because the source and layer fields hold texts. An
// empty name is for an option with a single value, where the message needs no letter to tell the
// values apart.
std::string numberText(const std::string& option, const std::string& name, const std::string& text)
{
    if (!isDecimalText(text))
        refuse(option, (name.empty() ? "" : name + " ") + quoted(text) + " is not a number");
    return text;
}

int cell(const std::string& option, const std::string& text)
{
    // A number above runnerLastCell gets a status other than number, so this one test covers both
    // bad text and a cell off the line, and the cast below can't overflow.
    const WholeNumber number = readWholeNumber(text, runnerLastCell);
    if (number.status != WholeStatus::number)
        refuse(option,
               "cell " + quoted(text) + " is not a whole number from 0 to " + std::to_string(runnerLastCell));
    return static_cast<int>(number.value);
}

// The value Accept reads from inputDC, which the Materials Design window keeps
// from 1 to 15.
std::string dielectricText(const std::string& option, const std::string& text)
{
    // The same test that dielectricValueRefusal offers to other callers, so the two can't disagree
    // on the range; here its reason becomes a refusal naming the option.
    if (const std::string why = dielectricValueRefusal(text); !why.empty()) refuse(option, why);
    return text;
}

bool onOff(const std::string& option, const std::string& text)
{
    // An exact comparison of text, not of value: "01", "1.0" and "true" are refused.
    if (text == "1") return true;
    if (text == "0") return false;
    refuse(option, quoted(text) + " is not 0 or 1");
}

// Reads one command line. The helpers share the position `at` and the value found after "=", so an
// option has to be handled in full before the next one starts. An object is good for one parse(),
// since options and batch gather what was read and are not cleared.
class Parser {
public:
    explicit Parser(const std::vector<std::string>& arguments) : arguments(arguments) {}

    RunnerOptions parse()
    {
        // Known before the first option: a --setup before --batch is refused unread.
        batchMode = std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
            return argument == "--batch" || argument.compare(0, 8, "--batch=") == 0;
        });
        for (at = 0; at < arguments.size(); ++at) {
            // Reading a value may move `at` on to the next argument, so the start is kept to copy
            // the option together with its value: "--steps 500" adds two arguments to
            // setupArguments, "--steps=500" adds one.
            const std::size_t first = at;
            // Batch options are taken out here and so stay out of setupArguments, which holds just
            // what a setup's own run is to be given.
            if (batchOption(arguments[at])) continue;
            option(arguments[at]);
            // The options are parsed above even in a batch, so a bad value is refused once, before
            // any setup runs; the texts are kept as well because each setup's run is given them
            // after its own --setup.
            batch.setupArguments.insert(batch.setupArguments.end(), arguments.begin() + first,
                                        arguments.begin() + at + 1);
        }
        // Batch options may come in any order, so their need of --batch can't be judged until the
        // loop is over. A jobs count of 0 means not given, since batchOption refuses 0; task is an
        // optional because 0 is a valid task.
        if (!batch.active() && (!batch.out.empty() || batch.jobs != 0 || batch.task))
            refuse(!batch.out.empty() ? "--out" : batch.jobs != 0 ? "--jobs" : "--task", "only with --batch");
        if (batch.active()) {
            batchCheck();
            options.batch = batch;
        } else {
            // Not for a batch: a probe or another setting that crossCheck asks for may come from
            // the setup file, which has not been read at this point.
            crossCheck();
        }
        return options;
    }

private:
    // Handles one option of a single run. Each branch asks for the value only once the name has
    // matched, so an unknown option takes no argument after it and is reported as unknown rather
    // than as missing a value.
    void option(const std::string& argument)
    {
        // The length test refuses a bare "--", which would otherwise pass as an option with an
        // empty name. Stray words and options with a single dash end here too.
        if (argument.size() < 3 || argument.compare(0, 2, "--") != 0)
            throw UsageError{std::string(programName) + ": " + quoted(argument) +
                             " is not an option (see --help)"};
        // Splits at the first "=", so later ones belong to the value: "--line=a=b.csv" gives the
        // name "--line" and the file "a=b.csv". Without "=", find gives npos and substr takes the
        // whole argument.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        // Cleared for each option, or a value given with "=" earlier would be taken again by an
        // option whose value is the next argument.
        inlineValue.reset();
        if (equals != std::string::npos) inlineValue = argument.substr(equals + 1);

        if (name == "--steps") return steps(value(name));
        if (name == "--samples") return samples(value(name));
        if (name == "--gauss") return gauss(value(name));
        if (name == "--super") return super(value(name));
        if (name == "--const") return constant(value(name));
        if (name == "--eps") return eps(value(name));
        if (name == "--layers") return layers(value(name));
        if (name == "--conductivity") return conductivity(value(name));
        if (name == "--metal") return metal(value(name));
        if (name == "--matched-left") {
            options.matchedLeft = matchedCells(name, value(name));
            return;
        }
        if (name == "--matched-right") {
            options.matchedRight = matchedCells(name, value(name));
            return;
        }
        if (name == "--absorb-left") {
            options.absorbLeft = onOff(name, value(name));
            return;
        }
        if (name == "--absorb-right") {
            options.absorbRight = onOff(name, value(name));
            return;
        }
        if (name == "--source") return sourcePlay(value(name));
        if (name == "--injection") return injection(value(name));
        if (name == "--tone") return labSource(name, value(name), LabSourceKind::toneBurst);
        if (name == "--sine") return labSource(name, value(name), LabSourceKind::sine);
        if (name == "--probe") return probe(value(name));
        if (name == "--reflect-probe") {
            options.reflectProbe = cell(name, value(name));
            return;
        }
        if (name == "--transmit-probe") {
            options.transmitProbe = cell(name, value(name));
            return;
        }
        if (name == "--line") {
            options.lineFile = fileName(name, value(name));
            return;
        }
        if (name == "--trace") {
            options.traceFile = fileName(name, value(name));
            return;
        }
        if (name == "--setup") return setup(value(name));
        if (name == "--write-setup") {
            options.writeSetupFile = fileName(name, value(name));
            return;
        }
        if (name == "--spectrum") {
            options.spectrumFile = fileName(name, value(name));
            return;
        }
        // These two return false for a name that is not theirs, without reading a value, so the
        // refusal below is reached with the position unmoved.
        if (spectrumStepsOption(name)) return;
        if (animationOption(name)) return;
        refuse(printableExcerpt(name), "unknown option (see --help)");
    }

    // --batch and its companions; false for any other argument.
    bool batchOption(const std::string& argument)
    {
        if (argument.compare(0, 2, "--") != 0) return false;
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        // Leaves before value() is called: a value read here for an option of another kind would
        // be gone when option() looks for it.
        if (name != "--batch" && name != "--out" && name != "--gather" && name != "--jobs" &&
            name != "--task")
            return false;
        inlineValue.reset();
        if (equals != std::string::npos) inlineValue = argument.substr(equals + 1);
        const std::string text = value(name);
        if (name == "--jobs" || name == "--task") {
            const bool jobs = name == "--jobs";
            // Whole numbers beyond 32 bits fail the status test too, which makes the casts below
            // exact. Zero is refused for --jobs, where it stands for not given, and accepted for
            // --task, whose count starts at 0: "--task 0" is the first setup.
            const WholeNumber number = readWholeNumber(text, std::numeric_limits<std::int32_t>::max());
            if (number.status != WholeStatus::number || (jobs && number.value < 1))
                refuse(name, quoted(text) + (jobs ? " is not a whole number of jobs >= 1"
                                                  : " is not a whole number from 0"));
            if (jobs)
                batch.jobs = static_cast<std::int32_t>(number.value);
            else
                batch.task = static_cast<std::int32_t>(number.value);
            return true;
        }
        // An empty list, out or gather stands for an option not given, so an empty text such as
        // "--out=" has to be refused here rather than stored.
        if (text.empty()) refuse(name, name == "--batch" ? "missing file name" : "missing folder name");
        (name == "--batch" ? batch.list : name == "--out" ? batch.out : batch.gather) = text;
        return true;
    }

    // What a batch's command line must be: the setups' own checks wait for
    // each setup.
    void batchCheck()
    {
        // A gathering describes nothing to run, so it stands alone. A non-empty setupArguments
        // means that some option of a single run was given. The checks after this block are for a
        // batch to be run and are skipped.
        if (!batch.gather.empty()) {
            if (!batch.list.empty()) refuse("--gather", "not with --batch: it gathers a batch already run");
            if (!batch.out.empty() || batch.task || batch.jobs != 0 || !batch.setupArguments.empty())
                refuse("--gather", "takes no other option");
            return;
        }
        if (batch.out.empty()) refuse("--batch", "needs --out DIR, the folder of its outputs");
        // Both given here, they are every setup's.
        if (options.reflectProbe && options.transmitProbe && *options.transmitProbe <= *options.reflectProbe)
            refuse("--transmit-probe", "cell " + std::to_string(*options.transmitProbe) +
                                           " is not right of the reflect probe at cell " +
                                           std::to_string(*options.reflectProbe));
        // runnerOutputs pairs an option's name with a pointer to its member of RunnerOptions, so
        // `options.*` reads the file that option set. An output in that table gets the checks
        // below with no code of its own.
        const std::size_t count = std::size(runnerOutputs);
        for (std::size_t i = 0; i < count; ++i) {
            const char* option = runnerOutputs[i].option;
            const std::string& file = options.*runnerOutputs[i].file;
            if (file.empty()) continue;
            // A path with a folder would lead each setup to the same file, and "-" would put their
            // outputs into one stream. "/dev/stdout" is caught by its slash.
            if (file == "-" || file == "." || file == ".." || file.find('/') != std::string::npos)
                refuse(option, quoted(file) + " is not a plain file name: in a batch each setup's "
                                              "outputs go in its own folder under --out");
            if (file == "summary.txt" || file == "result.json")
                refuse(option, quoted(file) + " is the batch's own file in each setup's folder");
            // Comparing the texts is enough for this refusal because the names are plain by now
            // and go in the same folder. With j below i each pair is met once, and the message
            // names the later option of the table, not of the command line.
            for (std::size_t j = 0; j < i; ++j)
                if (file == options.*runnerOutputs[j].file)
                    refuse(option, quoted(file) + " is also the " + runnerOutputs[j].option + " file");
        }
    }

    // The spectrum's own step options, apart from the run's --steps: the
    // measurement chooses its steps unless told.
    bool spectrumStepsOption(const std::string& name)
    {
        if (name == "--spectrum-steps") {
            const std::string text = value(name);
            // Zero stands for automatic. It can't be mistaken for a typed count, because
            // spectrumStepCount refuses anything below 1, so "--spectrum-steps 0" is an error and
            // not another way to write auto.
            options.spectrumSteps.count = text == "auto" ? 0 : spectrumStepCount(name, text);
            return true;
        }
        if (name == "--spectrum-cap") {
            options.spectrumSteps.cap = spectrumStepCount(name, value(name));
            return true;
        }
        return false;
    }

    // Takes --animation and --frame-every, and returns false for other names. Whether the two fit
    // together with --steps is left to crossCheck, since any of them may still change.
    bool animationOption(const std::string& name)
    {
        if (name == "--animation") {
            const std::string file = fileName(name, value(name));
            // Standard output takes a GIF, whatever its name.
            if (!animationFormatOf(file) && !isStandardOutput(file))
                refuse(name, quoted(file) + " is not a .gif, .mp4 or .webp file, nor standard output");
            options.animationFile = file;
            return true;
        }
        if (name == "--frame-every") {
            const std::string text = value(name);
            const WholeNumber number = readWholeNumber(text, std::numeric_limits<std::int32_t>::max());
            // Zero has to be refused: the run takes a frame when the steps done divide evenly by
            // this number, and a remainder by 0 is undefined.
            if (number.status != WholeStatus::number || number.value < 1)
                refuse(name, quoted(text) + " is not a whole number of steps >= 1");
            options.frameEvery = static_cast<std::int32_t>(number.value);
            return true;
        }
        return false;
    }

    // Shared by --spectrum-steps and --spectrum-cap; the option's name decides whether the message
    // offers auto. A number too large is told apart from text that is no number, so that digits
    // alone are not called something else.
    std::int32_t spectrumStepCount(const std::string& name, const std::string& text)
    {
        constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
        const WholeNumber number = readWholeNumber(text, most);
        if (number.status == WholeStatus::tooLarge)
            refuse(name, quoted(text) + " is more than " + std::to_string(most) + " steps");
        if (number.status != WholeStatus::number || number.value < 1)
            refuse(name, quoted(text) + (name == "--spectrum-steps" ? " is not auto or" : " is not") +
                             " a whole number of steps from 1 to " + std::to_string(most));
        return static_cast<std::int32_t>(number.value);
    }

    // The option's value: after "=", or the next argument unless that is
    // itself an option.
    std::string value(const std::string& name)
    {
        // A value after "=" is taken as it stands, even when empty or beginning with "--", so
        // "--line=--x.csv" can name a file that "--line --x.csv" can't.
        if (inlineValue) return *inlineValue;
        // Two dashes mark an option but one does not, so "--line -" reaches standard output and
        // "--const -1" can give a negative number.
        if (at + 1 >= arguments.size() || arguments[at + 1].compare(0, 2, "--") == 0)
            refuse(name, "missing value");
        // Moves the shared position on to the value, which keeps the loop in parse() from reading
        // it as an option and tells it where the copy for setupArguments ends.
        return arguments[++at];
    }

    void steps(const std::string& text)
    {
        constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
        const WholeNumber number = readWholeNumber(text, most);
        if (number.status == WholeStatus::tooLarge)
            refuse("--steps", quoted(text) + " is more than " + std::to_string(most) + " steps");
        if (number.status != WholeStatus::number || number.value < 1)
            refuse("--steps", quoted(text) + " is not a whole number of steps >= 1");
        options.steps = static_cast<std::int32_t>(number.value);
    }

    // The Wave Generator keeps the count from 1 to 1000 by rewriting the box;
    // the runner refuses what the window would have rewritten.
    void samples(const std::string& text)
    {
        // Comes before Val, so that Val is given a decimal number and not arbitrary text. The
        // range is tested on the rounded count, while the text is stored as it was typed.
        numberText("--samples", "", text);
        const std::int32_t count = roundToInt32(Val(text));
        if (count < 1 || count > 1000)
            refuse("--samples", quoted(text) + " is not a number of samples from 1 to 1000");
        options.source.timeStepsText = text;
    }

    // Changes the Gaussian alone: the shapes are ticked separately, so --super or --const does not
    // untick it and "off" is needed for that. The index is the same in optionChecked and magnText:
    // 0 here, 1 for --super, 3 for --const.
    void gauss(const std::string& text)
    {
        if (text == "off") {
            // Just the tick goes; the magnitude and width keep their texts.
            options.source.optionChecked[0] = false;
            return;
        }
        const std::vector<std::string> parts = split(text, ',');
        if (parts.size() != 2) refuse("--gauss", quoted(text) + " is not A,SIGMA or off");
        const std::string a = numberText("--gauss", "A", parts[0]);
        const std::string sigma = numberText("--gauss", "SIGMA", parts[1]);
        // The window puts 1 for a width of 0 or less; a script means something else.
        if (!(Val(sigma) > 0)) refuse("--gauss", "SIGMA " + quoted(sigma) + " is not greater than 0");
        // Written after both numbers have passed, so the tick and its two texts change together.
        options.source.optionChecked[0] = true;
        options.source.magnText[0] = a;
        options.source.sigmaText = sigma;
    }

    // Works as gauss does, on index 1. M is checked here for being a number and for nothing more.
    void super(const std::string& text)
    {
        if (text == "off") {
            options.source.optionChecked[1] = false;
            return;
        }
        const std::vector<std::string> parts = split(text, ',');
        if (parts.size() != 2) refuse("--super", quoted(text) + " is not A,M or off");
        options.source.optionChecked[1] = true;
        options.source.magnText[1] = numberText("--super", "A", parts[0]);
        options.source.superposText = numberText("--super", "M", parts[1]);
    }

    void constant(const std::string& text)
    {
        if (text == "off") {
            options.source.optionChecked[3] = false;
            return;
        }
        if (!isDecimalText(text)) refuse("--const", quoted(text) + " is not a number or off");
        options.source.optionChecked[3] = true;
        options.source.magnText[3] = text;
    }

    void eps(const std::string& text)
    {
        // A colon separates the parts of a range and a comma the parts of a list, as in --metal,
        // which uses both. K0 may equal K1, which names one cell: "--eps 100:100:4".
        const std::vector<std::string> parts = split(text, ':');
        if (parts.size() != 3) refuse("--eps", quoted(text) + " is not K0:K1:V");
        const int first = cell("--eps", parts[0]);
        const int last = cell("--eps", parts[1]);
        if (first > last)
            refuse("--eps", "K0 " + std::to_string(first) + " is greater than K1 " + std::to_string(last));
        // Ranges and layers go into one list, because materials are applied in the order given and
        // a later one may cover cells of an earlier one; two lists would lose the order between
        // --eps and --layers.
        options.materials.push_back(RangeAssignment{first, last, dielectricText("--eps", parts[2])});
    }

    void layers(const std::string& text)
    {
        const std::vector<std::string> parts = split(text, ',');
        if (parts.size() != 5) refuse("--layers", quoted(text) + " is not E,F,S,M,V");
        LayerAssignment layer;
        layer.emptyText = numberText("--layers", "E", parts[0]);
        layer.filledText = numberText("--layers", "F", parts[1]);
        layer.startText = numberText("--layers", "S", parts[2]);
        layer.numberText = numberText("--layers", "M", parts[3]);
        layer.inputDC = dielectricText("--layers", parts[4]);
        // The five values are checked before this line, so the list gets a complete layer or none.
        // E, F, S and M are held to being numbers; V is also held to its range.
        options.materials.push_back(layer);
    }

    // A range K0:K1 of a loss option, and its value text.
    std::pair<int, int> lossRange(const std::string& option, const std::string& first,
                                  const std::string& last)
    {
        const int k0 = cell(option, first);
        const int k1 = cell(option, last);
        if (k0 > k1) refuse(option, "K0 " + std::to_string(k0) + " is greater than K1 " + std::to_string(k1));
        return {k0, k1};
    }

    // Gives the number itself, unlike the dielectric constant, which stays a text: the loss ranges
    // hold values. The name tells the user which value of the option is at fault.
    double lossValue(const std::string& option, const std::string& name, const std::string& text)
    {
        const std::string why = lossValueRefusal(name, text);
        if (!why.empty()) refuse(option, why);
        return Val(text);
    }

    void conductivity(const std::string& text)
    {
        const std::vector<std::string> parts = split(text, ':');
        if (parts.size() != 3) refuse("--conductivity", quoted(text) + " is not K0:K1:G");
        const auto [first, last] = lossRange("--conductivity", parts[0], parts[1]);
        // Losses have a list of their own, apart from the materials, in the order given;
        // --conductivity and --metal share it so that a later entry of either kind can win over an
        // earlier one.
        options.losses.push_back(ConductivityRange{first, last, lossValue("--conductivity", "G", parts[2])});
    }

    void metal(const std::string& text)
    {
        const std::vector<std::string> parts = split(text, ':');
        // Rates stay empty when the text lacks its three parts, so the one test below refuses both
        // a wrong range and a wrong pair. "10:20:0.1,0.01" gives the parts 10, 20 and "0.1,0.01",
        // then the rates 0.1 and 0.01.
        const std::vector<std::string> rates =
            parts.size() == 3 ? split(parts[2], ',') : std::vector<std::string>();
        if (rates.size() != 2) refuse("--metal", quoted(text) + " is not K0:K1:WP,GAMMA");
        const auto [first, last] = lossRange("--metal", parts[0], parts[1]);
        // Whether the metal can be stepped stably also depends on the eps of its cells, which
        // later options may change. That is asked of the finished line, by unstableMetal, before
        // the first step.
        options.losses.push_back(MetalRange{first, last, lossValue("--metal", "WP", rates[0]),
                                            lossValue("--metal", "GAMMA", rates[1])});
    }

    int matchedCells(const std::string& option, const std::string& text)
    {
        // Zero is accepted here and means the plain two-step end, so it takes back a matched layer
        // that an earlier option or a setup file asked for.
        const WholeNumber number = readWholeNumber(text, mostMatchedCells);
        if (number.status != WholeStatus::number)
            refuse(option, quoted(text) + " is not a whole number of cells from 0 to " +
                               std::to_string(mostMatchedCells));
        return static_cast<int>(number.value);
    }

    void sourcePlay(const std::string& text)
    {
        if (text == "repeat")
            options.sourcePlay = SourcePlay::repeat;
        else if (text == "once")
            options.sourcePlay = SourcePlay::once;
        else
            refuse("--source", quoted(text) + " is not repeat or once");
    }

    void injection(const std::string& text)
    {
        if (text == "hard")
            options.injection = SourceInjection::hard;
        else if (text == "transparent")
            options.injection = SourceInjection::transparent;
        else
            refuse("--injection", quoted(text) + " is not hard or transparent");
    }

    // --tone F,N and --sine F: the last given wins, and off leaves the table.
    // The line the runner steps has the program's Courant factor, 0.5.
    void labSource(const std::string& option, const std::string& text, LabSourceKind kind)
    {
        if (text == "off") {
            // A default LabSource means that the table plays. Since --tone and --sine write this
            // one field, "--sine off" also takes back an earlier --tone.
            options.labSource = LabSource();
            return;
        }
        const bool burst = kind == LabSourceKind::toneBurst;
        const std::vector<std::string> parts = split(text, ',');
        // A burst needs its length, a continuous sine has none: "--tone 0.05,10" gives the two
        // parts expected and "--sine 0.05,10" is refused for one too many.
        if (parts.size() != (burst ? 2u : 1u))
            refuse(option, quoted(text) + (burst ? " is not F,N or off" : " is not F or off"));
        LabSource source;
        source.kind = kind;
        source.frequency = Val(numberText(option, "F", parts[0]));
        if (burst) source.periods = Val(numberText(option, "N", parts[1]));
        // The limit on F depends on the Courant factor: at 0.5 the cutoff is asin(0.5) / pi = (pi
        // / 6) / pi = 1/6, the 0.166667 of the help text. If the line's factor changes, this
        // argument and that text have to follow.
        if (const std::string problem = labSourceProblem(source, 0.5f); !problem.empty())
            refuse(option, problem);
        options.labSource = source;
    }

    void probe(const std::string& text)
    {
        const int k = cell("--probe", text);
        // A cell given twice would be recorded twice in the trace. The spectrum's probes may share
        // a cell with a --probe, though: runnerProbeCells leaves out those already listed.
        if (std::find(options.probes.begin(), options.probes.end(), k) != options.probes.end())
            refuse("--probe", "cell " + std::to_string(k) + " is given twice");
        options.probes.push_back(k);
    }

    // The file's values replace those given so far; the options after it
    // change them again.
    void setup(const std::string& path)
    {
        // Asks batchMode and not batch.active(), because --batch may stand further on and not have
        // been read yet.
        if (batchMode) refuse("--setup", "not with --batch: its LIST names the setups");
        if (path.empty()) refuse("--setup", "missing file name");
        const SetupRead read = readSetupFile(path);
        if (!read.ok()) refuse("--setup", read.error);
        // Reached once the whole file has been read without an error, so a refused file changes
        // none of the options.
        putSetup(options, read.setup);
    }

    // An empty name means that the output was not asked for, both here and in the run. Stored from
    // "--line=", it would drop the output without a word, so it is refused.
    std::string fileName(const std::string& name, const std::string& text)
    {
        if (text.empty()) refuse(name, "missing file name");
        return text;
    }

    // What no single option can tell.
    void crossCheck()
    {
        // Held back until the end because either probe may come first, or from a setup file. Equal
        // cells are refused as well: the transmit probe has to be strictly to the right.
        if (options.reflectProbe && options.transmitProbe && *options.transmitProbe <= *options.reflectProbe)
            refuse("--transmit-probe", "cell " + std::to_string(*options.transmitProbe) +
                                           " is not right of the reflect probe at cell " +
                                           std::to_string(*options.reflectProbe));
        // The run dereferences both probes when a spectrum file is named, without testing them
        // again, so this check is what guarantees that they are there.
        if (!options.spectrumFile.empty() && !(options.reflectProbe && options.transmitProbe))
            refuse("--spectrum", "needs both --reflect-probe and --transmit-probe");
        if (!options.traceFile.empty() && options.probes.empty() && !options.reflectProbe &&
            !options.transmitProbe)
            refuse("--trace", "needs a probe (--probe, --reflect-probe or --transmit-probe)");
        // Frames fall on the multiples of frameEvery: 1000 steps at 10 give 100 frames, 1000 steps
        // at 1000 give one, and 1000 at 1001 would give none. It waits for the end because --steps
        // may come after --frame-every.
        if (!options.animationFile.empty() && options.frameEvery > options.steps)
            refuse("--frame-every", std::to_string(options.frameEvery) + " is more than the " +
                                        std::to_string(options.steps) +
                                        " steps: the animation would have no frame");
        for (std::size_t i = 0; i < std::size(runnerOutputs); ++i)
            for (std::size_t j = 0; j < i; ++j) {
                const std::string& file = options.*runnerOutputs[i].file;
                const std::string& other = options.*runnerOutputs[j].file;
                // Paths may have folders here, so the comparison is left to sameOutputFile instead
                // of matching texts as batchCheck does. Outputs not asked for are empty and have
                // to be passed over, or two of them would count as the same file.
                if (!file.empty() && !other.empty() && sameOutputFile(file, other))
                    refuse(runnerOutputs[i].option,
                           quoted(file) + " is also the " + runnerOutputs[j].option + " file");
            }
    }

    // A reference, so the caller's vector has to outlive the parser; parseRunnerOptions uses the
    // parser within one expression.
    const std::vector<std::string>& arguments;
    // The argument being read; value() moves it on when it takes the next one.
    std::size_t at = 0;
    // Empty optional: no "=" was given. An empty string inside it means "=" with nothing after,
    // which value() returns as it is.
    std::optional<std::string> inlineValue;
    RunnerOptions options;
    // Kept apart from options until parse() has checked it, and copied into them just for a batch
    // or a gathering.
    RunnerBatch batch;
    bool batchMode = false;
};

} // namespace

RunnerParse parseRunnerOptions(const std::vector<std::string>& arguments)
{
    RunnerParse result;
    // Looks through the arguments before any is parsed, so help and version are given even beside
    // an option that would be refused. Position doesn't matter: "--line -h" prints the help too.
    // If both are there, the first one decides.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            result.options.help = true;
            return result;
        }
        if (argument == "--version") {
            result.options.version = true;
            return result;
        }
    }
    try {
        result.options = Parser(arguments).parse();
    } catch (const UsageError& usage) {
        // A refused command line gives back default options, with none of the values read before
        // the refusal.
        result.options = RunnerOptions();
        // The message may quote pieces of the arguments, so it goes through printableText before
        // anyone prints it.
        result.error = printableText(usage.message);
    }
    return result;
}

RunnerParse parseRunnerOptions(int argc, const char* const argv[])
{
    std::vector<std::string> arguments;
    // Starts at 1 to leave out the program's own name.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return parseRunnerOptions(arguments);
}

std::string runnerHelpText()
{
    // The limits and defaults in this text are typed in, not taken from the constants that the
    // checks use, so a change there has to be made here by hand. In a raw string a closing
    // parenthesis directly followed by a double quote ends the text, so that pair can't appear in
    // it.
    return R"(Usage: tamsevo-run [OPTION]...
Runs Tamsevo's line of 3000 cells without a window and writes what it measured.
Values go after a blank or after "=" (--steps 500, --steps=500).

Run
  --steps N               time steps to take (default 1000)

Source, as the Wave Generator's boxes (default: the window's own, a Gaussian
of magnitude 1 and width 3 over 150 samples; the Gaussian stays ticked beside
the other shapes unless --gauss off)
  --samples TEXT          number of samples, 1 to 1000
  --gauss A,SIGMA | off   the Gaussian: magnitude A, width SIGMA > 0
  --super A,M | off       the superposition of M cosines, magnitude A
  --const A | off         the constant A
  --source repeat|once    repeat the table (default), or play it once, then 0
  --injection hard|transparent
                          the sample replaces ex(1) (default), or is added to
                          it so that returning waves pass the source cell

A lab source in the table's place, at F cycles a step, between 0 and the
grid's cutoff asin(S) / pi = 0.166667 (its wavelength in vacuum is about
1 / (2 F) cells); the last given wins, and off gives the table back
  --tone F,N | off        a tone burst: a sine under a smooth envelope N
                          periods long, played once
  --sine F | off          a continuous sine, started smoothly over 4 periods;
                          a spectrum cannot be measured with it

Materials, applied in the order given
  --eps K0:K1:V           dielectric constant V (1 to 15) in cells K0 to K1
  --layers E,F,S,M,V      at most M layers of F + 1 cells of V, one every
                          E + F cells from cell S (the Materials Design's
                          Empty, Filled, Start, Number)

Losses, opt-in, each over cells K0 to K1 (later entries win)
  --conductivity K0:K1:G  conductivity G = sigma dt / eps0 >= 0 (0: none)
  --metal K0:K1:WP,GAMMA  a Drude metal over the cells' own eps: plasma
                          frequency WP and collision rate GAMMA per step,
                          WP below 2 sqrt(eps - 0.25) (0: none)

Ends of the line
  --absorb-left 0|1       absorbing left end (default 1)
  --absorb-right 0|1      absorbing right end (default 1)
  --matched-left N        the absorbing left end as a matched layer of N
                          cells beyond cell 0 (0 to 1000; 0, the default, is
                          the two-step end), which absorbs in any medium
  --matched-right N       the same at the right end, beyond cell 2999

Probes, cells 0 to 3000
  --probe K               record ex and hy at cell K every step; repeatable
  --reflect-probe K       where a spectrum's reflection is measured
  --transmit-probe K      where its transmission is measured, right of the
                          reflect probe

Setups, files the program opens and saves too
  --setup FILE            the profile, source, ends, probes and spectrum
                          settings of a setup file; options after it change
                          them, options before it are replaced
  --write-setup FILE      the setup this command line describes

Outputs: a file is replaced whole or left as it was (through a link, with its
mode); a device or a FIFO is written directly; FILE "-" (or /dev/stdout) is
standard output, and the summary then goes to standard error
  --line FILE             cell, ex, hy and eps of every cell after the run
  --trace FILE            ex and hy of every probe at every step
  --spectrum FILE         R and T between the two spectrum probes beside the
                          grid's own theory, from two runs of the table played
                          once, a reference on a line of the reflect probe's
                          medium and one with the profile, both lines continued
                          beyond the ends (or ended by their matched layers)
                          so no echo of an end is recorded; needs both
                          spectrum probes, absorbing ends, uniform lossless
                          cells from the source to the reflect probe and from
                          the transmit probe to the end
  --spectrum-steps auto|N
                          the spectrum's steps: auto (default) records until
                          R and T in the band have settled, at most the cap;
                          N takes exactly N
  --spectrum-cap N        the most steps of an automatic spectrum (default
                          50000); one still ringing then is marked truncated
  --animation FILE        the field view and the dielectric strip as the main
                          window shows them, a frame every --frame-every
                          steps, each stamped with its step, time and the
                          setup's name: a GIF, or with ffmpeg on PATH an MP4
                          or WebP, by FILE's ending (a GIF on standard
                          output); 25 frames a second
  --frame-every K         steps between two frames (default 10), at most
                          --steps

Batches: every setup file a LIST names, each with the other options given
  --batch LIST            the setups, one path a line, relative to LIST's
                          folder (blank lines and those beginning with '#'
                          skipped); each runs as --setup FILE followed by the
                          other options, whose output FILEs are plain names
                          made in the setup's folder under --out
  --out DIR               the folder of the batch: a folder for each setup,
                          named after its file, and summary.csv
  --jobs N                setups run at once (default: one for each core)
  --task I                only the I-th setup (from 0) and no summary.csv;
                          without it SLURM_ARRAY_TASK_ID, when set, says which
  --gather DIR            summary.csv of a batch run as separate tasks

General
  --help, -h              this text
  --version               the version

The spectrum file: '#' lines say the band, the accuracy, the steps, any
truncation and warning, then the columns
  frequency   cycles per time step (f = 0.5 is the grid's highest)
  incident    |X(f)|^2 of the reference's ex at the reflect probe, X(f) the
              sum over steps n of ex(n) exp(-2 pi j f n)
  R, T        measured power reflectance and transmittance
  R_theory, T_theory
              the grid's exact theory
  wavelength  the vacuum wavelength in cells a period on this grid, from its
              exact dispersion (1 / (2 f) at low frequency); empty above the
              vacuum cutoff
  phase_R, phase_T
              radians: the phases of the amplitudes r and t, referred to the
              structure's faces, half a cell before its first cell and after
              its last
  group_delay_T
              steps: a pulse's time from face to face, minus the slope of
              phase_T against 2 pi f
  R_continuum, T_continuum
              the textbook's answer for the same layers as a continuous
              medium (the Airy formula of a slab), to see the grid's own
              part; empty for a structure with lossy cells
  A           only for a structure with lossy cells: the power it absorbed,
              1 - R - T
Every column but frequency, incident and wavelength is empty outside the
band, the frequencies around the incident peak where incident is at least
1e-3 of the peak.

A short summary goes to standard output (standard error when an output goes
there): the steps, the energy (the grid's conserved sum of eps ex^2 +
hy(n+1/2) hy(n-1/2) over the line) and the fractions of it left of, inside
and right of the structure (from the first to the last cell whose eps is not
the source cell's), each probe's ex and hy (hy at cell
k + 1/2 and step n + 1/2), and the spectrum's band, accuracy, validity and
warnings.
Exit status: 0 done; 1 an output could not be written; 3 the spectrum was
written but is not valid within its accuracy (truncated or warned of, as the
summary and its header say); 2 the command line could not be read, or asks
for what cannot be done (a spectrum of a setup the measurement refuses, more
memory than there is, an MP4 or WebP without ffmpeg), said before any step
on one line on standard error naming the option; no file is touched.
A batch's status is 0 when every setup's run gave 0; 1 when any setup could
not be run or written (its row in summary.csv says which); otherwise 3 when a
spectrum is not valid; 2 as above, for the batch's own command line and LIST.
)";
}

// Returns the reason, or an empty string when the text will do, and leaves the throwing to its
// caller: it names V but no option. Both ends of the range are accepted, so "1" and "15" pass and
// "0.99" does not.
std::string dielectricValueRefusal(const std::string& text)
{
    if (!isDecimalText(text)) return "V " + quoted(text) + " is not a number";
    const double v = Val(text);
    if (v < 1 || v > 15) return "V " + quoted(text) + " is not from 1 to 15";
    return {};
}

std::string lossValueRefusal(const std::string& name, const std::string& text)
{
    if (!isDecimalText(text)) return name + " " + quoted(text) + " is not a number";
    const double v = Val(text);
    // Written as a negated "inside the range" so that a value that compares false with everything,
    // a NaN, is refused too.
    if (!(v >= 0 && v <= largestLossValue))
        return name + " " + quoted(text) + " is not from 0 to " +
               std::to_string(static_cast<long long>(largestLossValue));
    return {};
}
