#include "lab/measurement.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <exception>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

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
// falls off faster than exponentially beyond the light's own speed. A line
// that grows during a run grows while its ends are as far ahead of the
// fastest wave.
constexpr double echoMarginFactor = 1.05;
constexpr double echoMarginSteps = 50;

// The spectrum of fewer steps is taken of the record padded with zeros to
// this many, for bins as fine as those of 20,000 steps, some thousand in the
// default pulse's band.
constexpr std::size_t finestRecord = 20000;

// An automatic run stops once what R and T may still change by, judged from
// how their change between checks falls off, is below this part of the
// accuracy; a spectrum that may still change by more than the larger part
// when its steps end is truncated.
constexpr double settledPart = 0.1;
constexpr double truncatedPart = 1.0 / 3;
// A change between two checks below this is rounding, or what still leaks
// into the band of waves crawling near the cutoff (some 4e-6 at most seen):
// it needs no falling off to be settled. A ringing this slow would have to
// go on for some hundred intervals, many times the steps taken, to move R
// or T by the accuracy.
constexpr double changeFloor = 1e-5;
// The fewest steps between two checks of an automatic run; they are further
// apart than the structure's longest round trip, so that no quiet gap
// between two echoes passes for the end, and than an eighth of the steps
// taken, so that checking costs little beside the steps.
constexpr std::int32_t shortestCheckInterval = 512;

// A band is one the grid carries while its waves travel at least this part
// of their low-frequency speed in the media on both sides: towards the
// cutoff they slow to a stop, and no run records them whole.
constexpr double slowestCarriedSpeed = 0.5;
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

// The same at a frequency, each cell crossed at the group velocity there;
// in a cell that slows it more than a carried band may, at that slowest.
double travelSteps(const std::vector<float>& eps, int first, int last, double S, double frequency)
{
    double steps = 0;
    for (int k = first; k <= last; ++k) {
        const double lowest = std::sqrt(static_cast<double>(eps[k])) / S;
        steps +=
            std::min(groupSlowness(eps[k], frequency, static_cast<float>(S)), lowest / slowestCarriedSpeed);
    }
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

// The band the table carries, found as incidentBand finds it in a measured
// spectrum: the run of frequencies around the peak where the power is at
// least bandFraction of the peak.
FrequencyBand tableBand(const std::vector<double>& power)
{
    const std::size_t peak =
        static_cast<std::size_t>(std::max_element(power.begin(), power.end()) - power.begin());
    if (!(power[peak] > 0)) return {};
    const double threshold = bandFraction * power[peak];
    std::size_t first = peak, last = peak;
    while (first > 0 && power[first - 1] >= threshold) --first;
    while (last + 1 < power.size() && power[last + 1] >= threshold) ++last;
    const double points = static_cast<double>(power.size() - 1);
    return {0.5 * static_cast<double>(first) / points, 0.5 * static_cast<double>(last) / points};
}

// The frequency at which a wave in a medium of eps travels at
// slowestCarriedSpeed of its low-frequency speed: cos(kappa / 2) / cos(w / 2)
// = v with sin(kappa / 2) = (n / S) sin(w / 2).
double carriedLimit(double eps, double S)
{
    const double v2 = slowestCarriedSpeed * slowestCarriedSpeed;
    const double sine = std::sqrt((1 - v2) / (eps / (S * S) - v2));
    return std::asin(std::min(1.0, sine)) / pi;
}

// Where the measured lines put the interactive line's cells, and how long
// they are for a number of steps.
struct Layout {
    std::int64_t left = 0;           // cells added left of the interactive cell 0, on both lines
    std::int64_t right = 0;          // cells added right of its last cell, on the structure's line
    std::int64_t cells = 0;          // the structure's line's cellCount
    std::int64_t referenceCells = 0; // the reference line's, which holds the source's medium alone
    std::int32_t steps = 0;          // the most steps that keep the ends' echoes out
};

Layout layoutFor(const MeasurementSetup& setup, const std::vector<float>& eps, std::int32_t steps)
{
    const double S = setup.courantFactor;
    const int last = setup.cellCount - 1;
    const double need = echoMarginFactor * steps + echoMarginSteps;
    const double nLeft = std::sqrt(static_cast<double>(eps[sourceCell]));
    const double nRight = std::sqrt(static_cast<double>(eps[setup.transmitProbe]));
    Layout layout;
    layout.steps = steps;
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
    // The reference's waves cross the same cells in the source's medium: where
    // that is faster than the structure, its line must be longer for them.
    const double referenceAcross = (2.0 * last - sourceCell - setup.transmitProbe + 2) * nLeft / S;
    const double referenceRight =
        setup.matchedRight > 0 ? 0 : std::ceil((need - referenceAcross) * S / nLeft / 2);
    layout.referenceCells = layout.left + setup.cellCount +
                            std::max<std::int64_t>(layout.right, static_cast<std::int64_t>(referenceRight));
    return layout;
}

// The steps after which the fastest wave, with its margin, is at an end of
// either line: a line grown before then is the longer line it would have
// been from the start.
std::int32_t growBefore(const MeasurementSetup& setup, const std::vector<float>& eps, const Layout& layout)
{
    const double S = setup.courantFactor;
    const double nLeft = std::sqrt(static_cast<double>(eps[sourceCell]));
    const double nRight = std::sqrt(static_cast<double>(eps[setup.transmitProbe]));
    const double left = static_cast<double>(layout.left + sourceCell) * nLeft / S;
    const double right =
        travelSteps(eps, sourceCell, setup.cellCount - 1, S) + static_cast<double>(layout.right) * nRight / S;
    const double referenceRight =
        static_cast<double>(layout.referenceCells - layout.left - sourceCell) * nLeft / S;
    // A matched end sends nothing back: its side needs no room.
    const double never = std::numeric_limits<double>::infinity();
    const double arrival =
        std::min({setup.matchedLeft > 0 ? never : left, setup.matchedRight > 0 ? never : right,
                  setup.matchedRight > 0 ? never : referenceRight});
    const double before = std::floor((arrival - echoMarginSteps) / echoMarginFactor);
    return static_cast<std::int32_t>(
        std::clamp(before, 0.0, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

// The structure's outer faces: its first cell, the first right of the
// reflect probe of another constant, and the first cell of the transmit
// probe's medium after it. Both the reflect probe's next cell when there is
// no structure.
struct Extent {
    int first = 0;
    int end = 0;
};

Extent extentOf(const MeasurementSetup& setup, const std::vector<float>& eps)
{
    const int k = firstChange(eps, setup.reflectProbe, setup.transmitProbe);
    if (k < 0) return {setup.reflectProbe + 1, setup.reflectProbe + 1};
    int end = setup.transmitProbe;
    while (end - 1 > setup.reflectProbe && eps[end - 1] == eps[setup.transmitProbe]) --end;
    return {k, end};
}

// What the table and the profile ask of the runs, worked out once.
struct Demands {
    FrequencyBand band;          // the table's, as the measured spectrum's will be
    std::int32_t leastSteps = 0; // until the pulse and the structure's last reflection have passed
    double roundTrip = 0;        // the structure's longest, at the band's slowest
    std::int32_t smoothing = 1;  // the running means that take out waves far above the band
};

Demands demandsOf(const MeasurementSetup& setup, const std::vector<float>& eps)
{
    const double S = setup.courantFactor;
    Demands demands;
    demands.band = tableBand(tableSpectrum(setup));
    const double top = demands.band.empty() ? 0 : demands.band.high;
    const Extent extent = extentOf(setup, eps);
    // The reflection from the structure's last change of constant back to
    // the reflect probe; the transmitted pulse past the transmit probe.
    const double reflected = travelSteps(eps, sourceCell, extent.end - 1, S, top) +
                             travelSteps(eps, setup.reflectProbe, extent.end - 1, S, top);
    const double through = travelSteps(eps, sourceCell, setup.transmitProbe - 1, S, top);
    demands.leastSteps =
        static_cast<std::int32_t>(std::ceil(std::max(reflected, through))) + setup.sampleCount;
    demands.roundTrip = 2 * travelSteps(eps, extent.first, extent.end - 1, S, top);
    demands.smoothing =
        static_cast<std::int32_t>(std::clamp(std::lround(1 / (3 * std::max(top, 1e-6))), 1L, 4096L));
    return demands;
}

std::size_t padded(std::int32_t steps) { return paddedLength(static_cast<std::size_t>(steps)); }

MeasurementPlan planFor(const MeasurementSetup& setup, const std::vector<float>& eps)
{
    MeasurementPlan plan;
    plan.leastSteps = demandsOf(setup, eps).leastSteps;
    plan.mostSteps = setup.steps == automaticSteps ? setup.stepCap : setup.steps;
    const Layout layout = layoutFor(setup, eps, plan.mostSteps);
    plan.lineCells = layout.referenceCells;
    // Two lines of eight arrays a cell at once, and a line being grown; four
    // traces, the reflected wave and four smoothed copies, and four copies
    // more for a check; the transforms' buffers and the four spectra, twice;
    // the bins, the theory, the rows and a spectrum file's text of some 300
    // bytes a row.
    const double cells = static_cast<double>(layout.cells + 1),
                 referenceCells = static_cast<double>(layout.referenceCells + 1);
    const double steps = plan.mostSteps;
    const double bins =
        static_cast<double>(padded(std::max<std::int32_t>(plan.mostSteps, finestRecord))) / 2 + 1;
    const double bytes = 3 * referenceCells * (6 * 8 + 4 + 4) +
                         17 * std::max<double>(steps, finestRecord) * 8 + 2 * bins * (8 * 2 + 16 + 4 * 16) +
                         bins * (2 * sizeof(SpectrumBin) + 24 + 8 + 2 * 24 + sizeof(SpectrumRow) + 300);
    plan.bytes = static_cast<std::uint64_t>(bytes);
    plan.cellUpdates = (cells + referenceCells) * steps;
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
        return cellText(k) + " is lossy: the cells from the transmit probe at " +
               cellText(setup.transmitProbe) +
               " to the right end must be lossless, the medium the transmitted power is measured in";
    for (int k = 0; k < cells; ++k) {
        const double wp = losses.plasmaFrequency(k);
        const double most = largestStablePlasmaFrequency(eps[k], setup.courantFactor);
        if (wp != 0 && !(std::fabs(wp) < most))
            return cellText(k) + " has a plasma frequency of " + text(wp) + " per step, not below " +
                   text(most) + " = 2 sqrt(eps - S^2), the most a metal of eps " + text(eps[k]) +
                   " is stable with";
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
    // On the source cell itself the probe is sound: the measurement's source
    // adds its samples to the field, so the wave coming back passes it and the
    // two runs differ there by that wave alone. Left of it the left end's
    // cell is set by the end, not by the waves.
    if (setup.reflectProbe < sourceCell)
        return "the reflect probe at " + cellText(setup.reflectProbe) +
               " is left of the source at cell 1, on the left end's cell, set by the end and not by the "
               "field";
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
    // What a fresh program has: its table is built at the first Start.
    if (table.usableSamples() < 1)
        return "no source to measure with yet: Start, Step or the Wave Generator builds its table, or choose "
               "a "
               "tone burst";
    const bool silent =
        std::all_of(setup.sourceSamples.begin() + 1, setup.sourceSamples.begin() + 1 + table.usableSamples(),
                    [](double sample) { return sample == 0; });
    if (silent) return "the source table holds only zeros: no pulse to measure with";
    const double S = setup.courantFactor;
    const FrequencyBand band = tableBand(tableSpectrum(setup));
    const double denser = std::max<double>(eps[sourceCell], eps[setup.transmitProbe]);
    if (const double limit = carriedLimit(denser, S); !band.empty() && band.high >= limit)
        return "the source table of " + std::to_string(table.usableSamples()) +
               (table.usableSamples() == 1 ? " sample" : " samples") +
               " is too short a pulse to carry a band: " + "its band reaches " + text(band.high) +
               " cycles a step, where waves in the constant of " + text(denser) +
               " slow to less than half their speed on their way to the grid's cutoff";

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
// profile given, one constant a cell, open ends, its table played once and
// injected transparently into the source cell moved with the line.
void prepare(Simulation& sim, const MeasurementSetup& setup, const std::vector<float>& eps,
             const Layout& layout)
{
    MainFormPort form;
    WindowSystem system;
    initializeProblem(sim, form, system);
    Line& line = sim.line;
    line.sizeZ = static_cast<std::int16_t>(eps.size() - 1);
    line.cellCount = static_cast<std::int16_t>(eps.size() - 1);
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

// The structure's lossy cells where its constants went on a measured line:
// the media beyond the probes, which the lines continue, are lossless.
void addLosses(Simulation& sim, const MeasurementSetup& setup, const Layout& layout)
{
    for (int k = sourceCell; k < setup.cellCount; ++k) {
        const int at = static_cast<int>(layout.left + k);
        sim.line.losses.setConductance(at, setup.losses.conductance(k));
        sim.line.losses.setMetal(at, setup.losses.plasmaFrequency(k), setup.losses.collisionRate(k));
    }
}

// One of the two runs: its simulation on its line and what its probes
// recorded, ex after each step.
struct Run {
    Simulation sim;
    std::int64_t left = 0; // where the interactive line's cell 0 is on this line
    int reflect = 0;       // the probes' cells on this line
    int transmit = 0;
    ProbeTraces traces;

    // lossy: the structure's run, which takes the setup's lossy cells.
    void start(const MeasurementSetup& setup, const std::vector<float>& profile, const Layout& layout,
               bool lossy)
    {
        prepare(sim, setup, profile, layout);
        if (lossy) addLosses(sim, setup, layout);
        place(setup, layout);
    }

    // Onto a longer line, before the fastest wave is near an end: the fields,
    // the step and the table's next sample as they are, the new cells at
    // rest, as they would still be on a line this long from the start.
    void grow(const MeasurementSetup& setup, const std::vector<float>& profile, const Layout& layout,
              bool lossy)
    {
        Simulation longer;
        prepare(longer, setup, profile, layout);
        if (lossy) addLosses(longer, setup, layout);
        const std::int64_t shift = layout.left - left;
        const Grid& grid = sim.line.grid;
        CellLosses& losses = sim.line.losses;
        for (int k = 0; k <= sim.line.cellCount; ++k) {
            const int to = static_cast<int>(k + shift);
            const CellRef cell = longer.line.grid(0, 0, to);
            cell.ex = grid(0, 0, k).ex;
            cell.hy = grid(0, 0, k).hy;
            // A metal's current is part of its state, as the fields are.
            if (losses.plasmaFrequency(k) != 0) longer.line.losses.currents()[to] = losses.currents()[k];
        }
        // A matched end's side never grows: its layer goes on as it is.
        longer.ends.leftLayer = sim.ends.leftLayer;
        longer.ends.rightLayer = sim.ends.rightLayer;
        longer.source.sourceIndex = sim.source.sourceIndex;
        longer.source.played = sim.source.played;
        longer.run.stepCount = sim.run.stepCount;
        sim = std::move(longer);
        place(setup, layout);
    }

    // On to step `to`; false when cancelled first. The steps are the
    // program's time step without its label.
    bool advance(std::int32_t to, const std::atomic<bool>* cancel, Progress* progress)
    {
        for (std::int32_t n = sim.run.stepCount + 1; n <= to; ++n) {
            if (cancel && cancel->load(std::memory_order_relaxed)) return false;
            sim.run.stepCount = n;
            advanceLine(sim.line, sim.ends, [this](Line& line) { injectSource(sim.source, line, 0); });
            const Grid& grid = sim.line.grid;
            traces.reflect.push_back(grid(0, 0, reflect).ex);
            traces.transmit.push_back(grid(0, 0, transmit).ex);
            if (progress) progress->at(n);
        }
        return true;
    }

private:
    void place(const MeasurementSetup& setup, const Layout& layout)
    {
        left = layout.left;
        reflect = static_cast<int>(layout.left + setup.reflectProbe);
        transmit = static_cast<int>(layout.left + setup.transmitProbe);
    }
};

// Both runs on to step `to`, the reference on a thread of its own and the
// structure on the calling one, which tells the progress. They share
// nothing but the cancel, which both read, so the result is the one of the
// two taken one after the other.
bool advanceBoth(Run& reference, Run& structure, std::int32_t to, bool sideBySide,
                 const std::atomic<bool>* cancel, Progress& progress)
{
    bool referenceWent = false;
    std::exception_ptr failure;
    const auto runReference = [&] {
        try {
            referenceWent = reference.advance(to, cancel, nullptr);
        } catch (...) {
            failure = std::current_exception();
        }
    };
    std::thread beside;
    try {
        if (sideBySide) beside = std::thread(runReference);
    } catch (const std::system_error&) {
        // No thread to be had: the two one after the other.
    }
    if (!beside.joinable()) runReference();
    bool structureWent = false;
    try {
        structureWent = structure.advance(to, cancel, &progress);
    } catch (...) {
        if (beside.joinable()) beside.join();
        throw;
    }
    if (beside.joinable()) beside.join();
    if (failure) std::rethrow_exception(failure);
    return referenceWent && structureWent;
}

// The steps between two checks of the spectrum after `steps`.
std::int32_t checkInterval(std::int32_t steps, double roundTrip)
{
    std::int32_t eighth = 1;
    while (eighth <= steps / 16) eighth *= 2;
    return std::max({shortestCheckInterval, eighth, static_cast<std::int32_t>(std::ceil(roundTrip))});
}

// What R and T may still change by after the later of two intervals, taking
// their changes over the two as those of a ringing that falls off by
// exp(-g) a step: a change over [a, a + I] of c exp(-g a) (1 - exp(-g I)).
// Infinite when the changes do not fall off.
double stillToCome(double earlier, double earlierSteps, double later, double laterSteps)
{
    const double never = std::numeric_limits<double>::infinity();
    if (!(earlier > 0)) return later > 0 ? never : 0;
    const auto ratio = [&](double g) {
        return std::exp(-g * earlierSteps) * std::expm1(-g * laterSteps) / std::expm1(-g * earlierSteps);
    };
    const double observed = later / earlier;
    if (!(observed < laterSteps / earlierSteps)) return never;
    double slow = 0, fast = 1 / laterSteps;
    while (ratio(fast) > observed && fast < 1e3) fast *= 2;
    for (int halving = 0; halving < 100; ++halving) {
        const double g = (slow + fast) / 2;
        (ratio(g) > observed ? slow : fast) = g;
    }
    // The slower of the two bounds: the more still to come.
    if (!(slow > 0)) return never;
    return later * std::exp(-slow * laterSteps) / -std::expm1(-slow * laterSteps);
}

// The first `steps` of a trace through three running means of `mean`
// steps, padded with zeros to `record`. They take out what crawls near the
// cutoff far above the band, whose leak into the band where a record is cut
// would pass for a change of R and T, or for R and T themselves in a short
// record; causal and alike for all four traces, they leave R and T as they
// are. One step leaves the trace as it is.
std::vector<double> smoothed(const std::vector<double>& trace, std::size_t steps, std::size_t record,
                             std::size_t mean)
{
    std::vector<double> x(trace.begin(), trace.begin() + static_cast<std::ptrdiff_t>(steps));
    for (int pass = 0; pass < 3 && mean > 1; ++pass) {
        double sum = 0;
        std::vector<double> means(x.size());
        for (std::size_t n = 0; n < x.size(); ++n) {
            sum += x[n];
            if (n >= mean) sum -= x[n - mean];
            means[n] = sum / static_cast<double>(mean);
        }
        x = std::move(means);
    }
    x.resize(std::max(record, steps), 0.0);
    return x;
}

// Whether the spectrum of the records has settled: R and T of their first
// steps against those of fewer, in the band.
class Settling {
public:
    Settling(const MeasurementSetup& setup, const std::vector<float>& eps, const Demands& demands)
        : S(setup.courantFactor), epsLeft(eps[sourceCell]), epsRight(eps[setup.transmitProbe]),
          roundTrip(demands.roundTrip), smoothing(static_cast<std::size_t>(demands.smoothing))
    {
    }

    struct Verdict {
        bool judged = false;    // two spectra were compared
        double change = 0;      // the largest change of R or T in the band over the last interval
        std::int32_t steps = 0; // the interval's
        double toCome = std::numeric_limits<double>::infinity(); // what may still come after it
    };

    // An automatic run's check after `steps`, against its last one. Both are
    // padded to the power of two at or above the steps, so that the last
    // one's spectrum serves again until the steps pass it.
    Verdict check(const Run& reference, const Run& structure, std::int32_t steps)
    {
        std::int32_t record = 1;
        while (record < steps) record *= 2;
        std::vector<SpectrumBin> now = spectrum(reference, structure, steps, record);
        Verdict verdict;
        if (last > 0) {
            if (record != lastRecord) lastSpectrum = spectrum(reference, structure, last, record);
            verdict.judged = true;
            verdict.steps = steps - last;
            verdict.change = change(lastSpectrum, now);
            verdict.toCome = earlier.judged
                                 ? stillToCome(earlier.change, earlier.steps, verdict.change, verdict.steps)
                                 : verdict.toCome;
            if (verdict.change <= changeFloor) verdict.toCome = std::min(verdict.toCome, verdict.change);
        }
        earlier = verdict;
        last = steps;
        lastRecord = record;
        lastSpectrum = std::move(now);
        return verdict;
    }

    // The same over the last two intervals of a run of a given count.
    Verdict judge(const Run& reference, const Run& structure, std::int32_t steps) const
    {
        const std::int32_t interval = std::max(1, std::min(checkInterval(steps, roundTrip), steps / 3));
        const std::vector<SpectrumBin> first = spectrum(reference, structure, steps - 2 * interval, steps);
        const std::vector<SpectrumBin> second = spectrum(reference, structure, steps - interval, steps);
        const std::vector<SpectrumBin> third = spectrum(reference, structure, steps, steps);
        Verdict verdict;
        verdict.judged = true;
        verdict.steps = interval;
        const double before = change(first, second);
        verdict.change = change(second, third);
        verdict.toCome = verdict.change <= changeFloor
                             ? verdict.change
                             : stillToCome(before, interval, verdict.change, interval);
        return verdict;
    }

private:
    // The largest change of R or T in the band from one spectrum to a later
    // one of the same record.
    static double change(const std::vector<SpectrumBin>& before, const std::vector<SpectrumBin>& after)
    {
        const FrequencyBand band = incidentBand(after, bandFraction);
        double most = 0;
        for (std::size_t m = 0; m < after.size(); ++m) {
            if (!band.contains(after[m].frequency)) continue;
            for (const auto& [x, y] :
                 {std::pair{before[m].R, after[m].R}, std::pair{before[m].T, after[m].T}})
                if (std::isfinite(x) && std::isfinite(y)) most = std::max(most, std::fabs(x - y));
        }
        return most;
    }

    // R and T of the first `steps` of each record, smoothed.
    std::vector<SpectrumBin> spectrum(const Run& reference, const Run& structure, std::int32_t steps,
                                      std::int32_t record) const
    {
        const auto prepared = [&](const std::vector<double>& trace) {
            return smoothed(trace, static_cast<std::size_t>(steps), static_cast<std::size_t>(record),
                            smoothing);
        };
        const ProbeTraces incident{prepared(reference.traces.reflect), prepared(reference.traces.transmit)};
        const ProbeTraces total{prepared(structure.traces.reflect), prepared(structure.traces.transmit)};
        return measureSpectrum(incident, total, epsRight, S, epsLeft);
    }

    float S;
    double epsLeft, epsRight;
    double roundTrip;
    std::size_t smoothing;
    std::int32_t last = 0;       // the steps of the last check
    std::int32_t lastRecord = 0; // its record
    std::vector<SpectrumBin> lastSpectrum;
    Verdict earlier;
};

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

// Outside the band R and T are noise over noise, so the rows hold none;
// inside it, the phases, the group delay and the continuum's answer.
void describe(Measurement& m, const MeasurementSetup& setup, const std::vector<float>& eps,
              const std::vector<SpectrumBin>& spectrum, const std::vector<double>& inBand)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float S = setup.courantFactor;
    // The textbook's transfer matrix knows no losses: a lossy structure has
    // no continuum columns.
    const std::vector<PowerCoefficients> continuum =
        m.lossy ? std::vector<PowerCoefficients>()
                : continuousTheory(eps, setup.reflectProbe, setup.transmitProbe, S, inBand);
    // The faces sit on the magnetic samples half a cell outside the
    // structure's first cell and before the transmit medium's first: there a
    // half-space of the grid reflects with a real r at every frequency.
    const Extent extent = extentOf(setup, eps);
    const double firstFace = extent.first - 0.5, lastFace = extent.end - 0.5;
    const double epsLeft = eps[sourceCell], epsRight = eps[setup.transmitProbe];
    std::vector<std::complex<double>> t(m.rows.size(), nan);
    std::size_t next = 0;
    for (std::size_t i = 0; i < m.rows.size(); ++i) {
        SpectrumRow& row = m.rows[i];
        if (!m.band.contains(row.frequency)) {
            row.R = row.T = nan;
            continue;
        }
        const double f = row.frequency;
        const double kappaLeft = gridWavenumber(epsLeft, f, S), kappaRight = gridWavenumber(epsRight, f, S);
        // The reflected wave back from the first face to the reflect probe
        // and the incident one there from it; the transmitted wave from the
        // last face on to the transmit probe, where the reference's incident
        // wave went on from the first face in the source's medium.
        const std::complex<double> r =
            spectrum[i].r * std::polar(1.0, 2 * kappaLeft * (firstFace - setup.reflectProbe));
        t[i] = spectrum[i].t * std::polar(1.0, kappaRight * (setup.transmitProbe - lastFace) -
                                                   kappaLeft * (setup.transmitProbe - firstFace));
        row.phaseR = std::arg(r);
        row.phaseT = std::arg(t[i]);
        if (next < continuum.size() && continuum[next].frequency == f) {
            row.continuumR = continuum[next].R;
            row.continuumT = continuum[next].T;
            ++next;
        }
    }
    // -d phase / d w between the two neighbouring bins, w = 2 pi f a step.
    for (std::size_t i = 1; i + 1 < m.rows.size(); ++i) {
        const std::complex<double> turn = t[i + 1] / t[i - 1];
        if (std::isfinite(turn.real()) && std::isfinite(turn.imag()) && std::isfinite(m.rows[i].phaseT))
            m.rows[i].groupDelayT =
                -std::arg(turn) / (2 * pi * (m.rows[i + 1].frequency - m.rows[i - 1].frequency));
    }
}

// The spectrum of the recorded traces beside the theory, on the interactive
// profile, whose two sides the measured lines continue.
void analyse(Measurement& m, const MeasurementSetup& setup, const std::vector<float>& eps,
             ProbeTraces reference, ProbeTraces structure, std::size_t smoothing)
{
    // R and T of an automatic run from its smoothed records, as it judged
    // them settled; the incident power and the band from the record itself.
    // Smoothed before they are padded, or the means would run on over the
    // cut and leave its leak as it is.
    const auto prepared = [&](const std::vector<double>& trace) {
        return smoothed(trace, trace.size(), finestRecord, smoothing);
    };
    const ProbeTraces cleanReference{prepared(reference.reflect), prepared(reference.transmit)};
    const ProbeTraces cleanStructure{prepared(structure.reflect), prepared(structure.transmit)};
    // A short record of a field that has settled goes on as zeros: its
    // spectrum is then sampled as finely as that of a long one.
    for (ProbeTraces* traces : {&reference, &structure})
        for (std::vector<double>* trace : {&traces->reflect, &traces->transmit})
            if (trace->size() < finestRecord) trace->resize(finestRecord, 0.0);
    const float S = setup.courantFactor;
    for (int k = setup.reflectProbe + 1; k < setup.transmitProbe && !m.lossy; ++k)
        m.lossy = setup.losses.lossy(k);
    std::vector<SpectrumBin> spectrum =
        measureSpectrum(reference, structure, eps[setup.transmitProbe], S, eps[sourceCell]);
    if (smoothing > 1) {
        const std::vector<SpectrumBin> clean =
            measureSpectrum(cleanReference, cleanStructure, eps[setup.transmitProbe], S, eps[sourceCell]);
        for (std::size_t i = 0; i < spectrum.size(); ++i) {
            spectrum[i].R = clean[i].R;
            spectrum[i].T = clean[i].T;
            spectrum[i].r = clean[i].r;
            spectrum[i].t = clean[i].t;
        }
    }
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
    describe(m, setup, eps, spectrum, inBand);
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
    const auto fits = [&](std::int32_t steps) {
        return layoutFor(setup, eps, steps).referenceCells <= mostMeasuredCells;
    };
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
        const Demands demands = demandsOf(setup, eps);
        const bool automatic = setup.steps == automaticSteps;
        Progress told(progress, plan.mostSteps);
        told.start();

        // An automatic run starts on lines for a few times the least steps
        // and grows them while it goes on, before its waves are near their
        // ends: most structures never pay for the cap's long lines, and none
        // takes a step twice.
        Layout layout = layoutFor(
            setup, eps,
            automatic ? std::min(plan.mostSteps, std::max(2 * plan.leastSteps, plan.leastSteps + 4096))
                      : plan.mostSteps);
        const auto referenceProfile = [&] {
            return std::vector<float>(static_cast<std::size_t>(layout.referenceCells) + 1, eps[sourceCell]);
        };
        Run reference, structure;
        reference.start(setup, referenceProfile(), layout, false);
        structure.start(setup, measuredProfile(setup, eps, layout), layout, true);
        for (Run* run : {&reference, &structure}) {
            run->traces.reflect.reserve(static_cast<std::size_t>(layout.steps));
            run->traces.transmit.reserve(static_cast<std::size_t>(layout.steps));
        }

        Settling settling(setup, eps, demands);
        Settling::Verdict verdict;
        std::int32_t steps = 0;
        std::int32_t nextCheck = automatic ? plan.leastSteps : plan.mostSteps;
        for (;;) {
            const bool growing = automatic && layout.steps < plan.mostSteps;
            if (growing && growBefore(setup, eps, layout) <= steps) {
                std::int32_t more = layout.steps;
                do more = static_cast<std::int32_t>(std::min<double>(plan.mostSteps, std::ceil(1.1 * more)));
                while (more < plan.mostSteps && growBefore(setup, eps, layoutFor(setup, eps, more)) <= steps);
                layout = layoutFor(setup, eps, more);
                reference.grow(setup, referenceProfile(), layout, false);
                structure.grow(setup, measuredProfile(setup, eps, layout), layout, true);
                continue;
            }
            const std::int32_t to = growing ? std::min(nextCheck, growBefore(setup, eps, layout)) : nextCheck;
            if (!advanceBoth(reference, structure, to, setup.runsSideBySide, cancel, told)) {
                measurement.cancelled = true;
                return measurement;
            }
            steps = to;
            if (steps < nextCheck) continue;
            if (!automatic) {
                verdict = settling.judge(reference, structure, steps);
                break;
            }
            verdict = settling.check(reference, structure, steps);
            if (verdict.toCome <= settledPart * measurement.accuracy || steps >= plan.mostSteps) break;
            nextCheck = std::min(plan.mostSteps, steps + checkInterval(steps, demands.roundTrip));
        }
        measurement.stepsTaken = steps;
        measurement.lineCells = layout.referenceCells;
        if (!(verdict.toCome <= truncatedPart * measurement.accuracy)) {
            measurement.truncated = true;
            measurement.truncatedReason =
                "R or T still changed by " + text(verdict.change) + " over the last " +
                std::to_string(verdict.steps) + " steps and " +
                (std::isfinite(verdict.toCome) ? "may change by some " + text(verdict.toCome) + " more"
                                               : "was not falling off") +
                " when the run ended at " + std::to_string(steps) + " steps" +
                (automatic ? " (the cap): the structure rings longer, as a cavity of high Q does"
                           : ": the field had not settled");
        }
        analyse(measurement, setup, eps, reference.traces, structure.traces,
                automatic ? static_cast<std::size_t>(demands.smoothing) : 1);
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
