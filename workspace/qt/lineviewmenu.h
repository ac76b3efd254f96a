#pragma once

#include <QMenu>
#include <QPoint>

class LabWindows;
class LineViewWidget;
class QAction;
class WorkspaceWindow;

// The workspace view's right-button menu: what can be done at the cell
// under the pointer (probe it, or remove its probe) and with the cells
// dragged on the profile (give them the constant or conductivity in the
// toolbar's boxes, zoom to them, clear the choice), beside the whole line
// and the run's own Start and Step. An entry that would do nothing is
// greyed and says why in its caption.
class LineViewMenu : public QMenu {
    Q_OBJECT
public:
    LineViewMenu(WorkspaceWindow& workspace, LabWindows& windows);

    // Sets every entry for the cell (-1 for none), as a popup at it shows them.
    void prepare(int cell);
    // Prepared for the cell, at the screen position.
    void popupAt(int cell, const QPoint& globalPosition);
    int cell() const { return atCell; }

    QAction* probeHereAction;
    QAction* applyConstantAction;
    QAction* applyConductivityAction;
    QAction* zoomToChoiceAction;
    QAction* clearChoiceAction;

private:
    void probeHere();

    WorkspaceWindow& workspace;
    LabWindows& windows;
    LineViewWidget& view;
    int atCell = -1;
};
