/*
 * Drives a workspace window and the main form together over one simulation and checks that the two
 * agree. A test usually writes cells straight into the grid or steps the run loop, refreshes the
 * workspace, then reads back pixels, legend labels and status texts. Runs started by a key or an
 * action do not return until the loop ends, so those tests act from inside through the scripted
 * window system's yield hook. Tests of remembered state build a second workspace over the same
 * form and settings. A small second fixture checks the entries added to the main form's menu, with
 * no workspace window of its own.
 */
#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "files/csvwriter.h"
#include "lab/qt/instrumentsform.h"
#include "model/pacescale.h"
#include "runner/runneroptions.h"
#include "setups/qt/setupactions.h"
#include "support/qt/labprogram.h"
#include "support/qt/workspacetest.h"
#include "support/scriptedwindowsystem.h"
#include "views/animationframe.h"
#include "views/colourmap.h"
#include "views/fieldviews.h"
#include "views/lineview.h"
#include "views/qt/mainform.h"
#include "workspace/qt/lineviewwidget.h"
#include "workspace/qt/mainformentries.h"
#include "workspace/qt/workspacewindow.h"

// The workspace over the main window's simulation: the same line in the same
// colours, drawn again at a new size, gain and legend in step, the run's keys,
// editing on the profile, the exports, the readouts and what it remembers.
namespace {

// The program, the workspace, the settings and the temporary folder come from the base fixture.
// The accessors below hand out references into that one program, so a cell written through them is
// the cell both windows draw.
class Workspace : public WorkspaceTest {
protected:
    MainForm& form() { return program.form; }
    Simulation& sim() { return program.sim; }
    LineViewWidget& view() { return *workspace->view(); }
    int steps() const { return program.sim.run.stepCount; }
    // Raw access to the field, indexed by cell; the tests use 0 to 3000. Writing here draws
    // nothing, so a refresh has to follow before pixels are read.
    double* ex() { return program.sim.line.grid.ex(); }

    // Shortcuts reach only the active window, so tests that press keys call this first. A fatal
    // assertion in a helper leaves the helper alone: the test body that called it still goes on.
    void activate()
    {
        workspace->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(workspace.get()));
    }

    // Resizes the window so that the field view is width pixels wide.
    void fieldWidth(int width)
    {
        // The window is changed by the difference, on the footing that the field view takes all
        // the extra width. With a field 800 wide in a window of 1000, asking for 901 gives an
        // extra of 101 and a window of 1101.
        const int extra = width - view().fieldBox()->width();
        workspace->resize(workspace->width() + extra, workspace->height());
        // The layout has to settle before the box has its new width; the assertion after it
        // catches a window that could not take the size, which would put all later column sums
        // out.
        QCoreApplication::processEvents();
        ASSERT_EQ(view().fieldBox()->width(), width);
        workspace->refresh();
    }

    // A position of a box of the view, in the window's coordinates.
    QPoint inWindow(QWidget* box, QPoint at) const { return box->mapTo(workspace.get(), at); }

    // A file that cannot be opened reads as empty, so an export that wrote nothing fails the
    // comparison with the expected text.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(Workspace, ShowsTheMainWindowsCellsInItsColoursAtGainOne)
{
    // Two waves multiplied, reaching beyond 2 in both directions, so that neighbouring columns
    // differ and a picture shifted by one cell would not match.
    for (int k = 0; k <= 3000; ++k) ex()[k] = 3.0 * std::sin(k * 0.031) * std::cos(k * 0.0071);
    form().propagationHScroll->setValue(777);
    // The main picture is drawn after the scroll, as its pixels are the reference here; the
    // workspace then takes over the same first cell, 777. At 901 cells in 901 pixels each column
    // is one cell, which makes a column by column comparison possible.
    form().runLoop().drawFieldView("1D");
    workspace->mainCellsAction->trigger();
    fieldWidth(901);
    const CellSpan span = view().span();
    EXPECT_EQ(span.first, 777);
    EXPECT_EQ(span.count, 901);
    // Row 1 lies above the hy curve (all of it at 0 here): bar colours only.
    for (int c = 0; c < 900; ++c)
        ASSERT_EQ(view().fieldBox()->pixel(c, 1), form().fieldMap()->pixel(c, 1)) << "column " << c;
    // Ties both pictures to the colour function itself, so they cannot agree by being wrong
    // together. The 2 is the field value at full colour when the gain is x1.
    EXPECT_EQ(view().fieldBox()->pixel(0, 1), fieldColour(ex()[777], 2));
}

TEST_F(Workspace, AResizeRedrawsAtTheNewSize)
{
    // One cell at the full-colour value of gain x1, alone in a field of zeros: its column must be
    // pure red and the column beside it black.
    ex()[2345] = 2;
    // The widths go up and then down, so both growing and shrinking are covered. The column is
    // worked out anew for each, since the same cell moves as the scale changes.
    for (const int width : {640, 950, 777}) {
        fieldWidth(width);
        ASSERT_EQ(view().fieldBox()->image().width(), width);
        const int column = columnOfCell(view().span(), width, 2345);
        EXPECT_EQ(view().fieldBox()->pixel(column, 1), RGB(255, 0, 0)) << width;
        // The neighbour is normally the column to the left; for column 0 it is column 1, which
        // keeps the read inside the picture.
        EXPECT_EQ(view().fieldBox()->pixel(column == 0 ? 1 : column - 1, 1), RGB(0, 0, 0)) << width;
        const int bottom = view().fieldBox()->height() - 1;
        EXPECT_EQ(view().fieldBox()->pixel(column, bottom), RGB(255, 0, 0)) << "full height at " << width;
    }
}

TEST_F(Workspace, AConstantChangedElsewhereShowsAtTheNextDrawing)
{
    fieldWidth(1000);
    form().runLoop().timeStep();
    workspace->refresh();
    // As an Accept of Materials Design writes it, with the run going on.
    for (int k = 1490; k <= 1520; ++k) sim().line.grid.dielectricConstant()[k] = 15;
    form().runLoop().timeStep();
    workspace->refresh();
    const int column = columnOfCell(view().span(), 1000, 1500);
    EXPECT_EQ(view().profileBox()->pixel(column, 0), RGB(255, 255, 0)) << "the curve at the top, 15";
}

// One gain of the menu: the suffix of the test's name, the object name by which the action is
// found, and the gain the view must then report.
struct GainRow {
    const char* name;
    const char* action;
    double gain;
};

class WorkspaceGain : public Workspace, public ::testing::WithParamInterface<GainRow> {};

// A field of some value takes the colour that the legend shows under that
// value, and the legend names the level the gain gives.
TEST_P(WorkspaceGain, TheLegendShowsTheColoursOfTheView)
{
    const GainRow& row = GetParam();
    workspace->findChild<QAction*>(row.action)->trigger();
    EXPECT_EQ(view().shownGain(), row.gain);
    // The field value that gets full colour at this gain. It is 2 at x1 and falls as the gain
    // rises.
    const float level = gainLevel(2, row.gain);
    const int legendWidth = view().legendBox()->width();
    // Odd eighths of the legend, two on each side of the middle and clear of both ends. In a
    // legend 400 wide they are columns 50, 150, 250 and 350.
    for (const int legendColumn :
         {legendWidth / 8, legendWidth * 3 / 8, legendWidth * 5 / 8, legendWidth * 7 / 8}) {
        // Goes from legend to field: the value that belongs to the legend column is put into cell
        // 1500, and the cell's column must then have the same colour as the legend there.
        ex()[1500] = legendValueAt(level, legendWidth, legendColumn);
        view().refresh(true);
        const int column = columnOfCell(view().span(), view().fieldBox()->width(), 1500);
        EXPECT_EQ(view().fieldBox()->pixel(column, 1), view().legendBox()->pixel(legendColumn, 1))
            << "legend column " << legendColumn;
    }
    QStringList names;
    for (const LabelledBox::Label& label : view().legendBox()->labels()) names << label.text;
    EXPECT_EQ(names.size(), 5);
    // The labels run from left to right with zero in the middle, so the one after it carries the
    // positive level, written with three significant digits.
    EXPECT_EQ(names[3], QString::number(level, 'g', 3));
    EXPECT_EQ(names[2], "0");
}

// The automatic gain is not in this table because it settles only after a delay; it has its own
// test below. The last argument turns each row's name into the test's suffix, which must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Gains, WorkspaceGain,
                         ::testing::Values(GainRow{"x1", "gain1Action", 1}, GainRow{"x2", "gain2Action", 2},
                                           GainRow{"x5", "gain5Action", 5},
                                           GainRow{"x10", "gain10Action", 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Workspace, TheAutomaticGainBrightensAWeakFieldAfterItsHold)
{
    // The strongest value on the line is 0.1. Full colour at x1 needs 2, so the gain that brings
    // this cell to full colour is 2 / 0.1 = 20.
    ex()[1500] = 0.1;
    workspace->findChild<QAction*>("gainAutoAction")->trigger();
    EXPECT_EQ(view().shownGain(), 1) << "not before the hold";
    // The condition itself refreshes, since the gain is worked out as the view is refreshed and
    // nothing else in the test would do it. It is tried again until the gain is 20 or five seconds
    // have passed.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            workspace->refresh();
            return view().shownGain() == 20;
        },
        5000));
    const int column = columnOfCell(view().span(), view().fieldBox()->width(), 1500);
    // At a gain of 20 the level is 0.1, so the cell has the strongest colour and the legend names
    // 0.1.
    EXPECT_EQ(view().fieldBox()->pixel(column, 1), fieldColour(0.1, 0.1f));
    EXPECT_EQ(view().legendBox()->labels()[3].text, "0.1");
}

TEST_F(Workspace, SpaceStopsAndStartsTheRun)
{
    activate();
    // Flat out chosen: the first Start is no watchable first run.
    workspace->paceSlider->setValue(0);
    workspace->flatOutAction->trigger();
    std::vector<int> seen;
    std::vector<QString> captions;
    bool stopPressed = false;
    // Called from within the run at each yield. The step count is noted first and the caption
    // after a refresh, both before any key is pressed, so the entry for a yield shows the state
    // before its own key press.
    program.system.everyYield = [&](int) {
        seen.push_back(steps());
        workspace->refresh();
        captions.push_back(workspace->startStopAction->text());
        // The count stays at 30 for several yields once the run has stopped. Without the flag each
        // of them would press Space again and start the run anew.
        if (steps() == 30 && !stopPressed) {
            stopPressed = true;
            QTest::keyClick(workspace.get(), Qt::Key_Space);
        }
        // Stopped at 30 for a few yields, then Space again, which redraws
        // the dielectric view (one more yield at 30) and goes on.
        if (seen.size() == 8) QTest::keyClick(workspace.get(), Qt::Key_Space);
        // Ends the loop; without it the key press below would never come back to the test.
        if (steps() >= 50) form().runLoop().exitCommandClick();
    };
    // The whole run happens inside this call, which is why the hook is set up before it.
    QTest::keyClick(workspace.get(), Qt::Key_Space);
    EXPECT_EQ(seen, (std::vector<int>{0, 10, 20, 30, 30, 30, 30, 30, 30, 40, 50}));
    // Entry 1 was taken at step 10 with the run going. Entry 4 is the first yield after the stop
    // at 30; entry 3 was noted just before that key press.
    EXPECT_EQ(captions[1], "Stop") << "running";
    EXPECT_EQ(captions[4], "Start") << "stopped";
}

TEST_F(Workspace, DotTakesOneStepWhileStopped)
{
    activate();
    const std::string before = form().runLoop().timeLabelText();
    QTest::keyClick(workspace.get(), Qt::Key_Period);
    EXPECT_EQ(steps(), 1);
    QTest::keyClick(workspace.get(), Qt::Key_Period);
    EXPECT_EQ(steps(), 2);
    // The labels are written by a refresh, so one is made before they are read.
    workspace->refresh();
    EXPECT_EQ(workspace->stepLabel->text(), "step 2");
    EXPECT_EQ(workspace->clockLabel->text(),
              "time label: " + QString::fromStdString(form().runLoop().timeLabelText()));
    EXPECT_NE(form().runLoop().timeLabelText(), before);
}

TEST_F(Workspace, RunNTakesTheStepsInTheBox)
{
    workspace->runCountBox->setValue(40);
    // A stopped run goes on yielding, so the trigger below does not return by itself after the 40
    // steps. The hook ends the loop once the system has counted more than two waits, and the step
    // count shows whether the run had stopped at 40.
    program.system.everyYield = [&](int) {
        if (program.system.waits > 2) form().runLoop().exitCommandClick();
    };
    workspace->runCountAction->trigger();
    EXPECT_EQ(steps(), 40);
}

TEST_F(Workspace, ThePaceSliderSetsTheRunsPace)
{
    // The slider holds positions, not steps per second, so the position for 1000 is looked up
    // first.
    workspace->paceSlider->setValue(paceStopIndex(1000));
    EXPECT_DOUBLE_EQ(form().runLoop().pace(), 1000);
    EXPECT_EQ(workspace->paceLabel->text(), "1000 steps/s");
    workspace->flatOutAction->trigger();
    // A pace of 0 stands for flat out.
    EXPECT_EQ(form().runLoop().pace(), 0);
    EXPECT_EQ(workspace->paceLabel->text(), "flat out");
}

TEST_F(Workspace, ThePointerReadsTheCellUnderIt)
{
    for (int n = 0; n < 200; ++n) form().runLoop().timeStep();
    sim().line.grid.dielectricConstant()[0] = 1;
    fieldWidth(600);
    const QPoint at(150, 20);
    // The mouse is moved over the whole window, so Qt has to find the field view under the pointer
    // itself, as it does for a user; that is why the point is mapped to window coordinates.
    QTest::mouseMove(workspace->windowHandle(), inWindow(view().fieldBox(), at));
    const int cell = cellAtPixel(view().span(), 600, at.x());
    // The move arrives through the event loop. Only the cell number is waited for; the full text
    // is compared afterwards, so a wrong reading fails with both texts in view.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return workspace->pointerLabel->text().startsWith("cell " + QString::number(cell)); }));
    // The const view of the grid gives a read-only cell, from which the expected text is built
    // with five significant digits.
    const ConstCellRef read = std::as_const(sim().line.grid)(0, 0, cell);
    EXPECT_EQ(workspace->pointerLabel->text(), QString("cell %1   ex %2   hy %3   eps %4")
                                                   .arg(cell)
                                                   .arg(QString::number(read.ex, 'g', 5))
                                                   .arg(QString::number(read.hy, 'g', 5))
                                                   .arg(QString::number(read.dielectricConstant, 'g', 5)));
    workspace->refresh();
    EXPECT_EQ(workspace->stepLabel->text(), "step 200");
    const QString unit = form().timeUnitCaption();
    ASSERT_FALSE(unit.isEmpty());
    // The clock is the step count times the length of a step in the unit shown, here 200 steps.
    EXPECT_EQ(workspace->waveClockLabel->text(), QString("Wave Generator clock: %1 %2")
                                                     .arg(200.0 * sim().timeScale.timeStepInUnit, 0, 'g', 6)
                                                     .arg(unit));
}

// A new step count is written in its label's place: the status bar is not
// laid out again (which would paint all of it and the window behind it each
// frame), and the readouts do not move as the numbers change.
TEST_F(Workspace, TheReadoutsKeepTheirPlaceAsTheStepsGoBy)
{
    // Counts the layout requests that reach the status bar. Returning false lets each event carry
    // on, so counting changes nothing in the window.
    struct LayoutCounter : QObject {
        int requests = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::LayoutRequest) ++requests;
            return false;
        }
    } layouts;
    // From 95 the three further steps end at 98, so the number changes but keeps its two digits.
    for (int n = 0; n < 95; ++n) form().runLoop().timeStep();
    workspace->refresh();
    // Layout requests still waiting are dealt with before the places are noted and the filter goes
    // in; otherwise they would be counted as caused by the steps below.
    QCoreApplication::processEvents();
    const QRect step = workspace->stepLabel->geometry();
    const QRect clock = workspace->waveClockLabel->geometry();
    workspace->statusBar()->installEventFilter(&layouts);
    for (int n = 0; n < 3; ++n) {
        form().runLoop().timeStep();
        workspace->refresh();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(workspace->stepLabel->text(), "step 98");
    EXPECT_EQ(layouts.requests, 0);
    EXPECT_EQ(workspace->stepLabel->geometry(), step);
    EXPECT_EQ(workspace->waveClockLabel->geometry(), clock);
}

TEST_F(Workspace, ADragOnTheProfileAndApplyWriteTheConstantAsTheRunnersEpsDoes)
{
    fieldWidth(1000);
    QWidget* profile = view().profileBox();
    const int y = profile->height() / 2;
    // Pressed at pixel 100, dragged and released at 140. The selection has to be the cells under
    // those two pixels, both ends included.
    QTest::mousePress(workspace->windowHandle(), Qt::LeftButton, {}, inWindow(profile, {100, y}));
    QTest::mouseMove(workspace->windowHandle(), inWindow(profile, {120, y}));
    QTest::mouseRelease(workspace->windowHandle(), Qt::LeftButton, {}, inWindow(profile, {140, y}));
    const int first = cellAtPixel(view().span(), 1000, 100);
    const int last = cellAtPixel(view().span(), 1000, 140);
    ASSERT_EQ(view().selectionFirst(), first);
    ASSERT_EQ(view().selectionLast(), last);

    // A constant --eps refuses is refused with its words: the line keeps
    // the constant before, the box the last constant it took.
    struct {
        const char* name;
        const char* typed;
        bool taken;
        const char* shown;
        float stored;
    } rows[] = {{"four", "4", true, "4", 4},     {"above 15", "20", false, "4", 4},
                {"below 1", "0", false, "4", 4}, {"not a number", "4x", false, "4", 4},
                {"empty", "", false, "4", 4},    {"a fraction", "2.25", true, "2.25", 2.25f}};
    // The rows run in order on the same line and build on each other: after "4" is taken, the
    // refused ones must leave 4 in the cells and in the box. The 2.25 comes last because the strip
    // is checked for it after the loop.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        workspace->constantBox->setText(row.typed);
        EXPECT_EQ(workspace->applyConstant(), row.taken);
        EXPECT_EQ(workspace->constantBox->text(), row.shown);
        const float* eps = sim().line.grid.dielectricConstant();
        // The cells just outside the selection keep 1, which shows that the write stops exactly at
        // its ends.
        EXPECT_EQ(eps[first - 1], 1);
        EXPECT_EQ(eps[first], row.stored);
        EXPECT_EQ(eps[last], row.stored);
        EXPECT_EQ(eps[last + 1], 1);
        if (row.taken) continue;
        // The runner is given the same typed text over some range of cells; the range plays no
        // part in the wording compared.
        const RunnerParse runner = parseRunnerOptions({"--eps", std::string("100:200:") + row.typed});
        ASSERT_FALSE(runner.ok());
        // Cuts off the option's name, seven characters with the colon and the space, and leaves
        // the reason, which the status bar must contain.
        const std::string why = runner.error.substr(runner.error.find("--eps: ") + 7);
        EXPECT_NE(workspace->statusBar()->currentMessage().toStdString().find(why), std::string::npos)
            << workspace->statusBar()->currentMessage().toStdString() << " / " << why;
    }
    // The main window's strip shows the new profile: yellow at 2.25 of 15.
    const int stripRow = int(form().materialsPlot()->height() * (1 - 2.25 / 15));
    bool yellowThere = false;
    // The main window draws one cell per column from its scroll position. Five cells in from the
    // start keeps clear of the step at the edge of the selection.
    const int stripColumn = first + 5 - viewStart(sim().line, sim().view, form().scrollValue());
    for (int r = stripRow - 1; r <= stripRow + 1; ++r)
        yellowThere |= form().materialsPlot()->pixel(stripColumn, r) == RGB(255, 255, 0);
    EXPECT_TRUE(yellowThere);
}

TEST_F(Workspace, ApplyWithoutADragWritesNothing)
{
    // A last cell below the first means that nothing is selected. The 9 is a constant that would
    // be taken, so the refusal can only come from the empty selection.
    view().setSelection(0, -1);
    workspace->constantBox->setText("9");
    EXPECT_FALSE(workspace->applyConstant());
    for (int k = 0; k <= 3000; ++k) ASSERT_EQ(sim().line.grid.dielectricConstant()[k], 1);
}

TEST_F(Workspace, AnExportOfTheLineEqualsTheCoreWriter)
{
    activate();
    for (int n = 0; n < 33; ++n) form().runLoop().timeStep();
    // The path the scripted file dialog will answer with; it has to be set before the key opens
    // the dialog.
    program.nextPath = folder.filePath("line.csv");
    QTest::keyClick(workspace.get(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(program.dialogCaptions, std::vector<QString>{"Export line"});
    std::vector<double> exs, hys;
    std::vector<float> eps;
    for (int k = 0; k <= 3000; ++k) {
        const ConstCellRef cell = std::as_const(sim().line.grid)(0, 0, k);
        exs.push_back(cell.ex);
        hys.push_back(cell.hy);
        eps.push_back(cell.dielectricConstant);
    }
    // The expected text comes from the core writer, fed with cells read one by one from the grid,
    // and must match the file byte for byte.
    EXPECT_EQ(contents(program.nextPath).toStdString(), lineCsv(33, exs, hys, eps));
}

TEST_F(Workspace, AnExportOfTheFrameIsTheViewAsShown)
{
    ex()[100] = 1;
    view().refresh(true);
    program.nextPath = folder.filePath("frame.png");
    workspace->exportFrameAction->trigger();
    // Both pictures are brought to one format, as images in different formats do not compare
    // equal.
    const QImage written = QImage(program.nextPath).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(written.isNull());
    const QImage shown = view().grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Under the caption band of the step, the time and the setup's name.
    const int band = frameCaptionHeight;
    ASSERT_EQ(written.size(), QSize(shown.width(), band + shown.height()));
    EXPECT_EQ(written.copy(0, band, shown.width(), shown.height()), shown);
    // The same band drawn directly for a run with no step taken and a setup with no name, which is
    // the state here.
    const AnimationFrame stamp = renderCaptionBand(shown.width(), {0, 0, 0, ""});
    for (int y = 0; y < band; ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const Colour c = stamp.pixel(x, y);
            ASSERT_EQ(written.pixel(x, y), qRgb(redOf(c), greenOf(c), blueOf(c))) << x << ", " << y;
        }
}

TEST_F(Workspace, ProbesShowAsNumberedMarks)
{
    // Opened to add the probes, then hidden: the marks belong to the probes and do not depend on
    // the window being visible.
    form().showInstruments();
    form().instruments()->addProbe(500);
    form().instruments()->addProbe(2500);
    form().instruments()->hide();
    workspace->refresh();
    ASSERT_EQ(view().probes(), (std::vector<int>{500, 2500}));
    const std::vector<LabelledBox::Label>& labels = view().fieldBox()->labels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "1");
    EXPECT_EQ(labels[1].text, "2");
    // The second mark must stand at the column of its own cell, with a white line under it
    // reaching the top row.
    EXPECT_EQ(labels[1].x, columnOfCell(view().span(), view().fieldBox()->width(), 2500));
    EXPECT_EQ(view().fieldBox()->pixel(labels[1].x, 0), RGB(255, 255, 255));
}

TEST_F(Workspace, TheDockedPanelsAreTheInstrumentsOwn)
{
    InstrumentsForm* instruments = form().instruments();
    ASSERT_NE(instruments, nullptr);
    // The order matters, as it is the order of the docks; the next test relies on the spectrum
    // panel being the third.
    const std::vector<QWidget*> expected{instruments->sourceModesPanel(), instruments->probesPanel(),
                                         instruments->spectrumPanel()};
    ASSERT_EQ(workspace->docks.size(), 3u);
    for (std::size_t d = 0; d < 3; ++d) {
        QDockWidget* dock = workspace->docks[d];
        EXPECT_EQ(WorkspaceWindow::panelIn(dock), expected[d]) << dock->objectName().toStdString();
        // A panel has one place at a time: while a dock of the workspace holds it, it is away from
        // the Instruments window.
        EXPECT_FALSE(instruments->isPanelHome(expected[d]));
        EXPECT_TRUE(dock->features() & QDockWidget::DockWidgetMovable);
        EXPECT_TRUE(dock->features() & QDockWidget::DockWidgetClosable);
    }
    // A probe added in the docked panel is the Instruments window's probe,
    // and the panel no longer says there is none.
    EXPECT_FALSE(instruments->noProbesLabel->isHidden());
    instruments->probeCellBox->setValue(1200);
    instruments->addProbeCommand->click();
    EXPECT_EQ(instruments->probes().cells(), std::vector<int>{1200});
    EXPECT_TRUE(instruments->noProbesLabel->isHidden()) << "\"No probe yet\" beside a probe";
    workspace->refresh();
    EXPECT_EQ(view().probes(), std::vector<int>{1200});
}

TEST_F(Workspace, ClosedDocksStayClosedInTheNextWorkspace)
{
    workspace->docks[2]->close();
    // The main window is brought up first, because closing the workspace with the main window
    // hidden would end the program.
    workspace->mainWindowAction->trigger();
    workspace->close();
    // The first workspace is destroyed before the second is built, as both dock the same three
    // panels.
    workspace.reset();
    WorkspaceWindow again(form(), settings);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_TRUE(again.docks[0]->isVisible());
    EXPECT_FALSE(again.docks[2]->isVisible());
    EXPECT_EQ(WorkspaceWindow::panelIn(again.docks[2]), form().instruments()->spectrumPanel());
}

TEST_F(Workspace, ResetClearsTheFieldsAndKeepsTheProfile)
{
    for (int n = 0; n < 120; ++n) form().runLoop().timeStep();
    sim().line.grid.dielectricConstant()[1000] = 4;
    QMenu* runMenu = workspace->findChild<QMenu*>("runMenu");
    QAction* reset = nullptr;
    for (QAction* action : runMenu->actions())
        if (action->text() == "Reset") reset = action;
    ASSERT_NE(reset, nullptr) << "Run > Reset";
    // Compares the pointers: the menu holds the very action that the setups own, not one with the
    // same caption.
    EXPECT_EQ(reset, form().setupActions()->resetAction) << "the one Reset of the program";
    reset->trigger();
    EXPECT_EQ(steps(), 0);
    for (int k = 0; k <= 3000; ++k) ASSERT_EQ(ex()[k], 0) << k;
    EXPECT_EQ(sim().line.grid.dielectricConstant()[1000], 4);
    EXPECT_FALSE(form().runLoop().running()) << "a stopped run stays stopped";
}

TEST_F(Workspace, FileAndEditHoldTheSetupsActions)
{
    // Separators are left out, so the lists below fix the captions and their order but not the
    // grouping.
    const auto captions = [this](const char* menu) {
        QStringList list;
        for (QAction* action : workspace->findChild<QMenu*>(menu)->actions())
            if (!action->isSeparator()) list << action->text();
        return list;
    };
    EXPECT_EQ(captions("fileMenu"),
              (QStringList{"Open setup...", "Save setup", "Save setup as...", "Recent setups", "Examples",
                           "Export line...", "Export frame...", "Export traces...", "Export spectrum...",
                           "Export animation...", "Quit"}));
    const QStringList edit = captions("editMenu");
    ASSERT_EQ(edit.size(), 4);
    // Only the start is compared for Undo and Redo, which leaves the rest of their text open.
    EXPECT_TRUE(edit[0].startsWith("Undo"));
    EXPECT_TRUE(edit[1].startsWith("Redo"));
    EXPECT_EQ(edit[2], "Apply");
    EXPECT_EQ(edit[3], "Apply conductivity");
    EXPECT_EQ(captions("setupMenu"), (QStringList{"Name and description...", "Matched ends..."}));
}

// Through the window, as the window system delivers a drag: Qt finds the
// widget under the pointer (the field view) and hands it on to the nearest
// one that takes drops.
TEST_F(Workspace, ASetupFileDroppedOnTheViewOpens)
{
    // A copy: an example dropped opens read-only.
    const QString file = folder.filePath("fabry-perot.json");
    ASSERT_TRUE(QFile::copy(SetupActions::examplesFolder() + "/03-fabry-perot.json", file));
    // Cell 1010 is the witness: it is 1 now and must be 4 once the setup has been opened.
    ASSERT_EQ(sim().line.grid.dielectricConstant()[1010], 1);
    QStringList shown;
    SetupDialogs& dialogs = form().setupActions()->dialogs;
    // Both replies go into one list instead of a dialog that would wait for a user. One entry,
    // together with the changed constant, means the description was shown and no failure was
    // reported.
    dialogs.showDescription = [&shown](QWidget*, const QString& name, const QString&) { shown << name; };
    dialogs.reportFailure = [&shown](QWidget*, const QString&, const QString& message) { shown << message; };
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPointF at = inWindow(view().fieldBox(), view().fieldBox()->rect().center());
    QWindow* window = workspace->windowHandle();
    ASSERT_NE(window, nullptr);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter event has to come first and be accepted: Qt passes the drop on to the widget that
    // took the enter.
    QCoreApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    EXPECT_EQ(sim().line.grid.dielectricConstant()[1010], 4);
    EXPECT_EQ(form().setupActions()->currentFile(), file);
    EXPECT_EQ(shown.size(), 1) << "its description, and no failure";
}

TEST_F(Workspace, AnEditOnTheProfileIsOneStepToUndo)
{
    view().setSelection(200, 260);
    workspace->constantBox->setText("6");
    ASSERT_TRUE(workspace->applyConstant());
    EXPECT_EQ(sim().line.grid.dielectricConstant()[230], 6);
    // A single undo must bring back the constant from before the edit, here read in the middle of
    // the 61 cells written.
    form().setupActions()->undoAction->trigger();
    EXPECT_EQ(sim().line.grid.dielectricConstant()[230], 1);
}

TEST_F(Workspace, EveryActionHasATooltipAndTheMenusAreThere)
{
    QStringList menus;
    for (QAction* action : workspace->menuBar()->actions()) menus << action->text().remove('&');
    EXPECT_EQ(menus, (QStringList{"File", "Edit", "Setup", "Run", "View", "Windows", "Help"}));
    // The search goes through all descendants, so actions that belong to child widgets or to the
    // setups turn up too; the check on the parent leaves just the window's own.
    for (QAction* action : workspace->findChildren<QAction*>()) {
        if (action->isSeparator() || action->menu() || action->text().isEmpty()) continue;
        if (action->parent() != workspace.get()) continue;
        // Without a tooltip of its own an action answers with its text, so a tooltip equal to the
        // text counts as missing.
        EXPECT_FALSE(action->toolTip().isEmpty() || action->toolTip() == action->text())
            << action->text().toStdString();
    }
    EXPECT_EQ(workspace->startStopAction->shortcut(), QKeySequence(Qt::Key_Space));
    EXPECT_EQ(workspace->stepAction->shortcut(), QKeySequence(Qt::Key_Period));
    EXPECT_TRUE(WorkspaceWindow::guideText().contains("hy"));
    // The window must be able to shrink to fit a screen of 1024 by 768.
    const QSize least = workspace->minimumSizeHint();
    EXPECT_LE(least.width(), 1024);
    EXPECT_LE(least.height(), 768);
}

TEST_F(Workspace, TheWindowsMenuOpensTheOtherWindows)
{
    workspace->instrumentsAction->trigger();
    ASSERT_NE(form().instruments(), nullptr);
    EXPECT_TRUE(form().instruments()->isVisible());
    form().instruments()->hide();
    workspace->problemParametersAction->trigger();
    ASSERT_NE(form().paramForm(), nullptr);
    EXPECT_TRUE(form().paramForm()->isVisible());
    workspace->mainWindowAction->trigger();
    EXPECT_TRUE(form().isVisible());
}

TEST_F(Workspace, ItRemembersItsChoiceGeometryAndGain)
{
    EXPECT_TRUE(WorkspaceWindow::opensAtStart(settings)) << "opening it is choosing it";
    workspace->findChild<QAction*>("gain5Action")->trigger();
    workspace->resize(700, 500);
    workspace->move(30, 40);
    QCoreApplication::processEvents();
    const QRect placed = workspace->geometry();
    // The main window is shown: closing the workspace only hides it and
    // drops the choice.
    workspace->close();
    EXPECT_FALSE(WorkspaceWindow::opensAtStart(settings));
    EXPECT_FALSE(program.system.processEnded());
    workspace.reset();
    WorkspaceWindow again(form(), settings);
    // Only the size is compared; the position is left out, since the window system may have a say
    // in it.
    EXPECT_EQ(again.geometry().size(), placed.size());
    // The chosen gain comes from the settings and is there before the new window is shown or has
    // drawn anything.
    EXPECT_EQ(again.view()->chosenGain(), 5);
    EXPECT_TRUE(again.findChild<QAction*>("gain5Action")->isChecked());
}

TEST_F(Workspace, ItKeepsItsPlaceWhenTheProgramEndsElsewhere)
{
    workspace->resize(720, 560);
    // EXIT in the main window ends the program with no close of this one.
    QTest::qWait(800);
    WorkspaceWindow next(form(), settings);
    EXPECT_EQ(next.size(), QSize(720, 560));
}

TEST_F(Workspace, ClosingItAloneEndsTheProgram)
{
    // With the main window hidden the workspace is the last one open. Closing it then ends the
    // program and keeps the choice to open it at the next start, the opposite of closing it beside
    // the main window.
    form().hide();
    workspace->close();
    EXPECT_TRUE(program.system.processEnded());
    EXPECT_TRUE(WorkspaceWindow::opensAtStart(settings));
}

TEST_F(Workspace, TheTitleNamesTheSetup)
{
    EXPECT_EQ(workspace->windowTitle(), "Tamsevo workspace - untitled");
    EXPECT_EQ(WorkspaceWindow::titleFor("reflection"), "Tamsevo workspace - reflection");
}

// A program with its main form and simulation but no workspace; the counter stands in for opening
// one.
class MainFormEntries : public ::testing::Test {
protected:
    LabProgram<ScriptedWindowSystem> program;
    int opened = 0;
};

TEST_F(MainFormEntries, TheFieldViewsMenuOpensTheWorkspaceAndOffersTheGain)
{
    MainForm& form = program.form;
    for (int k = 0; k <= 3000; ++k) program.sim.line.grid.ex()[k] = 0.5;
    form.runLoop().drawFieldView("1D");
    // Taken before the entries are added, so the check after them shows that adding them leaves
    // the picture as it was.
    const Colour plain = form.fieldMap()->pixel(100, 1);
    addWorkspaceEntries(form, [this] { ++opened; });
    form.runLoop().drawFieldView("1D");
    EXPECT_EQ(form.fieldMap()->pixel(100, 1), plain) << "x1 until chosen";
    EXPECT_EQ(plain, fieldColour(0.5, 2));

    form.findChild<QAction*>("labWorkspaceAction")->trigger();
    EXPECT_EQ(opened, 1);
    QMenu* gains = form.findChild<QMenu*>("fieldGainMenu");
    ASSERT_NE(gains, nullptr);
    QStringList captions;
    for (QAction* action : gains->actions()) captions << action->text();
    EXPECT_EQ(captions, (QStringList{"x1", "x2", "x5", "x10"}));
    EXPECT_TRUE(gains->actions()[0]->isChecked());
    gains->actions()[1]->trigger();
    // The level falls from 2 to 1 at x2, so 0.5 goes from a quarter to half of full colour. No
    // drawing is asked for in between: the action has to redraw the view itself.
    EXPECT_EQ(form.fieldMap()->pixel(100, 1), fieldColour(0.5, 1)) << "shown at once";
    gains->actions()[0]->trigger();
    EXPECT_EQ(form.fieldMap()->pixel(100, 1), plain);
}

} // namespace
