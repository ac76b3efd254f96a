/*
 * Adds two things to the main window's field menu: an entry that calls openWorkspace, and a
 * submenu of gains that writes the simulation's colourGain and repaints the field map.
 */
#include "workspace/qt/mainformentries.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "views/fieldviews.h"
#include "views/qt/mainform.h"

void addWorkspaceEntries(MainForm& form, std::function<void()> openWorkspace)
{
    QMenu* menu = form.fieldMenu();
    menu->addSeparator();
    QAction* open = menu->addAction(QObject::tr("Lab workspace..."));
    open->setObjectName(QStringLiteral("labWorkspaceAction"));
    open->setToolTip(QObject::tr("One resizable window with the view, the run's controls and menus"));
    QObject::connect(open, &QAction::triggered, &form, std::move(openWorkspace));

    QMenu* gains = menu->addMenu(QObject::tr("Colour gain"));
    gains->setObjectName(QStringLiteral("fieldGainMenu"));
    // The group is exclusive, so checking one gain unchecks the other.
    auto* group = new QActionGroup(gains);
    for (const double gain : {1.0, 2.0, 5.0, 10.0}) {
        QAction* action = gains->addAction(QStringLiteral("x%1").arg(gain));
        action->setCheckable(true);
        // 1, 2, 5 and 10 are exact as float and as double, so == finds the present gain.
        action->setChecked(gain == form.simulation().view.colourGain);
        group->addAction(action);
        // With the form as context, the connection ends with it, and the captured reference is not
        // used afterwards.
        QObject::connect(action, &QAction::triggered, &form, [&form, gain] {
            Simulation& sim = form.simulation();
            sim.view.colourGain = float(gain);
            // Shown at once, running or stopped, as a scroll does.
            if (sim.line.grid.exists())
                paintFieldView(*form.fieldMap(), sim.line, sim.view, form.scrollValue());
        });
    }
}
