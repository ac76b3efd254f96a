#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "support/qt/labprogram.h"
#include "support/qt/workspacetest.h"
#include "support/scriptedwindowsystem.h"
#include "workspace/qt/workspacewindow.h"

// The workspace on a projector: F11 fills the screen and gives the window
// back as it was.
namespace {

class LessonWorkspace : public WorkspaceTest {
protected:
};

TEST_F(LessonWorkspace, F11FillsTheScreenAndGivesTheWindowBack)
{
    workspace->setGeometry(QRect(40, 50, 700, 500));
    QCoreApplication::processEvents();
    const QRect before = workspace->geometry();
    ASSERT_FALSE(workspace->isFullScreen());
    EXPECT_EQ(workspace->fullScreenAction->shortcut(), QKeySequence(Qt::Key_F11));

    workspace->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(workspace.get()));
    QTest::keyClick(workspace.get(), Qt::Key_F11);
    QCoreApplication::processEvents();
    EXPECT_TRUE(workspace->isFullScreen());
    EXPECT_TRUE(workspace->fullScreenAction->isChecked());
    EXPECT_EQ(workspace->geometry(), workspace->screen()->geometry());

    QTest::keyClick(workspace.get(), Qt::Key_F11);
    QCoreApplication::processEvents();
    EXPECT_FALSE(workspace->isFullScreen());
    EXPECT_FALSE(workspace->fullScreenAction->isChecked());
    EXPECT_EQ(workspace->geometry(), before);
}

// Ended from outside (a window manager's own key), full screen unticks the
// action, and the next F11 fills the screen again.
TEST_F(LessonWorkspace, TheActionFollowsTheWindowsState)
{
    workspace->showFullScreen();
    QCoreApplication::processEvents();
    EXPECT_TRUE(workspace->fullScreenAction->isChecked());
    workspace->showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(workspace->fullScreenAction->isChecked());
    workspace->fullScreenAction->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(workspace->isFullScreen());
}

} // namespace
