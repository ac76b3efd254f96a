/*
 * Drives the workspace's conductivity box and its Matched ends dialog as a user would, then checks
 * the result in the simulation, in the lab's history and in saved setups. The fixture opens a
 * workspace over a lab program and registers an observer that counts profile and ends changes. Two
 * tests hold the workspace against the runner: one compares the reasons for refusing a number, the
 * other the line after the same number of steps. The last reads a saved setup back and compares
 * its losses and ends.
 */
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/csvwriter.h"
#include "model/labmodel.h"
#include "runner/runner.h"
#include "runner/runneroptions.h"
#include "setups/qt/setupactions.h"
#include "setups/setupfile.h"
#include "support/linefiles.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"
#include "views/qt/mainform.h"
#include "workspace/qt/lineviewwidget.h"
#include "workspace/qt/workspacewindow.h"

// The workspace's editing of the losses and the matched ends: each edit is
// one step of the lab's one undo stack, refused as the runner refuses it,
// run as the runner runs it and kept in the saved setup.
namespace {

// Counts the notices the lab sends. The changes come as bits of one mask, so a single notice can
// raise both counts.
class Counter : public LabObserver {
public:
    void labChanged(LabModel&, unsigned changes) override
    {
        if (changes & profileChange) ++profiles;
        if (changes & endsChange) ++ends;
    }
    int profiles = 0, ends = 0;
};

class LossyEdit : public ::testing::Test {
protected:
    LossyEdit()
        : settings(folder.filePath("settings.ini"), QSettings::IniFormat),
          workspace(std::make_unique<WorkspaceWindow>(program.form, settings))
    {
        workspace->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(workspace.get()));
        // Added only after the window is open, so the counts start from the tests' own edits.
        lab().addObserver(&told);
    }
    ~LossyEdit() override
    {
        // The counter is a member declared last and so destroyed first; it has to leave the lab's
        // list before that, or the lab would keep a pointer to a dead object. The window then goes
        // while the form and the settings it was given still exist.
        lab().removeObserver(&told);
        workspace.reset();
    }

    Simulation& sim() { return program.sim; }
    LabModel& lab() { return program.form.model(); }
    SetupActions& setups() { return *program.form.setupActions(); }

    // G of every cell, to compare bit for bit.
    std::vector<double> conductances() const
    {
        // Cells 0 to 3000 make 3001 values, the whole line.
        std::vector<double> G;
        for (int k = 0; k <= 3000; ++k) G.push_back(program.sim.line.losses.conductance(k));
        return G;
    }
    static bool sameBits(const std::vector<double>& a, const std::vector<double>& b)
    {
        // The sizes are compared first, so memcmp cannot read past the shorter vector. Comparing
        // bytes is stricter than ==, which takes 0.0 and -0.0 for equal.
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
    }
    // Takes the user's path: choose the cells, type the number, apply. Both end cells belong to
    // the range, and the result tells whether the number was taken.
    bool apply(int first, int last, const char* G)
    {
        workspace->view()->setSelection(first, last);
        workspace->conductivityBox->setText(G);
        return workspace->applyConductivity();
    }
    std::string lineOfTheProgram() const { return lineFileOf(program.sim); }
    std::string lineOfTheRunner(std::vector<std::string> arguments)
    {
        return runnerLineFile(std::move(arguments), folder.filePath("runner.csv").toStdString());
    }
    void steps(int n)
    {
        // Steps one at a time through the program's own run loop, so that the workspace's settings
        // are what the simulation runs with.
        for (int k = 0; k < n; ++k) program.form.runLoop().singleStep();
    }
    // Setup > Matched ends..., its dialog answered with left and right.
    void chooseMatchedEnds(int left, int right)
    {
        bool answered = false;
        // Queued before the action is triggered, because trigger returns only once the dialog is
        // answered; the timer fires in the dialog's event loop. The lambda holds references to
        // this function's locals, so it has to run before the function ends. If no dialog is
        // found, answered stays false and the expectation below fails.
        QTimer::singleShot(0, workspace.get(), [&] {
            auto* dialog = workspace->findChild<QDialog*>(QStringLiteral("matchedEndsDialog"));
            if (!dialog) return;
            dialog->findChild<QSpinBox*>(QStringLiteral("matchedLeftBox"))->setValue(left);
            dialog->findChild<QSpinBox*>(QStringLiteral("matchedRightBox"))->setValue(right);
            answered = true;
            dialog->accept();
        });
        workspace->matchedEndsAction->trigger();
        EXPECT_TRUE(answered);
    }

    // The order matters: the window is built from the program's form and the settings, and the
    // settings from the folder, so each is declared after what it uses.
    QTemporaryDir folder;
    LabProgram<ScriptedWindowSystem> program;
    QSettings settings;
    std::unique_ptr<WorkspaceWindow> workspace;
    Counter told;
};

TEST_F(LossyEdit, AConductivityOnARangeIsOneStepThatUndoesBitForBit)
{
    const std::vector<double> none = conductances();
    ASSERT_TRUE(apply(240, 270, "0.3333333333333333"));
    const std::vector<double> first = conductances();
    EXPECT_EQ(first[240], 0.3333333333333333);
    EXPECT_EQ(first[270], 0.3333333333333333);
    EXPECT_EQ(first[239], 0);
    EXPECT_EQ(first[271], 0);
    EXPECT_TRUE(lab().modified());
    EXPECT_EQ(told.profiles, 1) << "the profile is told to redraw";
    // Over part of the first, and 0 taking the loss off part of it.
    ASSERT_TRUE(apply(200, 250, "0.07"));
    // The three ranges leave 0.07 on 200 to 250, a third on 251 to 264 and nothing on 265 to 280,
    // which the cells checked below sample.
    ASSERT_TRUE(apply(265, 280, "0"));
    const std::vector<double> last = conductances();
    EXPECT_EQ(last[250], 0.07);
    EXPECT_EQ(last[260], 0.3333333333333333);
    EXPECT_EQ(last[266], 0);
    EXPECT_EQ(lab().history().count(), 3) << "one step for each Apply";
    // A conductivity edit leaves the dielectric constant alone in every cell.
    for (int k = 0; k <= 3000; ++k) ASSERT_EQ(sim().line.grid.dielectricConstant()[k], 1) << k;

    // Two undos take off the second and third Apply and leave the first; one more gives the line
    // without losses, and the lab no longer counts as modified.
    setups().undoAction->trigger();
    setups().undoAction->trigger();
    EXPECT_TRUE(sameBits(conductances(), first));
    setups().undoAction->trigger();
    EXPECT_TRUE(sameBits(conductances(), none));
    EXPECT_FALSE(sim().line.losses.any());
    EXPECT_FALSE(lab().modified());
    for (int n = 0; n < 3; ++n) setups().redoAction->trigger();
    EXPECT_TRUE(sameBits(conductances(), last));
    // Three applies, three undos and three redos make nine notices at least.
    EXPECT_GE(told.profiles, 9) << "each undo and redo redraws the profile";
}

TEST_F(LossyEdit, ARefusedConductivityLeavesTheBoxAndTheLineAsTheyWere)
{
    ASSERT_TRUE(apply(100, 120, "0.5"));
    const std::vector<double> before = conductances();
    const int stepsBefore = lab().history().count();
    const struct {
        const char* name;
        const char* typed;
    } rows[] = {{"negative", "-0.25"},
                {"beyond the largest", "1000001"},
                {"not a number", "0.1x"},
                {"empty", ""},
                {"not finite", "inf"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The range is wider than the 100 to 120 already lossy, so a refused number that still
        // reached some cells would show up in 121 to 400.
        EXPECT_FALSE(apply(100, 400, row.typed));
        EXPECT_EQ(workspace->conductivityBox->text(), "0.5")
            << "the last conductivity taken, not what was typed";
        EXPECT_TRUE(sameBits(conductances(), before));
        EXPECT_EQ(lab().history().count(), stepsBefore);
        // The runner's words for the same number.
        const RunnerParse runner =
            parseRunnerOptions({"--conductivity", std::string("100:400:") + row.typed});
        ASSERT_FALSE(runner.ok());
        // The runner's message names the option first; the 16 characters of "--conductivity: " are
        // skipped, and the rest must appear in the status bar.
        const std::string why = runner.error.substr(runner.error.find("--conductivity: ") + 16);
        EXPECT_NE(workspace->statusBar()->currentMessage().toStdString().find(why), std::string::npos)
            << workspace->statusBar()->currentMessage().toStdString() << " / " << why;
    }
    // The largest the runner takes is taken.
    EXPECT_TRUE(parseRunnerOptions({"--conductivity", "100:400:1000000"}).ok());
    // The limit itself is allowed: 1000000 passes where 1000001 was refused above.
    EXPECT_TRUE(apply(100, 400, "1000000"));
}

TEST_F(LossyEdit, MatchedEndsSetInTheWorkspaceRunAsTheRunnersOptions)
{
    // Glass to the right end, so that the matched end works in a dielectric.
    workspace->view()->setSelection(2700, 3000);
    workspace->constantBox->setText("4");
    ASSERT_TRUE(workspace->applyConstant());
    const QString plain = folder.filePath("plain.json");
    // Saved with the glass but before the matched ends, so the runner gets its ends from its
    // options alone. Saving also clears the modified mark, which the ends must then set again.
    ASSERT_TRUE(setups().saveSetup(plain));
    const int stepsBefore = lab().history().count();
    // Two different numbers, so that ends taken the wrong way round would give another line; the
    // last comparison below runs the runner with them swapped.
    chooseMatchedEnds(20, 35);
    EXPECT_EQ(sim().ends.matchedLeft, 20);
    EXPECT_EQ(sim().ends.matchedRight, 35);
    EXPECT_EQ(lab().history().count(), stepsBefore + 1) << "both ends one step";
    EXPECT_TRUE(lab().modified());
    EXPECT_EQ(told.ends, 1);

    // Far enough for the pulse to meet the right end in the glass.
    const int n = 7500;
    steps(n);
    ASSERT_EQ(sim().run.stepCount, n);
    const std::string ours = lineOfTheProgram();
    // Compared inside EXPECT_TRUE so that a failure does not print two whole line files.
    EXPECT_TRUE(lineOfTheRunner({"--setup", plain.toStdString(), "--matched-left", "20", "--matched-right",
                                 "35", "--steps", std::to_string(n)}) == ours);
    // The ends are seen: the two-step ends give another line.
    EXPECT_FALSE(lineOfTheRunner({"--setup", plain.toStdString(), "--steps", std::to_string(n)}) == ours);
    EXPECT_FALSE(lineOfTheRunner({"--setup", plain.toStdString(), "--matched-left", "35", "--matched-right",
                                  "20", "--steps", std::to_string(n)}) == ours);

    // One undo after 7500 steps takes back both ends, so running the simulation put nothing on the
    // stack above them.
    setups().undoAction->trigger();
    EXPECT_EQ(sim().ends.matchedLeft, 0);
    EXPECT_EQ(sim().ends.matchedRight, 0);
    // A number out of range on either side refuses the whole call, even though the other side's 0
    // is valid.
    EXPECT_FALSE(workspace->setMatchedEnds(1001, 0));
    EXPECT_FALSE(workspace->setMatchedEnds(0, -1));
    EXPECT_EQ(sim().ends.matchedRight, 0);
}

TEST_F(LossyEdit, SavingAfterTheEditsWritesTheLossesAndTheMatchedEnds)
{
    ASSERT_TRUE(apply(1200, 1299, "0.125"));
    // The second range lies inside the first and splits it: 1200 to 1249 and 1261 to 1299 keep
    // 0.125 around the 2.5, so two edits are saved as three entries in cell order.
    ASSERT_TRUE(apply(1250, 1260, "2.5"));
    chooseMatchedEnds(0, 40);
    const QString file = folder.filePath("lossy.json");
    ASSERT_TRUE(setups().saveSetup(file));
    EXPECT_FALSE(lab().modified());
    const SetupRead read = readSetupFile(file.toStdString());
    ASSERT_TRUE(read.ok()) << read.error;
    const std::vector<LossEntry> expected = {ConductivityRange{1200, 1249, 0.125},
                                             ConductivityRange{1250, 1260, 2.5},
                                             ConductivityRange{1261, 1299, 0.125}};
    EXPECT_EQ(read.setup.losses, expected);
    EXPECT_EQ(read.setup.matchedLeft, 0);
    EXPECT_EQ(read.setup.matchedRight, 40);
}

} // namespace
