#include "lab/measurement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "engine/timestep.h"
#include "lab/gridtheory.h"
#include "platform/windowsystem.h"
#include "run/initialize.h"
#include "source/injection.h"
#include "views/mainformport.h"

namespace {

// measureSpectrum transforms traces of at most this many steps.
constexpr std::int32_t mostSteps = std::numeric_limits<int>::max() / 4;

std::string describe(double value)
{
    if (std::isnan(value)) return "NaN";
    return std::to_string(value);
}

// What makes a setup unusable, or empty when it can be run.
std::string setupProblem(const MeasurementSetup& setup)
{
    const int cells = setup.cellCount;
    if (cells < 2) return "a line of " + std::to_string(cells) + " cells has no field to measure";
    if (setup.dielectricConstant.empty()) return "the setup holds no dielectric profile";
    const std::size_t given = std::min<std::size_t>(setup.dielectricConstant.size(), cells + 1);
    for (std::size_t k = 0; k < given; ++k) {
        const float eps = setup.dielectricConstant[k];
        // The line only ever holds 1 to 15: the electric update divides by it.
        if (!(eps >= 1 && eps <= 15))
            return "cell " + std::to_string(k) + " has a dielectric constant of " + describe(eps) +
                   ", not one from 1 to 15";
    }
    for (const int probe : {setup.reflectProbe, setup.transmitProbe})
        if (probe < 0 || probe > cells)
            return "the probe at cell " + std::to_string(probe) + " is not on the line of cells 0 to " +
                   std::to_string(cells);
    if (setup.reflectProbe >= setup.transmitProbe)
        return "the transmit probe at cell " + std::to_string(setup.transmitProbe) +
               " is not right of the reflect probe at cell " + std::to_string(setup.reflectProbe);
    if (setup.steps < 1 || setup.steps > mostSteps)
        return std::to_string(setup.steps) + " steps: a run takes 1 to " + std::to_string(mostSteps);
    SourceTable table;
    table.sourceSamples = setup.sourceSamples;
    table.sampleCount = setup.sampleCount;
    if (table.usableSamples() < 1) return "the setup holds no source table";
    return {};
}

// The structure's profile on every cell of the measured line. A line longer
// than the profile continues it with its last cell's constant, so that a
// half-space reaching the end stays a half-space and only its end moves away.
std::vector<float> structureProfile(const MeasurementSetup& setup)
{
    std::vector<float> eps(setup.dielectricConstant.begin(),
                           setup.dielectricConstant.begin() +
                               std::min<std::size_t>(setup.dielectricConstant.size(), setup.cellCount + 1));
    eps.resize(static_cast<std::size_t>(setup.cellCount) + 1, eps.back());
    return eps;
}

// A simulation in the program's starting state, on a line of the setup's
// length, with the given profile, the setup's ends and its table played once
// and injected transparently.
void prepare(Simulation& sim, const MeasurementSetup& setup, const std::vector<float>& eps)
{
    MainFormPort form;
    WindowSystem system;
    initializeProblem(sim, form, system);
    Line& line = sim.line;
    if (line.cellCount != setup.cellCount) {
        line.sizeZ = setup.cellCount;
        line.cellCount = setup.cellCount;
        line.grid.create(line.sizeX, line.sizeY, line.sizeZ);
        clearGrid(line);
    }
    for (int k = 0; k <= line.cellCount; ++k) line.grid(0, 0, k).dielectricConstant = eps[k];
    sim.ends.absorbLeft = setup.absorbLeft;
    sim.ends.absorbRight = setup.absorbRight;
    SourceTable& source = sim.source;
    source.sourceSamples = setup.sourceSamples;
    source.sampleCount = setup.sampleCount;
    source.sourceReady = flagTrue;
    source.play = SourcePlay::once;
    source.injection = SourceInjection::transparent;
}

// The progress of both runs, told at most some thousand times: a window
// repainting a bar at every step would cost more than the step.
class Progress {
public:
    Progress(const std::function<void(double)>& report, std::int64_t total)
        : report(report), total(static_cast<double>(total)), stride(std::max<std::int64_t>(1, total / 1000))
    {
    }
    void stepDone()
    {
        ++done;
        if (report && done % stride == 0) report(static_cast<double>(done) / total);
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
    double total;
    std::int64_t stride;
    std::int64_t done = 0;
};

// One run: the steps of the program's time step without its label, ex
// recorded at both probes after each. Only ex is needed, and the probes may
// lie beyond the cells a Probes object takes on a longer line. False when
// cancelled.
bool run(Simulation& sim, const MeasurementSetup& setup, ProbeTraces& traces, const std::atomic<bool>* cancel,
         Progress& progress)
{
    traces.reflect.reserve(static_cast<std::size_t>(setup.steps));
    traces.transmit.reserve(static_cast<std::size_t>(setup.steps));
    for (std::int32_t n = 1; n <= setup.steps; ++n) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return false;
        sim.run.stepCount = n;
        advanceLine(sim.line, sim.ends, [&sim](Line& line) { injectSource(sim.source, line, 0); });
        const Grid& grid = sim.line.grid;
        traces.reflect.push_back(grid(0, 0, setup.reflectProbe).ex);
        traces.transmit.push_back(grid(0, 0, setup.transmitProbe).ex);
        progress.stepDone();
    }
    return true;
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
    setup.absorbLeft = sim.ends.absorbLeft;
    setup.absorbRight = sim.ends.absorbRight;
    setup.reflectProbe = reflectProbe;
    setup.transmitProbe = transmitProbe;
    setup.steps = steps;
    return setup;
}

Measurement runSpectrumMeasurement(const MeasurementSetup& setup, const std::atomic<bool>* cancel,
                                   const std::function<void(double)>& progress)
{
    Measurement measurement;
    measurement.error = setupProblem(setup);
    if (!measurement.error.empty()) return measurement;

    try {
        const std::vector<float> eps = structureProfile(setup);
        Progress told(progress, 2 * static_cast<std::int64_t>(setup.steps));
        told.start();

        // The two simulations live one after the other: each holds a whole line.
        ProbeTraces reference, structure;
        {
            Simulation sim;
            prepare(sim, setup, std::vector<float>(eps.size(), 1.0f));
            if (!run(sim, setup, reference, cancel, told)) {
                measurement.cancelled = true;
                return measurement;
            }
        }
        float courantFactor = 0;
        {
            Simulation sim;
            prepare(sim, setup, eps);
            courantFactor = sim.line.courantFactor;
            if (!run(sim, setup, structure, cancel, told)) {
                measurement.cancelled = true;
                return measurement;
            }
        }

        const std::vector<SpectrumBin> spectrum =
            measureSpectrum(reference, structure, eps[setup.transmitProbe], courantFactor);
        measurement.band = incidentBand(spectrum);

        // The theory costs a pass over the structure a frequency; outside the
        // band the measurement divides noise by noise and means nothing, so
        // the theory is left out there.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::vector<PowerCoefficients> theory;
        theory.reserve(spectrum.size());
        std::vector<double> inBand;
        for (const SpectrumBin& bin : spectrum) {
            theory.push_back({bin.frequency, nan, nan});
            if (measurement.band.contains(bin.frequency)) inBand.push_back(bin.frequency);
        }
        const std::vector<PowerCoefficients> computed =
            gridTheory(eps, setup.reflectProbe, setup.transmitProbe, courantFactor, inBand);
        std::size_t next = 0;
        for (PowerCoefficients& row : theory)
            if (next < computed.size() && row.frequency == computed[next].frequency) row = computed[next++];

        measurement.rows = combineWithTheory(spectrum, theory);
        told.finish();
    } catch (const std::bad_alloc&) {
        measurement = Measurement();
        measurement.error = "not enough memory for two runs of " + std::to_string(setup.steps) + " steps";
    }
    return measurement;
}
