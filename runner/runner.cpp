#include "runner/runner.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <locale>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "files/animation.h"
#include "files/csvwriter.h"
#include "files/tracestream.h"
#include "lab/energytext.h"
#include "lab/measurement.h"
#include "lab/probes.h"
#include "run/runloop.h"
#include "run/simulation.h"
#include "runner/runnerline.h"
#include "runner/runnersetup.h"
#include "setups/setupfile.h"
#include "setups/setupline.h"

namespace {

constexpr const char programName[] = "tamsevo-run";

struct Outputs {
    bool failed = false;
    void fail(std::ostream& err, const std::string& message)
    {
        err << programName << ": " << message << '\n';
        failed = true;
    }
};

void writeLine(const Simulation& sim, const std::string& path, Outputs& outputs, std::ostream& err)
{
    const Line& line = sim.line;
    std::vector<double> ex, hy;
    std::vector<float> eps;
    for (int k = 0; k <= line.grid.highestZ(); ++k) {
        const ConstCellRef cell = line.grid(0, 0, k);
        ex.push_back(cell.ex);
        hy.push_back(cell.hy);
        eps.push_back(cell.dielectricConstant);
    }
    const WriteResult written = writeLineCsv(path, sim.run.stepCount, ex, hy, eps);
    if (!written.ok()) outputs.fail(err, written.error);
}

// The largest measured R inside the band, for the summary.
const SpectrumRow* strongestReflection(const Measurement& measurement)
{
    const SpectrumRow* strongest = nullptr;
    for (const SpectrumRow& row : measurement.rows)
        if (measurement.band.contains(row.frequency) && (!strongest || row.R > strongest->R))
            strongest = &row;
    return strongest;
}

std::string gigabytes(double bytes)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.setf(std::ios::fixed);
    text.precision(1);
    text << bytes / 1e9 << " GB";
    return text.str();
}

// A trace file is written as the steps come, so it needs no memory of its
// own, but it must fit where it goes: a value of 17 digits takes some 23
// bytes, a step's number and the row's end up to 12. Zeros take less, so
// this is what a trace of a pulse's passage takes, not the least it could.
std::string traceProblem(const RunnerOptions& options, std::size_t probes)
{
    const std::optional<std::uint64_t> room = roomFor(options.traceFile);
    if (!room) return {};
    const double bytes = (12 + 2 * 23.0 * static_cast<double>(probes)) * options.steps;
    if (bytes <= static_cast<double>(*room)) return {};
    return std::to_string(options.steps) + " steps of " + std::to_string(probes) + " probe" +
           (probes == 1 ? "" : "s") + " make a file of about " + gigabytes(bytes) + "; " +
           gigabytes(static_cast<double>(*room)) + " is free where it goes";
}

// Tells once, when a run proves long, how long it will take in all: from the
// rate of its first steps, so an estimate, said as one.
class LongRunNote {
public:
    LongRunNote(std::int32_t steps, std::ostream& err) : steps(steps), err(err) {}
    void at(std::int32_t done)
    {
        if (told || done % 65536 != 0) return;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds < 2) return;
        told = true;
        const double total = seconds * steps / done;
        if (total < 10) return;
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text.precision(2);
        text << programName << ": " << steps << " steps will take about " << total / 60
             << " minutes in all, estimated from the first " << done << '\n';
        err << text.str() << std::flush;
    }

private:
    std::int32_t steps;
    std::ostream& err;
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool told = false;
};

// A frame of --animation: the views as the setup shows them, its gain and
// first cell, with its name.
AnimationFrame runnerFrame(const Simulation& sim, const RunnerOptions& options)
{
    ViewState view = sim.view;
    view.fieldScale = options.setupKept.gain;
    const FrameCaption caption{sim.run.stepCount, sim.run.elapsedLength, sim.run.elapsedSeconds,
                               options.setupKept.name};
    return renderAnimationFrame(sim.line, view,
                                static_cast<std::int16_t>(options.setupKept.scroll.value_or(1)), caption);
}

// What the runner does after each step of its run.
class RunnerSteps : public StepObserver {
public:
    RunnerSteps(TraceStream* trace, LongRunNote& note, AnimationWriter* animation,
                const RunnerOptions& options)
        : trace(trace), note(note), animation(animation), options(options)
    {
    }
    void afterStep(const Simulation& sim) override
    {
        ++done;
        if (trace) trace->afterStep(sim);
        note.at(done);
        if (animation && done % options.frameEvery == 0) animation->add(runnerFrame(sim, options));
    }

private:
    TraceStream* trace;
    LongRunNote& note;
    AnimationWriter* animation;
    const RunnerOptions& options;
    std::int32_t done = 0;
};

// The exit status of a spectrum written but not valid within its accuracy.
constexpr int invalidSpectrumStatus = 3;

int run(const RunnerOptions& options, std::ostream& out, std::ostream& err, RunReport* report)
{
    RunnerLine runnerLine(options);
    Simulation& sim = runnerLine.simulation();
    RunLoop& loop = runnerLine.loop();
    LabModel& lab = runnerLine.model();
    if (!runnerLine.materialsNote().empty()) err << programName << ": " << runnerLine.materialsNote() << '\n';

    // The model's probes, as a window's are: the trace and the summary read them.
    lab.setProbes(runnerProbeCells(options));
    const std::vector<int>& cells = lab.probes();

    // What cannot be done is said before the first step, not after an hour
    // of them. The spectrum's runs take the line as it is before the steps:
    // its profile, its table and its ends.
    if (const std::string problem = unstableMetal(sim.line); !problem.empty()) {
        err << programName << ": --metal: " << problem << '\n';
        return usageErrorStatus;
    }
    if (!options.traceFile.empty())
        if (const std::string problem = traceProblem(options, cells.size()); !problem.empty()) {
            err << programName << ": --trace: " << problem << '\n';
            return usageErrorStatus;
        }
    MeasurementSetup spectrumSetup;
    if (!options.spectrumFile.empty()) {
        spectrumSetup =
            measurementSetup(sim, *options.reflectProbe, *options.transmitProbe, options.spectrumSteps.count);
        spectrumSetup.stepCap = options.spectrumSteps.cap;
        if (const std::string problem = measurementProblem(spectrumSetup); !problem.empty()) {
            err << programName << ": --spectrum: " << problem << '\n';
            return usageErrorStatus;
        }
    }

    std::optional<AnimationWriter> animation;
    if (!options.animationFile.empty()) {
        const AnimationFormat format =
            animationFormatOf(options.animationFile).value_or(AnimationFormat::gif);
        if (const std::string problem = animationProblem(format); !problem.empty()) {
            err << programName << ": --animation: " << problem << '\n';
            return usageErrorStatus;
        }
        animation.emplace(format, options.animationFile);
    }

    // Written as the steps come, only for a trace file: the summary reads
    // the probes' last values from the line. Opened once nothing is refused,
    // so a refused command line touches no file.
    std::optional<TraceStream> trace;
    if (!options.traceFile.empty()) trace.emplace(options.traceFile, cells);

    // The steps are the model's counted run, flat out in the run loop;
    // after each one the trace, the note of a long run and the frames.
    LongRunNote note(options.steps, err);
    RunnerSteps steps{trace ? &*trace : nullptr, note, animation ? &*animation : nullptr, options};
    loop.setStepObserver(&steps);
    runnerLine.run(options.steps);
    loop.setStepObserver(nullptr);

    Outputs outputs;
    if (animation)
        if (const WriteResult written = animation->finish(); !written.ok()) outputs.fail(err, written.error);
    Measurement spectrum;
    if (!options.spectrumFile.empty()) {
        spectrum = runSpectrumMeasurement(spectrumSetup);
        if (!spectrum.error.empty())
            outputs.fail(err, "--spectrum: " + spectrum.error);
        else if (const WriteResult written = writeSpectrumCsv(options.spectrumFile, spectrum.rows,
                                                              measurementNotes(spectrum), spectrum.lossy);
                 !written.ok())
            outputs.fail(err, written.error);
    }
    if (!options.lineFile.empty()) writeLine(sim, options.lineFile, outputs, err);
    if (trace)
        if (const WriteResult written = trace->finish(); !written.ok()) outputs.fail(err, written.error);
    if (!options.writeSetupFile.empty())
        if (const WriteResult written =
                replaceFile(options.writeSetupFile, setupText(setupOfOptions(options)));
            !written.ok())
            outputs.fail(err, written.error);

    out << "steps " << sim.run.stepCount << " on " << sim.line.cellCount << " cells\n";
    out << "energy " << csvNumber(lineEnergy(sim.line)) << '\n';
    out << energySplitText(lineEnergySplit(sim.line, sim.source.sourceCell.z)) << '\n';
    for (int cell : cells) {
        const ConstCellRef c = sim.line.grid(0, 0, cell);
        out << "probe " << cell << ": ex " << csvNumber(c.ex) << " hy " << csvNumber(c.hy) << '\n';
    }
    if (!options.spectrumFile.empty() && spectrum.error.empty()) {
        if (spectrum.band.empty()) {
            out << "spectrum: no incident power\n";
        } else {
            out << "spectrum band " << csvNumber(spectrum.band.low) << " to " << csvNumber(spectrum.band.high)
                << " cycles per step";
            if (const SpectrumRow* strongest = strongestReflection(spectrum))
                out << ", largest R " << csvNumber(strongest->R) << " at " << csvNumber(strongest->frequency)
                    << " (theory " << csvNumber(strongest->theoryR) << ")";
            out << '\n';
        }
        for (const std::string& line : measurementNotes(spectrum)) out << "spectrum: " << line << '\n';
    }
    if (report) {
        report->ran = true;
        report->steps = sim.run.stepCount;
        report->energy = lineEnergy(sim.line);
        report->split = lineEnergySplit(sim.line, sim.source.sourceCell.z);
        report->spectrumMeasured = !options.spectrumFile.empty() && spectrum.error.empty();
        report->spectrumValid = report->spectrumMeasured && spectrum.valid();
        report->band = spectrum.band;
    }
    if (outputs.failed) return 1;
    if (!options.spectrumFile.empty() && !spectrum.valid()) return invalidSpectrumStatus;
    return 0;
}

} // namespace

int runHeadless(const RunnerOptions& options, std::ostream& out, std::ostream& err, RunReport* report)
{
    if (options.help) {
        out << runnerHelpText();
        return 0;
    }
    // An output that goes to standard output moves the summary out of its way.
    bool outputOnStandardOutput = false;
    for (const std::string* file : {&options.lineFile, &options.traceFile, &options.spectrumFile,
                                    &options.writeSetupFile, &options.animationFile})
        outputOnStandardOutput = outputOnStandardOutput || (!file->empty() && isStandardOutput(*file));
    try {
        return run(options, outputOnStandardOutput ? err : out, err, report);
    } catch (const std::bad_alloc&) {
        err << programName << ": not enough memory for " << options.steps << " steps\n";
        return 1;
    }
}
