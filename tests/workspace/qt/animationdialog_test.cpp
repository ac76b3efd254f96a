/*
 * Drives the animation export through the dialog's own boxes and buttons, in a workspace window
 * built over a scripted window system. A test opens the dialog from the menu, sets the range of
 * steps, puts the target file in program.nextPath and clicks export, in that order, since the
 * click starts the job. The click returns with the job still going, and serving events moves it
 * on. Refusals are read from program.failures, results from the file on disk.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "files/animation.h"
#include "platform/qt/picturebox.h"
#include "setups/qt/setupactions.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"
#include "views/animationframe.h"
#include "views/fieldviews.h"
#include "views/qt/mainform.h"
#include "workspace/qt/animationdialog.h"
#include "workspace/qt/workspacewindow.h"

// File > Export animation... of the workspace: its frames are those the main
// window shows at the same steps, the window's own run is left as it was,
// and Cancel writes nothing.
namespace {

class AnimationExport : public ::testing::Test {
protected:
    AnimationExport()
        : settings(folder.filePath("settings.ini"), QSettings::IniFormat),
          workspace(std::make_unique<WorkspaceWindow>(program.form, settings))
    {
        workspace->open();
    }

    // The dialog, opened from the File menu as a user opens it.
    AnimationDialog* openDialog()
    {
        // Looked for among the File menu's own entries, so an action that exists but is not in
        // that menu gives nullptr, which the tests assert against.
        QAction* action = nullptr;
        for (QAction* entry : workspace->menuBar()->findChild<QMenu*>(QStringLiteral("fileMenu"))->actions())
            if (entry->objectName() == QStringLiteral("exportAnimationAction")) action = entry;
        if (!action) return nullptr;
        action->trigger();
        return workspace->findChild<AnimationDialog*>();
    }

    // Serves the dialog's work until it is done, or fails after a while.
    static bool finish(AnimationDialog* dialog)
    {
        // The limit of 20 seconds keeps a stuck export from hanging the test run: the loop then
        // ends with exporting() still true and the caller gets false.
        QElapsedTimer watchdog;
        watchdog.start();
        while (dialog->exporting() && watchdog.elapsed() < 20000) QCoreApplication::processEvents();
        return !dialog->exporting();
    }

    // The order of these members matters: settings needs the folder, and the workspace needs the
    // form and the settings. Destroyed in reverse, the workspace goes before what it was built
    // from.
    QTemporaryDir folder;
    LabProgram<ScriptedWindowSystem> program;
    QSettings settings;
    std::unique_ptr<WorkspaceWindow> workspace;
};

TEST_F(AnimationExport, FramesAreTheMainWindowsViewsAndTheRunIsUntouched)
{
    MainForm& form = program.form;
    for (int n = 0; n < 50; ++n) form.runLoop().timeStep();
    // A copy of the 3001 values, not a pointer to them, so that it still holds step 50 when the
    // live grid is compared with it after the export.
    const std::vector<double> exBefore(program.sim.line.grid.ex(), program.sim.line.grid.ex() + 3001);

    AnimationDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->firstStepBox->value(), 50);
    // From before the current step: the copy starts again at step 0.
    dialog->firstStepBox->setValue(0);
    dialog->lastStepBox->setValue(200);
    dialog->frameEveryBox->setValue(20);
    program.nextPath = folder.filePath("a.gif");
    dialog->exportButton->click();
    ASSERT_TRUE(dialog->exporting());
    EXPECT_FALSE(dialog->exportButton->isEnabled());
    ASSERT_TRUE(finish(dialog));
    EXPECT_EQ(dialog->progressBar->value(), dialog->progressBar->maximum());
    // The streamed text is evaluated on failure alone, when the list has an entry, so front() is
    // not called on an empty list.
    EXPECT_TRUE(program.failures.empty()) << program.failures.front().toStdString();

    EXPECT_EQ(program.sim.run.stepCount, 50);
    EXPECT_EQ(std::vector<double>(program.sim.line.grid.ex(), program.sim.line.grid.ex() + 3001), exBefore);

    QImageReader reader(program.nextPath);
    ASSERT_EQ(reader.imageCount(), 11) << "steps 0, 20, ..., 200";
    QImage last;
    // Each read() moves on to the next picture, so after eleven reads last holds the frame of step
    // 200.
    for (int i = 0; i < 11; ++i) last = reader.read();
    ASSERT_FALSE(last.isNull());

    // The main window at step 200 of the same line.
    form.setupActions()->resetAction->trigger();
    for (int n = 0; n < 200; ++n) form.runLoop().timeStep();
    auto* fieldMap = dynamic_cast<PictureBox*>(form.fieldMap());
    ASSERT_NE(fieldMap, nullptr);
    paintFieldView(*fieldMap, program.sim.line, program.sim.view, form.scrollValue());
    ASSERT_EQ(last.width(), fieldMap->width());
    const std::uint32_t* palette = animationPalette();
    int differing = 0, lit = 0;
    for (int y = 0; y < frameViewHeight; ++y)
        for (int x = 0; x < last.width(); ++x) {
            // The frame has its caption on top: row 0 of the view is row frameCaptionHeight of the
            // picture.
            const QRgb shown = last.pixel(x, frameCaptionHeight + y);
            // The GIF holds palette colours, so the window's pixel is taken through the same
            // palette first; then the two must be equal, with no tolerance.
            const Colour expected = Colour(palette[animationPaletteIndex(fieldMap->pixel(x, y))]);
            differing += RGB(qRed(shown), qGreen(shown), qBlue(shown)) != expected;
            lit += expected != RGB(0, 0, 0);
        }
    EXPECT_EQ(differing, 0);
    // Two black pictures would also differ in no pixel, so enough of the expected pixels must be
    // lit for the comparison to mean something.
    EXPECT_GT(lit, 900) << "the curve at least";
}

TEST_F(AnimationExport, CancelStopsAndWritesNothing)
{
    AnimationDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->firstStepBox->setValue(0);
    // A range this long keeps the export busy, so that Cancel comes in the middle of it, as the
    // two progress checks before the click make sure.
    dialog->lastStepBox->setValue(100000);
    program.nextPath = folder.filePath("long.gif");
    dialog->exportButton->click();
    ASSERT_TRUE(dialog->exporting());
    QElapsedTimer watchdog;
    watchdog.start();
    while (dialog->progressBar->value() == 0 && watchdog.elapsed() < 10000) QCoreApplication::processEvents();
    ASSERT_GT(dialog->progressBar->value(), 0);
    ASSERT_LT(dialog->progressBar->value(), dialog->progressBar->maximum());
    dialog->cancelButton->click();
    EXPECT_FALSE(dialog->exporting());
    EXPECT_TRUE(dialog->exportButton->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(QFile::exists(program.nextPath));
    // Names that begin with a dot count as hidden on Unix, so without QDir::Hidden a leftover
    // would not be listed and the check would pass regardless.
    const QStringList left =
        QDir(folder.path()).entryList({QStringLiteral(".long.gif*")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString() << ": the frames written so far are gone";
    // Idle, Cancel closes the dialog.
    dialog->cancelButton->click();
    EXPECT_FALSE(dialog->isVisible());
}

// What cannot be written is said before any frame is made, and no file is.
TEST_F(AnimationExport, AFormatThatCannotBeWrittenIsRefused)
{
    AnimationDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    const QByteArray path = qgetenv("PATH");
    const struct {
        const char* name;
        const char* file;
        const char* searchPath; // PATH while it is chosen
        const char* said;
    } rows[] = {
        {"a picture's name", "a.png", nullptr, ".gif"},
        {"a video without ffmpeg", "a.mp4", "/nonexistent", "ffmpeg"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        program.failures.clear();
        if (row.searchPath) qputenv("PATH", row.searchPath);
        program.nextPath = folder.filePath(QString::fromUtf8(row.file));
        dialog->exportButton->click();
        // PATH is put back before any check can leave the test. The row's value therefore holds
        // just during the click, and the refusal has to come within it.
        qputenv("PATH", path);
        EXPECT_FALSE(dialog->exporting());
        // An assertion, since the next line reads entry 0. The list was cleared for this row, so
        // one entry means one message for this click.
        ASSERT_EQ(program.failures.size(), 1u);
        EXPECT_TRUE(program.failures[0].contains(QString::fromUtf8(row.said)))
            << program.failures[0].toStdString();
        EXPECT_FALSE(QFile::exists(program.nextPath));
    }
}

} // namespace
