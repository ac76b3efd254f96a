/*
 * Drives the workspace over a lab model and its standalone windows, with the fixture checking
 * after each test that no main window was built. Tests trigger the same actions and boxes a user
 * would, then read the results from the simulation's grid, the model, the saved file or the line
 * file the runner writes for the same steps. Dialogs are replaced by functions that record or
 * answer, so nothing waits for a user. A second group runs a table of edits through one undo and
 * redo, each row bringing its own edit and its own way to read the edited value as text.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "lab/qt/instrumentsform.h"
#include "model/labmodel.h"
#include "setups/qt/setupactions.h"
#include "setups/setupfile.h"
#include "support/linefiles.h"
#include "support/scriptedwindowsystem.h"
#include "workspace/qt/lineviewwidget.h"
#include "workspace/qt/standalonewindows.h"
#include "workspace/qt/workspacewindow.h"

// The workspace over a lab model with no main window at all: opening a
// setup, editing it, undoing, saving, running and measuring all work, and
// nothing builds the main window on the way.
namespace {

// The members are public because the edit table's lambdas, which are not members, reach them
// through a Standalone reference. They are declared in order of dependence: the model needs the
// simulation, the windows need the model and the window system, and the workspace comes last.
class Standalone : public ::testing::Test {
public:
    Standalone() : windows(lab, system), settings(folder.filePath("settings.ini"), QSettings::IniFormat)
    {
        // The recorders are in place before load() and open(), so a description or failure
        // reported from then on lands in a list that a test can check.
        windows.setups().dialogs.showDescription = [this](QWidget*, const QString& name, const QString&) {
            descriptions << name;
        };
        windows.setups().dialogs.reportFailure = [this](QWidget*, const QString& caption,
                                                        const QString& message) {
            failures << caption + ": " + message;
        };
        windows.load();
        workspace = std::make_unique<WorkspaceWindow>(lab, windows, settings);
        workspace->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(workspace.get()));
    }
    ~Standalone() override
    {
        // Checked while the workspace still stands, and for the tests of the derived fixture too.
        EXPECT_FALSE(mainWindowBuilt()) << "something built the main window";
        workspace.reset();
    }

    static bool mainWindowBuilt()
    {
        // allWidgets() includes hidden widgets, so a main window that was built but never shown is
        // found as well.
        for (const QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == QLatin1String("mainForm")) return true;
        return false;
    }
    static QString example(const char* name) { return QDir(SetupActions::examplesFolder()).filePath(name); }
    // Run N from the workspace; the test's window system ends the loop once
    // it waits, stopped, after the count.
    void runCount(int n)
    {
        // The loop is ended only after the system has waited at least once, so the steps asked for
        // are not cut short.
        system.everyYield = [this](int) {
            if (system.waits > 0) system.endProcess();
        };
        workspace->runCountBox->setValue(n);
        workspace->runCountAction->trigger();
        // A failed ASSERT leaves only this helper and the calling test goes on, which is why
        // callers check the step count themselves.
        ASSERT_FALSE(system.watchdogFired);
    }
    // Read from the grid itself, so a test sees what the simulation would step with and not what a
    // box or the model reports.
    float eps(int cell) const { return sim.line.grid(0, 0, cell).dielectricConstant; }
    SetupActions& setups() { return windows.setups(); }

    QTemporaryDir folder;
    ScriptedWindowSystem system;
    Simulation sim;
    LabModel lab{sim};
    StandaloneWindows windows;
    QSettings settings;
    std::unique_ptr<WorkspaceWindow> workspace;
    QStringList descriptions;
    QStringList failures;
};

TEST_F(Standalone, OpensEditsUndoesAndSavesASetup)
{
    ASSERT_FALSE(mainWindowBuilt());
    ASSERT_TRUE(setups().openSetup(example("02-half-space.json")));
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    EXPECT_EQ(descriptions, QStringList{"A half-space: the -1/3 reflection"});
    // Cells 1499 and 1500 are the two sides of the boundary, so a range opened one cell off fails
    // here.
    EXPECT_EQ(eps(1499), 1);
    EXPECT_EQ(eps(1500), 4);
    EXPECT_EQ(lab.pace(), 1000);
    EXPECT_EQ(lab.probes(), std::vector<int>{1200});
    // Checked for null before the next line reads the probes through it.
    ASSERT_NE(windows.builtInstruments(), nullptr) << "the setup's probe is in Instruments";
    EXPECT_EQ(windows.builtInstruments()->probes().cells(), std::vector<int>{1200});
    EXPECT_FALSE(lab.modified());
    EXPECT_EQ(workspace->windowTitle(), WorkspaceWindow::titleFor("A half-space: the -1/3 reflection"));

    // An edit on the workspace's view, one step to undo and redo.
    workspace->view()->setSelection(300, 349);
    workspace->constantBox->setText("9");
    ASSERT_TRUE(workspace->applyConstant());
    EXPECT_EQ(eps(300), 9);
    EXPECT_EQ(eps(349), 9);
    // The selection includes both its ends, 300 and 349, which makes 50 cells; cell 350 is the
    // first one left alone.
    EXPECT_EQ(eps(350), 1);
    EXPECT_TRUE(lab.modified());
    EXPECT_EQ(workspace->windowTitle(), WorkspaceWindow::titleFor("A half-space: the -1/3 reflection", true));
    setups().undoAction->trigger();
    EXPECT_EQ(eps(300), 1);
    EXPECT_EQ(eps(1500), 4) << "the opened setup stays";
    // The edit was the only change since opening, so undoing it brings the model back to its
    // unmodified state.
    EXPECT_FALSE(lab.modified());
    setups().redoAction->trigger();
    EXPECT_EQ(eps(320), 9);
    EXPECT_TRUE(lab.modified());

    // The example is no file of the user's: Save asks for one.
    const QString saved = folder.filePath("mine.tamsevo.json");
    setups().dialogs.chooseSaveFile = [&](QWidget*, const QString&, const QString&) { return saved; };
    setups().saveAction->trigger();
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    EXPECT_FALSE(lab.modified());
    const SetupRead read = readSetupFile(saved.toStdString());
    ASSERT_TRUE(read.ok()) << read.error;
    // The file holds ranges and not cells: the edit and the half-space, in order along the line.
    // The cells left at eps 1 get no range of their own.
    ASSERT_EQ(read.setup.profile.size(), 2u);
    // get_if gives null when the entry is of another kind, which the assertion below catches
    // before either pointer is used.
    const auto* edit = std::get_if<ProfileRange>(&read.setup.profile[0]);
    const auto* half = std::get_if<ProfileRange>(&read.setup.profile[1]);
    ASSERT_TRUE(edit && half);
    // As vectors of doubles the three numbers compare in one check and are all printed if it
    // fails. The values are whole numbers, so exact comparison holds.
    EXPECT_EQ(std::vector<double>({double(edit->first), double(edit->last), edit->eps}),
              std::vector<double>({300, 349, 9}));
    EXPECT_EQ(std::vector<double>({double(half->first), double(half->last), half->eps}),
              std::vector<double>({1500, 3000, 4}));
    EXPECT_EQ(read.setup.probes, std::vector<int>{1200});
    EXPECT_EQ(read.setup.pace, 1000);
    EXPECT_EQ(setups().currentFile(), saved);
}

// With no Wave Generator to build it, the first step builds the table from
// the model's settings of its boxes, as the runner builds its own: the two
// lines agree byte for byte.
TEST_F(Standalone, RunsAsTheRunnerDoes)
{
    // The table must not be ready yet, or the step below would not show that stepping builds it.
    ASSERT_EQ(sim.source.sourceReady, flagFalse);
    workspace->stepAction->trigger();
    EXPECT_EQ(sim.source.sourceReady, flagTrue);
    // One step is already taken, so 299 more make the 300 that the runner is asked for.
    runCount(299);
    ASSERT_EQ(sim.run.stepCount, 300);
    const std::string runner = folder.filePath("runner.csv").toStdString();
    EXPECT_EQ(lineFileOf(sim), runnerLineFile({"--steps", "300"}, runner));
}

TEST_F(Standalone, RunsAndMeasuresASetup)
{
    const QString path = example("02-half-space.json");
    ASSERT_TRUE(setups().openSetup(path));
    runCount(700);
    ASSERT_EQ(sim.run.stepCount, 700);
    EXPECT_EQ(lineFileOf(sim), runnerLineFile({"--setup", path.toStdString(), "--steps", "700"},
                                              folder.filePath("runner.csv").toStdString()));
    // The probe recorded every step, the last as the line holds it.
    const Probes& probes = windows.builtInstruments()->probes();
    // One sample for each step: 700 samples, the last numbered 700.
    ASSERT_EQ(probes.size(), 700u);
    EXPECT_EQ(probes.steps().back(), 700);
    EXPECT_EQ(probes.ex(0).back(), sim.line.grid(0, 0, 1200).ex);

    InstrumentsForm& instruments = windows.instruments();
    // The spy listens before the click, so the end of the measurement cannot come before anyone is
    // listening. wait() then runs the event loop, for two minutes at most.
    QSignalSpy ended(&instruments, &InstrumentsForm::measurementEnded);
    QTest::mouseClick(instruments.measureCommand, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(120000)) << "the measurement did not end";
    const Measurement* measured = lab.spectrum();
    ASSERT_NE(measured, nullptr);
    ASSERT_TRUE(measured->error.empty()) << measured->error;
    EXPECT_FALSE(lab.spectrumStale());
    // R = ((1 - n) / (1 + n))^2 = 1/9 at the band's low end, where the grid
    // is nearly the continuous line.
    const SpectrumRow* low = nullptr;
    // Takes the first row inside the band and stops, which is the low end as long as the rows rise
    // in frequency.
    for (const SpectrumRow& row : measured->rows)
        if (measured->band.contains(row.frequency)) {
            low = &row;
            break;
        }
    ASSERT_NE(low, nullptr);
    // With eps 4 the index n is 2, so (1 - 2) / (1 + 2) = -1/3 and its square is about 0.111. The
    // tolerance accepts about 0.101 to 0.121.
    EXPECT_NEAR(low->R, 1.0 / 9, 0.01);

    // Reset keeps the setup and clears the run, one step to undo.
    setups().resetAction->trigger();
    EXPECT_EQ(sim.run.stepCount, 0);
    EXPECT_EQ(eps(1500), 4);
    setups().undoAction->trigger();
    // The undo brings back the run as well as the setup: the step count returns from 0 to 700.
    EXPECT_EQ(sim.run.stepCount, 700);
}

} // namespace

namespace {

// Each edit that the model announces is kept as the value it changed: its
// Undo puts that value back and nothing else, not the state the stack held
// when the edit was made.
TEST_F(Standalone, UndoingANameKeepsTheFileLastSavedTo)
{
    ASSERT_TRUE(setups().openSetup(example("02-half-space.json")));
    // Stands in for the dialog: it writes the new texts through the references and returns true,
    // as if the user had accepted them.
    setups().dialogs.editNameAndDescription = [](QWidget*, std::string& name, std::string& description) {
        name = "Mine";
        description = "Watch the reflection.";
        return true;
    };
    ASSERT_TRUE(setups().editNameAndDescription());
    const QString saved = folder.filePath("mine.json");
    ASSERT_TRUE(setups().saveSetup(saved));
    // The name was edited before the save, so this undo steps back past the save. Name and
    // description return to the example's, but the file path must not.
    setups().undoAction->trigger();
    EXPECT_EQ(lab.identity().name, "A half-space: the -1/3 reflection");
    EXPECT_NE(lab.identity().description.find("From cell 1500 on"), std::string::npos);
    EXPECT_EQ(setups().currentFile().toStdString(), saved.toStdString())
        << "the file saved to stays the setup's";
    EXPECT_FALSE(setups().readOnly()) << "a copy of the example is the user's";
    setups().redoAction->trigger();
    EXPECT_EQ(lab.identity().name, "Mine");
    EXPECT_FALSE(lab.modified()) << "back at the state saved";
}

// An edit, what it changes as text, and whether it is an edit of the
// profile.
struct PieceRow {
    // The edit returns nothing so that ASSERT macros can be used in it. A failed one leaves only
    // the lambda, and the test then stops where it finds the piece unchanged. The piece is text so
    // that values of different types compare and print alike.
    const char* name;
    std::function<void(Standalone&)> edit;
    std::function<std::string(Standalone&)> piece;
};

// GoogleTest finds this function by its argument's type and prints the row's name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const PieceRow& row, std::ostream* out) { *out << row.name; }

// Standalone already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class OnlyItsPiece : public Standalone, public ::testing::WithParamInterface<PieceRow> {};

TEST_P(OnlyItsPiece, UndoAndRedoPutBackTheEditedValueAndNothingElse)
{
    ASSERT_TRUE(setups().openSetup(example("02-half-space.json")));
    // Instruments is fetched before the history is counted, so anything that fetching it may do is
    // not taken for the edit's own step.
    windows.instruments();
    const int steps = lab.history().count();
    const std::string before = GetParam().piece(*this);
    GetParam().edit(*this);
    const std::string after = GetParam().piece(*this);
    ASSERT_NE(after, before) << "the edit changed nothing";
    // Exactly one step, since the test undoes once: an edit split over two steps would come back
    // only in part.
    ASSERT_EQ(lab.history().count(), steps + 1);
    // What no step changes, as a script may change it: the view's gain.
    sim.view.fieldScale = 3;

    setups().undoAction->trigger();
    EXPECT_EQ(GetParam().piece(*this), before);
    EXPECT_EQ(sim.view.fieldScale, 3) << "no undo gives back the whole state";
    setups().redoAction->trigger();
    EXPECT_EQ(GetParam().piece(*this), after);
    EXPECT_EQ(sim.view.fieldScale, 3);
}

// Numbers in a piece are written by std::to_string, which gives floating values six decimals. For
// the first row the text goes from "1.000000 4.000000" to "9.000000 4.000000"; the second number
// is the opened setup's own eps, which must survive the undo.
const PieceRow pieceRows[] = {
    {"AConstantApplied",
     [](Standalone& f) {
         f.workspace->view()->setSelection(300, 349);
         f.workspace->constantBox->setText("9");
         ASSERT_TRUE(f.workspace->applyConstant());
     },
     [](Standalone& f) { return std::to_string(f.eps(300)) + ' ' + std::to_string(f.eps(1500)); }},
    {"AConductivityApplied",
     [](Standalone& f) {
         // The piece reads cell 2250, in the middle of this selection.
         f.workspace->view()->setSelection(2200, 2300);
         f.workspace->conductivityBox->setText("0.25");
         ASSERT_TRUE(f.workspace->applyConductivity());
     },
     [](Standalone& f) { return std::to_string(f.sim.line.losses.conductance(2250)); }},
    {"MatchedEnds", [](Standalone& f) { ASSERT_TRUE(f.workspace->setMatchedEnds(12, 30)); },
     [](Standalone& f) {
         return std::to_string(f.sim.ends.matchedLeft) + ' ' + std::to_string(f.sim.ends.matchedRight);
     }},
    {"APace", [](Standalone& f) { f.lab.setPace(250); },
     [](Standalone& f) { return std::to_string(f.lab.pace()); }},
    {"AProbe", [](Standalone& f) { ASSERT_TRUE(f.windows.instruments().addProbe(2500)); },
     [](Standalone& f) {
         std::string text;
         // The example brings a probe at 1200, so an undo that cleared the list instead of taking
         // out the new cell would fail.
         for (int cell : f.windows.instruments().probes().cells()) text += std::to_string(cell) + ' ';
         return text;
     }},
    {"ASourceMode",
     [](Standalone& f) { f.lab.setSourceModes(SourcePlay::once, SourceInjection::transparent); },
     [](Standalone& f) { return std::to_string(int(f.sim.source.injection)); }},
    {"ASpectrumProbeTyped",
     [](Standalone& f) {
         f.windows.showInstruments();
         InstrumentsForm& instruments = f.windows.instruments();
         // A widget has the focus only in the active window, so Instruments is shown and waited
         // for before the box is given it.
         ASSERT_TRUE(QTest::qWaitForWindowActive(&instruments));
         instruments.reflectCellBox->setFocus();
         ASSERT_TRUE(instruments.reflectCellBox->hasFocus());
         instruments.reflectCellBox->setValue(900);
     },
     [](Standalone& f) {
         // An unset probe reads as -1. The model's setting and the box's number are both in the
         // text, so an undo that returned one without the other is caught.
         return std::to_string(f.lab.spectrumSettings().reflectProbe.value_or(-1)) + ' ' +
                std::to_string(f.windows.instruments().reflectCellBox->value());
     }},
    {"ALabSource",
     [](Standalone& f) {
         ASSERT_TRUE(f.lab.setLabSource({LabSourceKind::toneBurst, 0.05, 3}));
     },
     [](Standalone& f) {
         return std::to_string(int(f.lab.labSource().kind)) + ' ' +
                std::to_string(f.lab.labSource().frequency);
     }},
    {"NameAndDescription",
     [](Standalone& f) {
         // The description parameter stays unnamed and unchanged, so this row edits the name
         // alone.
         f.setups().dialogs.editNameAndDescription = [](QWidget*, std::string& name, std::string&) {
             name = "Mine";
             return true;
         };
         ASSERT_TRUE(f.setups().editNameAndDescription());
     },
     [](Standalone& f) { return f.lab.identity().name; }},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Edits, OnlyItsPiece, ::testing::ValuesIn(pieceRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
