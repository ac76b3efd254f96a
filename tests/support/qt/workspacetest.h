#pragma once

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"
#include "workspace/qt/workspacewindow.h"

// The lab workspace open on screen beside the program's windows, over a
// scripted window system, with settings of its own in a temporary folder.
class WorkspaceTest : public ::testing::Test {
protected:
    WorkspaceTest()
        : settings(folder.filePath("settings.ini"), QSettings::IniFormat),
          workspace(std::make_unique<WorkspaceWindow>(program.form, settings))
    {
        workspace->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(workspace.get()));
    }
    ~WorkspaceTest() override { workspace.reset(); }

    QTemporaryDir folder;
    LabProgram<ScriptedWindowSystem> program;
    QSettings settings;
    std::unique_ptr<WorkspaceWindow> workspace;
};
