/*
 * Answers the workspace's requests by handing each to the main form. It keeps only a reference to
 * that form, which must therefore outlive it.
 */
#include "workspace/qt/labwindows.h"

#include <QAction>

#include "lab/qt/instrumentsform.h"
#include "lab/qt/labfiles.h"
#include "setups/qt/setupactions.h"
#include "views/fieldviews.h"
#include "views/qt/mainform.h"
#include "workspace/qt/animationdialog.h"

// The form must have its setup actions by now, as the pointer is dereferenced here.
SetupActions& MainFormWindows::setups() { return *form.setupActions(); }

InstrumentsForm& MainFormWindows::instruments() { return form.instrumentsCreated(); }

InstrumentsForm* MainFormWindows::builtInstruments() const { return form.instruments(); }

ExportDialogs& MainFormWindows::exportDialogs() { return form.exportDialogs; }

bool MainFormWindows::mainWindowShown() const { return form.isVisible(); }

void MainFormWindows::showMainWindow()
{
    // Shown first: only a visible window can be raised into view and made active.
    form.show();
    form.raise();
    form.activateWindow();
}

// The field view's cells and the one on its right edge.
CellSpan MainFormWindows::mainWindowCells() const
{
    const Simulation& sim = form.simulation();
    // Without a grid there is no line to place the view on, so a default span goes back.
    if (!sim.line.grid.exists()) return {};
    // A viewWidth of 600 gives a span of 601 cells.
    return {viewStart(sim.line, sim.view, form.scrollValue()), sim.view.viewWidth + 1};
}

// As the main window's own entries do: Materials Design stops the run first.
void MainFormWindows::showWaveGenerator() { form.waveGeneratorAction->trigger(); }

void MainFormWindows::showMaterialsDesign() { form.materialsDesignAction->trigger(); }

void MainFormWindows::showProblemParameters() { form.problemParametersAction->trigger(); }

void MainFormWindows::showInstruments() { form.showInstruments(); }

QAction* MainFormWindows::animationAction(QWidget* parent)
{
    return AnimationDialog::exportAction(form.model(), form.exportDialogs, parent);
}

FrameCaption MainFormWindows::frameCaption() { return currentFrameCaption(form.model()); }
