#include "workspace/qt/standalonewindows.h"

#include <algorithm>
#include <limits>

#include "lab/qt/instrumentsform.h"
#include "model/labmodel.h"
#include "setups/qt/setupactions.h"
#include "source/synthesis.h"
#include "views/fieldviews.h"
#include "workspace/qt/animationdialog.h"

StandaloneWindows::StandaloneWindows(LabModel& model, WindowSystem& system)
    : lab(model), run(model.simulation(), *this, system),
      setupActions(std::make_unique<SetupActions>(model, *this))
{
    lab.attachRunLoop(&run);
}

// Instruments and the setups go first: they refer to the run loop.
StandaloneWindows::~StandaloneWindows()
{
    instrumentsWindow.reset();
    setupActions.reset();
    lab.attachRunLoop(nullptr);
}

void StandaloneWindows::load()
{
    run.mainFormLoad();
    setupActions->takeBaseline();
}

CellSpan StandaloneWindows::mainWindowCells() const
{
    const Simulation& sim = lab.simulation();
    if (!sim.line.grid.exists()) return {};
    return {viewStart(sim.line, sim.view, scroll), sim.view.viewWidth + 1};
}

// There is no window to show: Start builds the table as a Load would.
void StandaloneWindows::showWaveGenerator() { loadWaveGenerator(); }

void StandaloneWindows::loadWaveGenerator()
{
    Simulation& sim = lab.simulation();
    readPulseSettings(sim.source, lab.wave());
    generateSourceWaveform(sim.source, lab.wave(), nullptr);
}

void StandaloneWindows::showInstruments()
{
    InstrumentsForm& form = instrumentsCreated();
    if (form.isVisible()) form.raise();
    form.show();
    form.activateWindow();
}

QAction* StandaloneWindows::animationAction(QWidget* parent)
{
    return AnimationDialog::exportAction(lab, dialogs, parent);
}

FrameCaption StandaloneWindows::frameCaption() { return currentFrameCaption(lab); }

// Held to the range the main window's bar takes, 1 to the line's last
// cell: a setup may name any number.
void StandaloneWindows::setScrollValue(int value)
{
    const int last = std::max<int>(lab.simulation().line.cellCount, 1);
    scroll = static_cast<std::int16_t>(
        std::clamp(value, 1, std::min(last, int(std::numeric_limits<std::int16_t>::max()))));
}

InstrumentsForm& StandaloneWindows::instrumentsCreated()
{
    if (!instrumentsWindow) {
        instrumentsWindow = std::make_unique<InstrumentsForm>(lab, run, dialogs);
        setupActions->instrumentsBuilt();
    }
    return *instrumentsWindow;
}
