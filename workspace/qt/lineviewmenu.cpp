/*
 * Builds the menu's entries once and rewrites their words, tooltips and enabled state before it is
 * shown. prepare keeps the cell in atCell, which probeHere reads when the entry is triggered
 * later, so prepare has to run before the menu pops up; popupAt keeps that order. The entries for
 * the chosen cells follow the view's selection and the text in the workspace's boxes. The zoom and
 * run entries are the workspace's own actions, added here and left as they are.
 */
#include "workspace/qt/lineviewmenu.h"

#include <QAction>
#include <QLineEdit>
#include <algorithm>

#include "lab/qt/instrumentsform.h"
#include "workspace/qt/labwindows.h"
#include "workspace/qt/lineviewwidget.h"
#include "workspace/qt/workspacewindow.h"

// The workspace must already have its view and its own actions: the view is dereferenced here, and
// the actions are added below.
LineViewMenu::LineViewMenu(WorkspaceWindow& workspace, LabWindows& windows)
    : QMenu(&workspace), workspace(workspace), windows(windows), view(*workspace.view())
{
    setObjectName(QStringLiteral("viewContextMenu"));
    // A greyed entry tells in its tooltip why.
    setToolTipsVisible(true);
    const auto make = [this](const char* name, void (LineViewMenu::*handler)()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        // A null handler leaves the action unconnected, for the entries joined to a lambda below.
        if (handler) connect(action, &QAction::triggered, this, handler);
        return action;
    };
    probeHereAction = make("probeHereAction", &LineViewMenu::probeHere);
    applyConstantAction = make("menuApplyConstantAction", nullptr);
    // Plain "workspace" would name the constructor's parameter, which the lambda does not capture.
    connect(applyConstantAction, &QAction::triggered, this, [this] { this->workspace.applyConstant(); });
    applyConductivityAction = make("menuApplyConductivityAction", nullptr);
    connect(applyConductivityAction, &QAction::triggered, this,
            [this] { this->workspace.applyConductivity(); });
    zoomToChoiceAction = make("zoomToChoiceAction", nullptr);
    zoomToChoiceAction->setText(tr("Zoom to the chosen cells"));
    connect(zoomToChoiceAction, &QAction::triggered, this, [this] {
        // Both ends belong to the choice: cells 10 to 14 make the span {10, 5}.
        view.showSpan({view.selectionFirst(), view.selectionLast() - view.selectionFirst() + 1});
    });
    clearChoiceAction = make("clearChoiceAction", nullptr);
    clearChoiceAction->setText(tr("Clear the choice"));
    // A last cell below the first stands for no choice.
    connect(clearChoiceAction, &QAction::triggered, this, [this] { view.setSelection(0, -1); });

    addAction(probeHereAction);
    addSeparator();
    addActions({applyConstantAction, applyConductivityAction, zoomToChoiceAction, clearChoiceAction});
    addSeparator();
    addActions({workspace.wholeLineAction, workspace.zoomInAction, workspace.zoomOutAction});
    addSeparator();
    addActions({workspace.startStopAction, workspace.stepAction});
}

void LineViewMenu::prepare(int cell)
{
    atCell = cell;
    InstrumentsForm& instruments = windows.instruments();
    const auto& probed = instruments.probes().cells();
    // A cell that has a probe is offered its removal without asking for a refusal, so a full list
    // still lets one be taken out.
    const bool isProbed = cell >= 0 && std::find(probed.begin(), probed.end(), cell) != probed.end();
    if (cell < 0) {
        probeHereAction->setText(tr("Probe here"));
        probeHereAction->setEnabled(false);
        probeHereAction->setToolTip(tr("No cell under the pointer"));
    } else if (isProbed) {
        probeHereAction->setText(tr("Remove the probe at cell %1").arg(cell));
        probeHereAction->setEnabled(true);
        probeHereAction->setToolTip(tr("Stop recording ex and hy at this cell"));
    } else {
        const QString refusal = instruments.probeRefusal(cell);
        QString caption = tr("Probe here (cell %1)").arg(cell);
        // The count only adds words to the caption; the entry is enabled or greyed by the refusal
        // alone, where an empty text means none.
        if (int(probed.size()) >= InstrumentsForm::maxProbes)
            caption += tr(": %1 probes already").arg(InstrumentsForm::maxProbes);
        probeHereAction->setText(caption);
        probeHereAction->setEnabled(refusal.isEmpty());
        probeHereAction->setToolTip(refusal.isEmpty() ? tr("Record ex and hy at this cell every step")
                                                      : refusal);
    }

    const int first = view.selectionFirst(), last = view.selectionLast();
    const bool chosen = last >= first;
    const QString cells =
        chosen ? (first == last ? tr("cell %1").arg(first) : tr("cells %1 to %2").arg(first).arg(last))
               : QString();
    const QString noChoice = tr("Drag on the profile first to choose the cells");
    // Both texts go in through one arg call, so a "%2" within the first would not be replaced in
    // its turn.
    applyConstantAction->setText(chosen
                                     ? tr("Give %1 the constant %2").arg(cells, workspace.constantBox->text())
                                     : tr("Give the chosen cells the constant"));
    applyConductivityAction->setText(
        chosen ? tr("Give %1 the conductivity %2").arg(cells, workspace.conductivityBox->text())
               : tr("Give the chosen cells the conductivity"));
    for (QAction* action :
         {applyConstantAction, applyConductivityAction, zoomToChoiceAction, clearChoiceAction}) {
        action->setEnabled(chosen);
        // With an empty tooltip QAction falls back on its own text.
        action->setToolTip(chosen ? QString() : noChoice);
    }
}

void LineViewMenu::popupAt(int cell, const QPoint& globalPosition)
{
    prepare(cell);
    popup(globalPosition);
}

// As Instruments' Add and Remove do it: one step to undo, a refusal said in
// the probes panel.
void LineViewMenu::probeHere()
{
    if (atCell < 0) return;
    InstrumentsForm& instruments = windows.instruments();
    // Adding or removing is decided by the list as it is now, not by the caption prepare wrote.
    const auto& probed = instruments.probes().cells();
    if (std::find(probed.begin(), probed.end(), atCell) != probed.end())
        instruments.removeProbe(atCell);
    else
        instruments.addProbe(atCell);
}
