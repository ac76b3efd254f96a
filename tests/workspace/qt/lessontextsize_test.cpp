#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "lab/qt/instrumentsform.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"
#include "workspace/qt/lineviewwidget.h"
#include "workspace/qt/workspacewindow.h"

// View > Text size, for a projector: the workspace's type, its readouts', its
// view's numbers and its docked charts' grow together, the choice is kept
// for the next start, and Normal gives the program's own type back exactly.
namespace {

class LessonTextSize : public ::testing::Test {
protected:
    LessonTextSize()
        : settings(folder.filePath("settings.ini"), QSettings::IniFormat),
          workspace(std::make_unique<WorkspaceWindow>(program.form, settings))
    {
        workspace->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(workspace.get()));
        EXPECT_TRUE(program.form.instruments()->addProbe(100));
        QCoreApplication::processEvents();
    }
    ~LessonTextSize() override { workspace.reset(); }

    // The type of what the window shows, in points or pixels of height.
    struct Type {
        double window, readout, chartLabels, chartTitle;
        int readoutHeight, axisHeight, legendHeight;
    };
    Type type()
    {
        QCoreApplication::processEvents();
        const QChart* trace = program.form.instruments()->traces().at(0).view->chart();
        return {workspace->font().pointSizeF(),
                workspace->stepLabel->font().pointSizeF(),
                trace->axes(Qt::Horizontal).at(0)->labelsFont().pointSizeF(),
                trace->titleFont().pointSizeF(),
                workspace->stepLabel->height(),
                workspace->view()->axisBox()->height(),
                workspace->view()->legendBox()->height()};
    }
    QAction* action(const char* name) { return workspace->findChild<QAction*>(name); }

    QTemporaryDir folder;
    LabProgram<ScriptedWindowSystem> program;
    QSettings settings;
    std::unique_ptr<WorkspaceWindow> workspace;
};

struct SizeRow {
    const char* action;
    const char* kept; // in the settings
    double factor;
};

class LessonTextSizes : public LessonTextSize, public ::testing::WithParamInterface<SizeRow> {};

TEST_P(LessonTextSizes, EverythingShownGrowsTogetherAndTheChoiceIsKept)
{
    const SizeRow& row = GetParam();
    const Type normal = type();
    ASSERT_GT(normal.window, 0);
    EXPECT_EQ(normal.window, QApplication::font().pointSizeF()) << "the program's own type at first";
    EXPECT_TRUE(action("textNormalAction")->isChecked());

    action(row.action)->trigger();
    const Type chosen = type();
    EXPECT_EQ(workspace->textSize(), row.factor);
    EXPECT_TRUE(action(row.action)->isChecked());
    EXPECT_DOUBLE_EQ(chosen.window, normal.window * row.factor);
    EXPECT_DOUBLE_EQ(chosen.readout, normal.readout * row.factor);
    EXPECT_DOUBLE_EQ(chosen.chartLabels, normal.chartLabels * row.factor);
    EXPECT_DOUBLE_EQ(chosen.chartTitle, normal.chartTitle * row.factor);
    // Sizes that follow the type: none is left at the small type's.
    EXPECT_GE(chosen.readoutHeight, int(normal.readoutHeight * (1 + (row.factor - 1) * 0.7)));
    EXPECT_GE(chosen.axisHeight, int(normal.axisHeight * (1 + (row.factor - 1) * 0.7)));
    EXPECT_GE(chosen.legendHeight, int(normal.legendHeight * (1 + (row.factor - 1) * 0.7)));
    EXPECT_EQ(settings.value("workspace/textSize").toString(), row.kept);
    // The menus and a panel floated off, windows of their own, too.
    EXPECT_DOUBLE_EQ(workspace->findChild<QMenu*>("viewMenu")->font().pointSizeF(),
                     normal.window * row.factor);
    workspace->docks[1]->setFloating(true);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(program.form.instruments()->probesPanel()->font().pointSizeF(),
                     normal.window * row.factor);

    // The next start opens at the size chosen.
    workspace->close();
    workspace.reset();
    WorkspaceWindow again(program.form, settings);
    again.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.textSize(), row.factor);
    EXPECT_DOUBLE_EQ(again.font().pointSizeF(), normal.window * row.factor);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LessonTextSizes,
                         ::testing::Values(SizeRow{"textLargeAction", "large", 1.5},
                                           SizeRow{"textLargerAction", "larger", 2}),
                         [](const auto& info) { return std::string(info.param.kept); });

TEST_F(LessonTextSize, NormalGivesTheProgramsOwnTypeBack)
{
    const Type before = type();
    const QFont chartFont =
        program.form.instruments()->traces().at(0).view->chart()->axes().at(0)->labelsFont();
    action("textLargerAction")->trigger();
    action("textNormalAction")->trigger();
    const Type after = type();
    EXPECT_EQ(after.window, before.window);
    EXPECT_EQ(after.chartLabels, before.chartLabels);
    EXPECT_EQ(after.readoutHeight, before.readoutHeight);
    EXPECT_EQ(after.axisHeight, before.axisHeight);
    EXPECT_EQ(after.legendHeight, before.legendHeight);
    EXPECT_EQ(program.form.instruments()->traces().at(0).view->chart()->axes().at(0)->labelsFont(),
              chartFont);
    EXPECT_EQ(settings.value("workspace/textSize").toString(), "normal");
}

// Unchosen, nothing is written: the settings of a user who never chose keep
// no such entry.
TEST_F(LessonTextSize, UnchosenItIsNotWritten) { EXPECT_FALSE(settings.contains("workspace/textSize")); }

} // namespace
// Chosen before, the size holds from the first show: the readouts are as
// tall as their type, each whole, none over another, in a window of the
// default size; the main window's time label gives way where the bar is too
// narrow for it.
TEST(LessonTextSizeAtStart, TheReadoutsAreWholeAndApart)
{
    QTemporaryDir folder;
    LabProgram<ScriptedWindowSystem> program;
    QSettings settings(folder.filePath("settings.ini"), QSettings::IniFormat);
    settings.setValue("workspace/textSize", "larger");
    WorkspaceWindow workspace(program.form, settings);
    workspace.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&workspace));
    for (int n = 0; n < 300; ++n) program.form.runLoop().timeStep();
    workspace.refresh();
    QCoreApplication::processEvents();
    std::vector<QLabel*> shown;
    for (QLabel* label : {workspace.stepLabel, workspace.clockLabel, workspace.waveClockLabel}) {
        EXPECT_GE(label->height(), label->fontMetrics().height()) << label->objectName().toStdString();
        if (!label->isVisible()) continue;
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
        shown.push_back(label);
    }
    EXPECT_GE(shown.size(), 2u) << "the step and the Wave Generator's clock";
    for (std::size_t a = 0; a < shown.size(); ++a)
        for (std::size_t b = a + 1; b < shown.size(); ++b)
            EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                << shown[a]->objectName().toStdString() << " over " << shown[b]->objectName().toStdString();
    // Room again in a wider window: the time label comes back.
    workspace.resize(1600, workspace.height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(workspace.clockLabel->isVisible());
}
