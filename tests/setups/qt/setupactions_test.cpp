/*
 * Works the program's forms, menus, keys and drops as a user would, then checks the simulation,
 * the undo stack and the files that result. The main check steps the program, saves its setup, has
 * the runner take that file for the same number of steps, and demands equal line files. Other
 * tests take copies of the line before an action and compare them after it or after undo. Each
 * test has its own program and folder, while the recent setups live in settings shared by the
 * whole test process. Dialogs are replaced by functions, so nextPath must be set before an action
 * that asks for a path.
 */
#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QUrl>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/csvwriter.h"
#include "lab/qt/instrumentsform.h"
#include "materials/qt/materialdesignform.h"
#include "runner/runner.h"
#include "runner/runneroptions.h"
#include "setups/qt/setupactions.h"
#include "setups/setupfile.h"
#include "source/qt/wavegeneratorform.h"
#include "support/linefiles.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"
#include "views/qt/mainform.h"

// The setups in the program: what it saves the runner replays bit for bit,
// what it opens it shows, a bad file changes nothing, undo gives back each
// Accept, and Reset keeps the setup.
namespace {

// The recent setups go to a settings file of the test's own.
class OwnSettings : public ::testing::Environment {
public:
    // Runs once before the first test. QSettings::setPath acts only on QSettings objects made
    // after it, so it has to come before a program is built.
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    }
    QTemporaryDir folder;
};
// Registration has to happen before RUN_ALL_TESTS, so it is done while this variable is
// initialised. GoogleTest takes ownership of the environment and deletes it; nothing here may.
[[maybe_unused]] ::testing::Environment* const ownSettings =
    ::testing::AddGlobalTestEnvironment(new OwnSettings);

// GoogleTest builds a new fixture for each test, so the line, the undo stack and the temporary
// folder start afresh, and the folder is removed with the fixture.
class SetupActionsTest : public ::testing::Test {
protected:
    SetupActionsTest()
    {
        // The two choosers read nextPath at the moment they are called, so one assignment before
        // the trigger serves either. Captions and names are joined to their texts with a colon,
        // which is the form the tests search in.
        SetupDialogs& dialogs = setups().dialogs;
        dialogs.chooseOpenFile = [this](QWidget*, const QString&, const QString&) { return nextPath; };
        dialogs.chooseSaveFile = [this](QWidget*, const QString&, const QString&) { return nextPath; };
        dialogs.reportFailure = [this](QWidget*, const QString& caption, const QString& message) {
            failures.push_back(caption + ": " + message);
        };
        dialogs.showDescription = [this](QWidget*, const QString& name, const QString& description) {
            descriptions.push_back(name + ": " + description);
        };
    }

    MainForm& form() { return program.form; }
    Simulation& sim() { return program.sim; }
    SetupActions& setups() { return *program.form.setupActions(); }
    QString path(const QString& name) const { return folder.filePath(name); }

    std::vector<float> constants() const
    {
        // Both ends count: cells 0 to 3000 make 3001 values.
        std::vector<float> eps;
        for (int k = 0; k <= 3000; ++k) eps.push_back(program.sim.line.grid(0, 0, k).dielectricConstant);
        return eps;
    }
    std::vector<double> fields() const
    {
        // Two values for each cell, ex and then hy, so 6002 in all. They are compared exactly,
        // since undo has to give back the very same numbers and not close ones.
        std::vector<double> values;
        for (int k = 0; k <= 3000; ++k) {
            values.push_back(program.sim.line.grid(0, 0, k).ex);
            values.push_back(program.sim.line.grid(0, 0, k).hy);
        }
        return values;
    }
    std::string lineOfTheProgram() const { return lineFileOf(program.sim); }
    // The runner's line file on these arguments.
    std::string lineOfTheRunner(std::vector<std::string> arguments)
    {
        return runnerLineFile(std::move(arguments), path("runner.csv").toStdString());
    }

    // Materials Design's Accept as the user gives it: the range last dragged,
    // or a train of layers.
    void acceptRange(int first, int last, const char* value)
    {
        form().showMaterialDesign();
        MaterialDesignForm* design = form().materialDesign();
        // A drag with the mouse would leave the selection in these two members; setting them gives
        // exact cells without depending on the window's scale.
        sim().selection.selectionStart = static_cast<std::int16_t>(first);
        sim().selection.selectionEnd = static_cast<std::int16_t>(last);
        // The check box decides whether Accept takes the range or a train of layers. Both helpers
        // set it each time, so the result does not rest on what an earlier Accept in the same test
        // left there.
        design->periodicCheck->setChecked(false);
        design->inputDC->setText(value);
        QTest::mouseClick(design->acceptCommand, Qt::LeftButton);
    }
    void acceptLayers(const char* empty, const char* filled, const char* start, const char* number,
                      const char* value)
    {
        form().showMaterialDesign();
        MaterialDesignForm* design = form().materialDesign();
        design->periodicCheck->setChecked(true);
        design->emptyText->setText(empty);
        design->filledText->setText(filled);
        design->startText->setText(start);
        design->numberText->setText(number);
        design->inputDC->setText(value);
        QTest::mouseClick(design->acceptCommand, Qt::LeftButton);
    }
    // The keys reach the window that has the focus.
    void activate()
    {
        form().activateWindow();
        // A fatal assertion returns from this function only; the test that called it goes on to
        // its next line.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }
    void steps(int n)
    {
        // Steps are taken directly, not by a timer, so after the loop exactly n more have run,
        // whatever the pace.
        for (int k = 0; k < n; ++k) form().runLoop().singleStep();
    }

    LabProgram<ScriptedWindowSystem> program;
    QTemporaryDir folder;
    QString nextPath;
    std::vector<QString> failures;
    std::vector<QString> descriptions;
};

TEST_F(SetupActionsTest, ASavedSetupGivesTheRunnerTheLineTheProgramShows)
{
    acceptLayers("11", "4", "1000", "6", "4");
    acceptRange(1500, 1720, "2.3");
    form().showWaveGeneratorForm();
    WaveGeneratorForm* generator = form().waveGeneratorForm();
    generator->sigmaText->setText("4.5");
    generator->optionCheck[1]->setChecked(true);
    generator->superposText->setText("3");
    // Hidden without a button being pressed: the values typed above must count as they stand, both
    // in the steps and in the saved file.
    generator->hide();
    form().showInstruments();
    form().instruments()->transparentOption->click();
    form().instruments()->onceOption->click();
    steps(700);

    // No file is current yet, so Save has to ask for a path and gets this one. The file then
    // becomes the current one, as checked below.
    nextPath = path("lesson.json");
    setups().saveAction->trigger();
    ASSERT_TRUE(failures.empty()) << failures.front().toStdString();
    EXPECT_EQ(setups().currentFile(), path("lesson.json"));
    // The equality sits inside EXPECT_TRUE because EXPECT_EQ would print both line files on a
    // mismatch.
    EXPECT_TRUE(lineOfTheRunner({"--setup", path("lesson.json").toStdString(), "--steps", "700"}) ==
                lineOfTheProgram());
}

TEST_F(SetupActionsTest, AWaveDesignClosedByItsFrameIsStillSaved)
{
    form().showWaveGeneratorForm();
    form().waveGeneratorForm()->sigmaText->setText("7");
    // close() sends the window a close event, as the frame's button does; the hide() in the test
    // before sends none. The typed 7 has to outlast it, or the program and the runner would use
    // different pulses.
    form().waveGeneratorForm()->close();
    steps(300);
    ASSERT_TRUE(setups().saveSetup(path("closed.json")));
    EXPECT_TRUE(lineOfTheRunner({"--setup", path("closed.json").toStdString(), "--steps", "300"}) ==
                lineOfTheProgram());
}

TEST_F(SetupActionsTest, UndoGivesBackTheProfileBeforeEachAcceptAndRedoTheOneAfter)
{
    const std::vector<float> empty = constants();
    acceptLayers("11", "4", "1000", "8", "4");
    const std::vector<float> layers = constants();
    // The range 990 to 1040 covers the train's start at 1000, so undo cannot just clear the range:
    // it has to bring back the layers that lay under it.
    acceptRange(990, 1040, "9.7");
    const std::vector<float> both = constants();
    // If an Accept had changed nothing, the comparisons after undo and redo would hold without
    // either doing any work.
    ASSERT_NE(layers, empty);
    ASSERT_NE(both, layers);

    setups().undoAction->trigger();
    EXPECT_TRUE(constants() == layers);
    setups().undoAction->trigger();
    EXPECT_TRUE(constants() == empty);
    setups().redoAction->trigger();
    EXPECT_TRUE(constants() == layers);
    setups().redoAction->trigger();
    EXPECT_TRUE(constants() == both);
    EXPECT_FALSE(setups().undoStack()->canRedo());
}

TEST_F(SetupActionsTest, UndoGivesBackWhatOpeningASetupReplaced)
{
    acceptRange(200, 400, "3");
    steps(250);
    const std::vector<float> eps = constants();
    const std::vector<double> before = fields();
    const std::string examples = SetupActions::examplesFolder().toStdString();
    // With no folder, the path below would begin at the root of the file system, and the failure
    // would point at the wrong cause.
    ASSERT_FALSE(examples.empty());
    ASSERT_TRUE(setups().openSetup(QString::fromStdString(examples + "/05-bragg-mirror.json")));
    EXPECT_FALSE(constants() == eps);
    EXPECT_EQ(sim().run.stepCount, 0);

    activate();
    QTest::keyClick(&form(), Qt::Key_Z, Qt::ControlModifier);
    // One undo has to give back all three together: the constants, the fields of the running
    // pulse, and the step count that opening had set to 0.
    EXPECT_TRUE(constants() == eps);
    EXPECT_TRUE(fields() == before);
    EXPECT_EQ(sim().run.stepCount, 250);
}

// One file that must be refused. The last member is a piece of text the message has to hold, so
// that the user learns which member or file is at fault.
struct BadOpen {
    const char* name;
    const char* file;
    const char* text; // nullptr: no such file
    const char* says;
};

// In late.json a good profile and absorbLeft come before the bad gain. A reader that applied
// members as it met them would already have changed cells 10 to 50 and the left end when it
// reached the -1. In far.json, 5000 lies past the last cell, 3000.
const BadOpen badOpens[] = {
    {"not JSON", "notes.json", "eps 4 from 1000", "not JSON"},
    {"out of range", "far.json", R"({"tamsevo-setup": 1, "profile": [{"from": 0, "to": 5000, "eps": 2}]})",
     "profile[0].to"},
    {"later member bad", "late.json",
     R"({"tamsevo-setup": 1, "profile": [{"from": 10, "to": 50, "eps": 2}], "absorbLeft": false, "gain": -1})",
     "gain"},
    {"unknown version", "new.json", R"({"tamsevo-setup": 9})", "version 9"},
    {"missing", "gone.json", nullptr, "gone.json"},
};

TEST_F(SetupActionsTest, ABadFileIsToldAndChangesNothing)
{
    // The line, the probes and the step count are all moved off their starting values first; on a
    // fresh program a refused file that reset them would go unnoticed.
    acceptRange(700, 800, "5");
    form().showInstruments();
    form().instruments()->addProbe(1234);
    steps(120);
    for (const BadOpen& row : badOpens) {
        const QString file = path(row.file);
        // The QFile is closed as this block ends, which puts the text on disk before openSetup
        // reads it.
        if (row.text) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(row.text);
        }
        const std::vector<float> eps = constants();
        const std::vector<double> before = fields();
        // The setup's text also covers what the cell values do not show, such as the probe at
        // 1234. The copies are taken anew for each row, so a failure is laid to the file that
        // caused it.
        const std::string setup = setupText(setups().currentSetup());
        const int undoSteps = setups().undoStack()->count();
        failures.clear();
        EXPECT_FALSE(setups().openSetup(file)) << row.name;
        ASSERT_EQ(failures.size(), 1u) << row.name;
        EXPECT_TRUE(failures[0].contains(QString::fromLatin1(row.says))) << failures[0].toStdString();
        EXPECT_TRUE(failures[0].contains(file)) << failures[0].toStdString();
        EXPECT_TRUE(constants() == eps) << row.name;
        EXPECT_TRUE(fields() == before) << row.name;
        EXPECT_EQ(setupText(setups().currentSetup()), setup) << row.name;
        EXPECT_EQ(setups().undoStack()->count(), undoSteps) << row.name;
        EXPECT_EQ(sim().run.stepCount, 120) << row.name;
        EXPECT_EQ(sim().ends.absorbLeft, flagTrue) << row.name;
        EXPECT_TRUE(descriptions.empty()) << row.name;
    }
}

TEST_F(SetupActionsTest, ResetClearsTheRunAndKeepsTheSetupAndAStoppedRunStaysStopped)
{
    acceptLayers("11", "4", "1000", "4", "6");
    form().showInstruments();
    form().instruments()->addProbe(1500);
    form().instruments()->transparentOption->click();
    steps(900);
    // Set before Reset, so that a Reset which started the run again would show, both in this flag
    // and in running().
    sim().run.stopRequested = flagTrue;
    ASSERT_GT(form().instruments()->probes().size(), 0u);
    const std::vector<float> eps = constants();
    const std::vector<double> table = sim().source.sourceSamples;
    const std::vector<double> before = fields();

    activate();
    QTest::keyClick(&form(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(sim().run.stepCount, 0);
    // The fields must be exactly zero. A leftover of any size would part this run from the
    // runner's in the comparison further down.
    EXPECT_TRUE(fields() == std::vector<double>(before.size(), 0.0));
    EXPECT_TRUE(constants() == eps);
    EXPECT_EQ(sim().source.sourceSamples, table);
    EXPECT_EQ(sim().source.injection, SourceInjection::transparent);
    // cells() gives where the probes stand and size() how much they have recorded: Reset keeps the
    // first and empties the second.
    EXPECT_EQ(form().instruments()->probes().cells(), std::vector<int>{1500});
    EXPECT_EQ(form().instruments()->probes().size(), 0u) << "the traces are cleared";
    EXPECT_TRUE(form().instruments()->isVisible()) << "a window shown stays shown";
    EXPECT_EQ(sim().run.stopRequested, flagTrue);
    EXPECT_FALSE(form().runLoop().running());
    EXPECT_EQ(form().timeLabel->text().toStdString(), form().runLoop().timeLabelText());

    // From step 0 the run is the one a fresh program with the same setup takes.
    steps(400);
    ASSERT_TRUE(setups().saveSetup(path("reset.json")));
    EXPECT_TRUE(lineOfTheRunner({"--setup", path("reset.json").toStdString(), "--steps", "400"}) ==
                lineOfTheProgram());

    // A single undo goes back past the 400 steps to the moment before Reset, at step 900, so
    // neither stepping nor saving may add an entry to the undo stack.
    setups().undoAction->trigger();
    EXPECT_TRUE(fields() == before) << "undo gives back the fields Reset cleared";
    EXPECT_EQ(sim().run.stepCount, 900);
}

TEST_F(SetupActionsTest, EveryExampleOpensFromItsMenuShowsItsDescriptionAndRunsAsInTheRunner)
{
    // QMenu sends this signal just before it pops up. Emitting it by hand lets the program fill
    // the menu without a popup that would wait for input, so it must come before the entries are
    // read.
    emit setups().examplesMenu->aboutToShow();
    const QList<QAction*> entries = setups().examplesMenu->actions();
    // An empty menu would let the loop below pass without opening anything.
    ASSERT_GE(entries.size(), 8);
    const QString folder = SetupActions::examplesFolder();
    for (QAction* entry : entries) {
        // An entry's object name is its file's name without the ending, while its text is the
        // setup's own name, with which the description begins.
        const std::string file = (folder + "/" + entry->objectName() + ".json").toStdString();
        descriptions.clear();
        entry->trigger();
        ASSERT_TRUE(failures.empty()) << failures.front().toStdString();
        ASSERT_EQ(descriptions.size(), 1u) << file;
        EXPECT_TRUE(descriptions[0].startsWith(entry->text() + ": ")) << descriptions[0].toStdString();
        EXPECT_TRUE(descriptions[0].contains("Measure")) << file;
        EXPECT_TRUE(setups().currentFile().isEmpty()) << "an example is never saved over";
        steps(300);
        EXPECT_TRUE(lineOfTheRunner({"--setup", file, "--steps", "300"}) == lineOfTheProgram()) << file;
    }
}

TEST_F(SetupActionsTest, ADroppedSetupOpens)
{
    ASSERT_TRUE(setups().saveSetup(path("plain.json")));
    acceptRange(100, 200, "8");
    // A copy: an example dropped opens read-only.
    const QString file = path("fabry-perot.json");
    ASSERT_TRUE(QFile::copy(SetupActions::examplesFolder() + "/03-fabry-perot.json", file));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    // The events do not own the mime data, so it must outlive both. The enter event comes first,
    // as in a real drag, where a window that refuses it gets no drop.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form(), &drop);
    // Cell 150 lay in the range set to 8. Its return to 1 shows that the drop replaced the whole
    // profile and did not lay the new one over the old.
    EXPECT_EQ(sim().line.grid(0, 0, 150).dielectricConstant, 1.0f);
    EXPECT_EQ(sim().line.grid(0, 0, 1010).dielectricConstant, 4.0f);
    EXPECT_EQ(setups().currentFile(), file);
}

TEST_F(SetupActionsTest, RecentSetupsAreTheLastOnesNewestFirst)
{
    // Two saves more than the list holds push out s0 and s1, and with them whatever earlier tests
    // left in the shared settings. The names below count on a limit of 8: the saves end at s9, and
    // opening s3 moves it to the front, giving s3, s9, s8 and so on without a second s3.
    for (int n = 0; n < SetupActions::mostRecent + 2; ++n)
        ASSERT_TRUE(setups().saveSetup(path(QStringLiteral("s%1.json").arg(n))));
    ASSERT_TRUE(setups().openSetup(path("s3.json")));
    const QStringList recent = setups().recentFiles();
    ASSERT_EQ(recent.size(), SetupActions::mostRecent);
    EXPECT_EQ(recent[0], path("s3.json"));
    EXPECT_EQ(recent[1], path("s9.json"));
    EXPECT_FALSE(recent.contains(path("s0.json")));
    EXPECT_EQ(recent.count(path("s3.json")), 1);
    emit setups().recentMenu->aboutToShow();
    EXPECT_EQ(setups().recentMenu->actions().size(), SetupActions::mostRecent);
    EXPECT_EQ(setups().recentMenu->actions().front()->text(), "s3.json");
}

TEST_F(SetupActionsTest, ASaveThatFailsIsToldAndLeavesNoFile)
{
    nextPath = path("no-such-folder/lesson.json");
    setups().saveAsAction->trigger();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].contains("lesson.json")) << failures[0].toStdString();
    EXPECT_FALSE(QFile::exists(nextPath));
    // A path that could not be written must not become the current file, or the next Save would go
    // there without asking.
    EXPECT_TRUE(setups().currentFile().isEmpty());
}

} // namespace

namespace {

TEST_F(SetupActionsTest, APaceLeftOutStaysAndAGivenOneIsTaken)
{
    form().runLoop().setPace(250);
    QFile unpaced(path("unpaced.json"));
    ASSERT_TRUE(unpaced.open(QIODevice::WriteOnly));
    unpaced.write(R"({"tamsevo-setup": 1})");
    unpaced.close();
    ASSERT_TRUE(setups().openSetup(path("unpaced.json")));
    EXPECT_EQ(form().runLoop().pace(), 250);
    QFile out(path("paced.json"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({"tamsevo-setup": 1, "pace": 40})");
    out.close();
    ASSERT_TRUE(setups().openSetup(path("paced.json")));
    EXPECT_EQ(form().runLoop().pace(), 40);
    // The pace is part of what undo restores: the second open changed it from 250 to 40, so one
    // undo gives 250.
    setups().undoAction->trigger();
    EXPECT_EQ(form().runLoop().pace(), 250);
}

// The spectrum's step choice in Instruments, saved, is the runner's: its
// --setup measures with the same probes, and auto or the same count.
TEST_F(SetupActionsTest, TheSpectrumsStepChoiceGoesToTheRunnerAsInstrumentsMeansIt)
{
    form().showInstruments();
    InstrumentsForm& instruments = *form().instruments();
    instruments.reflectCellBox->setValue(700);
    instruments.transmitCellBox->setValue(1900);
    struct Row {
        const char* name;
        bool automatic;
        int count;
        // What the runner must read from the file; 0 stands for auto. In the auto row the box
        // still holds 4321, so the row also shows that the check box outweighs the number.
        std::int32_t runnerCount;
    };
    const Row rows[] = {
        {"a count typed", false, 4321, 4321}, {"auto", true, 4321, 0}, {"a count again", false, 250, 250}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        instruments.measureStepsBox->setValue(row.count);
        instruments.measureAutoCheck->setChecked(row.automatic);
        ASSERT_TRUE(setups().saveSetup(path("steps.json")));
        const RunnerParse parsed = parseRunnerOptions({"--setup", path("steps.json").toStdString()});
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.options.spectrumSteps.count, row.runnerCount);
        // The spectrum's count is not the length of the run, which must stay at the runner's
        // default.
        EXPECT_EQ(parsed.options.steps, RunnerOptions().steps);
        EXPECT_EQ(parsed.options.reflectProbe, 700);
        EXPECT_EQ(parsed.options.transmitProbe, 1900);

        // Opened again over another choice, the file gives back this one.
        instruments.measureAutoCheck->setChecked(!row.automatic);
        instruments.measureStepsBox->setValue(row.count + 1);
        ASSERT_TRUE(setups().openSetup(path("steps.json")));
        EXPECT_EQ(instruments.measureAutoCheck->isChecked(), row.automatic);
        // Under auto the number in the box plays no part, so none is demanded of it.
        if (!row.automatic) {
            EXPECT_EQ(instruments.measureStepsBox->value(), row.count);
        }
    }
    EXPECT_TRUE(failures.empty()) << failures.front().toStdString();
}

// Opening succeeds in both rows: the count is brought to the nearest limit of the box, and the
// message gives the count asked for as well as the one held.
TEST_F(SetupActionsTest, ASpectrumCountTheStepsBoxCannotHoldIsTold)
{
    const struct {
        const char* name;
        int steps;
        bool top; // held at the box's top, else at its bottom
    } rows[] = {{"fewer than the box takes", 10, false}, {"more than the lines hold", 100000, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        failures.clear();
        QFile out(path("steps.json"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QStringLiteral(
                      R"({"tamsevo-setup": 2, "spectrum": {"reflect": 800, "transmit": 2000, "steps": %1}})")
                      .arg(row.steps)
                      .toUtf8());
        out.close();
        ASSERT_TRUE(setups().openSetup(path("steps.json")));
        // Fetched after the open, since nothing earlier in this test has shown the form.
        InstrumentsForm& instruments = *form().instruments();
        EXPECT_FALSE(instruments.measureAutoCheck->isChecked());
        // Read from the box itself, so the test follows if its limits are changed.
        const int held =
            row.top ? instruments.measureStepsBox->maximum() : instruments.measureStepsBox->minimum();
        EXPECT_EQ(instruments.measureStepsBox->value(), held);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_TRUE(failures[0].contains(QStringLiteral("asks for %1 steps").arg(row.steps)))
            << failures[0].toStdString();
        // The full stop is part of the search: without it, a held count of 50 would also be found
        // in a message that says 500.
        EXPECT_TRUE(failures[0].contains(QStringLiteral("holds %1.").arg(held))) << failures[0].toStdString();
    }
}

// Ten probes are asked for and eight are held, the first eight in the file's order. The setup
// still opens, and one message names the two left over, 900 and 1000.
TEST_F(SetupActionsTest, ProbesBeyondWhatInstrumentsHoldsAreToldNotDropped)
{
    QFile out(path("many.json"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({"tamsevo-setup": 1, "probes": [100, 200, 300, 400, 500, 600, 700, 800, 900, 1000]})");
    out.close();
    ASSERT_TRUE(setups().openSetup(path("many.json")));
    ASSERT_NE(form().instruments(), nullptr);
    EXPECT_FALSE(form().instruments()->isVisible()) << "set up, not shown, until the user asks";
    EXPECT_EQ(form().instruments()->probes().cells(),
              (std::vector<int>{100, 200, 300, 400, 500, 600, 700, 800}));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].contains("900, 1000")) << failures[0].toStdString();
}

} // namespace
