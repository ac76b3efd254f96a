/*
 * Drives a whole main window through simulated clicks, key presses and triggered actions, and
 * checks what the menu, the exports and the probe markers then show. Each test gets a fresh
 * program from the fixture, whose scripted side supplies the path a file dialog returns and
 * records captions, suggested paths and failures. The tests advance the simulation by hand through
 * the run loop, or start a run and act from inside its yields, so step counts are exact. Expected
 * files and pixels are computed from the simulation's state at the moment of the check, so no
 * stepping may come between an export and its comparison.
 */
#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "files/csvwriter.h"
#include "lab/qt/instrumentsform.h"
#include "lab/qt/probemarkers.h"
#include "materials/qt/materialdesignform.h"
#include "parameters/qt/paramform.h"
#include "source/qt/wavegeneratorform.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"
#include "views/animationframe.h"
#include "views/qt/mainform.h"

// The lab's ways in from the main window: the field view's right-button
// menu, the keys, the exports and the probes' markers; and that without
// them the window is as it was.
namespace {

class MainFormLab : public ::testing::Test {
protected:
    MainForm& form() { return program.form; }
    Simulation& sim() { return program.sim; }
    int steps() const { return program.sim.run.stepCount; }

    // Key tests call this first, because Qt matches a shortcut only when its window is active.
    // Without it a key press could go unanswered and look like a broken action.
    void activate()
    {
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }

    // A press and release of button over pixel (x, y) of the field view, sent
    // to the window as the window system sends them.
    void clickFieldView(Qt::MouseButton button, QPoint at)
    {
        // The event goes to the native window, so the position must be in window coordinates. The
        // view's top left corner is added to turn a view pixel into one.
        QTest::mouseClick(form().windowHandle(), button, Qt::NoModifier,
                          form().fieldMap()->geometry().topLeft() + at);
    }

    // Builds the expected export from the grid as it stands now, cells 0 to 3000 inclusive, with
    // the current step count. Call it before stepping further, or it describes a later state than
    // the file does.
    std::string lineFileOfTheGrid() const
    {
        std::vector<double> ex, hy;
        std::vector<float> eps;
        for (int k = 0; k <= 3000; ++k) {
            const GridCell& cell = program.sim.line.grid(0, 0, k);
            ex.push_back(cell.ex);
            hy.push_back(cell.hy);
            eps.push_back(cell.dielectricConstant);
        }
        return lineCsv(program.sim.run.stepCount, ex, hy, eps);
    }

    // Gives an empty array when the file can't be opened, so a missing export shows up as a failed
    // comparison of contents.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Set nextPath before triggering an export, since it is the answer the file dialog gives; an
    // empty one acts as a cancelled dialog.
    LabProgram<ScriptedWindowSystem> program;
    QTemporaryDir folder;
};

TEST_F(MainFormLab, TheFieldViewsMenuHoldsTheLabAndTheOtherWindows)
{
    // Read before the menu has been opened over the view, so the probe entry is still plain "Probe
    // here". Opening it adds the cell number and, where greyed, the reason.
    QStringList captions;
    for (const QAction* action : form().fieldMenu()->actions())
        if (!action->isSeparator()) captions << action->text();
    EXPECT_EQ(captions,
              (QStringList{"Instruments...", "Probe here", "Single step", "Export line...", "Export frame...",
                           "Wave Generator", "Materials Design", "Problem parameters", "Open setup...",
                           "Save setup", "Save setup as...", "Recent setups", "Examples", "Undo", "Redo",
                           "Reset", "Name and description..."}));
    EXPECT_EQ(form().instrumentsAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    EXPECT_EQ(form().singleStepAction->shortcut(), QKeySequence(Qt::Key_Period));
    EXPECT_EQ(form().exportLineAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_TRUE(form().fieldMap()->toolTip().contains("Right button")) << "the tooltip names the menu";
}

// Probe here where it would do nothing is greyed and says why, in its
// caption and, as Instruments words it, in its tooltip.
TEST_F(MainFormLab, ProbeHereThatWouldDoNothingIsGreyedAndSaysWhy)
{
    struct Row {
        const char* name;
        std::vector<int> probes; // there before the menu opens over cell 251
        bool enabled;
        QString captionEnd;
    };
    // The limit is eight probes: seven leave room for one more, eight do not. The filler cells 1
    // to 8 stay clear of cell 251, so the last row is refused for the count and not for a
    // duplicate.
    const Row rows[] = {
        {"no probe", {}, true, "(cell 251)"},
        {"seven probes", {1, 2, 3, 4, 5, 6, 7}, true, "(cell 251)"},
        {"the cell probed already", {251}, false, "(cell 251): probed already"},
        {"eight probes", {1, 2, 3, 4, 5, 6, 7, 8}, false, "(cell 251): 8 probes already"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InstrumentsForm& instruments = form().instrumentsCreated();
        // Walks a copy of the cells, because removing a probe changes the list being read. This
        // empties what the previous row left behind.
        for (int cell : std::vector<int>(instruments.probes().cells())) instruments.removeProbe(cell);
        for (int cell : row.probes) ASSERT_TRUE(instruments.addProbe(cell));
        clickFieldView(Qt::RightButton, {250, 40});
        ASSERT_TRUE(QTest::qWaitFor([this] { return form().fieldMenu()->isVisible(); }));
        EXPECT_EQ(form().probeHereAction->isEnabled(), row.enabled);
        EXPECT_TRUE(form().probeHereAction->text().endsWith(row.captionEnd))
            << form().probeHereAction->text().toStdString();
        if (!row.enabled) {
            EXPECT_EQ(form().probeHereAction->toolTip(), instruments.probeRefusal(251));
        }
        // The menu must be closed before the next row, or its wait for a visible menu would
        // succeed at once on the old one.
        form().fieldMenu()->hide();
    }
}

TEST_F(MainFormLab, RightButtonOpensTheMenuOverTheCellUnderThePointer)
{
    for (int n = 0; n < 10; ++n) form().runLoop().singleStep();
    clickFieldView(Qt::RightButton, {250, 40});
    ASSERT_TRUE(QTest::qWaitFor([this] { return form().fieldMenu()->isVisible(); }));
    // The view shows cells 1 to 900 on its 900 pixels: column 250 is cell 251.
    EXPECT_EQ(form().menuCell(), 251);
    EXPECT_EQ(form().probeHereAction->text(), "Probe here (cell 251)");
    // Triggering the action directly doesn't close the menu, so it is hidden by hand afterwards.
    form().probeHereAction->trigger();
    form().fieldMenu()->hide();
    ASSERT_NE(form().instruments(), nullptr);
    EXPECT_TRUE(form().instruments()->isVisible()) << "the new probe's trace is shown";
    EXPECT_EQ(form().instruments()->probes().cells(), std::vector<int>{251});

    // Scrolled on, the same column is another cell.
    form().propagationHScroll->setValue(1001);
    clickFieldView(Qt::RightButton, {250, 40});
    ASSERT_TRUE(QTest::qWaitFor([this] { return form().fieldMenu()->isVisible(); }));
    EXPECT_EQ(form().menuCell(), 1251);
    form().fieldMenu()->hide();
}

TEST_F(MainFormLab, ALeftClickOnTheFieldViewStillDoesNothing)
{
    for (int n = 0; n < 20; ++n) form().runLoop().singleStep();
    // A deep copy, so that a redraw into the view's own image can't change the picture compared
    // against.
    const QImage before = form().fieldMap()->image().copy();
    clickFieldView(Qt::LeftButton, {250, 40});
    // There is no condition to wait for when nothing should happen, so events get 50 ms to show an
    // unwanted effect.
    QTest::qWait(50);
    EXPECT_FALSE(form().fieldMenu()->isVisible());
    // The instruments window is created on demand, so a null pointer shows that the click didn't
    // reach for it.
    EXPECT_EQ(form().instruments(), nullptr);
    EXPECT_EQ(steps(), 20);
    EXPECT_EQ(form().fieldMap()->image(), before);
}

TEST_F(MainFormLab, TheMenuOpensTheOtherWindows)
{
    form().waveGeneratorAction->trigger();
    ASSERT_NE(form().waveGeneratorForm(), nullptr);
    EXPECT_TRUE(form().waveGeneratorForm()->isVisible());
    form().problemParametersAction->trigger();
    ASSERT_NE(form().paramForm(), nullptr);
    EXPECT_TRUE(form().paramForm()->isVisible());
    // Cleared first, so that the flag found set below can only come from opening the materials
    // window.
    sim().run.stopRequested = flagFalse;
    form().materialsDesignAction->trigger();
    ASSERT_NE(form().materialDesign(), nullptr);
    EXPECT_TRUE(form().materialDesign()->isVisible());
    EXPECT_EQ(sim().run.stopRequested, flagTrue) << "as the double click on the strip, it stops the stepping";
}

TEST_F(MainFormLab, DotTakesOneStepWhileStopped)
{
    activate();
    QTest::keyClick(&form(), Qt::Key_Period);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(form().timeLabel->text().toStdString(), form().runLoop().timeLabelText());
    QTest::keyClick(&form(), Qt::Key_Period);
    EXPECT_EQ(steps(), 2);
}

TEST_F(MainFormLab, DotDoesNothingWhileRunning)
{
    activate();
    std::vector<int> redrawSteps;
    // Runs at each yield of the loop and notes the step count there. A step taken by the key at 20
    // would disturb the even tens in the list. The size check bounds the key presses should the
    // count stay at 20, and the exit at 40 ends the run.
    program.system.everyYield = [&](int) {
        redrawSteps.push_back(steps());
        if (steps() == 20 && redrawSteps.size() < 10) QTest::keyClick(&form(), Qt::Key_Period);
        if (steps() >= 40) form().runLoop().exitCommandClick();
    };
    // The click returns only once the run has ended, so the list is complete on the next line.
    form().startCommand->click();
    EXPECT_EQ(redrawSteps, (std::vector<int>{0, 10, 20, 30, 40}))
        << "the dielectric view, then every 10 steps";
}

TEST_F(MainFormLab, CtrlEExportsTheLineAsTheCoreWritesIt)
{
    activate();
    for (int n = 0; n < 25; ++n) form().runLoop().timeStep();
    program.nextPath = folder.filePath("line.csv");
    QTest::keyClick(&form(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(program.dialogCaptions, std::vector<QString>{"Export line"});
    EXPECT_TRUE(program.suggestedPaths[0].endsWith("line.csv"));
    EXPECT_TRUE(program.failures.empty());
    const QByteArray written = contents(program.nextPath);
    EXPECT_EQ(written.toStdString(), lineFileOfTheGrid());
    EXPECT_TRUE(written.startsWith("# step 25\ncell,ex,hy,eps\n0,"));
}

TEST_F(MainFormLab, AnExportReplacesTheOldFileWhole)
{
    // The first export is taken at step 0 and the second at step 30, to the same path. The file
    // must match the later grid alone, with nothing left over from the earlier one.
    program.nextPath = folder.filePath("line.csv");
    form().exportLine();
    for (int n = 0; n < 30; ++n) form().runLoop().timeStep();
    form().exportLineAction->trigger();
    EXPECT_EQ(contents(program.nextPath).toStdString(), lineFileOfTheGrid());
    EXPECT_EQ(program.suggestedPaths[1], folder.filePath("line.csv"))
        << "the next dialog starts in the same folder";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"line.csv"})
        << "no temporary file is left";
}

TEST_F(MainFormLab, AnExportThatCannotBeWrittenSaysWhyAndWritesNothing)
{
    // The parent folder doesn't exist, so the file can't be created there.
    program.nextPath = folder.filePath("no such folder/line.csv");
    form().exportLine();
    ASSERT_EQ(program.failures.size(), 1u);
    EXPECT_TRUE(program.failures[0].startsWith("Export line: ")) << program.failures[0].toStdString();
    EXPECT_TRUE(program.failures[0].contains(program.nextPath)) << program.failures[0].toStdString();
    EXPECT_FALSE(QFile::exists(program.nextPath));

    program.nextPath.clear();
    form().exportFrame();
    // Still the one failure from the line export above; the cancelled dialog adds none.
    EXPECT_EQ(program.failures.size(), 1u) << "a cancelled dialog is no failure";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
}

// The frame is the caption band (step, time, setup), then the time label
// over both views, pixel for pixel as shown.
TEST_F(MainFormLab, ExportFrameIsTheCaptionThenTheLabelAndBothViewsAsShown)
{
    for (int n = 0; n < 300; ++n) form().runLoop().singleStep();
    program.nextPath = folder.filePath("frame.png");
    form().exportFrameAction->trigger();
    ASSERT_EQ(program.dialogCaptions, std::vector<QString>{"Export frame"});
    QImage frame;
    ASSERT_TRUE(frame.load(program.nextPath, "PNG"));
    const int band = frameCaptionHeight;
    // Below the band come 17 rows of time label, 100 of field view and 100 of material strip. The
    // field therefore starts at row band + 17 and the strip at band + 117.
    ASSERT_EQ(frame.size(), QSize(900, band + 17 + 100 + 100));
    const FrameCaption caption{300, sim().run.elapsedLength, sim().run.elapsedSeconds, ""};
    // The expected band comes from the same renderer, so equality alone would also hold for two
    // blank bands. The count of white pixels rules that out.
    const AnimationFrame stamp = renderCaptionBand(900, caption);
    int white = 0;
    for (int y = 0; y < band; ++y)
        for (int x = 0; x < 900; ++x) {
            const Colour c = stamp.pixel(x, y);
            ASSERT_EQ(frame.pixel(x, y), qRgb(redOf(c), greenOf(c), blueOf(c))) << x << ", " << y;
            white += c == RGB(255, 255, 255);
        }
    EXPECT_GT(white, 100) << "the step and time in white";
    const QImage field = form().fieldMap()->image();
    const QImage strip = form().materialsPlot()->image();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 900; ++x) {
            ASSERT_EQ(frame.pixel(x, band + 17 + y), field.pixel(x, y)) << x << ", " << y;
            ASSERT_EQ(frame.pixel(x, band + 117 + y), strip.pixel(x, y)) << x << ", " << y;
        }
    EXPECT_EQ(frame.pixel(895, band + 8), form().timeLabel->palette().color(QPalette::Window).rgb())
        << "the label's back";
}

TEST_F(MainFormLab, ProbeMarkersShowOnlyWhileProbesExist)
{
    for (int n = 0; n < 300; ++n) form().runLoop().singleStep();
    ProbeMarkers& markers = *form().probeMarkers();
    EXPECT_FALSE(markers.isVisible());
    // This image has no caption band: the label takes rows 0 to 16 and the field view starts at
    // row 17, which is why the offsets below are 17. It is taken before any probe exists, as the
    // reference for both later comparisons.
    const QImage bare = form().frameImage();

    form().showInstruments();
    InstrumentsForm& instruments = *form().instruments();
    ASSERT_TRUE(instruments.addProbe(400));
    ASSERT_TRUE(instruments.addProbe(2000));
    EXPECT_TRUE(markers.isVisible());
    EXPECT_EQ(markers.geometry(), form().fieldMap()->geometry());
    // The view starts at cell 1, so cell 400 falls in column 399, while cell 2000 would need
    // column 1999 of 900.
    EXPECT_EQ(markers.columns(), std::vector<int>{399}) << "cell 2000 is not in view";
    const QImage marked = form().frameImage();
    for (int y = 0; y < ProbeMarkers::tickHeight; ++y)
        EXPECT_EQ(marked.pixel(399, 17 + y), qRgb(255, 255, 255));
    // Only the tick, its edges and its number differ from the bare frame.
    ASSERT_EQ(markers.marks().size(), 1u);
    // The label's rectangle is relative to the marker overlay, so it moves down by the time
    // label's 17 rows to match the frame.
    const QRect number = markers.marks()[0].label.translated(0, 17);
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x) {
            // The tick is column 399; the columns on either side and one row beneath it are
            // allowed to differ as its edges.
            const bool tick = (x >= 398 && x <= 400 && y >= 17 && y <= 17 + ProbeMarkers::tickHeight) ||
                              number.contains(x, y);
            if (!tick) {
                ASSERT_EQ(marked.pixel(x, y), bare.pixel(x, y)) << x << ", " << y;
            }
        }

    // Now cell 2000 falls in column 2000 - 1501 = 499, and cell 400 has left the view on the left.
    form().propagationHScroll->setValue(1501);
    EXPECT_EQ(markers.columns(), std::vector<int>{499}) << "the ticks move with the cells";

    ASSERT_TRUE(instruments.removeProbe(400));
    ASSERT_TRUE(instruments.removeProbe(2000));
    EXPECT_FALSE(markers.isVisible());
    // The scroll must return to its starting value before comparing with the bare frame, as both
    // views must show the same cells. No step has been taken since, so the field is unchanged too.
    form().propagationHScroll->setValue(1);
    EXPECT_EQ(form().frameImage(), bare) << "without probes the frame is as before";
}

TEST_F(MainFormLab, FieldCellsFollowTheViewsMapping)
{
    // A cell is the first one shown plus the whole part of the pixel, so 0.99 still gives cell 1
    // and 1200 with pixel 10 gives 1210. A scroll of 2900 acts as 2100, the last start that fills
    // 900 columns up to cell 2999. Pixels -1 and 900 lie just outside the view and give -1.
    const struct {
        int scroll;
        double pixel;
        int cell;
    } rows[] = {{1, 0, 1},       {1, 0.99, 1},      {1, 899.5, 900}, {1200, 10, 1210},
                {2900, 0, 2100}, {2900, 899, 2999}, {1, -1, -1},     {1, 900, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pixel);
        form().propagationHScroll->setValue(row.scroll);
        EXPECT_EQ(form().fieldCellAt(QPointF(row.pixel, 50)), row.cell);
        // Checks the way back as well: the cell must map to the column it came from, with 899.5
        // cut to 899. Pixels outside the view have no cell to map back.
        if (row.cell >= 0) {
            EXPECT_EQ(form().fieldColumnOf(row.cell), int(row.pixel));
        }
    }
}

} // namespace
