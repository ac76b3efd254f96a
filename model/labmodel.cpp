#include "model/labmodel.h"

#include <algorithm>

#include "run/runloop.h"

namespace {

// The changes after which a spectrum no longer describes the line.
constexpr unsigned measuredChanges = profileChange | endsChange | waveChange | setupOpened | labSourceChange;

} // namespace

LabModel::LabModel(Simulation& sim) : sim(sim)
{
    commands.onChanged = [this] {
        unsigned changes = historyChange;
        if (isModified != !commands.isClean()) {
            isModified = !commands.isClean();
            changes |= modifiedChange;
        }
        tell(changes);
    };
}

void LabModel::attachRunLoop(RunLoop* attached)
{
    loop = attached;
    if (loop) loop->setPace(paceWithoutLoop);
}

void LabModel::addObserver(LabObserver* observer)
{
    if (observer && std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void LabModel::removeObserver(LabObserver* observer)
{
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

void LabModel::announce(unsigned changes) { tell(changes); }

void LabModel::tell(unsigned changes)
{
    if (changes & measuredChanges) {
        ++generation;
        if (measurement) changes |= spectrumChange;
    }
    // An observer may add or remove observers while it is told: each of
    // those in the list now is told once, unless removed before its turn.
    const std::vector<LabObserver*> now = observers;
    for (LabObserver* observer : now)
        if (std::find(observers.begin(), observers.end(), observer) != observers.end())
            observer->labChanged(*this, changes);
}

double LabModel::pace() const { return loop ? loop->pace() : paceWithoutLoop; }

void LabModel::setPace(double stepsPerSecond)
{
    const double before = pace();
    if (loop)
        loop->setPace(stepsPerSecond);
    else
        paceWithoutLoop = stepsPerSecond > 0 ? std::clamp(stepsPerSecond, RunLoop::slowestPace, RunLoop::fastestPace)
                                             : 0;
    if (pace() > 0) pacedBefore = pace();
    // The same pace again still restarts its count in the loop, but shows nothing new.
    if (pace() != before) tell(paceChange);
}

bool LabModel::running() const { return loop && (starting || loop->running()); }

// Each command tells its change before it runs: Start and a counted run
// return only when the loop ends, and the faces show the run from the
// start.
void LabModel::start()
{
    if (!loop) return;
    starting = true;
    tell(runChange);
    starting = false;
    loop->startCommandClick();
}

void LabModel::stop()
{
    if (!loop) return;
    loop->stopCommandClick();
    tell(runChange);
}

void LabModel::singleStep()
{
    if (!loop) return;
    loop->singleStep();
    tell(runChange);
}

void LabModel::runSteps(std::int32_t n)
{
    if (!loop) return;
    // Only a count that will run is told as a start.
    starting = !loop->running() && n >= 1;
    tell(runChange);
    starting = false;
    loop->runSteps(n);
}

void LabModel::setProbes(std::vector<int> cells)
{
    if (cells == probeCells) return;
    probeCells = std::move(cells);
    tell(probesChange);
}

void LabModel::setSourceModes(SourcePlay play, SourceInjection injection)
{
    if (sim.source.play == play && sim.source.injection == injection) return;
    sim.source.play = play;
    sim.source.injection = injection;
    tell(sourceModesChange);
}

// A line not yet set up has no factor of its own: it will get the
// program's, as the runner's line has.
float LabModel::labCourantFactor() const { return sim.line.courantFactor > 0 ? sim.line.courantFactor : 0.5f; }

bool LabModel::setLabSource(const LabSource& source)
{
    if (!labSourceProblem(source, labCourantFactor()).empty()) return false;
    if (source == sim.source.lab) return true;
    sim.source.lab = source;
    sim.source.labStep = 0;
    tell(labSourceChange);
    return true;
}

void LabModel::setWave(const WaveSettings& settings)
{
    const WaveSettings& a = waveBoxes;
    const WaveSettings& b = settings;
    bool same = a.timeStepsText == b.timeStepsText && a.realTimeText == b.realTimeText &&
                a.timeSliderPosition == b.timeSliderPosition && a.sigmaText == b.sigmaText &&
                a.superposText == b.superposText;
    for (int k = 0; k < 5; ++k) same = same && a.optionChecked[k] == b.optionChecked[k] && a.magnText[k] == b.magnText[k];
    if (same) return;
    waveBoxes = settings;
    tell(waveChange);
}

void LabModel::setTimeUnit(const std::string& caption)
{
    if (caption == unit) return;
    unit = caption;
    tell(timeUnitChange);
}

void LabModel::setIdentity(const SetupIdentity& identity)
{
    if (identity == setupIdentity) return;
    setupIdentity = identity;
    tell(identityChange);
}

void LabModel::setSpectrumSettings(const SpectrumSettings& settings)
{
    if (settings.reflectProbe == spectrumBoxes.reflectProbe && settings.transmitProbe == spectrumBoxes.transmitProbe &&
        settings.steps == spectrumBoxes.steps)
        return;
    spectrumBoxes = settings;
    tell(spectrumSettingsChange);
}

void LabModel::setSpectrum(std::shared_ptr<const Measurement> measured, std::uint64_t measuredOn)
{
    measurement = std::move(measured);
    measuredGeneration = measuredOn;
    tell(spectrumChange);
}
