/*
 * Checks the right-button menu of the workspace's line view against the state its entries change:
 * the lab's probes, the grid's constants, the line's losses, and the view's selection and span.
 * The first test sends a context menu event to the view's boxes. The others call the menu's
 * prepare for a cell, which stands in for the click, and then trigger an action. After a change
 * they prepare again before reading a caption or an enabled state. Probing and applying are also
 * counted in the lab's history, one step for each.
 */
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "lab/qt/instrumentsform.h"
#include "model/labmodel.h"
#include "setups/qt/setupactions.h"
#include "support/qt/labprogram.h"
#include "support/qt/workspacetest.h"
#include "support/scriptedwindowsystem.h"
#include "views/lineview.h"
#include "views/qt/mainform.h"
#include "workspace/qt/lineviewmenu.h"
#include "workspace/qt/lineviewwidget.h"
#include "workspace/qt/workspacewindow.h"

// The workspace view's right-button menu: Probe here and its removal, and
// the chosen cells' entries, each doing what its caption says.
namespace {

class ViewMenu : public WorkspaceTest {
protected:
    LabModel& lab() { return program.form.model(); }
    LineViewMenu& menu() { return *workspace->viewMenu; }
    LineViewWidget& view() { return *workspace->view(); }
    InstrumentsForm& instruments() { return *program.form.instruments(); }
    float eps(int cell) const { return program.sim.line.grid.dielectricConstant()[cell]; }

    // The right button at column x of a box of the view: the menu pops up
    // for the cell there.
    void rightClick(QWidget* box, int x)
    {
        // The event needs the same point twice, in the box's own coordinates and on the screen.
        // sendEvent delivers it before returning, so a test can look at the menu straight after
        // the call.
        const QPoint at(x, box->height() / 2);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
        QApplication::sendEvent(box, &request);
    }
};

TEST_F(ViewMenu, TheRightButtonOnTheFieldOrTheProfileOpensTheMenuAtTheCellUnderIt)
{
    for (QWidget* box :
         {static_cast<QWidget*>(view().fieldBox()), static_cast<QWidget*>(view().profileBox())}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // The expected cell is worked out from the same span, width and x as the click, so the
        // test holds at whatever width the box gets.
        const int x = box->width() / 3;
        rightClick(box, x);
        EXPECT_TRUE(menu().isVisible());
        EXPECT_EQ(menu().cell(), cellAtPixel(view().span(), box->width(), x));
        EXPECT_EQ(menu().probeHereAction->text(), QStringLiteral("Probe here (cell %1)").arg(menu().cell()));
        // Hidden again so that the next box's visibility check answers for its own click and not
        // for this one.
        menu().hide();
    }
    // What the probes panel's hint in the workspace promises is there.
    EXPECT_TRUE(instruments().noProbesLabel->text().contains("Probe here"));
    EXPECT_TRUE(instruments().noProbesLabel->text().contains("right-button menu"));
}

TEST_F(ViewMenu, ProbeHereProbesTheCellAndAgainRemovesItEachOneStep)
{
    const int before = lab().history().count();
    menu().prepare(730);
    ASSERT_TRUE(menu().probeHereAction->isEnabled());
    menu().probeHereAction->trigger();
    EXPECT_EQ(lab().probes(), std::vector<int>{730});
    EXPECT_EQ(view().probes(), std::vector<int>{730}) << "the view marks it";
    EXPECT_EQ(lab().history().count(), before + 1);

    menu().prepare(730);
    EXPECT_EQ(menu().probeHereAction->text(), "Remove the probe at cell 730");
    menu().probeHereAction->trigger();
    EXPECT_TRUE(lab().probes().empty());
    EXPECT_EQ(lab().history().count(), before + 2);

    // Eight probes are the most: the ninth is greyed and says why.
    for (int k = 0; k < InstrumentsForm::maxProbes; ++k) {
        // With eight probes this takes cells 100, 110 and so on to 170; cell 130 below is the
        // fourth of them, and 900 is not among them.
        menu().prepare(100 + 10 * k);
        menu().probeHereAction->trigger();
    }
    ASSERT_EQ(lab().probes().size(), std::size_t(InstrumentsForm::maxProbes));
    menu().prepare(900);
    EXPECT_FALSE(menu().probeHereAction->isEnabled());
    EXPECT_TRUE(menu().probeHereAction->text().contains("8 probes already"));
    // The menu gives the same reason as Instruments would for that cell, so the two cannot drift
    // apart.
    EXPECT_EQ(menu().probeHereAction->toolTip(), instruments().probeRefusal(900));
    // A probed cell can still go.
    menu().prepare(130);
    EXPECT_TRUE(menu().probeHereAction->isEnabled());
    menu().probeHereAction->trigger();
    EXPECT_EQ(lab().probes().size(), std::size_t(InstrumentsForm::maxProbes - 1));
}

TEST_F(ViewMenu, TheChosenCellsEntriesNameTheCellsAndDoWhatTheySay)
{
    menu().prepare(500);
    for (QAction* action : {menu().applyConstantAction, menu().applyConductivityAction,
                            menu().zoomToChoiceAction, menu().clearChoiceAction}) {
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString() << ": no cells chosen";
        EXPECT_FALSE(action->toolTip().isEmpty());
    }

    view().setSelection(1200, 1260);
    // The number is only typed here, not applied: the menu's caption and its entry both take it
    // from the box.
    workspace->constantBox->setText("4");
    menu().prepare(1230);
    EXPECT_EQ(menu().applyConstantAction->text(), "Give cells 1200 to 1260 the constant 4");
    EXPECT_TRUE(menu().applyConstantAction->isEnabled());
    const int before = lab().history().count();
    menu().applyConstantAction->trigger();
    // Both ends of the choice are included: 1200 and 1260 change, their outer neighbours keep 1,
    // and the 61 cells together make one step of the history.
    EXPECT_EQ(eps(1199), 1);
    EXPECT_EQ(eps(1200), 4);
    EXPECT_EQ(eps(1260), 4);
    EXPECT_EQ(eps(1261), 1);
    EXPECT_EQ(lab().history().count(), before + 1);

    workspace->conductivityBox->setText("0.02");
    menu().prepare(1230);
    EXPECT_EQ(menu().applyConductivityAction->text(), "Give cells 1200 to 1260 the conductivity 0.02");
    menu().applyConductivityAction->trigger();
    // Exact equality with 0.02 holds only if the conductance is kept in double precision; a float
    // would come back as a slightly different number.
    EXPECT_EQ(program.sim.line.losses.conductance(1230), 0.02);
    EXPECT_EQ(program.sim.line.losses.conductance(1261), 0);

    menu().zoomToChoiceAction->trigger();
    EXPECT_EQ(view().span().first, 1200);
    // 1260 - 1200 + 1 = 61, as both end cells are shown.
    EXPECT_EQ(view().span().count, 61);
    menu().clearChoiceAction->trigger();
    // A last cell before the first is how the view says that nothing is chosen.
    EXPECT_LT(view().selectionLast(), view().selectionFirst());
    menu().prepare(1230);
    EXPECT_FALSE(menu().applyConstantAction->isEnabled());
    // The whole line again, from the same menu.
    EXPECT_TRUE(menu().actions().contains(workspace->wholeLineAction));
    workspace->wholeLineAction->trigger();
    // Cells 0 to 3000, both included.
    EXPECT_EQ(view().span().count, 3001);
}

} // namespace
