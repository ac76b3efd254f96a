#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/grid.h"
#include "materials/qt/materialdesignform.h"
#include "platform/conversions.h"
#include "platform/qt/childwindow.h"
#include "platform/qt/picturebox.h"
#include "platform/qt/qtwindowsystem.h"
#include "platform/qt/twips.h"
#include "platform/recordingsurface.h"
#include "run/runloop.h"
#include "run/simulation.h"
#include "support/qt/screenrun.h"
#include "support/scriptedwindowsystem.h"
#include "views/mainformport.h"

namespace {

constexpr Colour black = RGB(0, 0, 0);
constexpr Colour yellow = RGB(255, 255, 0);
constexpr Colour cyan = RGB(0, 255, 255);

// A main window whose dielectric strip is a recorder: Accept's redraw of it
// shows as a clear followed by the 901 segments of the view.
class StripMainForm : public MainFormPort {
public:
    // A recorder that runs atRedraw as each redraw of the strip begins.
    class Strip : public RecordingSurface {
    public:
        void Cls() override
        {
            if (atRedraw) atRedraw();
            RecordingSurface::Cls();
        }
        std::function<void()> atRedraw;
    };

    DrawingSurface* materialsPlot() override { return &strip; }
    int redraws() const
    {
        return static_cast<int>(std::count_if(strip.calls.begin(), strip.calls.end(),
                                              [](const RecordingSurface::Call& c) { return c.op == "Cls"; }));
    }
    Strip strip;
};

// A fresh simulation whose run loop draws on a recording main window, and the
// window's slot as the main window keeps it: shown, hidden, closed and shown
// afresh through the same calls.
class MaterialDesignWindow : public ::testing::Test {
protected:
    void SetUp() override { run.initializeProblem(); }

    // What the main window's show of Materials Design does, for this run loop.
    void showMaterialDesign()
    {
        slot.show([this] {
            auto* window = new MaterialDesignForm(run);
            window->materialDesignLoad();
            return window;
        });
    }
    MaterialDesignForm* materialDesign() const { return static_cast<MaterialDesignForm*>(slot.current()); }

    float& dc(int cell) { return sim.line.grid(0, 0, cell).dielectricConstant; }

    MaterialDesignForm& open()
    {
        showMaterialDesign();
        MaterialDesignForm* window = materialDesign();
        EXPECT_NE(window, nullptr);
        // The focus moves, and FocusOut arrives, only in the active window.
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return *window;
    }

    // The pixel where the strip shows the user point (x, y).
    static QPoint at(PictureBox* map, float x, float y)
    {
        const QPointF p = map->toPixel(QPointF(x, y));
        return QPoint(static_cast<int>(p.x()), static_cast<int>(p.y()));
    }

    static void drag(PictureBox* map, float fromX, float toX, float y = 7)
    {
        QTest::mousePress(map, Qt::LeftButton, {}, at(map, fromX, y));
        QTest::mouseMove(map, at(map, (fromX + toX) / 2, y));
        QTest::mouseMove(map, at(map, toX, y));
        QTest::mouseRelease(map, Qt::LeftButton, {}, at(map, toX, y));
    }

    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // Text dragged from another program and dropped on the box at x: the
    // enter, move and drop events a drag brings, none of which moves the focus.
    static void dropText(QLineEdit* box, const QString& text, int x)
    {
        QMimeData data;
        data.setText(text);
        const QPoint at(x, box->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &drop);
    }

    static void accept(MaterialDesignForm& window)
    {
        QTest::mouseClick(window.acceptCommand, Qt::LeftButton, {}, window.acceptCommand->rect().center());
    }

    Simulation sim;
    Flag& stopRequested = sim.run.stopRequested;
    std::int16_t& selectionStart = sim.selection.selectionStart;
    std::int16_t& selectionEnd = sim.selection.selectionEnd;
    StripMainForm main;
    ScriptedWindowSystem windows;
    RunLoop run{sim, main, windows};
    // Last, so that its windows go before the run loop they edit through.
    ChildWindowSlot slot;
};

TEST_F(MaterialDesignWindow, LoadStopsTheRunLaysOutAndDrawsTheProfileInCopyMode)
{
    // A screen the described window fits on.
    windows.metrics.widthTwips = 3200 * 15;
    for (int i = 1000; i <= 1100; ++i) dc(i) = 8;
    ASSERT_EQ(stopRequested, flagFalse);
    MaterialDesignForm& w = open();

    EXPECT_EQ(stopRequested, flagTrue);
    EXPECT_EQ(w.windowTitle(), "Materials Design");
    EXPECT_EQ(w.objectName(), "materialDesign");
    for (const char* name :
         {"materialMap", "pointerDC", "inputDC", "acceptCommand", "periodicFrame", "periodicCheck", "Label1",
          "emptyText", "Label2", "filledText", "Label3", "startText", "Label4", "numberText"})
        EXPECT_NE(w.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(w.inputDC->text(), "12");
    EXPECT_EQ(w.emptyText->text(), "30");
    EXPECT_EQ(w.filledText->text(), "5");
    EXPECT_EQ(w.startText->text(), " 600");
    EXPECT_EQ(w.numberText->text(), "3");
    EXPECT_EQ(w.pointerDC->text(), "DC at pointer");
    EXPECT_EQ(w.periodicFrame->title(), "Periodic dielectric");
    EXPECT_EQ(w.periodicCheck->checkState(), Qt::Unchecked);

    // The strip is one pixel a cell and 100 high; the window 10 twips wider,
    // and as high as the frame's bottom plus 500 twips.
    const float tppX = twipsPerPixelX(), tppY = twipsPerPixelY();
    EXPECT_EQ(w.materialMap->geometry(), QRect(0, 0, 3000, 100));
    EXPECT_FALSE(w.stripScrolls());
    EXPECT_EQ(w.materialMapArea->geometry(), QRect(0, 0, 3000, 100));
    EXPECT_FALSE(w.materialMapArea->horizontalScrollBar()->isVisible());
    EXPECT_EQ(w.pos(), QPoint(twipsToPixelsX(100), twipsToPixelsY(100)));
    EXPECT_EQ(w.size(), QSize(twipsToPixelsX(3000 * tppX + 10), twipsToPixelsY(2055 + 2280 + 500)));
    EXPECT_EQ(w.acceptCommand->geometry(), QRect(twipsToPixelsX(2640), twipsToPixelsY(100 * tppY + 10),
                                                 twipsToPixelsX(2175), twipsToPixelsY(375)));
    EXPECT_EQ(w.periodicFrame->geometry().topLeft(), QPoint(twipsToPixelsX(0), twipsToPixelsY(2280)));
    EXPECT_EQ(w.startText->geometry().topLeft(), QPoint(twipsToPixelsX(840), twipsToPixelsY(1320)));

    EXPECT_NE(w.materialMap->drawMode(), drawModeXorPen);
    const QPoint flat = at(w.materialMap, 500.5f, 1);
    const QPoint layer = at(w.materialMap, 1050.5f, 8);
    EXPECT_EQ(w.materialMap->pixel(flat.x(), flat.y()), yellow);
    EXPECT_EQ(w.materialMap->pixel(layer.x(), layer.y()), yellow);
    EXPECT_EQ(w.materialMap->pixel(layer.x(), flat.y()), black);
    EXPECT_EQ(w.materialMap->pixel(flat.x(), layer.y()), black);
}

TEST_F(MaterialDesignWindow, LeftDragSelectsTheCellsUnderItAndAcceptWritesThem)
{
    MaterialDesignForm& w = open();
    drag(w.materialMap, 300, 320);
    EXPECT_EQ(selectionStart, 300);
    EXPECT_EQ(selectionEnd, 320);
    EXPECT_EQ(w.materialMap->drawMode(), drawModeXorPen);
    type(w.inputDC, "4");
    const int redrawsBefore = main.redraws();
    const int yieldsBefore = windows.yieldCount;
    accept(w);

    for (int i = 295; i <= 325; ++i) EXPECT_EQ(dc(i), (i >= 300 && i <= 320) ? 4.0f : 1.0f) << i;
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(main.redraws(), redrawsBefore + 1);
    EXPECT_EQ(main.strip.lines().size(), 901u);
    EXPECT_EQ(windows.yieldCount, yieldsBefore + 1) << "the redraw's yield, and no other";
}

TEST_F(MaterialDesignWindow, LoadPlacesTheWindowAHundredTwipsFromTheScreensCorner)
{
    MaterialDesignForm& w = open();
    EXPECT_EQ(w.pos(), QPoint(twipsToPixelsX(100), twipsToPixelsY(100)));
    // A later show leaves the window where it is.
    accept(w);
    w.move(40, 50);
    showMaterialDesign();
    EXPECT_EQ(w.pos(), QPoint(40, 50));
}

TEST_F(MaterialDesignWindow, AcceptRedrawsTheMainStripBeforeItHides)
{
    MaterialDesignForm& w = open();
    int redraws = 0;
    bool visibleAtRedraw = false;
    main.strip.atRedraw = [&] {
        ++redraws;
        visibleAtRedraw = w.isVisible();
    };
    accept(w);
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(visibleAtRedraw);
    EXPECT_FALSE(w.isVisible());
    main.strip.atRedraw = nullptr;
}

TEST_F(MaterialDesignWindow, OtherButtonsOnlyMoveTheReadout)
{
    MaterialDesignForm& w = open();
    selectionStart = 3;
    selectionEnd = 4;
    const QImage before = w.materialMap->image().copy();
    QTest::mousePress(w.materialMap, Qt::RightButton, {}, at(w.materialMap, 300, 7));
    QTest::mouseMove(w.materialMap, at(w.materialMap, 600, 7));
    QTest::mouseRelease(w.materialMap, Qt::RightButton, {}, at(w.materialMap, 600, 7));
    EXPECT_EQ(w.pointerDC->text(), "(600,007)=01.00");
    EXPECT_EQ(selectionStart, 3);
    EXPECT_EQ(selectionEnd, 4);
    EXPECT_NE(w.materialMap->drawMode(), drawModeXorPen);
    EXPECT_TRUE(w.materialMap->image() == before);
}

TEST_F(MaterialDesignWindow, EachMoveErasesTheBoxBeforeExactly)
{
    MaterialDesignForm& w = open();
    PictureBox* map = w.materialMap;
    QTest::mousePress(map, Qt::LeftButton, {}, at(map, 100, 3));
    // The press line is a zero-width box over the whole height.
    EXPECT_EQ(map->pixel(100, 0), cyan);
    QTest::mouseMove(map, at(map, 200, 10));
    const QImage first = map->image().copy();
    const QPoint corner = at(map, 200, 10);
    EXPECT_EQ(map->pixel(corner.x(), corner.y() + 5), cyan);

    QTest::mouseMove(map, at(map, 260, 5));
    EXPECT_FALSE(map->image() == first);
    EXPECT_NE(map->pixel(corner.x(), corner.y() + 5), cyan);
    // Back to the first box: drawn over the exclusive-or pen, the erase of
    // the second box restores every pixel of the first image.
    QTest::mouseMove(map, at(map, 200, 10));
    EXPECT_TRUE(map->image() == first);

    QTest::mouseRelease(map, Qt::LeftButton, {}, at(map, 200, 10));
    // The release clears the box and draws the profile alone.
    for (int y = 0; y < 100; ++y) EXPECT_NE(map->pixel(corner.x(), y), cyan) << y;
    const QPoint flat = at(map, 150.5f, 1);
    EXPECT_EQ(map->pixel(flat.x(), flat.y()), yellow);
}

TEST_F(MaterialDesignWindow, ReadoutFollowsThePointerWithoutAButton)
{
    dc(5) = 12;
    MaterialDesignForm& w = open();
    QTest::mouseMove(w.materialMap, at(w.materialMap, 600, 7));
    EXPECT_EQ(w.pointerDC->text(), "(600,007)=01.00");
    QTest::mouseMove(w.materialMap, at(w.materialMap, 5, 12));
    EXPECT_EQ(w.pointerDC->text(), "(005,012)=12.00");
}

TEST_F(MaterialDesignWindow, ADragBeyondTheStripStaysOnTheLine)
{
    dc(3000) = 9;
    MaterialDesignForm& w = open();
    PictureBox* map = w.materialMap;
    QTest::mousePress(map, Qt::LeftButton, {}, at(map, 2990, 7));
    QTest::mouseMove(map, QPoint(3060, 20));
    EXPECT_EQ(selectionEnd, 3000);
    EXPECT_EQ(w.pointerDC->text().right(6), "=09.00");
    QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(3060, 20));
    EXPECT_EQ(selectionEnd, 3000);
    accept(w);
    EXPECT_EQ(dc(2989), 1.0f);
    for (int i = 2990; i <= 3000; ++i) EXPECT_EQ(dc(i), 12.0f) << i;
}

TEST_F(MaterialDesignWindow, InputIsKeptBetweenOneAndFifteen)
{
    struct Row {
        const char* typed;
        const char* whileTyping;
        const char* afterFocusLoss;
    };
    const Row rows[] = {
        {"16", "15", "15"}, {"15.5", "15", "15"}, {"0", "0", "1"},   {"abc", "abc", "1"},
        {"1", "1", "1"},    {"15", "15", "15"},   {"-2", "-2", "1"}, {"7.25", "7.25", "7.25"},
    };
    MaterialDesignForm& w = open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        type(w.inputDC, row.typed);
        EXPECT_EQ(w.inputDC->text(), row.whileTyping);
        w.emptyText->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w.inputDC->text(), row.afterFocusLoss);
    }
    // A context menu's moment of focus is no loss of focus.
    type(w.inputDC, "0");
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(w.inputDC, &popup);
    EXPECT_EQ(w.inputDC->text(), "0");
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w.inputDC, &tab);
    EXPECT_EQ(w.inputDC->text(), "1");
    // A text the program sets raises Change too.
    w.inputDC->setText("99");
    EXPECT_EQ(w.inputDC->text(), "15");
}

TEST_F(MaterialDesignWindow, TheFocusLeavesTheInputBeforeAcceptReadsIt)
{
    MaterialDesignForm& w = open();
    drag(w.materialMap, 40, 42);
    type(w.inputDC, "0");
    ASSERT_EQ(w.inputDC->text(), "0");
    accept(w);
    EXPECT_EQ(w.inputDC->text(), "1");
    EXPECT_EQ(dc(41), 1.0f);
    dc(41) = 5;
    open();
    type(w.inputDC, "abc");
    accept(w);
    EXPECT_EQ(dc(41), 1.0f);
}

// A drop puts text into the box without the focus ever reaching it, so no
// focus loss limits it; Accept still assigns only 1 to 15, and the box then
// shows the value assigned. A run afterwards keeps its fields of the source's
// size, where a constant of 0, -12 or 0.12 would blow them up.
TEST_F(MaterialDesignWindow, TextDroppedOnTheValueBoxIsLimitedWhenAcceptAssignsIt)
{
    const struct {
        const char* name;
        const char* dropped;
        bool beforeTheText;
        const char* afterDrop;
        const char* shownAfterAccept;
        float assigned;
    } rows[] = {
        {"LetterBeforeTwelveIsZero", "x", true, "x12", "1", 1},
        {"MinusBeforeTwelve", "-", true, "-12", "1", 1},
        {"PointBeforeTwelve", ".", true, ".12", "1", 1},
        {"NineBeforeTwelveIsLimitedAtOnce", "9", true, "15", "15", 15},
        {"LetterAfterTwelveKeepsTwelve", "x", false, "12x", "12x", 12},
    };
    MaterialDesignForm& w = open();
    drag(w.materialMap, 40, 42);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!w.isVisible()) open();
        for (int i = 40; i <= 42; ++i) dc(i) = 5;
        w.inputDC->setText("12");
        w.emptyText->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(w.emptyText->hasFocus());

        dropText(w.inputDC, row.dropped, row.beforeTheText ? 1 : w.inputDC->width() - 2);
        EXPECT_EQ(w.inputDC->text().toStdString(), row.afterDrop);
        EXPECT_FALSE(w.inputDC->hasFocus());
        EXPECT_TRUE(w.emptyText->hasFocus());

        accept(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.inputDC->text().toStdString(), row.shownAfterAccept);
        EXPECT_EQ(Val(w.inputDC->text().toStdString()), row.assigned) << "the box shows the value assigned";
        for (int i = 40; i <= 42; ++i) EXPECT_EQ(dc(i), row.assigned) << i;
        EXPECT_EQ(dc(39), 1.0f);
        EXPECT_EQ(dc(43), 1.0f);
    }

    // The layers take the limited value too.
    open();
    QTest::mouseClick(w.periodicCheck, Qt::LeftButton, {}, QPoint(6, w.periodicCheck->height() / 2));
    ASSERT_EQ(w.periodicCheck->checkState(), Qt::Checked);
    for (int i = 600; i <= 605; ++i) dc(i) = 5;
    w.inputDC->setText("12");
    w.emptyText->setFocus(Qt::TabFocusReason);
    dropText(w.inputDC, "-", 1);
    ASSERT_EQ(w.inputDC->text().toStdString(), "-12");
    accept(w);
    EXPECT_EQ(w.inputDC->text().toStdString(), "1");
    for (int i = 600; i <= 605; ++i) EXPECT_EQ(dc(i), 1.0f) << i;

    int outside = 0;
    for (int i = 0; i <= sim.line.cellCount; ++i)
        if (!(dc(i) >= 1.0f && dc(i) <= 15.0f)) ++outside;
    EXPECT_EQ(outside, 0);
    sim.source.sampleCount = 150;
    sim.source.sourceSamples.assign(151, 1.0);
    sim.source.sourceReady = flagTrue;
    for (int step = 1; step <= 1000; ++step) run.timeStep();
    double largest = 0;
    for (int i = 0; i <= sim.line.cellCount; ++i) {
        const ConstCellRef cell = sim.line.grid(0, 0, i);
        ASSERT_TRUE(std::isfinite(cell.ex) && std::isfinite(cell.hy)) << i;
        largest = std::max({largest, std::fabs(cell.ex), std::fabs(cell.hy)});
    }
    EXPECT_GT(largest, 0.1) << "the source reached the line";
    EXPECT_LT(largest, 10.0);
}

TEST_F(MaterialDesignWindow, ADragToTheLeftAssignsNothingButStillRedrawsAndHides)
{
    MaterialDesignForm& w = open();
    drag(w.materialMap, 500, 400);
    EXPECT_EQ(selectionStart, 500);
    EXPECT_EQ(selectionEnd, 400);
    const int redrawsBefore = main.redraws();
    accept(w);
    for (int i = 0; i <= 3000; ++i) ASSERT_EQ(dc(i), 1.0f) << i;
    EXPECT_EQ(main.redraws(), redrawsBefore + 1);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MaterialDesignWindow, PeriodicDefaultsWriteThreeLayersOfSixCells)
{
    MaterialDesignForm& w = open();
    drag(w.materialMap, 10, 20);
    QTest::mouseClick(w.periodicCheck, Qt::LeftButton, {}, QPoint(6, w.periodicCheck->height() / 2));
    ASSERT_EQ(w.periodicCheck->checkState(), Qt::Checked);
    accept(w);
    std::string written;
    for (int i = 0; i <= 3000; ++i)
        if (dc(i) != 1.0f) written += std::to_string(i) + (dc(i) == 12.0f ? " " : "? ");
    EXPECT_EQ(written, "600 601 602 603 604 605 635 636 637 638 639 640 670 671 672 673 674 675 ");
    // The strip shows the whole line: the layers' tops and the baseline.
    const QPoint top = at(w.materialMap, 602.5f, 12);
    const QPoint base = at(w.materialMap, 300.5f, 1);
    EXPECT_EQ(w.materialMap->pixel(top.x(), top.y()), yellow);
    EXPECT_EQ(w.materialMap->pixel(base.x(), base.y()), yellow);
}

// The strip is the line's picture whenever the window is shown: after a
// range, after a layer train, and after the line was initialised anew, in
// whatever pen mode the strip has. Each row: a cell and the value the strip
// must show there on the next show, and one where it must show nothing.
TEST_F(MaterialDesignWindow, EachShowDrawsTheLineAsItIsNow)
{
    struct Row {
        const char* name;
        std::function<void(MaterialDesignForm&)> change;
        float cell, shown, notShownAt;
    };
    const Row rows[] = {
        {"a range of 4 from 1000 to 1200",
         [this](MaterialDesignForm& w) {
             drag(w.materialMap, 1000, 1200);
             type(w.inputDC, "4");
             accept(w);
         },
         1100.5f, 4, 1},
        {"periodic layers, then the baseline between them",
         [this](MaterialDesignForm& w) {
             QTest::mouseClick(w.periodicCheck, Qt::LeftButton, {}, QPoint(6, w.periodicCheck->height() / 2));
             accept(w);
             QTest::mouseClick(w.periodicCheck, Qt::LeftButton, {}, QPoint(6, w.periodicCheck->height() / 2));
         },
         300.5f, 1, 4},
        {"the line initialised anew while hidden",
         [this](MaterialDesignForm& w) {
             accept(w);
             run.initializeProblem();
         },
         1100.5f, 1, 4},
    };
    MaterialDesignForm& w = open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change(w);
        ASSERT_FALSE(w.isVisible());
        showMaterialDesign();
        const QPoint on = at(w.materialMap, row.cell, row.shown);
        const QPoint off = at(w.materialMap, row.cell, row.notShownAt);
        EXPECT_EQ(w.materialMap->pixel(on.x(), on.y()), yellow);
        EXPECT_EQ(w.materialMap->pixel(off.x(), off.y()), black);
    }
    // The rubber band still works over the redrawn strip: the box shows
    // while dragged and leaves the profile alone at the release.
    PictureBox* map = w.materialMap;
    const QImage profile = map->image().copy();
    QTest::mousePress(map, Qt::LeftButton, {}, at(map, 1000, 3));
    QTest::mouseMove(map, at(map, 1200, 10));
    const QPoint corner = at(map, 1200, 10);
    EXPECT_EQ(map->pixel(corner.x(), corner.y() + 5), cyan);
    QTest::mouseRelease(map, Qt::LeftButton, {}, at(map, 1200, 10));
    EXPECT_TRUE(map->image() == profile);
}

TEST_F(MaterialDesignWindow, ReopeningAfterAcceptKeepsEverythingAndRunsNoLoad)
{
    MaterialDesignForm& w = open();
    drag(w.materialMap, 70, 90);
    type(w.inputDC, "3");
    type(w.startText, "100");
    type(w.emptyText, "40");
    accept(w);
    const QImage image = w.materialMap->image().copy();
    stopRequested = flagFalse;

    showMaterialDesign();
    EXPECT_EQ(materialDesign(), &w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(stopRequested, flagFalse);
    EXPECT_EQ(w.inputDC->text(), "3");
    EXPECT_EQ(w.startText->text(), "100");
    EXPECT_EQ(w.emptyText->text(), "40");
    EXPECT_EQ(w.materialMap->drawMode(), drawModeXorPen);
    EXPECT_TRUE(w.materialMap->image() == image);
    // A second Accept repeats the same assignment.
    dc(80) = 1;
    accept(w);
    EXPECT_EQ(dc(80), 3.0f);
}

TEST_F(MaterialDesignWindow, TheCloseControlDestroysTheWindowAndTheNextShowLoadsAFreshOne)
{
    MaterialDesignForm& w = open();
    drag(w.materialMap, 70, 90);
    type(w.inputDC, "3");
    w.close();
    EXPECT_EQ(materialDesign(), nullptr);
    stopRequested = flagFalse;

    MaterialDesignForm& fresh = open();
    EXPECT_EQ(stopRequested, flagTrue);
    EXPECT_EQ(fresh.inputDC->text(), "12");
    EXPECT_EQ(fresh.startText->text(), " 600");
    EXPECT_NE(fresh.materialMap->drawMode(), drawModeXorPen);
    // The selection belongs to the program, not to the window.
    EXPECT_EQ(selectionStart, 70);
    EXPECT_EQ(selectionEnd, 90);
}

TEST_F(MaterialDesignWindow, AcceptSurvivesItsWindowClosedAndReopenedInsideTheRedrawsYield)
{
    MaterialDesignForm& old = open();
    drag(old.materialMap, 200, 210);
    MaterialDesignForm* reopened = nullptr;
    windows.at(windows.yieldCount + 1, [&] {
        old.close();
        showMaterialDesign();
        reopened = materialDesign();
    });
    accept(old);
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened, &old);
    EXPECT_EQ(materialDesign(), reopened);
    // Accept hid the window it belongs to, not the one opened meanwhile.
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_EQ(dc(205), 12.0f);
    // The next show may now let the closed window go.
    showMaterialDesign();
    EXPECT_EQ(materialDesign(), reopened);
}

// On a screen too narrow for it the window keeps its left edge and its frame
// ends at the screen's right edge; the strip keeps one pixel a cell and
// scrolls, its bar pushing the controls under it down by its height.
TEST_F(MaterialDesignWindow, OnANarrowScreenTheWindowEndsAtTheEdgeAndTheStripScrolls)
{
    windows.metrics.widthTwips = 1280 * 15;
    MaterialDesignForm& w = open();
    ASSERT_TRUE(w.stripScrolls());
    // The frame, where there is one, counts once it is known.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().right() == 1279; }));
    EXPECT_EQ(w.pos(), QPoint(twipsToPixelsX(100), twipsToPixelsY(100)));
    EXPECT_EQ(w.materialMap->size(), QSize(3000, 100));
    QScrollBar* bar = w.materialMapArea->horizontalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    const int below = bar->height();
    EXPECT_GT(below, 0);
    EXPECT_EQ(w.materialMapArea->geometry(), QRect(0, 0, w.width(), 100 + below));
    EXPECT_EQ(w.materialMapArea->viewport()->height(), 100);
    EXPECT_EQ(bar->maximum(), 3000 - w.materialMapArea->viewport()->width());
    EXPECT_EQ(w.height(), twipsToPixelsY(2055 + 2280 + 500) + below);
    const float tppY = twipsPerPixelY();
    const struct {
        QWidget* control;
        double top;
    } under[] = {
        {w.pointerDC, 1560}, {w.inputDC, 1920}, {w.acceptCommand, 100 * tppY + 10}, {w.periodicFrame, 2280}};
    for (const auto& row : under) {
        SCOPED_TRACE(row.control->objectName().toStdString());
        EXPECT_EQ(row.control->y(), twipsToPixelsY(row.top) + below);
    }

    // Scrolled to its end, the strip shows the last cells, and a drag there
    // reaches cell 2999.
    bar->setValue(bar->maximum());
    QWidget* viewport = w.materialMapArea->viewport();
    const QPoint last = w.materialMap->mapTo(viewport, QPoint(2999, 50));
    EXPECT_TRUE(viewport->rect().contains(last));
    drag(w.materialMap, 2950, 2999);
    EXPECT_EQ(selectionStart, 2950);
    EXPECT_EQ(selectionEnd, 2999);
    EXPECT_EQ(w.pointerDC->text(), "(2999,007)=01.00");
}

// The rest of the tests run with a screen of 1280 pixels on the offscreen
// platform: a program has one platform, so they run in a process of their
// own, this program started again with the screen in its configuration.
class NarrowScreen : public ::testing::Test {
protected:
    // True when this process is the one with the narrow screen; otherwise the
    // test has run there, and reported what it found.
    bool inNarrowRun() { return onOffscreenScreen(1280, 1024); }
};

// With the real screen and the window system's own events: the thumb dragged
// to the end of the bar shows the last cells inside the screen, where a drag
// reaches cell 2999; and a drag that holds the pointer at the right edge
// scrolls the strip under it to the end of the line.
TEST_F(NarrowScreen, EveryCellOfTheStripCanBeReachedWithADrag)
{
    if (!inNarrowRun()) return;
    Simulation sim;
    StripMainForm main;
    QtWindowSystem windows(false);
    RunLoop run{sim, main, windows};
    run.initializeProblem();
    ChildWindowSlot slot;
    slot.show([&] {
        auto* window = new MaterialDesignForm(run);
        window->materialDesignLoad();
        return window;
    });
    auto& w = *static_cast<MaterialDesignForm*>(slot.current());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(w.stripScrolls());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().right() == 1279; }));
    QWindow* window = w.windowHandle();
    QScrollBar* bar = w.materialMapArea->horizontalScrollBar();
    PictureBox* map = w.materialMap;
    // Window positions of a point of the strip and of the bar.
    // At the height of a dielectric constant of 7.5.
    const auto onStrip = [&](int cell) { return map->mapTo(&w, QPoint(cell, 50)); };
    const auto inScreen = [&](QPoint p) {
        return QGuiApplication::primaryScreen()->geometry().contains(w.mapToGlobal(p));
    };

    ASSERT_FALSE(inScreen(onStrip(2999)));
    // The thumb, dragged to the bar's right end.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    const QRect slider =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QPoint thumb = bar->mapTo(&w, slider.center());
    const QPoint barEnd = bar->mapTo(&w, QPoint(bar->width() - 1, bar->height() / 2));
    QTest::mousePress(window, Qt::LeftButton, {}, thumb);
    QTest::mouseMove(window, (thumb + barEnd) / 2);
    QTest::mouseMove(window, barEnd);
    QTest::mouseRelease(window, Qt::LeftButton, {}, barEnd);
    ASSERT_EQ(bar->value(), bar->maximum());
    ASSERT_TRUE(inScreen(onStrip(2999)));
    ASSERT_TRUE(w.rect().contains(onStrip(2999)));

    const QPoint from = onStrip(2950), to = onStrip(2999);
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTest::mouseMove(window, (from + to) / 2);
    QTest::mouseMove(window, to);
    EXPECT_EQ(w.pointerDC->text().toStdString(), "(2999,008)=01.00");
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    EXPECT_EQ(sim.selection.selectionStart, 2950);
    EXPECT_EQ(sim.selection.selectionEnd, 2999);
    // Seen: the profile's pixel of cell 2999 on the window's own image.
    const QImage shown = w.grab().toImage();
    EXPECT_EQ(shown.pixelColor(to.x(), map->mapTo(&w, QPoint(0, 93)).y()), QColor(255, 255, 0));

    // One drag from cell 100 to the far end: held at the screen's right
    // edge, the pointer stays while the cells pass under it.
    bar->setValue(0);
    const QPoint start = onStrip(100);
    QWidget* viewport = w.materialMapArea->viewport();
    const QPoint edge = viewport->mapTo(&w, QPoint(viewport->width() - 4, 50));
    ASSERT_TRUE(inScreen(edge));
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, (start + edge) / 2);
    QTest::mouseMove(window, edge);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }, 20000));
    QTest::mouseRelease(window, Qt::LeftButton, {}, edge);
    EXPECT_EQ(sim.selection.selectionStart, 100);
    EXPECT_GE(sim.selection.selectionEnd, 2990);
    EXPECT_EQ(sim.selection.selectionEnd, map->mapFrom(&w, edge).x());
    w.inputDC->setText("5");
    QTest::mouseClick(window, Qt::LeftButton, {},
                      w.acceptCommand->mapTo(&w, w.acceptCommand->rect().center()));
    EXPECT_EQ(sim.line.grid(0, 0, 99).dielectricConstant, 1.0f);
    EXPECT_EQ(sim.line.grid(0, 0, 100).dielectricConstant, 5.0f);
    EXPECT_EQ(sim.line.grid(0, 0, 2990).dielectricConstant, 5.0f);
    slot.deleteAll();
}

} // namespace
