#include <QDockWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "lab/qt/checkedspinbox.h"
#include "lab/qt/instrumentsform.h"
#include "model/labmodel.h"
#include "run/simulation.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"
#include "views/qt/mainform.h"
#include "workspace/qt/workspacewindow.h"

// The workspace's number boxes as a user types into them: a number refused
// leaves the box with the number it held, says why, and no command takes a
// number nobody typed.
namespace {

class RefusedEntries : public ::testing::Test {
protected:
    RefusedEntries()
        : settings(folder.filePath("settings.ini"), QSettings::IniFormat),
          workspace(std::make_unique<WorkspaceWindow>(program.form, settings))
    {
        workspace->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(workspace.get()));
        workspace->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(workspace.get()));
    }
    ~RefusedEntries() override { workspace.reset(); }

    InstrumentsForm& instruments() { return *program.form.instruments(); }
    static void typeOver(QSpinBox* box, const char* text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
    }

    QTemporaryDir folder;
    LabProgram<ScriptedWindowSystem> program;
    QSettings settings;
    std::unique_ptr<WorkspaceWindow> workspace;
};

// The docked probe box: 4000 was 400 and then a probe at 400; now the box
// keeps 500, the note says why, and Add probes nothing until a number is
// taken.
TEST_F(RefusedEntries, ARefusedCellIsNeitherKeptInTheBoxNorProbed)
{
    CheckedSpinBox* box = instruments().probeCellBox;
    ASSERT_EQ(box->window(), workspace.get()) << "the box as the workspace's dock shows it";
    // Its panel in front, as a user sees it to type: a panel behind another
    // tab is hidden.
    workspace->docks[1]->raise();
    QCoreApplication::processEvents();
    ASSERT_TRUE(box->isVisible());
    ASSERT_EQ(box->value(), 500);
    typeOver(box, "4000");
    QTest::mouseClick(instruments().addProbeCommand, Qt::LeftButton);
    EXPECT_EQ(box->value(), 500);
    EXPECT_EQ(box->text(), "cell 500");
    EXPECT_TRUE(program.form.model().probes().empty()) << "no probe at a number nobody typed";
    EXPECT_TRUE(instruments().probesNote->isVisible());
    EXPECT_TRUE(instruments().probesNote->text().contains("4000"))
        << instruments().probesNote->text().toStdString();

    // The same number typed again is taken: an entry with no refusal.
    typeOver(box, "500");
    QTest::mouseClick(instruments().addProbeCommand, Qt::LeftButton);
    EXPECT_EQ(program.form.model().probes(), std::vector<int>{500});
}

TEST_F(RefusedEntries, ARefusedCountSaysWhyInTheStatusBarAndKeepsTheCount)
{
    QSpinBox* box = workspace->runCountBox;
    ASSERT_EQ(box->value(), 100);
    typeOver(box, "25000000");
    EXPECT_TRUE(workspace->statusBar()->currentMessage().contains("25000000"))
        << workspace->statusBar()->currentMessage().toStdString();
    // Run N takes no part of a refused count, during the entry or after.
    workspace->runCountAction->trigger();
    EXPECT_EQ(program.sim.run.stepCount, 0);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->value(), 100) << "not 2500000, the part of it the box could hold";
    workspace->runCountAction->trigger();
    EXPECT_EQ(program.sim.run.stepCount, 0);
    typeOver(box, "40");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->value(), 40);
    workspace->runCountAction->trigger();
    EXPECT_EQ(program.sim.run.stepCount, 40);
}

} // namespace
