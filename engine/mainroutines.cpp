#include "engine/mainroutines.h"

#include <cstdint>
#include <limits>

#include "engine/calculations.h"
#include "engine/initroutines.h"
#include "platform/conversions.h"
#include "platform/windowsystem.h"
#include "source/lightsourceroutines.h"
#include "views/ethergraphics.h"
#include "views/mainformport.h"

namespace {

constexpr double speedOfLightNm = 2.99792458e17; // nanometres per second

bool loopActive = false;

// Only a test's window system returns from endProcess; the run loop and the
// handlers then give control back at their next chance.
bool processEnded() { return windowSystem().processEnded(); }

// An interval of 0 or less would never reach its redraw, and the loop would
// then never yield again: it counts as 1.
std::int32_t redrawCountdownStart() { return redrawInterval > 0 ? redrawInterval : 1; }

// runLoopActive() for as long as runSimulation is on the stack, also when a
// test's window system lets it return.
struct ActiveLoop {
    ActiveLoop() { loopActive = true; }
    ~ActiveLoop() { loopActive = false; }
    ActiveLoop(const ActiveLoop&) = delete;
    ActiveLoop& operator=(const ActiveLoop&) = delete;
};

std::string labelText; // the caption the step hands to timeLabel

// Into a text kept by the caller: the step reuses one buffer, so setting the
// label every step allocates nothing.
void composeTimeLabel(std::string& text)
{
    text = Format(elapsedLength, "0.00E-00 nm");
    text += " / ";
    text += Format(elapsedSeconds, "0.00E-00");
    text += " sec";
}

}  // namespace

std::string timeLabelText()
{
    std::string text;
    composeTimeLabel(text);
    return text;
}

void timeStep()
{
    // The count stops at the largest 32-bit value while stepping goes on:
    // the label then stays at that step instead of wrapping negative.
    if (stepCount < std::numeric_limits<std::int32_t>::max()) stepCount = stepCount + 1;
    elapsedSeconds = static_cast<double>(stepCount) / speedOfLightNm;
    elapsedLength = static_cast<double>(stepCount) * speedOfLightNm;
    composeTimeLabel(labelText);
    mainForm().setTimeLabel(labelText);
    updateElectricField();
    injectSource(0);
    applyAbsorbingBoundaries();
    updateMagneticField();
}

bool runLoopActive() { return loopActive; }

void runSimulation()
{
    ActiveLoop active;
    // 1.
    drawMaterialsView("1D");
    if (processEnded()) return;

    // The loop yields only at the end of each field redraw and, while
    // stopped, in waitForEvents (and once above, in the dielectric view).
    // Every handler of every window runs inside those yields and may replace
    // the grid, reset every global, rewrite the profile or the source table,
    // so nothing is held across a yield: each step takes its cell pointers
    // anew and every global is read again, and after each yield the countdown
    // restarts from redrawInterval, which is what a Start during a run asks.
    for (;;) {
        // 2.1
        if (exitRequested) {
            windowSystem().endProcess();
            return;
        }
        // 2.2
        std::int32_t countdown = redrawCountdownStart();
        // 2.3
        while (!stopRequested) {
            timeStep();
            countdown = countdown - 1;
            if (countdown == 0) {
                drawFieldView("1D");
                if (processEnded()) return;
                countdown = redrawCountdownStart();
            }
        }
        // 2.4 Stopped: waiting, rather than spinning, for the next event.
        windowSystem().waitForEvents();
        if (processEnded()) return;
    }
}

void mainFormLoad() { initializeProblem(); }

void mainFormUnload() { windowSystem().endProcess(); }

void startCommandClick()
{
    stopRequested = flagFalse;
    if (!sourceReady) mainForm().showWaveGenerator();
    if (processEnded()) return;
    // Start inside a yield of the active loop draws the profile and returns to
    // that yield; the loop then restarts its countdown, as after every yield.
    if (runLoopActive()) {
        drawMaterialsView("1D");
        return;
    }
    runSimulation();
}

void stopCommandClick() { stopRequested = flagTrue; }

void exitCommandClick()
{
    stopRequested = flagTrue;
    exitRequested = flagTrue;
    windowSystem().endProcess();
}
