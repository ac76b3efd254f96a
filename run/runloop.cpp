#include "run/runloop.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/timestep.h"
#include "run/initialize.h"
#include "source/injection.h"
#include "views/fieldviews.h"

namespace {

constexpr double speedOfLightNm = 2.99792458e17; // nanometres per second

// An interval of 0 or less would never reach its redraw, and the loop would
// then never yield again: it counts as 1.
std::int32_t redrawCountdownStart(const RunState& run)
{
    return run.redrawInterval > 0 ? run.redrawInterval : 1;
}

// runLoopActive() for as long as runSimulation is on the stack, also when a
// test's window system lets it return.
class ActiveLoop {
public:
    explicit ActiveLoop(bool& active) : active(active) { active = true; }
    ~ActiveLoop() { active = false; }
    ActiveLoop(const ActiveLoop&) = delete;
    ActiveLoop& operator=(const ActiveLoop&) = delete;

private:
    bool& active;
};

} // namespace

std::string RunLoop::timeLabelText() const
{
    return timeLabelCaption(sim.run.elapsedLength, sim.run.elapsedSeconds);
}

void RunLoop::timeStep()
{
    RunState& run = sim.run;
    // The count stops at the largest 32-bit value while stepping goes on:
    // the label then stays at that step instead of wrapping negative.
    if (run.stepCount < std::numeric_limits<std::int32_t>::max()) run.stepCount = run.stepCount + 1;
    run.elapsedSeconds = static_cast<double>(run.stepCount) / speedOfLightNm;
    run.elapsedLength = static_cast<double>(run.stepCount) * speedOfLightNm;
    form.setElapsedTime(run.elapsedLength, run.elapsedSeconds);
    advanceLine(sim.line, sim.ends, [this](Line& line) { injectSource(sim.source, line, 0); });
    if (stepObserver) stepObserver->afterStep(sim);
}

void RunLoop::runSimulation()
{
    ActiveLoop active(loopActive);
    drawMaterialsView("1D");
    if (system.processEnded()) return;

    // The loop yields only at the end of each field redraw and, while
    // stopped, in waitForEvents (and once above, in the dielectric view).
    // Every handler of every window runs inside those yields and may replace
    // the grid, reset the state, rewrite the profile or the source table, so
    // nothing is held across a yield: each step takes its cell pointers anew
    // and every value is read again, and after each yield the countdown
    // restarts from redrawInterval, which is what a Start during a run asks.
    // Flat out, a redraw step whose turn comes within a millisecond of the
    // last yield is neither drawn nor yields (see redrawYieldsNow), so clicks
    // still come in at most a millisecond late.
    for (;;) {
        if (sim.run.exitRequested) {
            system.endProcess();
            return;
        }
        std::int32_t countdown = redrawCountdownStart(sim.run);
        restartPace();
        lastYield = system.clock();
        while (!sim.run.stopRequested) {
            timeStep();
            countdown = countdown - 1;
            pacedSteps += 1;
            // The last step of a counted run stops it and is always drawn;
            // the request comes before the redraw's yield, so a Start there
            // takes the run on. At a pace every step that is followed by a
            // wait of half a millisecond or more is drawn, so a slow run moves a
            // step at a time; flat out, every 10th at most.
            const bool countDone = stepsLeft > 0 && --stepsLeft == 0;
            if (countDone) sim.run.stopRequested = flagTrue;
            if ((countdown == 0 && redrawYieldsNow()) || countDone || nextStepWaits()) {
                drawFieldView("1D");
                if (system.processEnded()) return;
                countdown = redrawCountdownStart(sim.run);
                if (stepsPerSecond > 0) waitForFrame();
                if (system.processEnded()) return;
                lastYield = system.clock();
            } else if (countdown == 0) {
                countdown = redrawCountdownStart(sim.run);
            }
        }
        stepsLeft = 0;
        // Stopped: waiting, rather than spinning, for the next event.
        system.waitForEvents();
        if (system.processEnded()) return;
    }
}

void RunLoop::mainFormLoad() { initializeProblem(); }

void RunLoop::mainFormUnload() { system.endProcess(); }

void RunLoop::startCommandClick()
{
    stepsLeft = 0;
    sim.run.stopRequested = flagFalse;
    if (!sourceBuilt()) return;
    // Start inside a yield of the active loop draws the profile and returns to
    // that yield; the loop then restarts its countdown, as after every yield.
    if (runLoopActive()) {
        drawMaterialsView("1D");
        return;
    }
    runSimulation();
}

void RunLoop::stopCommandClick()
{
    stepsLeft = 0;
    sim.run.stopRequested = flagTrue;
}

void RunLoop::exitCommandClick()
{
    sim.run.stopRequested = flagTrue;
    sim.run.exitRequested = flagTrue;
    system.endProcess();
}

bool RunLoop::sourceBuilt()
{
    if (!sim.source.sourceReady) form.showWaveGenerator();
    return !system.processEnded();
}

// A step taken by key must not open a window: the next key would be typed
// into it.
bool RunLoop::sourceLoaded()
{
    if (!sim.source.sourceReady) form.loadWaveGenerator();
    return !system.processEnded();
}

void RunLoop::setPace(double steps)
{
    if (!(steps > 0))
        stepsPerSecond = 0;
    else
        stepsPerSecond = std::clamp(steps, slowestPace, fastestPace);
    restartPace();
}

void RunLoop::restartPace()
{
    paceOrigin = system.clock();
    pacedSteps = 0;
}

bool RunLoop::nextStepWaits() const
{
    // Below half a millisecond a wait is a sleep that overshoots it, and at
    // such paces the 10th-step redraws already come faster than any screen
    // shows them.
    constexpr double shortestDrawnWait = 0.5e-3;
    return stepsPerSecond > 0 &&
           system.clock() + shortestDrawnWait <= paceOrigin + pacedSteps / stepsPerSecond;
}

bool RunLoop::redrawYieldsNow() const
{
    // A yield costs as much as a few steps: one at every 10th step took up
    // to a fifth of a flat-out run, and no screen shows more than a frame a
    // millisecond. A paced run keeps its own rule.
    constexpr double shortestYieldGap = 1e-3;
    if (stepsPerSecond > 0) return true;
    const double now = system.clock();
    // A clock that has not moved since the last yield is none at all (a
    // headless or scripted window system): every 10th step yields then.
    return now == lastYield || now - lastYield >= shortestYieldGap;
}

void RunLoop::waitForFrame()
{
    // A frame later than a quarter of a second gives up the lost time instead
    // of catching up on it in a burst.
    constexpr double slack = 0.25;
    while (stepsPerSecond > 0 && !sim.run.stopRequested && !system.processEnded()) {
        const double due = paceOrigin + pacedSteps / stepsPerSecond;
        const double now = system.clock();
        if (now >= due) {
            if (now > due + slack) restartPace();
            return;
        }
        system.waitForEventsUntil(due);
    }
}

void RunLoop::singleStep()
{
    if (running()) return;
    if (!sourceLoaded()) return;
    timeStep();
    drawFieldView("1D");
}

void RunLoop::runSteps(std::int32_t n)
{
    if (running() || n < 1) return;
    if (!sourceLoaded()) return;
    stepsLeft = n;
    sim.run.stopRequested = flagFalse;
    // A loop waiting while stopped takes the count up when this handler
    // returns to its wait.
    if (!runLoopActive()) runSimulation();
}

void RunLoop::initializeProblem() { ::initializeProblem(sim, form, system); }

void RunLoop::drawFieldView(const std::string& dimension)
{
    ::drawFieldView(sim.line, sim.view, form, system, dimension);
}

void RunLoop::drawMaterialsView(const std::string& dimension)
{
    ::drawMaterialsView(sim.line, sim.view, form, system, dimension);
}
