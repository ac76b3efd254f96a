/*
 * Runs the real windows over one program and checks that they agree through the model they share.
 * The fixture opens the workspace on settings in a temporary folder and replaces the setup dialogs
 * with functions that count, record and give prepared answers, so no test waits for a user. Two
 * tables of rows drive the broad checks: a change in one window read in another, and an edit
 * undone and redone as one step. The single tests after them cover quitting, saving, example
 * files, focus, the wheel, restart, timers and outdated spectra.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "files/csvwriter.h"
#include "lab/qt/instrumentsform.h"
#include "materials/qt/materialdesignform.h"
#include "model/labmodel.h"
#include "model/pacescale.h"
#include "parameters/qt/paramform.h"
#include "platform/qt/plaintextbox.h"
#include "setups/qt/setupactions.h"
#include "setups/setupfile.h"
#include "source/qt/wavegeneratorform.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"
#include "views/qt/mainform.h"
#include "workspace/qt/lineviewwidget.h"
#include "workspace/qt/workspacewindow.h"

// The faces of the one lab model: a setting changed in one window is what
// every other window shows at once, with no refresh asked of it; and what
// the model keeps for them all (the setup's name, file and unsaved edits)
// is never lost nor written to the wrong file.
namespace {

// Members are built in the order they are declared, and that order matters: settings needs the
// folder's path, and the workspace needs both the program's form and the settings.
struct Faces : ::testing::Test {
    Faces()
        : settings(folder.filePath("settings.ini"), QSettings::IniFormat),
          workspace(std::make_unique<WorkspaceWindow>(program.form, settings))
    {
        // Taken by reference, so the functions below go into the dialogs the program itself uses.
        // A real modal box would stop the test until someone answered it.
        SetupDialogs& dialogs = setups().dialogs;
        dialogs.chooseSaveFile = [this](QWidget*, const QString&, const QString&) {
            ++saveDialogs;
            // An empty path stands for a cancelled dialog, which is also what a test gets if it
            // sets none.
            return nextPath;
        };
        dialogs.reportFailure = [this](QWidget*, const QString& caption, const QString& message) {
            failures.push_back(caption + ": " + message);
        };
        dialogs.showDescription = [this](QWidget*, const QString& name, const QString&) {
            descriptions << name;
        };
        dialogs.askSaveChanges = [this](QWidget*, const QString&) {
            ++questions;
            return answer;
        };
        workspace->open();
        // EXPECT and not ASSERT, because googletest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(workspace.get()));
    }
    // The workspace goes first, by hand. Left to the members' own order, it would be destroyed
    // after the path, counters and lists declared below it, which the dialog functions write to.
    ~Faces() override { workspace.reset(); }

    MainForm& form() { return program.form; }
    Simulation& sim() { return program.sim; }
    LabModel& model() { return program.form.model(); }
    SetupActions& setups() { return *program.form.setupActions(); }
    InstrumentsForm& instruments() { return program.form.instrumentsCreated(); }
    int steps() const { return program.sim.run.stepCount; }

    // The type needs its leading colons, because googletest's Test class has a member called Setup
    // that would be found first inside a fixture.
    QString write(const QString& name, const ::Setup& setup)
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(replaceFile(QFile::encodeName(path).toStdString(), setupText(setup)).ok());
        return path;
    }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened gives an empty array, the same as an empty file. Tests that
        // compare contents have to make sure they had some to begin with.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Puts the range straight into the selection instead of dragging, then goes through the
    // window's own Accept button, so the edit takes the path a user's would. The periodic box is
    // cleared because the range is ignored when it is set.
    void acceptRange(int first, int last, const char* value)
    {
        form().showMaterialDesign();
        MaterialDesignForm* design = form().materialDesign();
        sim().selection.selectionStart = static_cast<std::int16_t>(first);
        sim().selection.selectionEnd = static_cast<std::int16_t>(last);
        design->periodicCheck->setChecked(false);
        design->inputDC->setText(value);
        QTest::mouseClick(design->acceptCommand, Qt::LeftButton);
    }
    bool titleMarked() const { return workspace->windowTitle().endsWith('*'); }

    LabProgram<ScriptedWindowSystem> program;
    QTemporaryDir folder;
    QSettings settings;
    std::unique_ptr<WorkspaceWindow> workspace;
    QString nextPath;
    int saveDialogs = 0;
    int questions = 0;
    // Cancel is the answer unless a test sets another, so a question nobody expected does not end
    // the program or write a file.
    SaveChoice answer = SaveChoice::cancel;
    std::vector<QString> failures;
    QStringList descriptions;
};

// One shared setting changed in one face and read in another. No row asks
// the reading face to refresh: it is told by the model.
struct FaceRow {
    const char* name;
    // The rows are built before any fixture exists, so each function is handed the running one. A
    // failed ASSERT inside leaves just that function, and check still runs after it.
    std::function<void(Faces&)> change;
    std::function<void(Faces&)> check;
};

// googletest finds this by its name when it prints a parameter. Without it, a failure would show
// the raw bytes of the row.
void PrintTo(const FaceRow& row, std::ostream* out) { *out << row.name; }

class SharedSettings : public Faces, public ::testing::WithParamInterface<FaceRow> {};

TEST_P(SharedSettings, AChangeInOneFaceShowsInTheOther)
{
    instruments(); // there, hidden, as a face of its own
    GetParam().change(*this);
    GetParam().check(*this);
}

// In most rows the change and the check use different windows, so a row passes when the news went
// through the model. Where a check also reads the run loop or the simulation, it shows that the
// setting reached the running program too.
const FaceRow faceRows[] = {
    {"PaceFromTheWorkspaceInInstruments",
     [](Faces& f) { f.workspace->paceSlider->setValue(paceStopIndex(50)); },
     [](Faces& f) {
         EXPECT_EQ(f.instruments().paceBox->value(), 50);
         EXPECT_FALSE(f.instruments().flatOutCheck->isChecked());
     }},
    {"PaceFromInstrumentsInTheWorkspace", [](Faces& f) { f.instruments().paceBox->setValue(50); },
     [](Faces& f) {
         EXPECT_EQ(f.workspace->paceLabel->text(), "50 steps/s");
         EXPECT_FALSE(f.workspace->flatOutAction->isChecked());
     }},
    {"PaceFromASetup",
     [](Faces& f) {
         ::Setup setup;
         setup.pace = 50;
         ASSERT_TRUE(f.setups().openSetup(f.write("paced.json", setup)));
     },
     [](Faces& f) {
         EXPECT_EQ(f.form().runLoop().pace(), 50);
         EXPECT_EQ(f.workspace->paceLabel->text(), "50 steps/s");
         EXPECT_FALSE(f.workspace->flatOutAction->isChecked());
         EXPECT_EQ(f.instruments().paceBox->value(), 50);
     }},
    {"PaceKeptThroughFlatOutAndBack",
     [](Faces& f) {
         ::Setup setup;
         setup.pace = 50;
         ASSERT_TRUE(f.setups().openSetup(f.write("paced.json", setup)));
         f.workspace->flatOutAction->trigger();
         // Flat out is pace 0, so the 50 is no longer in the pace itself. The second trigger can
         // bring it back only if it was kept elsewhere.
         EXPECT_EQ(f.form().runLoop().pace(), 0);
         EXPECT_TRUE(f.instruments().flatOutCheck->isChecked());
         f.workspace->flatOutAction->trigger();
     },
     [](Faces& f) {
         EXPECT_EQ(f.form().runLoop().pace(), 50);
         EXPECT_EQ(f.workspace->paceLabel->text(), "50 steps/s");
         EXPECT_EQ(f.instruments().paceBox->value(), 50);
         EXPECT_FALSE(f.instruments().flatOutCheck->isChecked());
     }},
    {"GainFromASetupOnTheWorkspacesOneCellAPixel",
     [](Faces& f) {
         ::Setup setup;
         setup.gain = 4;
         ASSERT_TRUE(f.setups().openSetup(f.write("gain.json", setup)));
         for (int k = 0; k <= 3000; ++k) f.sim().line.grid.ex()[k] = 3.0 * std::sin(k * 0.031);
         f.form().runLoop().drawFieldView("1D");
         f.workspace->mainCellsAction->trigger();
         // The box gets its width from the window's layout, so the window is widened by whatever
         // the box lacks. The layout acts when events are processed, which is why the width is
         // checked after that.
         const int extra = 901 - f.workspace->view()->fieldBox()->width();
         f.workspace->resize(f.workspace->width() + extra, f.workspace->height());
         QCoreApplication::processEvents();
         ASSERT_EQ(f.workspace->view()->fieldBox()->width(), 901);
         f.workspace->view()->refresh(true);
     },
     [](Faces& f) {
         // The bars fill the middle half of a view whose scale is -4..4: the
         // same rows of each picture show a bar or the black above it.
         const PictureBox* main = f.form().fieldMap();
         const PictureBox* shown = f.workspace->view()->fieldBox();
         for (int c = 0; c < 900; ++c) {
             ASSERT_EQ(shown->pixel(c, 1), main->pixel(c, 1)) << "column " << c << " above the bars";
             // Heights are taken from each picture itself, so the two need not be equally tall:
             // row 1 lies near the top of both, and half the height less 2 lies just above the
             // middle of both.
             ASSERT_EQ(shown->pixel(c, shown->height() / 2 - 2), main->pixel(c, main->height() / 2 - 2))
                 << "column " << c;
         }
     }},
    {"TimeUnitAfterTheWaveGeneratorWent",
     [](Faces& f) {
         f.form().showWaveGeneratorForm();
         // Read while the window showed fs, then the unit changes and the
         // window goes by its frame before anyone looks again.
         EXPECT_TRUE(f.workspace->waveClockReadout().endsWith(" fs"))
             << f.workspace->waveClockReadout().toStdString();
         f.form().waveGeneratorForm()->timeSlider->setValue(4);
         f.form().waveGeneratorForm()->close();
         f.workspace->stepAction->trigger();
     },
     [](Faces& f) {
         EXPECT_TRUE(f.workspace->waveClockReadout().endsWith(" ps"))
             << f.workspace->waveClockReadout().toStdString();
         EXPECT_TRUE(f.instruments().timeLabel->text().endsWith(" ps"))
             << f.instruments().timeLabel->text().toStdString();
     }},
    {"ProbesFromInstrumentsOnTheWorkspace", [](Faces& f) { ASSERT_TRUE(f.instruments().addProbe(500)); },
     [](Faces& f) { EXPECT_EQ(f.workspace->view()->probes(), std::vector<int>{500}); }},
    {"ProfileFromMaterialsDesignOnTheWorkspace",
     [](Faces& f) {
         // Brings the view up to date before counting, so a drawing that was still due is not
         // taken for one caused by the edit.
         f.workspace->view()->refresh(true);
         const long before = f.workspace->view()->drawings();
         f.acceptRange(1000, 1400, "9");
         EXPECT_GT(f.workspace->view()->drawings(), before) << "drawn again at once";
     },
     [](Faces& f) {
         const PictureBox* profile = f.workspace->view()->profileBox();
         // Cell 1200 is the middle of the changed range, well away from the steep edges at 1000
         // and 1400, which would cross the upper half by themselves.
         const int column = columnOfCell(f.workspace->view()->span(), profile->width(), 1200);
         // 9 of 15 up the strip: the curve lies above the middle.
         bool high = false;
         // A cell still at 1 would lie a fifteenth of the way up, and the search over the upper
         // half would find black alone.
         for (int y = 0; y < profile->height() / 2; ++y)
             high = high || profile->pixel(column, y) != RGB(0, 0, 0);
         EXPECT_TRUE(high);
         EXPECT_TRUE(f.titleMarked());
     }},
    {"EndsFromProblemParametersMarkTheTitle",
     [](Faces& f) {
         f.form().showParamForm();
         QTest::mouseClick(f.form().paramForm()->applyBCleft, Qt::LeftButton);
     },
     [](Faces& f) {
         EXPECT_EQ(f.sim().ends.absorbLeft, flagFalse);
         EXPECT_TRUE(f.titleMarked()) << f.workspace->windowTitle().toStdString();
     }},
    {"SourceModesFromInstrumentsMarkTheTitle",
     [](Faces& f) { QTest::mouseClick(f.instruments().onceOption, Qt::LeftButton); },
     [](Faces& f) {
         EXPECT_EQ(f.sim().source.play, SourcePlay::once);
         EXPECT_TRUE(f.titleMarked()) << f.workspace->windowTitle().toStdString();
         // Read from the setup that would be saved as well, so the choice is shown to reach the
         // file and not just the simulation.
         EXPECT_EQ(f.setups().currentSetup().play, SourcePlay::once);
     }},
    {"SpectrumSettingsFromASetupInInstrumentsAndTheModel",
     [](Faces& f) {
         ::Setup setup;
         setup.spectrum.reflectProbe = 700;
         setup.spectrum.transmitProbe = 2100;
         // The automatic setting is kept as its own value, so it has to come through as that and
         // not as a step count worked out from it.
         setup.spectrum.steps = automaticSpectrumSteps;
         ASSERT_TRUE(f.setups().openSetup(f.write("spectrum.json", setup)));
     },
     [](Faces& f) {
         EXPECT_EQ(f.instruments().reflectCellBox->value(), 700);
         EXPECT_EQ(f.instruments().transmitCellBox->value(), 2100);
         EXPECT_EQ(f.model().spectrumSettings().reflectProbe, 700);
         EXPECT_EQ(f.model().spectrumSettings().transmitProbe, 2100);
         EXPECT_EQ(f.model().spectrumSettings().steps, automaticSpectrumSteps);
     }},
    {"OpeningASetupNamesTheWorkspace",
     [](Faces& f) {
         ::Setup setup;
         // A line break in a name is shown as \x0a, so the title stays on one line and the odd
         // character can still be seen.
         setup.name = "Lesson\none";
         ASSERT_TRUE(f.setups().openSetup(f.write("lesson.json", setup)));
     },
     [](Faces& f) { EXPECT_EQ(f.workspace->windowTitle(), "Tamsevo workspace - Lesson\\x0aone"); }},
    {"ResetFromTheWorkspaceInInstruments",
     [](Faces& f) {
         for (int n = 0; n < 3; ++n) f.workspace->stepAction->trigger();
         // Makes sure the label really reads 3 before the reset. The 0 checked later is then a
         // change that arrived without a refresh.
         f.instruments().refresh();
         EXPECT_EQ(f.instruments().stepLabel->text(), "3");
         f.setups().resetAction->trigger();
     },
     [](Faces& f) {
         EXPECT_EQ(f.steps(), 0);
         EXPECT_EQ(f.instruments().stepLabel->text(), "0");
         EXPECT_EQ(f.workspace->stepLabel->text(), "step 0");
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, SharedSettings, ::testing::ValuesIn(faceRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Every edit, in whichever face, is one command on the one stack: one Undo
// gives back what it changed, and Redo makes it again.
struct EditRow {
    const char* name;
    std::function<void(Faces&)> edit;
    // Has to take in everything the edit touches: whatever it leaves out could stay wrong after an
    // undo without being noticed. As text, one comparison serves numbers, labels and tables.
    std::function<std::string(Faces&)> state; // what the edit changes, as text
};

void PrintTo(const EditRow& row, std::ostream* out) { *out << row.name; }

class OneCommand : public Faces, public ::testing::WithParamInterface<EditRow> {};

TEST_P(OneCommand, AnEditIsOneStepToUndoAndRedo)
{
    // The windows are created before the count and the first state are taken, so nothing their
    // creation does is mistaken for the edit, and the state functions have a form to read.
    instruments();
    form().showWaveGeneratorForm();
    CommandStack& stack = *setups().undoStack();
    // Taken as a starting point, so the test asks for one step more and not for a stack that was
    // empty.
    const int steps = stack.count();
    const std::string before = GetParam().state(*this);
    GetParam().edit(*this);
    const std::string after = GetParam().state(*this);
    // Without this, an edit that did nothing would pass the undo and redo checks below, since all
    // states would be equal.
    ASSERT_NE(after, before) << "the edit changed nothing";
    EXPECT_EQ(stack.count(), steps + 1) << "one step";
    EXPECT_TRUE(model().modified());
    setups().undoAction->trigger();
    EXPECT_EQ(GetParam().state(*this), before);
    setups().redoAction->trigger();
    EXPECT_EQ(GetParam().state(*this), after);
}

// Writes each sample with the six decimals of std::to_string, so two tables count as different
// from about a millionth upwards.
std::string tableText(const Simulation& sim)
{
    std::string text;
    for (double sample : sim.source.sourceSamples) text += std::to_string(sample) + ' ';
    return text;
}

const EditRow editRows[] = {
    {"TypingInTheWaveGenerator",
     [](Faces& f) {
         QLineEdit* sigma = f.form().waveGeneratorForm()->sigmaText;
         sigma->setFocus();
         // Puts the cursor at the end with nothing selected, so the keys add to the text. They are
         // two keystrokes, and still one step is expected.
         sigma->end(false);
         QTest::keyClicks(sigma, "25");
     },
     [](Faces& f) {
         // The field's text and the samples are joined, so an undo that put back the text but not
         // the wave would fail.
         return f.form().waveGeneratorForm()->sigmaText->text().toStdString() + tableText(f.sim());
     }},
    {"AnEndSwitched",
     [](Faces& f) {
         f.form().showParamForm();
         QTest::mouseClick(f.form().paramForm()->applyBCright, Qt::LeftButton);
     },
     [](Faces& f) { return std::to_string(f.sim().ends.absorbRight); }},
    {"ThePaceDragged",
     [](Faces& f) {
         // Three positions, as a drag passes through them. They have to merge: a single undo goes
         // back to the pace before the first, not to position 10.
         for (int position : {7, 10, 14}) f.workspace->paceSlider->setValue(position);
     },
     [](Faces& f) {
         return std::to_string(f.model().pace()) + f.workspace->paceLabel->text().toStdString();
     }},
    {"AProbeAdded", [](Faces& f) { f.instruments().addProbe(700); },
     [](Faces& f) { return std::to_string(f.model().probes().size()); }},
    {"ASourceModeClicked",
     [](Faces& f) { QTest::mouseClick(f.instruments().transparentOption, Qt::LeftButton); },
     [](Faces& f) { return std::to_string(int(f.sim().source.injection)); }},
    {"AConstantApplied",
     [](Faces& f) {
         // The state function reads cell 320, the middle of these cells, to see the constant
         // arrive.
         f.workspace->view()->setSelection(300, 340);
         f.workspace->constantBox->setText("5");
         f.workspace->applyConstant();
     },
     [](Faces& f) { return std::to_string(f.sim().line.grid(0, 0, 320).dielectricConstant); }},
    {"AnAcceptOfMaterialsDesign", [](Faces& f) { f.acceptRange(900, 950, "3"); },
     [](Faces& f) { return std::to_string(f.sim().line.grid(0, 0, 920).dielectricConstant); }},
};

INSTANTIATE_TEST_SUITE_P(Edits, OneCommand, ::testing::ValuesIn(editRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Faces, QuitWithNothingToLoseEndsAtOnce)
{
    workspace->quitAction->trigger();
    EXPECT_EQ(questions, 0) << "nothing to lose";
    // Checked together with the count of questions: the program has to end, and without asking.
    EXPECT_TRUE(program.system.processEnded());
}

TEST_F(Faces, QuitAfterAnEditAsksAndOnlyDiscardOrSaveEnd)
{
    acceptRange(100, 200, "4");
    EXPECT_TRUE(model().modified());
    answer = SaveChoice::cancel;
    workspace->quitAction->trigger();
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(program.system.processEnded()) << "Cancel keeps the program and the edit";

    // The workspace alone: its close ends the program, so it asks too.
    form().hide();
    // The question is answered with Cancel again, so the close has to be refused and the window
    // has to stay visible.
    workspace->close();
    EXPECT_EQ(questions, 2);
    EXPECT_FALSE(program.system.processEnded());
    EXPECT_TRUE(workspace->isVisible());

    answer = SaveChoice::save;
    // The setup has no file yet, so saving asks for one and gets this path. It has to be set
    // before the quit.
    nextPath = folder.filePath("kept.json");
    workspace->quitAction->trigger();
    EXPECT_EQ(questions, 3);
    EXPECT_TRUE(program.system.processEnded());
    // Read back from the disk after the end, which shows that the file was written before the
    // program went.
    const SetupRead kept = readSetupFile(QFile::encodeName(nextPath).toStdString());
    ASSERT_TRUE(kept.ok());
    EXPECT_FALSE(kept.setup.profile.empty()) << "the edit saved";
}

TEST_F(Faces, TheTitleMarksUnsavedEditsUntilTheyAreSaved)
{
    EXPECT_FALSE(titleMarked());
    acceptRange(100, 200, "4");
    EXPECT_TRUE(titleMarked());
    ASSERT_TRUE(setups().saveSetup(folder.filePath("plain.json")));
    // The setup has no name of its own, so the title takes the file's name without its ending, and
    // the mark is gone.
    EXPECT_EQ(workspace->windowTitle(), "Tamsevo workspace - plain");
    setups().undoAction->trigger();
    // Going back from the saved state counts as a difference from the file just as going forward
    // does, so the mark returns.
    EXPECT_TRUE(titleMarked()) << "undone past the save";
}

// Open A, open B, Undo: the title names A again, and Save writes A, never B.
TEST_F(Faces, UndoAcrossOpensSavesTheFileTheTitleNames)
{
    ::Setup a, b;
    a.name = "A";
    b.name = "B";
    b.profile.push_back(ProfileRange{500, 600, 7});
    const QString fileA = write("a.json", a), fileB = write("b.json", b);
    ASSERT_TRUE(setups().openSetup(fileA));
    acceptRange(100, 200, "4");
    ASSERT_TRUE(setups().openSetup(fileB));
    const QByteArray bBefore = contents(fileB);
    // Opening B was a single step, so one undo brings back A with its file, its name and its
    // unsaved range, hence the star in the title.
    setups().undoAction->trigger();
    EXPECT_EQ(setups().currentFile(), fileA);
    EXPECT_EQ(workspace->windowTitle(), "Tamsevo workspace - A*");
    // Goes to the file that came back with the undo. Had the save kept the file opened last, A's
    // contents would have overwritten B.
    setups().saveAction->trigger();
    EXPECT_EQ(contents(fileB), bBefore) << "B is as it was";
    const SetupRead savedA = readSetupFile(QFile::encodeName(fileA).toStdString());
    ASSERT_TRUE(savedA.ok());
    EXPECT_EQ(savedA.setup.name, "A");
    ASSERT_EQ(savedA.setup.profile.size(), 1u) << "A's edit";
    setups().redoAction->trigger();
    // The redo has to bring B's file along with its contents, just as the undo did for A.
    EXPECT_EQ(setups().currentFile(), fileB);
    EXPECT_TRUE(workspace->windowTitle().startsWith("Tamsevo workspace - B"));
}

// However an example is opened, it stays as installed: Save asks for a file
// of its own, Save as refuses the examples' folder, and the copy is a setup
// of its own.
TEST_F(Faces, ExamplesAreReadOnlyWhereverTheyAreOpenedFrom)
{
    const QString example = SetupActions::examplesFolder() + "/02-half-space.json";
    const QByteArray installed = contents(example);
    // A missing example would read as empty before and after, and the comparisons below would pass
    // without showing anything.
    ASSERT_FALSE(installed.isEmpty());
    ASSERT_TRUE(setups().openSetup(example));
    EXPECT_TRUE(setups().readOnly());
    acceptRange(100, 200, "4");

    nextPath.clear(); // cancelled
    setups().saveAction->trigger();
    // The dialog was asked for and cancelled, so neither the example nor another file may have
    // been written.
    EXPECT_EQ(saveDialogs, 1) << "Save on an example is Save as";
    EXPECT_EQ(contents(example), installed);

    const QString intoExamples = SetupActions::examplesFolder() + "/my-copy.json";
    nextPath = intoExamples;
    setups().saveAsAction->trigger();
    // The result is noted and the file removed before the check, so a failing run leaves no extra
    // example behind for later ones.
    const bool written = QFile::exists(intoExamples);
    if (written) QFile::remove(intoExamples);
    EXPECT_FALSE(written) << "nothing written in the examples' folder";
    // One failure in all: the refused folder is reported, while the cancelled dialog before it was
    // not an error.
    ASSERT_EQ(failures.size(), 1u);

    nextPath = folder.filePath("my-half-space.json");
    setups().saveAsAction->trigger();
    // The new file lies outside the examples' folder, so the setup can be written from here on and
    // a later Save has a file to go to.
    EXPECT_FALSE(setups().readOnly());
    EXPECT_EQ(setups().currentFile(), nextPath);
    EXPECT_EQ(workspace->windowTitle(), "Tamsevo workspace - my-half-space");
    const SetupRead copy = readSetupFile(QFile::encodeName(nextPath).toStdString());
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(copy.setup.name, "my-half-space") << "not the example's name";
    EXPECT_EQ(contents(example), installed);
}

TEST_F(Faces, TheDescriptionOpensAsTheActiveWindowOverTheWorkspace)
{
    // Puts back the default dialogs in place of the fixture's functions, which would just note the
    // name and open no window.
    setups().dialogs = SetupDialogs(); // the real boxes
    form().hide();
    workspace->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(workspace.get()));
    ::Setup setup;
    setup.name = "Watch";
    setup.description = "<b>what</b> to watch";
    ASSERT_TRUE(setups().openSetup(write("watch.json", setup)));
    // The search covers the workspace's children alone, so finding the box shows which window it
    // belongs to.
    auto* box = workspace->findChild<PlainTextBox*>("setupDescription");
    ASSERT_NE(box, nullptr) << "over the workspace, not the hidden main window";
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    // The tags have to come out as typed. Read as rich text, they would be gone from the plain
    // text.
    EXPECT_EQ(box->textView->toPlainText(), "<b>what</b> to watch");
    box->close();
}

TEST_F(Faces, NameAndDescriptionShowsBothAndAnEditIsOneStepToUndo)
{
    ::Setup setup;
    setup.name = "Watch";
    setup.description = "what to watch";
    ASSERT_TRUE(setups().openSetup(write("watch.json", setup)));
    std::string shownName, shownDescription;
    // Both strings go in with the current values and come out with the edited ones, and returning
    // true accepts them. The copies are made before the overwriting, so the test can check what
    // was offered.
    setups().dialogs.editNameAndDescription = [&](QWidget*, std::string& name, std::string& description) {
        shownName = name;
        shownDescription = description;
        name = "Renamed";
        description = "new words";
        return true;
    };
    setups().nameAction->trigger();
    EXPECT_EQ(shownName, "Watch");
    EXPECT_EQ(shownDescription, "what to watch");
    EXPECT_EQ(workspace->windowTitle(), "Tamsevo workspace - Renamed*");
    EXPECT_EQ(setups().currentSetup().description, "new words");
    // Name and description were changed by one dialog, so one undo has to restore both and leave
    // the title without its mark.
    setups().undoAction->trigger();
    EXPECT_EQ(workspace->windowTitle(), "Tamsevo workspace - Watch");
    EXPECT_EQ(setups().currentSetup().description, "what to watch");
}

TEST_F(Faces, AfterReturnInTheConstantBoxSpaceAndDotRunTheLine)
{
    workspace->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(workspace.get()));
    QTest::mouseClick(workspace->constantBox, Qt::LeftButton);
    ASSERT_TRUE(workspace->constantBox->hasFocus());
    workspace->constantBox->selectAll();
    QTest::keyClicks(workspace->constantBox, "7");
    QTest::keyClick(workspace->constantBox, Qt::Key_Return);
    // The key goes to whichever widget has the focus, as a real key press would. If Return had
    // left the focus in the box, the dot would be added to the 7 and no step taken.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_Period);
    EXPECT_EQ(workspace->constantBox->text(), "7");
    EXPECT_EQ(steps(), 1) << "\".\" took a step";
}

TEST_F(Faces, AFineResolutionWheelZoomsOnceItsEighthsMakeANotch)
{
    LineViewWidget& view = *workspace->view();
    const CellSpan before = view.span();
    QWidget* box = view.fieldBox();
    const QPointF at(box->width() / 2.0, box->height() / 2.0);
    // Qt gives wheel angles in eighths of a degree, with 120 for a usual notch. Each event brings
    // 40, too little alone, so the view has to add them up: 40 + 40 + 40 = 120.
    for (int n = 0; n < 3; ++n) {
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, 40), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(box, &wheel);
    }
    // Fewer cells across the same view means it zoomed in.
    EXPECT_LT(view.span().count, before.count) << "three deltas of 40 are one notch";
}

// The docks' places come back with the workspace, and the view keeps most
// of the height it had.
TEST_F(Faces, TheViewKeepsItsHeightAfterARestart)
{
    workspace->resize(1000, 700);
    QCoreApplication::processEvents();
    const int height = workspace->view()->height();
    ASSERT_GT(height, 250);
    workspace->close();
    // The first window is destroyed before the second is built, so the arrangement can come back
    // only through the settings they share.
    workspace.reset();
    WorkspaceWindow again(form(), settings);
    again.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    QCoreApplication::processEvents();
    // Up to 40 pixels may be lost, so small differences in the layout do not fail the test while a
    // collapsed view does.
    EXPECT_GE(again.view()->height(), height - 40);
}

TEST_F(Faces, AStoppedOrMinimisedWorkspaceKeepsNoTimer)
{
    EXPECT_FALSE(workspace->awake()) << "stopped";
    // The docks show Instruments' panels, which keep no timer either.
    EXPECT_FALSE(instruments().refreshing());
    workspace->runCountBox->setValue(90);
    // The states are noted during the run and checked after it, since they hold for a moment only.
    bool awakeWhileRunning = false, minimisedAsleep = false, awakeAgain = false;
    bool asleepWhenDone = false;
    // Called while the run is going on, so it can look at the windows between steps. The step
    // count serves as the clock: awake at 20, minimised at 40, looked at and restored at 50,
    // looked at again at 70.
    program.system.everyYield = [&](int) {
        if (steps() == 20) awakeWhileRunning = workspace->awake() && instruments().refreshing();
        // Minimised during the run, neither keeps a timer; shown again, both go on.
        if (steps() == 40) workspace->showMinimized();
        if (steps() == 50) {
            minimisedAsleep = !workspace->awake() && !instruments().refreshing();
            workspace->showNormal();
        }
        if (steps() == 70) awakeAgain = workspace->awake() && instruments().refreshing();
        // The first wait comes when the run has nothing more to do, so this is the time to see
        // both windows stop their timers.
        if (program.system.waits == 1) {
            // The count is done: the last frame drawn, both go to sleep.
            workspace->refresh();
            instruments().refresh();
            asleepWhenDone = !workspace->awake() && !instruments().refreshing();
        }
        // Ends at a later wait than the first, so the last refresh above has been made and noted
        // by then.
        if (program.system.waits > 1) program.system.endProcess();
    };
    // The run takes place inside this call, as the step count right after it shows, so the
    // function above has to be in place beforehand.
    workspace->runCountAction->trigger();
    EXPECT_EQ(steps(), 90);
    EXPECT_TRUE(awakeWhileRunning);
    EXPECT_TRUE(minimisedAsleep);
    EXPECT_TRUE(awakeAgain);
    EXPECT_TRUE(asleepWhenDone);
}

TEST_F(Faces, ASpectrumOfAnEarlierSetupIsMarkedSo)
{
    InstrumentsForm& form = instruments();
    // Written straight into the grid, without the model being told. The layer covers cells 300 to
    // 319, with one probe before it at 200 and the other just behind it at 320.
    for (int k = 300; k <= 319; ++k) sim().line.grid(0, 0, k).dielectricConstant = 4;
    form.reflectCellBox->setValue(200);
    form.transmitCellBox->setValue(320);
    // With the automatic choice off, the count in the steps box is the one that is used.
    form.measureAutoCheck->setChecked(false);
    form.measureStepsBox->setValue(4000);
    // Set up before the click, so the signal cannot be missed however soon it comes. The wait
    // below allows up to two minutes.
    QSignalSpy ended(&form, &InstrumentsForm::measurementEnded);
    QTest::mouseClick(form.measureCommand, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(120000));
    ASSERT_NE(form.lastMeasurement(), nullptr);
    EXPECT_FALSE(form.spectrumStale());
    EXPECT_FALSE(form.measureStatus->text().startsWith("Measured on an earlier setup"));
    // The range lies beyond both probes, but the spectrum still goes stale: no attempt is made to
    // judge whether an edit matters to it.
    acceptRange(1000, 1100, "9");
    EXPECT_TRUE(form.spectrumStale());
    EXPECT_TRUE(form.measureStatus->text().startsWith("Measured on an earlier setup"))
        << form.measureStatus->text().toStdString();
    // This path belongs to the program and answers the export's dialog. The fixture's own nextPath
    // answers the setup dialogs.
    program.nextPath = folder.filePath("stale.csv");
    form.exportSpectrum();
    EXPECT_TRUE(contents(program.nextPath).contains("measured on an earlier setup"))
        << "the file says so too";
    // The profile is now as it was when measured, but the undo is itself one more change, so the
    // count moves on and the mark stays.
    setups().undoAction->trigger();
    EXPECT_TRUE(form.spectrumStale()) << "a count of changes, not a comparison";
}

} // namespace
