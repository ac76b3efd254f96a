#include "model/labmodel.h"

#include <algorithm>

#include "model/pacescale.h"
#include "run/runloop.h"
#include "source/timescale.h"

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

void LabModel::setPace(double stepsPerSecond) { changePace(stepsPerSecond, false); }

void LabModel::changePace(double stepsPerSecond, bool firstRun)
{
    const double before = pace();
    const bool firstRunBefore = watchableFirstRun;
    if (loop)
        loop->setPace(stepsPerSecond);
    else
        paceWithoutLoop =
            stepsPerSecond > 0 ? std::clamp(stepsPerSecond, RunLoop::slowestPace, RunLoop::fastestPace) : 0;
    if (pace() > 0) pacedBefore = pace();
    if (pace() == 0 && before > 0) flatOutWasChosen = true;
    watchableFirstRun = firstRun;
    // The same pace again still restarts its count in the loop, but shows nothing new.
    if (pace() != before || watchableFirstRun != firstRunBefore) tell(paceChange);
}

// Starting lasts until the loop runs: a first Start opens the Wave Generator
// first, whose events reach the faces' frame timers, and a face that looked
// then and saw no run would stop drawing the run about to begin.
bool LabModel::running() const
{
    return loop && (starting || loop->running() || (awaitingLoop && !loop->runLoopActive()));
}

// Each command tells its change before it runs: Start and a counted run
// return only when the loop ends, and the faces show the run from the
// start.
void LabModel::start()
{
    if (!loop) return;
    hasRun = true;
    starting = true;
    tell(runChange);
    starting = false;
    awaitingLoop = true;
    loop->startCommandClick();
    awaitingLoop = false;
}

void LabModel::stop()
{
    if (!loop) return;
    loop->stopCommandClick();
    tell(runChange);
}

void LabModel::startWatchable()
{
    if (loop && !hasRun && !loop->running() && pace() == 0 && !flatOutWasChosen && sim.run.stepCount == 0)
        changePace(normalPace.stepsPerSecond, true);
    start();
}

void LabModel::singleStep()
{
    if (!loop) return;
    hasRun = true;
    loop->singleStep();
    tell(runChange);
}

void LabModel::runSteps(std::int32_t n)
{
    if (!loop) return;
    hasRun = true;
    // Only a count that will run is told as a start.
    starting = !loop->running() && n >= 1;
    tell(runChange);
    awaitingLoop = starting;
    starting = false;
    loop->runSteps(n);
    awaitingLoop = false;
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
float LabModel::labCourantFactor() const
{
    return sim.line.courantFactor > 0 ? sim.line.courantFactor : 0.5f;
}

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
    for (int k = 0; k < 5; ++k)
        same = same && a.optionChecked[k] == b.optionChecked[k] && a.magnText[k] == b.magnText[k];
    if (same) return;
    waveBoxes = settings;
    tell(waveChange);
}

LabModel::WaveClock LabModel::waveClock() const
{
    if (!unit.empty()) return {unit, sim.timeScale.timeStepInUnit};
    TimeScale scale;
    const TimeScaleCaptions captions = updateTimeScale(scale, sim.source.sampleCount, waveBoxes);
    return {captions.timeUnitLabel, scale.timeStepInUnit};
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
    if (settings.reflectProbe == spectrumBoxes.reflectProbe &&
        settings.transmitProbe == spectrumBoxes.transmitProbe && settings.steps == spectrumBoxes.steps)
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
