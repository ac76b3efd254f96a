#include "lab/measurement.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>
#include <stdexcept>

#include "engine/timestep.h"
#include "lab/gridtheory.h"
#include "lab/labspectrum.h"
#include "platform/windowsystem.h"
#include "run/initialize.h"
#include "source/injection.h"
#include "views/mainformport.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// The source of every line the program makes, and so of the measured one
// before it is moved by the left continuation.
constexpr int sourceCell = 1;

// An echo must come back later than the recorded steps by this factor and
// these steps: what runs ahead of a pulse on the grid is a precursor that
// falls off faster than exponentially beyond the light's own speed.
constexpr double echoMarginFactor = 1.05;
constexpr double echoMarginSteps = 50;

// A trace has decayed when its last window holds less than this fraction of
// the incident trace's whole energy: far below what would move R or T by
// the stated accuracy.
constexpr double decayedFraction = 1e-10;
// The spectrum of fewer steps is taken of the record padded with zeros to
// this many, for bins as fine as those of 20,000 steps, some thousand in the
// default pulse's band.
constexpr std::size_t finestRecord = 20000;

// How often an automatic run looks at its traces.
constexpr std::int32_t decayCheckStride = 256;

// A band that reaches this fraction of the cutoff meets the grid's strong
// dispersion and waves slowed almost to a stop: no run records them whole.
constexpr double bandCutoffFraction = 0.5;
constexpr double bandFraction = 1e-3;

std::string text(double value)
{
    if (std::isnan(value)) return "NaN";
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(4);
    out << value;
    return out.str();
}

std::string cellText(long long k) { return "cell " + std::to_string(k); }

// The structure's profile on every cell of the interactive line, 0 ..
// cellCount. A profile shorter than the line goes on with its last constant.
std::vector<float> structureProfile(const MeasurementSetup& setup)
{
    const std::size_t cells = static_cast<std::size_t>(setup.cellCount) + 1;
    std::vector<float> eps(setup.dielectricConstant.begin(),
                           setup.dielectricConstant.begin() +
                               std::min(setup.dielectricConstant.size(), cells));
    eps.resize(cells, eps.back());
    return eps;
}

// The first cell of first..last whose constant differs from first's, or -1.
int firstChange(const std::vector<float>& eps, int first, int last)
{
    for (int k = first + 1; k <= last; ++k)
        if (eps[k] != eps[first]) return k;
    return -1;
}

// The low-frequency travel time in steps over the cells first..last, each
// crossed at courantFactor / sqrt(eps): no wave of the grid is faster, since
// its group velocity only falls with frequency.
double travelSteps(const std::vector<float>& eps, int first, int last, double S)
{
    double steps = 0;
    for (int k = first; k <= last; ++k) steps += std::sqrt(static_cast<double>(eps[k])) / S;
    return steps;
}

// The power of the table's own spectrum, |sum of s(i) exp(-2 pi j f i)|^2,
// at points + 1 frequencies from 0 to 0.5, finer than its own bins.
std::vector<double> tableSpectrum(const MeasurementSetup& setup)
{
    const std::int32_t count =
        std::min<std::int32_t>(setup.sampleCount, static_cast<std::int32_t>(setup.sourceSamples.size()) - 1);
    const int points = std::max(512, 2 * count);
    std::vector<double> power(static_cast<std::size_t>(points) + 1);
    for (int m = 0; m <= points; ++m) {
        const std::complex<double> turn = std::polar(1.0, -pi * m / points);
        std::complex<double> phase = turn, sum = 0;
        for (std::int32_t i = 1; i <= count; ++i, phase *= turn) sum += setup.sourceSamples[i] * phase;
        power[m] = std::norm(sum);
    }
    return power;
}

// The largest power of the table's spectrum at or above the frequency,
// relative to its peak at any frequency.
double tablePowerFrom(const std::vector<double>& power, double from)
{
    const double peak = *std::max_element(power.begin(), power.end());
    double above = 0;
    const std::size_t points = power.size() - 1;
    for (std::size_t m = 0; m <= points; ++m)
        if (0.5 * m / points >= from) above = std::max(above, power[m]);
    return peak > 0 ? above / peak : 0;
}

// The highest frequency at which the table's spectrum holds at least
// fraction of its peak power.
double tableBandEdge(const std::vector<double>& power, double fraction)
{
    const double peak = *std::max_element(power.begin(), power.end());
    std::size_t edge = power.size() - 1;
    while (edge > 0 && power[edge] < fraction * peak) --edge;
    return 0.5 * edge / (power.size() - 1);
}

// The frequency above which no wave travels in a medium of eps.
double cutoff(double eps, double S) { return std::asin(std::min(1.0, S / std::sqrt(eps))) / pi; }

// Where the measured lines put the interactive line's cells, and how long
// they are for a number of steps.
struct Layout {
    std::int64_t left = 0;  // cells added left of the interactive cell 0
    std::int64_t right = 0; // cells added right of its last cell
    std::int64_t cells = 0; // the measured line's cellCount
};

Layout layoutFor(const MeasurementSetup& setup, const std::vector<float>& eps, std::int32_t steps)
{
    const double S = setup.courantFactor;
    const int last = setup.cellCount - 1;
    const double need = echoMarginFactor * steps + echoMarginSteps;
    const double nLeft = std::sqrt(static_cast<double>(eps[sourceCell]));
    const double nRight = std::sqrt(static_cast<double>(eps[setup.transmitProbe]));
    Layout layout;
    // From the source to cell 0 and back to the reflect probe, all in the
    // left medium.
    const double leftCells = need * S / nLeft - sourceCell - setup.reflectProbe;
    layout.left = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(leftCells / 2)));
    if (setup.matchedLeft > 0) layout.left = 0;
    // From the source to the last cell and back to the transmit probe.
    const double across =
        travelSteps(eps, sourceCell, last, S) + travelSteps(eps, setup.transmitProbe, last, S);
    const double rightCells = (need - across) * S / nRight;
    layout.right = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(rightCells / 2)));
    if (setup.matchedRight > 0) layout.right = 0;
    layout.cells = layout.left + setup.cellCount + layout.right;
    return layout;
}

// The steps until the last reflection of the structure, from its far side,
// has passed the reflect probe, the pulse having left the source whole.
std::int32_t leastStepsFor(const MeasurementSetup& setup, const std::vector<float>& eps)
{
    const double S = setup.courantFactor;
    const double there = travelSteps(eps, sourceCell, setup.transmitProbe - 1, S);
    const double back = travelSteps(eps, setup.reflectProbe, setup.transmitProbe - 1, S);
    return static_cast<std::int32_t>(std::ceil(there + back)) + setup.sampleCount;
}

std::size_t padded(std::int32_t steps) { return paddedLength(static_cast<std::size_t>(steps)); }

MeasurementPlan planFor(const MeasurementSetup& setup, const std::vector<float>& eps)
{
    MeasurementPlan plan;
    plan.leastSteps = leastStepsFor(setup, eps);
    plan.mostSteps = setup.steps == automaticSteps ? setup.stepCap : setup.steps;
    const Layout layout = layoutFor(setup, eps, plan.mostSteps);
    plan.lineCells = layout.cells;
    // Two lines of eight arrays a cell at once; four traces and the
    // reflected wave; the transforms' buffers and the four spectra; the bins,
    // the theory, the rows and a spectrum file's text of some 200 bytes a row.
    const double cells = static_cast<double>(layout.cells + 1);
    const double steps = plan.mostSteps;
    const double bins =
        static_cast<double>(padded(std::max<std::int32_t>(plan.mostSteps, finestRecord))) / 2 + 1;
    const double bytes = 2 * cells * (6 * 8 + 4 + 4) + 9 * std::max<double>(steps, finestRecord) * 8 +
                         bins * (8 * 2 + 16 + 4 * 16) + bins * (32 + 24 + 8 + 24 + sizeof(SpectrumRow) + 200);
    plan.bytes = static_cast<std::uint64_t>(bytes);
    plan.cellUpdates = 2 * cells * steps;
    return plan;
}

std::string gigabytes(std::uint64_t bytes) { return text(static_cast<double>(bytes) / 1e9) + " GB"; }

// The lossy cells a measurement cannot take: its probes and the media beyond
// them (which its lines continue, and its theory takes as lossless
// half-spaces), or a metal beyond its stability bound.
std::string lossProblem(const MeasurementSetup& setup, const std::vector<float>& eps)
{
    const CellLosses& losses = setup.losses;
    if (!losses.any()) return {};
    const int cells = setup.cellCount;
    const auto lossyIn = [&](int first, int last) {
        for (int k = first; k <= last; ++k)
            if (losses.lossy(k)) return k;
        return -1;
    };
    if (const int k = lossyIn(sourceCell, setup.reflectProbe); k >= 0)
        return cellText(k) + " is lossy: the cells from the source to the reflect probe at " +
               cellText(setup.reflectProbe) +
               " must be lossless, the medium whose reflection the measurement compares with";
    if (const int k = lossyIn(setup.transmitProbe, cells - 1); k >= 0)
        return cellText(k) + " is lossy: the cells from the transmit probe at " + cellText(setup.transmitProbe) +
               " to the right end must be lossless, the medium the transmitted power is measured in";
    for (int k = 0; k < cells; ++k) {
        const double wp = losses.plasmaFrequency(k);
        const double most = largestStablePlasmaFrequency(eps[k], setup.courantFactor);
        if (wp != 0 && !(std::fabs(wp) < most))
            return cellText(k) + " has a plasma frequency of " + text(wp) + " per step, not below " + text(most) +
                   " = 2 sqrt(eps - S^2), the most a metal of eps " + text(eps[k]) + " is stable with";
    }
    return {};
}

// What makes a setup unusable, or empty when it can be run.
std::string setupProblem(const MeasurementSetup& setup)
{
    if (!setup.sourceProblem.empty()) return setup.sourceProblem;
    const int cells = setup.cellCount;
    if (cells < 4 || cells > mostMeasuredCells)
        return "a line of " + std::to_string(cells) + " cells is not one the measurement can continue";
    if (setup.dielectricConstant.empty()) return "the setup holds no dielectric profile";
    if (!(setup.courantFactor > 0 && setup.courantFactor <= 1))
        return "a Courant factor of " + text(setup.courantFactor) + " is not one of a stable line";
    const std::size_t given = std::min<std::size_t>(setup.dielectricConstant.size(), cells + 1);
    for (std::size_t k = 0; k < given; ++k) {
        const float eps = setup.dielectricConstant[k];
        // The line only ever holds 1 to 15: the electric update divides by it.
        if (!(eps >= 1 && eps <= 15))
            return cellText(k) + " has a dielectric constant of " + text(eps) + ", not one from 1 to 15";
    }
    for (const int probe : {setup.reflectProbe, setup.transmitProbe})
        if (probe < 0 || probe > cells)
            return "the probe at " + cellText(probe) + " is not on the line of cells 0 to " +
                   std::to_string(cells);
    if (setup.reflectProbe >= setup.transmitProbe)
        return "the transmit probe at " + cellText(setup.transmitProbe) +
               " is not right of the reflect probe at " + cellText(setup.reflectProbe);
    if (setup.reflectProbe <= sourceCell)
        return "the reflect probe at " + cellText(setup.reflectProbe) +
               " is not right of the source at cell 1, where the incident wave is not yet one wave";
    if (setup.transmitProbe >= cells - 1)
        return "the transmit probe at " + cellText(setup.transmitProbe) + " is " +
               (setup.transmitProbe == cells - 1 ? "the right end's cell, set by the end and not by the field"
                                                 : "beyond the last cell the field update reaches") +
               ": place it at cell " + std::to_string(cells - 2) + " or left of it";
    if (!setup.absorbLeft)
        return "the left end (cell 0) does not absorb: a reflecting end makes the line a cavity, "
               "not a structure between two open sides";
    if (!setup.absorbRight)
        return "the right end (cell " + std::to_string(cells - 1) +
               ") does not absorb: a reflecting end makes the line a cavity, not a structure between two "
               "open sides";

    const std::vector<float> eps = structureProfile(setup);
    if (const int k = firstChange(eps, sourceCell, setup.reflectProbe); k >= 0)
        return cellText(k) + " has a dielectric constant of " + text(eps[k]) +
               " where the source's cell 1 has " + text(eps[sourceCell]) +
               ": the cells from the source to the reflect probe at " + cellText(setup.reflectProbe) +
               " must be one medium";
    if (const int k = firstChange(eps, setup.transmitProbe, cells - 1); k >= 0)
        return cellText(k) + " has a dielectric constant of " + text(eps[k]) +
               " where the transmit probe's " + cellText(setup.transmitProbe) + " has " +
               text(eps[setup.transmitProbe]) +
               ": the cells from the transmit probe to the right end must be one medium";

    if (const std::string problem = lossProblem(setup, eps); !problem.empty()) return problem;

    SourceTable table;
    table.sourceSamples = setup.sourceSamples;
    table.sampleCount = setup.sampleCount;
    if (table.usableSamples() < 1) return "the setup holds no source table";
    const bool silent =
        std::all_of(setup.sourceSamples.begin() + 1, setup.sourceSamples.begin() + 1 + table.usableSamples(),
                    [](double sample) { return sample == 0; });
    if (silent) return "the source table holds only zeros: no pulse to measure with";
    const double S = setup.courantFactor;
    const double limit =
        bandCutoffFraction * std::min(cutoff(eps[sourceCell], S), cutoff(eps[setup.transmitProbe], S));
    if (const double power = tablePowerFrom(tableSpectrum(setup), limit); power >= bandFraction)
        return "the source table of " + std::to_string(table.usableSamples()) +
               (table.usableSamples() == 1 ? " sample" : " samples") +
               " is too short a pulse to carry a band: it keeps " + text(power) + " of its peak power at " +
               text(limit) + " cycles a step, half the grid's cutoff, where waves slow almost to a stop";

    if (setup.steps < 0)
        return std::to_string(setup.steps) +
               " steps: a measurement takes a count of steps or chooses its own";
    if (setup.steps == automaticSteps && setup.stepCap < 1)
        return "a cap of " + std::to_string(setup.stepCap) + " steps lets an automatic measurement take none";
    const MeasurementPlan plan = planFor(setup, eps);
    if (setup.steps == automaticSteps && setup.stepCap < plan.leastSteps)
        return "a cap of " + std::to_string(setup.stepCap) + " steps is fewer than the " +
               std::to_string(plan.leastSteps) + " the pulse and its reflection need to pass the probes at " +
               cellText(setup.reflectProbe) + " and " + cellText(setup.transmitProbe);
    if (setup.steps != automaticSteps && setup.steps < plan.leastSteps)
        return std::to_string(setup.steps) + " steps: the pulse and its reflection pass the probes at " +
               cellText(setup.reflectProbe) + " and " + cellText(setup.transmitProbe) + " only after about " +
               std::to_string(plan.leastSteps) + " steps";
    return planProblem(plan, availableMemory());
}

// A simulation in the program's starting state on a measured line: the
// profile given, open ends, its table played once and injected
// transparently into the source cell moved with the line.
void prepare(Simulation& sim, const MeasurementSetup& setup, const std::vector<float>& eps,
             const Layout& layout)
{
    MainFormPort form;
    WindowSystem system;
    initializeProblem(sim, form, system);
    Line& line = sim.line;
    line.sizeZ = static_cast<std::int16_t>(layout.cells);
    line.cellCount = static_cast<std::int16_t>(layout.cells);
    line.courantFactor = setup.courantFactor;
    line.grid.create(line.sizeX, line.sizeY, line.sizeZ);
    clearGrid(line);
    for (int k = 0; k <= line.cellCount; ++k) line.grid(0, 0, k).dielectricConstant = eps[k];
    sim.ends.absorbLeft = flagTrue;
    sim.ends.absorbRight = flagTrue;
    sim.ends.matchedLeft = setup.matchedLeft;
    sim.ends.matchedRight = setup.matchedRight;
    SourceTable& source = sim.source;
    source.sourceSamples = setup.sourceSamples;
    source.sampleCount = setup.sampleCount;
    source.sourceReady = flagTrue;
    source.sourceCell.z = static_cast<std::int16_t>(layout.left + sourceCell);
    source.play = SourcePlay::once;
    source.injection = SourceInjection::transparent;
}

// The measured line's profile: the interactive cells in the middle, each end
// continued with its medium. The interactive line's cells 0 and cellCount
// are never read there; here they are inner cells and take their side's.
std::vector<float> measuredProfile(const MeasurementSetup& setup, const std::vector<float>& eps,
                                   const Layout& layout)
{
    std::vector<float> line(static_cast<std::size_t>(layout.cells) + 1, eps[setup.transmitProbe]);
    std::fill(line.begin(), line.begin() + layout.left + sourceCell, eps[sourceCell]);
    for (int k = sourceCell; k < setup.cellCount; ++k) line[layout.left + k] = eps[k];
    return line;
}

// The progress of the runs, told at most some thousand times and never
// backwards, though a longer line may start them again.
class Progress {
public:
    Progress(const std::function<void(double)>& report, std::int32_t total)
        : report(report), total(total), stride(std::max<std::int32_t>(1, total / 1000))
    {
    }
    void at(std::int32_t step)
    {
        if (!report || step % stride != 0) return;
        const double fraction = static_cast<double>(step) / total;
        if (fraction > told) told = fraction, report(std::min(1.0, fraction));
    }
    void start() const
    {
        if (report) report(0);
    }
    void finish() const
    {
        if (report) report(1);
    }

private:
    const std::function<void(double)>& report;
    std::int32_t total;
    std::int32_t stride;
    double told = 0;
};

// What the decay of the traces is judged on: their part in the pulse's band.
// A table cut off at its ends also sends waves near the grid's cutoff, which
// crawl past the probes for tens of thousands of steps at a 1e-4 of the
// pulse; no spectrum in the band depends on them, so three running means as
// long as a third of the band's shortest period take them out first.
class DecayJudge {
public:
    DecayJudge(const MeasurementSetup& setup)
        : window(static_cast<std::size_t>(std::max(1024, 2 * setup.sampleCount))),
          mean(static_cast<std::size_t>(std::clamp(
              std::lround(1 / (3 * std::max(tableBandEdge(tableSpectrum(setup), bandFraction), 1e-6))), 1L,
              4096L)))
    {
    }

    // Which of the four waves still holds more than decayedFraction of the
    // incident energy in its last window, or nullptr when all have decayed.
    struct Decay {
        const char* ringing = nullptr;
        double fraction = 0;
    };
    Decay operator()(const ProbeTraces& reference, const ProbeTraces& structure) const
    {
        double incident = 0;
        for (double x : reference.reflect) incident += x * x;
        const std::size_t size = reference.reflect.size();
        const std::size_t span = std::min(size, window + 3 * mean);
        const std::size_t from = size - span;
        std::vector<double> reflected(span);
        for (std::size_t n = 0; n < span; ++n)
            reflected[n] = structure.reflect[from + n] - reference.reflect[from + n];
        const auto tail = [&](const std::vector<double>& trace, std::size_t start) {
            return inBandEnergy(std::vector<double>(trace.begin() + start, trace.end()));
        };
        const std::pair<const char*, double> waves[] = {
            {"the incident wave at the reflect probe", tail(reference.reflect, from)},
            {"the reflected wave at the reflect probe", tail(reflected, 0)},
            {"the incident wave at the transmit probe", tail(reference.transmit, from)},
            {"the transmitted wave at the transmit probe", tail(structure.transmit, from)}};
        Decay decay;
        for (const auto& [name, energy] : waves) {
            const double fraction = incident > 0 ? energy / incident : 0;
            if (fraction > decayedFraction && fraction > decay.fraction) decay = {name, fraction};
        }
        return decay;
    }

private:
    double inBandEnergy(std::vector<double> trace) const
    {
        for (int pass = 0; pass < 3 && trace.size() >= mean; ++pass) {
            std::vector<double> smooth(trace.size() - mean + 1);
            double sum = 0;
            for (std::size_t n = 0; n < trace.size(); ++n) {
                sum += trace[n];
                if (n >= mean) sum -= trace[n - mean];
                if (n + 1 >= mean) smooth[n + 1 - mean] = sum / static_cast<double>(mean);
            }
            trace = std::move(smooth);
        }
        double energy = 0;
        for (std::size_t n = trace.size() - std::min(window, trace.size()); n < trace.size(); ++n)
            energy += trace[n] * trace[n];
        return energy;
    }

    std::size_t window;
    std::size_t mean;
};

enum class RunEnd { decayed, steps, cancelled };

// Both simulations in step, ex recorded at both probes after each step,
// until steps, or until the traces have decayed when stopEarly. The steps
// are the program's time step without its label.
RunEnd runBoth(const MeasurementSetup& setup, const std::vector<float>& eps, const Layout& layout,
               std::int32_t least, std::int32_t steps, bool stopEarly, ProbeTraces& reference,
               ProbeTraces& structure, const DecayJudge& decayed, const std::atomic<bool>* cancel,
               Progress& progress)
{
    Simulation empty, full;
    prepare(empty, setup, std::vector<float>(static_cast<std::size_t>(layout.cells) + 1, eps[sourceCell]),
            layout);
    prepare(full, setup, measuredProfile(setup, eps, layout), layout);
    // The structure's lossy cells where its constants went: the media beyond
    // the probes, which the lines continue, are lossless.
    for (int k = sourceCell; k < setup.cellCount; ++k) {
        const int at = static_cast<int>(layout.left + k);
        full.line.losses.setConductance(at, setup.losses.conductance(k));
        full.line.losses.setMetal(at, setup.losses.plasmaFrequency(k), setup.losses.collisionRate(k));
    }
    const int reflect = static_cast<int>(layout.left + setup.reflectProbe);
    const int transmit = static_cast<int>(layout.left + setup.transmitProbe);
    reference = {};
    structure = {};
    for (ProbeTraces* traces : {&reference, &structure}) {
        traces->reflect.reserve(static_cast<std::size_t>(stopEarly ? std::min(steps, 4 * least) : steps));
        traces->transmit.reserve(traces->reflect.capacity());
    }
    for (std::int32_t n = 1; n <= steps; ++n) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return RunEnd::cancelled;
        for (const auto& run : {std::pair{&empty, &reference}, std::pair{&full, &structure}}) {
            Simulation& sim = *run.first;
            sim.run.stepCount = n;
            advanceLine(sim.line, sim.ends, [&sim](Line& line) { injectSource(sim.source, line, 0); });
            const Grid& grid = sim.line.grid;
            run.second->reflect.push_back(grid(0, 0, reflect).ex);
            run.second->transmit.push_back(grid(0, 0, transmit).ex);
        }
        progress.at(n);
        if (stopEarly && n >= least && n % decayCheckStride == 0 && !decayed(reference, structure).ringing)
            return RunEnd::decayed;
    }
    return RunEnd::steps;
}

// The warnings of a measured spectrum, each the worst case of its kind in
// the band; the theory's departure is set on the way.
void check(Measurement& m)
{
    if (m.lossy)
        for (SpectrumRow& row : m.rows) row.A = 1 - row.R - row.T;
    const double accuracy = m.accuracy;
    struct Worst {
        double excess = 0;
        const SpectrumRow* row = nullptr;
        double value = 0;
        void see(double e, const SpectrumRow& r, double v)
        {
            if (!row || e > excess) excess = e, row = &r, value = v;
        }
    } R, T, sum, departure, notANumber;
    for (const SpectrumRow& row : m.rows) {
        if (!m.band.contains(row.frequency)) continue;
        if (std::isnan(row.R) || std::isnan(row.T)) {
            notANumber.see(0, row, 0);
            continue;
        }
        R.see(std::max(-row.R, row.R - 1), row, row.R);
        T.see(std::max(-row.T, row.T - 1), row, row.T);
        // A lossless line has R + T = 1; a lossy one absorbs, A = 1 - R - T >= 0.
        if (m.lossy)
            sum.see(row.R + row.T - 1, row, row.A);
        else
            sum.see(std::fabs(row.R + row.T - 1), row, row.R + row.T);
        if (!std::isnan(row.theoryR) && !std::isnan(row.theoryT)) {
            const double off = std::max(std::fabs(row.R - row.theoryR), std::fabs(row.T - row.theoryT));
            departure.see(off, row, off);
        }
    }
    m.theoryDeparture = departure.row ? departure.excess : 0;
    const auto at = [](const SpectrumRow* row) { return " at " + text(row->frequency) + " cycles a step"; };
    if (notANumber.row)
        m.warnings.push_back("R or T is not a number" + at(notANumber.row) + ", inside the band");
    if (R.row && R.excess > accuracy)
        m.warnings.push_back("R is " + text(R.value) + at(R.row) +
                             ": impossible, outside 0 to 1 by more than the accuracy " + text(accuracy));
    if (T.row && T.excess > accuracy)
        m.warnings.push_back("T is " + text(T.value) + at(T.row) +
                             ": impossible, outside 0 to 1 by more than the accuracy " + text(accuracy));
    if (m.lossy && sum.row && sum.excess > accuracy)
        m.warnings.push_back("A = 1 - R - T is " + text(sum.value) + at(sum.row) +
                             ": a lossy structure absorbs, so A is at least 0 within the accuracy " +
                             text(accuracy) + " or the measurement is wrong");
    else if (sum.row && sum.excess > accuracy)
        m.warnings.push_back("R + T is " + text(sum.value) + at(sum.row) +
                             ": the line is lossless, so R + T is 1 within the accuracy " + text(accuracy) +
                             " or the measurement is wrong");
    if (departure.row && departure.excess > accuracy)
        m.warnings.push_back("R or T departs from the grid's theory by " + text(departure.excess) +
                             at(departure.row) + ", more than the accuracy " + text(accuracy));
}

// The spectrum of the recorded traces beside the theory, on the interactive
// profile, whose two sides the measured lines continue.
void analyse(Measurement& m, const MeasurementSetup& setup, const std::vector<float>& eps,
             ProbeTraces reference, ProbeTraces structure)
{
    // A short record of a field that has decayed goes on as zeros: its
    // spectrum is then sampled as finely as that of a long one.
    for (ProbeTraces* traces : {&reference, &structure})
        for (std::vector<double>* trace : {&traces->reflect, &traces->transmit})
            if (trace->size() < finestRecord) trace->resize(finestRecord, 0.0);
    const float S = setup.courantFactor;
    for (int k = setup.reflectProbe + 1; k < setup.transmitProbe && !m.lossy; ++k)
        m.lossy = setup.losses.lossy(k);
    const std::vector<SpectrumBin> spectrum =
        measureSpectrum(reference, structure, eps[setup.transmitProbe], S, eps[sourceCell]);
    m.band = incidentBand(spectrum, bandFraction);

    // The theory costs a pass over the structure a frequency; outside the
    // band the measurement divides noise by noise and means nothing, so the
    // theory is left out there.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<PowerCoefficients> theory;
    theory.reserve(spectrum.size());
    std::vector<double> inBand;
    for (const SpectrumBin& bin : spectrum) {
        theory.push_back({bin.frequency, nan, nan});
        if (m.band.contains(bin.frequency)) inBand.push_back(bin.frequency);
    }
    const std::vector<PowerCoefficients> computed =
        lossyGridTheory(eps, setup.reflectProbe, setup.transmitProbe, S, inBand, setup.losses);
    std::size_t next = 0;
    for (PowerCoefficients& row : theory)
        if (next < computed.size() && row.frequency == computed[next].frequency) row = computed[next++];

    m.rows = combineWithTheory(spectrum, theory);
    for (SpectrumRow& row : m.rows) row.wavelength = vacuumWavelength(row.frequency, S);
    check(m);
}

std::uint64_t readMemAvailable()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> name >> kilobytes >> unit)
        if (name == "MemAvailable:") return kilobytes * 1024;
    return std::numeric_limits<std::uint64_t>::max();
}

// What a process limit leaves, given what the process already holds.
std::uint64_t leftUnder(int resource, std::uint64_t used)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::uint64_t>::max();
    const auto most = static_cast<std::uint64_t>(limit.rlim_cur);
    return most > used ? most - used : 0;
}

} // namespace

MeasurementSetup measurementSetup(const Simulation& sim, int reflectProbe, int transmitProbe,
                                  std::int32_t steps)
{
    MeasurementSetup setup;
    const Line& line = sim.line;
    setup.cellCount = line.cellCount;
    if (line.grid.exists()) {
        const int last = std::min<int>(line.cellCount, line.grid.highestZ());
        for (int k = 0; k <= last; ++k)
            setup.dielectricConstant.push_back(line.grid(0, 0, k).dielectricConstant);
    }
    setup.sourceSamples = sim.source.sourceSamples;
    setup.sampleCount = sim.source.sampleCount;
    measureWithLabSource(setup, sim.source.lab);
    setup.absorbLeft = sim.ends.absorbLeft;
    setup.absorbRight = sim.ends.absorbRight;
    setup.reflectProbe = reflectProbe;
    setup.transmitProbe = transmitProbe;
    setup.steps = steps;
    setup.courantFactor = line.courantFactor;
    setup.losses = line.losses;
    setup.matchedLeft = sim.ends.absorbLeft ? sim.ends.matchedLeft : 0;
    setup.matchedRight = sim.ends.absorbRight ? sim.ends.matchedRight : 0;
    return setup;
}

std::string measurementProblem(const MeasurementSetup& setup) { return setupProblem(setup); }

MeasurementPlan planMeasurement(const MeasurementSetup& setup)
{
    if (setup.dielectricConstant.empty() || setup.cellCount < 4 || setup.transmitProbe < 0 ||
        setup.transmitProbe > setup.cellCount || setup.courantFactor <= 0)
        return {};
    return planFor(setup, structureProfile(setup));
}

std::int32_t mostMeasuredSteps(const MeasurementSetup& setup)
{
    if (setup.dielectricConstant.empty() || setup.cellCount < 4 || setup.cellCount > mostMeasuredCells ||
        setup.transmitProbe < 0 || setup.transmitProbe > setup.cellCount || setup.courantFactor <= 0)
        return 0;
    const std::vector<float> eps = structureProfile(setup);
    const auto fits = [&](std::int32_t steps) { return layoutFor(setup, eps, steps).cells <= mostMeasuredCells; };
    if (!fits(0)) return 0;
    // The line only grows with the steps, so the bound is found by halving.
    std::int32_t fitting = 0, failing = std::numeric_limits<std::int32_t>::max();
    if (fits(failing)) return failing;
    while (failing - fitting > 1) {
        const std::int32_t middle = fitting + (failing - fitting) / 2;
        (fits(middle) ? fitting : failing) = middle;
    }
    return fitting;
}

std::uint64_t availableMemory()
{
    std::uint64_t size = 0, resident = 0, shared = 0, code = 0, library = 0, data = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> size >> resident >> shared >> code >> library >> data;
    const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    return std::min(
        {readMemAvailable(), leftUnder(RLIMIT_AS, size * page), leftUnder(RLIMIT_DATA, data * page)});
}

std::string planProblem(const MeasurementPlan& plan, std::uint64_t availableBytes)
{
    if (plan.lineCells > mostMeasuredCells)
        return std::to_string(plan.mostSteps) + " steps need lines of " + std::to_string(plan.lineCells) +
               " cells to keep the ends' echoes out; a measured line holds at most " +
               std::to_string(mostMeasuredCells);
    if (plan.bytes > availableBytes)
        return std::to_string(plan.mostSteps) + " steps need about " + gigabytes(plan.bytes) +
               " of memory; " + gigabytes(availableBytes) + " is available";
    return {};
}

Measurement checkedSpectrum(std::vector<SpectrumRow> rows, FrequencyBand band, bool lossy)
{
    Measurement m;
    m.rows = std::move(rows);
    m.band = band;
    m.lossy = lossy;
    check(m);
    return m;
}

std::vector<std::string> measurementNotes(const Measurement& m)
{
    std::vector<std::string> notes;
    if (!m.error.empty()) return {"not measured: " + m.error};
    if (m.cancelled) return {"cancelled"};
    notes.push_back(std::to_string(m.stepsTaken) + " steps on lines of " + std::to_string(m.lineCells) +
                    " cells");
    if (m.band.empty())
        notes.push_back("no incident power: no band");
    else
        notes.push_back("band " + text(m.band.low) + " to " + text(m.band.high) +
                        " cycles a step; accuracy " + text(m.accuracy) +
                        "; largest departure from the grid's theory " + text(m.theoryDeparture));
    if (m.truncated) notes.push_back("truncated: " + m.truncatedReason);
    for (const std::string& warning : m.warnings) notes.push_back("warning: " + warning);
    notes.push_back(m.valid() ? "valid within the accuracy"
                              : "NOT valid: the numbers are not within the accuracy");
    return notes;
}

Measurement runSpectrumMeasurement(const MeasurementSetup& setup, const std::atomic<bool>* cancel,
                                   const std::function<void(double)>& progress)
{
    Measurement measurement;
    measurement.error = setupProblem(setup);
    if (!measurement.error.empty()) return measurement;

    try {
        const std::vector<float> eps = structureProfile(setup);
        const MeasurementPlan plan = planFor(setup, eps);
        const bool automatic = setup.steps == automaticSteps;
        Progress told(progress, plan.mostSteps);
        told.start();

        // An automatic run starts on lines for a few times the least steps,
        // and only if its field still rings there starts again on lines for
        // twice as many: most structures never pay for the cap's long lines.
        std::int32_t steps =
            automatic ? std::min(plan.mostSteps, std::max(2 * plan.leastSteps, plan.leastSteps + 4096))
                      : plan.mostSteps;
        const DecayJudge decayed(setup);
        ProbeTraces reference, structure;
        Layout layout;
        RunEnd end;
        for (;;) {
            layout = layoutFor(setup, eps, steps);
            end = runBoth(setup, eps, layout, plan.leastSteps, steps, automatic, reference, structure,
                          decayed, cancel, told);
            if (end != RunEnd::steps || !automatic || steps == plan.mostSteps) break;
            steps = static_cast<std::int32_t>(
                std::min<std::int64_t>(plan.mostSteps, 2 * static_cast<std::int64_t>(steps)));
        }
        if (end == RunEnd::cancelled) {
            measurement.cancelled = true;
            return measurement;
        }
        measurement.stepsTaken = static_cast<std::int32_t>(reference.reflect.size());
        measurement.lineCells = layout.cells;
        const DecayJudge::Decay decay = decayed(reference, structure);
        if (decay.ringing) {
            measurement.truncated = true;
            measurement.truncatedReason =
                std::string(decay.ringing) + " still held " + text(decay.fraction) +
                " of the incident energy in the last steps when the run ended at " +
                std::to_string(measurement.stepsTaken) + " steps" +
                (automatic ? " (the cap): the structure rings longer, as a cavity of high Q does"
                           : ": the field had not decayed");
        }
        analyse(measurement, setup, eps, reference, structure);
        told.finish();
    } catch (const std::bad_alloc&) {
        const std::int32_t steps = setup.steps;
        measurement = Measurement();
        measurement.error =
            "not enough memory for two runs of " +
            (steps == automaticSteps ? "up to " + std::to_string(setup.stepCap) : std::to_string(steps)) +
            " steps";
    }
    return measurement;
}
