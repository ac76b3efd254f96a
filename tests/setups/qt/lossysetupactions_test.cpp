/*
 * Opens setup files in a whole lab program on a scripted window system, steps its run loop by
 * hand, and reads the simulation directly. The results are checked against the runner's line file,
 * the saved file read back, or known cells. Dialogs are replaced by functions: a path goes in
 * through nextPath, which must be set before a save is triggered, and messages come out through
 * failures.
 */
#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/csvwriter.h"
#include "runner/runner.h"
#include "runner/runneroptions.h"
#include "setups/qt/setupactions.h"
#include "setups/setupfile.h"
#include "setups/setupline.h"
#include "support/linefiles.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"
#include "views/qt/mainform.h"

// The lossy examples in the program: each runs as the runner runs it, far
// enough for the pulse to meet its lossy cells and its matched end; saving
// keeps the losses and the ends; undo gives back the line before.
namespace {

class LossySetupActions : public ::testing::Test {
protected:
    LossySetupActions()
    {
        // These functions replace windows that would wait for a user. The save dialog reads
        // nextPath when it is called, so a test may set the path after the fixture is built.
        SetupDialogs& dialogs = setups().dialogs;
        dialogs.chooseSaveFile = [this](QWidget*, const QString&, const QString&) { return nextPath; };
        dialogs.reportFailure = [this](QWidget*, const QString& caption, const QString& message) {
            failures.push_back((caption + ": " + message).toStdString());
        };
        dialogs.showDescription = [](QWidget*, const QString&, const QString&) {};
    }
    SetupActions& setups() { return *program.form.setupActions(); }
    Simulation& sim() { return program.sim; }
    std::string example(const char* name) const
    {
        return SetupActions::examplesFolder().toStdString() + "/" + name;
    }
    std::string lineOfTheProgram() const { return lineFileOf(program.sim); }
    std::string lineOfTheRunner(std::vector<std::string> arguments)
    {
        return runnerLineFile(std::move(arguments), folder.filePath("runner.csv").toStdString());
    }
    void steps(int n)
    {
        for (int k = 0; k < n; ++k) program.form.runLoop().singleStep();
    }

    LabProgram<ScriptedWindowSystem> program;
    QTemporaryDir folder;
    QString nextPath;
    std::vector<std::string> failures;
};

TEST_F(LossySetupActions, EachLossyExampleRunsAsInTheRunnerPastItsLosses)
{
    // Example 10's pulse meets its matched end after some 6,000 steps.
    const struct {
        const char* file;
        int steps;
    } rows[] = {{"09-absorbing-slab.json", 3000},
                {"10-matched-end-in-glass.json", 7500},
                {"11-metal-film.json", 3000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        ASSERT_TRUE(setups().openSetup(QString::fromStdString(example(row.file))));
        ASSERT_TRUE(failures.empty()) << failures.front();
        // Either one will do, since example 10 is here for its matched end. With neither, the
        // comparison below could pass on a lossless run.
        EXPECT_TRUE(sim().line.losses.any() || sim().ends.matchedRight > 0);
        steps(row.steps);
        EXPECT_TRUE(lineOfTheRunner({"--setup", example(row.file), "--steps", std::to_string(row.steps)}) ==
                    lineOfTheProgram());
    }
}

TEST_F(LossySetupActions, SavingKeepsTheLossesAndTheMatchedEnds)
{
    ASSERT_TRUE(setups().openSetup(QString::fromStdString(example("10-matched-end-in-glass.json"))));
    // The loss goes into the open line and not into a file, so Save As has to read the line as it
    // now stands. One lossy cell must come back as the range 700 to 700; 0.25 is exact in binary,
    // so no tolerance is needed.
    sim().line.losses.setConductance(700, 0.25);
    nextPath = folder.filePath("mine.json");
    setups().saveAsAction->trigger();
    ASSERT_TRUE(failures.empty()) << failures.front();
    const SetupRead read = readSetupFile(nextPath.toStdString());
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.setup.matchedRight, 20);
    EXPECT_EQ(read.setup.matchedLeft, 0);
    const std::vector<LossEntry> expected = {ConductivityRange{700, 700, 0.25}};
    EXPECT_EQ(read.setup.losses, expected);
}

TEST_F(LossySetupActions, UndoGivesBackTheLosslessLineAndItsEnds)
{
    steps(100);
    ASSERT_TRUE(setups().openSetup(QString::fromStdString(example("09-absorbing-slab.json"))));
    ASSERT_TRUE(setups().openSetup(QString::fromStdString(example("10-matched-end-in-glass.json"))));
    EXPECT_EQ(sim().ends.matchedRight, 20);
    EXPECT_FALSE(sim().line.losses.lossy(1005));
    // Three states are in play: the first line at step 100, example 09 and example 10. One undo
    // returns to 09, with 0.05 at cell 1005 and no matched end; the next returns to the first
    // line; the redo goes forward to 09 only.
    setups().undoAction->trigger();
    EXPECT_EQ(sim().ends.matchedRight, 0);
    EXPECT_EQ(sim().line.losses.conductance(1005), 0.05);
    setups().undoAction->trigger();
    EXPECT_FALSE(sim().line.losses.lossy(1005));
    EXPECT_EQ(sim().run.stepCount, 100);
    setups().redoAction->trigger();
    EXPECT_EQ(sim().line.losses.conductance(1005), 0.05);
}

TEST_F(LossySetupActions, AnUnstableMetalIsToldAndChangesNothing)
{
    const QString file = folder.filePath("hot.json");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({"tamsevo-setup": 3, "losses": [{"from": 10, "to": 20, "plasma": 1.8}]})");
    // Closing flushes QFile's buffer; until then openSetup could find the file empty.
    out.close();
    EXPECT_FALSE(setups().openSetup(file));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("cell 10 has a plasma frequency of 1.8"), std::string::npos) << failures[0];
    EXPECT_FALSE(sim().line.losses.any());
}

} // namespace
