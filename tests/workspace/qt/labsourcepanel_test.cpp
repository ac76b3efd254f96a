/*
 * Works the source panel by keyboard and compares three things after each choice: the boxes, the
 * lab model's source with its undo history, and the line the simulation computes. The line is
 * checked as text, against a file the command line runner writes for the same setup and number of
 * steps. Setups are saved before any step is run, so that both sides start from the same state.
 * The fixture finds the panel's widgets by object name once, after the workspace is open, and the
 * tests share them.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lab/gridtheory.h"
#include "lab/qt/instrumentsform.h"
#include "model/labmodel.h"
#include "setups/qt/setupactions.h"
#include "source/labsource.h"
#include "support/linefiles.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"
#include "views/qt/mainform.h"
#include "workspace/qt/lineviewwidget.h"
#include "workspace/qt/workspacewindow.h"

// The lab's own sources chosen in the workspace's source panel: each choice
// one step to undo, refused as the runner refuses it with the boxes left as
// they were, run as the runner's --tone and --sine run, kept in the setup.
namespace {

class LabSourcePanel : public ::testing::Test {
protected:
    LabSourcePanel()
        : settings(folder.filePath("settings.ini"), QSettings::IniFormat),
          workspace(std::make_unique<WorkspaceWindow>(program.form, settings))
    {
        workspace->open();
        // The tests send keys and check the focus, so the window has to be on screen before they
        // begin.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(workspace.get()));
        // The panel as the workspace shows it, in its dock.
        kind = workspace->findChild<QComboBox*>(QStringLiteral("labSourceBox"));
        frequency = workspace->findChild<QLineEdit*>(QStringLiteral("labFrequencyBox"));
        periods = workspace->findChild<QLineEdit*>(QStringLiteral("labPeriodsBox"));
        wavelength = workspace->findChild<QLabel*>(QStringLiteral("labWavelengthLabel"));
        note = workspace->findChild<QLabel*>(QStringLiteral("labSourceNote"));
    }
    // The window goes first, while the form and the settings it was built from still exist.
    ~LabSourcePanel() override { workspace.reset(); }

    Simulation& sim() { return program.sim; }
    LabModel& lab() { return program.form.model(); }
    SetupActions& setups() { return *program.form.setupActions(); }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // The kind as a user picks it: by the keyboard on the closed box, which
    // raises activated as a click on the list does.
    void choose(LabSourceKind wanted)
    {
        kind->setFocus();
        // Moves one entry a key towards the wanted kind, which relies on the list being in the
        // order of the enum's values. Three tries bound the loop if a key has no effect. The
        // assertion below then fails, but it leaves this helper only, not the test that called it.
        for (int tries = 0; tries < 3 && kind->currentData().toInt() != int(wanted); ++tries)
            QTest::keyClick(kind, kind->currentData().toInt() < int(wanted) ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(kind->currentData().toInt(), int(wanted));
    }
    // A number typed over a box's text and entered.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        // The old text is deleted by a key of its own, so that an empty text works too: keyClicks
        // then sends nothing, and Return enters an empty box.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    void steps(int n)
    {
        for (int k = 0; k < n; ++k) program.form.runLoop().singleStep();
    }
    // Runs the runner with these arguments and returns its line file as text, to be compared with
    // lineFileOf(sim()). Each call uses the same runner.csv in the test's folder.
    std::string lineOfTheRunner(std::vector<std::string> arguments)
    {
        return runnerLineFile(std::move(arguments), path("runner.csv").toStdString());
    }

    QTemporaryDir folder;
    LabProgram<ScriptedWindowSystem> program;
    QSettings settings;
    std::unique_ptr<WorkspaceWindow> workspace;
    QComboBox* kind = nullptr;
    QLineEdit* frequency = nullptr;
    QLineEdit* periods = nullptr;
    QLabel* wavelength = nullptr;
    QLabel* note = nullptr;
};

TEST_F(LabSourcePanel, AToneBurstChosenInTheWorkspaceRunsAsTheRunnersTone)
{
    ASSERT_TRUE(kind && frequency && periods && wavelength && note);
    // Saved while no lab source is chosen, so that the runner's --tone below is what brings the
    // burst in, and so that three undos can lead back to an unmodified setup.
    ASSERT_TRUE(setups().saveSetup(path("plain.json")));
    EXPECT_EQ(kind->currentData().toInt(), int(LabSourceKind::none));
    EXPECT_FALSE(frequency->isEnabled()) << "the table needs no frequency";
    const int before = lab().history().count();

    choose(LabSourceKind::toneBurst);
    EXPECT_EQ(workspace->focusWidget(), workspace->view()) << "the keys back with the view: Space runs";
    EXPECT_TRUE(frequency->isEnabled());
    EXPECT_TRUE(periods->isEnabled());
    type(frequency, "0.05");
    EXPECT_EQ(workspace->focusWidget(), workspace->view());
    type(periods, "4");
    const LabSource chosen = lab().labSource();
    EXPECT_EQ(chosen.kind, LabSourceKind::toneBurst);
    EXPECT_EQ(chosen.frequency, 0.05);
    EXPECT_EQ(chosen.periods, 4);
    EXPECT_EQ(lab().history().count(), before + 3) << "the kind, the frequency, the periods: a step each";
    EXPECT_TRUE(lab().modified());
    EXPECT_TRUE(wavelength->text().contains(QString::number(vacuumWavelength(0.05, 0.5f), 'f', 1)))
        << wavelength->text().toStdString();
    EXPECT_TRUE(note->isHidden());

    const int n = 1800;
    steps(n);
    const std::string ours = lineFileOf(sim());
    // The whole text must match, character for character. Comparing inside EXPECT_TRUE keeps two
    // long files out of the message when it fails.
    EXPECT_TRUE(lineOfTheRunner({"--setup", path("plain.json").toStdString(), "--tone", "0.05,4", "--steps",
                                 std::to_string(n)}) == ours);
    // The burst is seen: the table's pulse gives another line.
    EXPECT_FALSE(
        lineOfTheRunner({"--setup", path("plain.json").toStdString(), "--steps", std::to_string(n)}) == ours);

    // Each undo gives back the source before its step, and the boxes follow.
    setups().undoAction->trigger();
    // The steps come back last first: the periods from 4 to the 6 they had before, then the
    // frequency from 0.05 to 0.025, then the kind from the tone burst to none.
    EXPECT_EQ(lab().labSource().periods, 6);
    EXPECT_EQ(periods->text(), "6");
    setups().undoAction->trigger();
    EXPECT_EQ(lab().labSource().frequency, 0.025);
    EXPECT_EQ(frequency->text(), "0.025");
    setups().undoAction->trigger();
    EXPECT_EQ(lab().labSource().kind, LabSourceKind::none);
    EXPECT_EQ(kind->currentData().toInt(), int(LabSourceKind::none));
    // With all three steps undone the model is back at the state that was saved, so there is
    // nothing left to save.
    EXPECT_FALSE(lab().modified());
    for (int k = 0; k < 3; ++k) setups().redoAction->trigger();
    EXPECT_TRUE(lab().labSource() == chosen);
    EXPECT_EQ(kind->currentData().toInt(), int(LabSourceKind::toneBurst));
}

TEST_F(LabSourcePanel, ARefusedNumberLeavesTheBoxAsItWasAndSaysWhy)
{
    choose(LabSourceKind::toneBurst);
    type(frequency, "0.04");
    type(periods, "5");
    // Kept whole, so that each refused row can be compared with every part of the source and not
    // just the number typed.
    const LabSource taken = lab().labSource();
    ASSERT_EQ(taken.frequency, 0.04);
    const int before = lab().history().count();
    const QString shownWavelength = wavelength->text();
    // Each row types one bad text into one box. The rows run on the same panel without a reset, so
    // a number wrongly taken in one row would show in the rows after it as well.
    const struct {
        const char* name;
        bool inFrequency;
        const char* typed;
        const char* why; // words of the refusal
    } rows[] = {
        {"beyond the cutoff", true, "0.2", "cutoff"},   {"zero", true, "0", "cutoff"},
        {"not a number", true, "0.0x", "not a number"}, {"empty", true, "", "not a number"},
        {"half a period", false, "0.5", "1 to 10000"},  {"too many periods", false, "20000", "1 to 10000"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        type(row.inFrequency ? frequency : periods, QString::fromLatin1(row.typed));
        EXPECT_EQ(frequency->text(), "0.04");
        EXPECT_EQ(periods->text(), "5");
        EXPECT_EQ(wavelength->text(), shownWavelength);
        EXPECT_TRUE(lab().labSource() == taken);
        // A refusal must not leave an undo step behind, or the user's next undo would seem to do
        // nothing.
        EXPECT_EQ(lab().history().count(), before);
        EXPECT_FALSE(note->isHidden());
        EXPECT_TRUE(note->text().contains(QString::fromLatin1(row.why))) << note->text().toStdString();
    }
    // The refusal goes with the next number taken.
    type(periods, "7");
    EXPECT_EQ(lab().labSource().periods, 7);
    EXPECT_TRUE(note->isHidden());
}

TEST_F(LabSourcePanel, TheChoiceIsSavedAndOpenedWithTheSetup)
{
    ASSERT_TRUE(setups().saveSetup(path("plain.json")));
    choose(LabSourceKind::sine);
    type(frequency, "0.03");
    EXPECT_FALSE(periods->isEnabled()) << "a continuous sine has no periods";
    // Measure says at once that a sine that never ends cannot be measured.
    InstrumentsForm& instruments = *program.form.instruments();
    EXPECT_FALSE(instruments.measureProblemLabel->isHidden());
    EXPECT_TRUE(instruments.measureProblemLabel->text().contains("never ends"))
        << instruments.measureProblemLabel->text().toStdString();
    // Saved with the sine chosen but before the steps, so the runner can start from this file and
    // run the same 1200 steps from the beginning.
    ASSERT_TRUE(setups().saveSetup(path("sine.json")));
    const int n = 1200;
    steps(n);
    const std::string ours = lineFileOf(sim());
    // The same line is reached in two ways: here the sine comes from the saved setup, with no
    // source argument, and below from --sine over the plain setup.
    EXPECT_TRUE(lineOfTheRunner({"--setup", path("sine.json").toStdString(), "--steps", std::to_string(n)}) ==
                ours);
    EXPECT_TRUE(lineOfTheRunner({"--setup", path("plain.json").toStdString(), "--sine", "0.03", "--steps",
                                 std::to_string(n)}) == ours);

    // This file was saved before the sine was chosen, so opening it must take the sine away and
    // not keep the panel's last choice.
    ASSERT_TRUE(setups().openSetup(path("plain.json")));
    EXPECT_EQ(lab().labSource().kind, LabSourceKind::none);
    EXPECT_EQ(kind->currentData().toInt(), int(LabSourceKind::none));
    ASSERT_TRUE(setups().openSetup(path("sine.json")));
    EXPECT_EQ(kind->currentData().toInt(), int(LabSourceKind::sine));
    EXPECT_EQ(frequency->text(), "0.03");
    // The source had played for 1200 steps before the setups were opened, so a count of 0 shows
    // that opening rewinds it.
    EXPECT_EQ(sim().source.labStep, 0) << "an opened source plays from its start";
}

} // namespace
