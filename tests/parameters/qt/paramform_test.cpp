#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>

#include "parameters/qt/paramform.h"
#include "platform/qt/childwindow.h"
#include "platform/qt/twips.h"
#include "platform/recordingsurface.h"
#include "platform/windowsystem.h"
#include "run/runloop.h"
#include "run/simulation.h"
#include "support/scriptedwindowsystem.h"
#include "views/mainformport.h"

namespace {

// A main window that counts the redraws of its dielectric strip and the
// layouts that re-initialisation asks of it.
class CountingMainForm : public MainFormPort {
public:
    explicit CountingMainForm(WindowSystem& system) : system(system) {}
    // The size caption is the first thing a re-initialisation writes.
    void setSizeLabel(const std::string&) override
    {
        if (atInitialisation) atInitialisation();
    }
    void layOut() override
    {
        ++layOuts;
        system.yield();
    }
    std::function<void()> atInitialisation;
    DrawingSurface* fieldMap() override { return &field; }
    DrawingSurface* materialsPlot() override { return &strip; }
    int stripRedraws() const
    {
        return static_cast<int>(std::count_if(strip.calls.begin(), strip.calls.end(),
                                              [](const RecordingSurface::Call& c) { return c.op == "Cls"; }));
    }
    int layOuts = 0;
    RecordingSurface field;
    RecordingSurface strip;

private:
    WindowSystem& system;
};

class ParamWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.initializeProblem();
        // The yields a test scripts are counted from here.
        windows.yieldCount = 0;
    }

    // The window's slot as the main window keeps it: built at the first
    // show, hidden by Accept, destroyed by the close control.
    void showParamForm()
    {
        paramSlot.show([this] { return new ParamForm(run); });
    }
    ParamForm* paramForm() const { return static_cast<ParamForm*>(paramSlot.current()); }

    ParamForm& open()
    {
        showParamForm();
        ParamForm* window = paramForm();
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // A click on the box's indicator, as the user makes it.
    static void click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    static void accept(ParamForm& w)
    {
        QTest::mouseClick(w.okCommand, Qt::LeftButton, {}, w.okCommand->rect().center());
    }

    float& dc(int cell) { return sim.line.grid(0, 0, cell).dielectricConstant; }

    Simulation sim;
    ScriptedWindowSystem windows{200};
    CountingMainForm main{windows};
    RunLoop run{sim, main, windows};
    // Last, so its windows go before the run loop they refer to.
    ChildWindowSlot paramSlot;
};

TEST_F(ParamWindow, EveryCreationShowsTheDesignStatesAndTheBoxesTheFlags)
{
    sim.ends.absorbLeft = flagFalse;
    sim.problemDimension = "3D";
    ParamForm& w = open();
    EXPECT_EQ(w.windowTitle(), "Form1");
    EXPECT_EQ(w.objectName(), "paramForm");
    EXPECT_EQ(w.size(), QSize(twipsToPixelsX(8160), twipsToPixelsY(8100)));
    for (const char* name : {"problemDimensions", "oneDimOption", "twoDimOption", "threeDimOption",
                             "absorbingBC", "applyBCleft", "applyBCright", "applyBCall", "pulseSourceFrame",
                             "sourceOption", "sourceOption2", "sourceOption4", "okCommand"})
        EXPECT_NE(w.findChild<QWidget*>(name), nullptr) << name;

    // The options keep their design states whatever the dimension; the boxes
    // show the ends, and showing them changes no flag.
    EXPECT_TRUE(w.oneDimOption->isChecked());
    EXPECT_FALSE(w.twoDimOption->isChecked());
    EXPECT_FALSE(w.threeDimOption->isChecked());
    EXPECT_FALSE(w.applyBCleft->isChecked());
    EXPECT_TRUE(w.applyBCright->isChecked());
    EXPECT_FALSE(w.applyBCall->isChecked());
    EXPECT_EQ(sim.ends.absorbLeft, flagFalse);
    EXPECT_EQ(sim.ends.absorbRight, flagTrue);
    EXPECT_EQ(sim.problemDimension, "3D");
    EXPECT_EQ(w.okCommand->text(), "Accept");
    EXPECT_EQ(w.okCommand->geometry(),
              QRect(twipsToPixelsX(4800), twipsToPixelsY(5520), twipsToPixelsX(2535), twipsToPixelsY(855)));
    EXPECT_EQ(w.applyBCall->geometry().topLeft(), QPoint(twipsToPixelsX(120), twipsToPixelsY(840)));

    for (QGroupBox* frame : {w.problemDimensions, w.absorbingBC, w.pulseSourceFrame}) {
        SCOPED_TRACE(frame->title().toStdString());
        EXPECT_TRUE(frame->font().bold());
        EXPECT_DOUBLE_EQ(frame->font().pointSizeF(), 8.25);
    }
    EXPECT_FALSE(w.applyBCleft->font().bold());
    EXPECT_FALSE(w.sourceOption[0]->font().bold());
    EXPECT_EQ(w.problemDimensions->title(), "Dimensions of the problem");
    EXPECT_EQ(w.absorbingBC->title(), "Absorbing Boundary Conditions");
    EXPECT_EQ(w.pulseSourceFrame->title(), "Source type and parameters");
}

QString captionOf(const QWidget* widget)
{
    if (auto* frame = qobject_cast<const QGroupBox*>(widget)) return frame->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    return QString();
}

// Every control's caption and place in twips; those in a frame are placed
// relative to it.
TEST_F(ParamWindow, EveryControlHasItsCaptionAndPlace)
{
    const struct {
        const char* name;
        const char* frame; // nullptr for the window itself
        const char* caption;
        int left, top, width, height;
    } rows[] = {
        {"problemDimensions", nullptr, "Dimensions of the problem", 0, 0, 3015, 1095},
        {"oneDimOption", "problemDimensions", "One dimensional (1D)", 120, 240, 2295, 255},
        {"twoDimOption", "problemDimensions", "Two dimensional (2D)", 120, 480, 2175, 255},
        {"threeDimOption", "problemDimensions", "Three dimensional (3D)", 120, 720, 2175, 255},
        {"absorbingBC", nullptr, "Absorbing Boundary Conditions", 0, 1200, 3015, 1215},
        {"applyBCleft", "absorbingBC", "Apply to the left of the grid", 120, 240, 2415, 255},
        {"applyBCright", "absorbingBC", "Apply to the right of the grid", 120, 480, 2415, 255},
        {"applyBCall", "absorbingBC", "Apply to all sides", 120, 840, 2415, 255},
        {"pulseSourceFrame", nullptr, "Source type and parameters", 3240, 1320, 3855, 3135},
        {"sourceOption", "pulseSourceFrame", "Gaussian pulse", 240, 360, 2655, 255},
        {"sourceOption2", "pulseSourceFrame", "Sinusoidal pulse", 240, 720, 2295, 255},
        {"sourceOption4", "pulseSourceFrame", "Square pulse", 120, 1440, 2415, 375},
        {"okCommand", nullptr, "Accept", 4800, 5520, 2535, 855},
    };
    ParamForm& w = open();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QWidget* control = w.findChild<QWidget*>(row.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(captionOf(control), row.caption);
        const QWidget* parent = row.frame ? w.findChild<QWidget*>(row.frame) : &w;
        EXPECT_EQ(control->parentWidget(), parent);
        EXPECT_EQ(control->geometry(), QRect(twipsToPixelsX(row.left), twipsToPixelsY(row.top),
                                             twipsToPixelsX(row.width), twipsToPixelsY(row.height)));
    }
}

TEST_F(ParamWindow, AcceptHidesTheWindowBeforeItReinitialises)
{
    ParamForm& w = open();
    int initialisations = 0;
    bool visibleAtInitialisation = true;
    main.atInitialisation = [&] {
        ++initialisations;
        visibleAtInitialisation = w.isVisible();
    };
    accept(w);
    EXPECT_EQ(initialisations, 1);
    EXPECT_FALSE(visibleAtInitialisation);
}

// Each show sets the boxes from the flags, from whatever the boxes showed
// before: the rows run in turn on one window, hidden and shown again between
// them, and the flags are changed behind its back as no click could.
TEST_F(ParamWindow, EveryShowSetsTheBoxesFromTheFlagsAndChangesNoFlag)
{
    struct Row {
        const char* name;
        Flag left, right;
        bool allTicked;
    };
    const Row rows[] = {
        {"both ends", flagTrue, flagTrue, true},
        // "All" goes off while the left box stays ticked: its Click must not
        // carry the untick into the left side.
        {"left end only", flagTrue, flagFalse, false},
        {"right end only", flagFalse, flagTrue, false},
        {"no end", flagFalse, flagFalse, false},
        {"both ends again", flagTrue, flagTrue, true},
    };
    ParamForm& w = open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        w.hide();
        sim.ends.absorbLeft = row.left;
        sim.ends.absorbRight = row.right;
        open();
        ASSERT_EQ(paramForm(), &w);
        EXPECT_EQ(w.applyBCleft->isChecked(), row.left == flagTrue);
        EXPECT_EQ(w.applyBCright->isChecked(), row.right == flagTrue);
        EXPECT_EQ(w.applyBCall->isChecked(), row.allTicked);
        EXPECT_EQ(sim.ends.absorbLeft, row.left);
        EXPECT_EQ(sim.ends.absorbRight, row.right);
    }
}

TEST_F(ParamWindow, ApplyToAllSidesCarriesItsStateIntoBothSides)
{
    ParamForm& w = open();
    ASSERT_TRUE(w.applyBCall->isChecked());
    click(w.applyBCall);
    EXPECT_FALSE(w.applyBCleft->isChecked());
    EXPECT_FALSE(w.applyBCright->isChecked());
    EXPECT_EQ(sim.ends.absorbLeft, flagFalse);
    EXPECT_EQ(sim.ends.absorbRight, flagFalse);

    click(w.applyBCall);
    EXPECT_TRUE(w.applyBCleft->isChecked());
    EXPECT_TRUE(w.applyBCright->isChecked());
    EXPECT_EQ(sim.ends.absorbLeft, flagTrue);
    EXPECT_EQ(sim.ends.absorbRight, flagTrue);
}

// A side box that already has the state "all" gives it raises no Click, so
// its flag is left as it is even where it differs from the box; "all" then
// says that not both ends absorb.
TEST_F(ParamWindow, TickingAllTouchesNoSideThatIsAlreadyTicked)
{
    ParamForm& w = open();
    click(w.applyBCleft);
    ASSERT_FALSE(w.applyBCall->isChecked());
    // Behind the window's back, as no click could: the right box stays ticked.
    sim.ends.absorbRight = flagFalse;

    click(w.applyBCall);
    EXPECT_TRUE(w.applyBCleft->isChecked());
    EXPECT_TRUE(w.applyBCright->isChecked());
    EXPECT_EQ(sim.ends.absorbLeft, flagTrue);
    EXPECT_EQ(sim.ends.absorbRight, flagFalse) << "the right box raised a Click";
    EXPECT_FALSE(w.applyBCall->isChecked());
}

// While the window is open "Apply to all sides" is ticked exactly while both
// ends absorb, and following the sides never raises its own Click, which
// would carry the change into the other side. The rows run in turn on one
// open window.
TEST_F(ParamWindow, AllSidesFollowsTheSidesWhileOpen)
{
    struct Row {
        const char* name;
        bool left; // the box clicked: left or right
        Flag leftAfter, rightAfter;
        bool allAfter;
    };
    const Row rows[] = {
        {"right unticked", false, flagTrue, flagFalse, false},
        {"left unticked as well", true, flagFalse, flagFalse, false},
        {"right ticked again", false, flagFalse, flagTrue, false},
        {"left ticked again: both absorb", true, flagTrue, flagTrue, true},
        {"left unticked once more", true, flagFalse, flagTrue, false},
    };
    ParamForm& w = open();
    ASSERT_TRUE(w.applyBCall->isChecked());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        click(row.left ? w.applyBCleft : w.applyBCright);
        EXPECT_EQ(sim.ends.absorbLeft, row.leftAfter);
        EXPECT_EQ(sim.ends.absorbRight, row.rightAfter);
        EXPECT_EQ(w.applyBCleft->isChecked(), row.leftAfter == flagTrue);
        EXPECT_EQ(w.applyBCright->isChecked(), row.rightAfter == flagTrue);
        EXPECT_EQ(w.applyBCall->isChecked(), row.allAfter);
    }
}

TEST_F(ParamWindow, EachSideSwitchesItsOwnEndOnly)
{
    ParamForm& w = open();
    ASSERT_TRUE(w.applyBCleft->isChecked());
    click(w.applyBCleft);
    EXPECT_EQ(sim.ends.absorbLeft, flagFalse);
    EXPECT_EQ(sim.ends.absorbRight, flagTrue);
    click(w.applyBCleft);
    EXPECT_EQ(sim.ends.absorbLeft, flagTrue);

    click(w.applyBCright);
    EXPECT_EQ(sim.ends.absorbRight, flagFalse);
    EXPECT_EQ(sim.ends.absorbLeft, flagTrue);
    click(w.applyBCright);
    click(w.applyBCright);
    EXPECT_EQ(sim.ends.absorbRight, flagFalse);
    // The programmatic change raises the box's Click too.
    w.applyBCright->setChecked(true);
    EXPECT_EQ(sim.ends.absorbRight, flagTrue);
}

TEST_F(ParamWindow, AcceptTurnsBothEndsOnAndTheBoxesShowIt)
{
    ParamForm& w = open();
    click(w.applyBCright);
    click(w.applyBCleft);
    ASSERT_EQ(sim.ends.absorbLeft, flagFalse);
    ASSERT_EQ(sim.ends.absorbRight, flagFalse);
    accept(w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(sim.ends.absorbLeft, flagTrue);
    EXPECT_EQ(sim.ends.absorbRight, flagTrue);
    // Already while hidden, not only at the next show.
    EXPECT_TRUE(w.applyBCleft->isChecked());
    EXPECT_TRUE(w.applyBCright->isChecked());
    EXPECT_TRUE(w.applyBCall->isChecked());

    open();
    EXPECT_EQ(paramForm(), &w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.applyBCleft->isChecked());
    EXPECT_TRUE(w.applyBCright->isChecked());
    EXPECT_TRUE(w.applyBCall->isChecked());
}

TEST_F(ParamWindow, DimensionOptionsWriteTheDimensionThatAcceptSetsBack)
{
    ParamForm& w = open();
    struct Row {
        QRadioButton* option;
        const char* dimension;
    };
    for (const Row row :
         {Row{w.threeDimOption, "3D"}, Row{w.oneDimOption, "1D"}, Row{w.twoDimOption, "2D"}}) {
        click(row.option);
        EXPECT_EQ(sim.problemDimension, row.dimension);
    }
    // The source options act on nothing.
    click(w.sourceOption4);
    EXPECT_EQ(sim.problemDimension, "2D");
    accept(w);
    EXPECT_EQ(sim.problemDimension, "1D");
    EXPECT_TRUE(w.twoDimOption->isChecked());
    EXPECT_FALSE(w.oneDimOption->isChecked());
}

// A click on the option already selected selects nothing, so it raises no
// Click, as in the Wave Generator; selecting another option does, by mouse
// or by the arrow keys.
TEST_F(ParamWindow, AClickOnTheSelectedDimensionRaisesNoClick)
{
    sim.problemDimension = "3D";
    ParamForm& w = open();
    click(w.oneDimOption);
    EXPECT_TRUE(w.oneDimOption->isChecked());
    EXPECT_EQ(sim.problemDimension, "3D");

    click(w.twoDimOption);
    EXPECT_EQ(sim.problemDimension, "2D");
    accept(w);
    ASSERT_EQ(sim.problemDimension, "1D");
    open();
    click(w.twoDimOption);
    EXPECT_TRUE(w.twoDimOption->isChecked());
    EXPECT_EQ(sim.problemDimension, "1D") << "the option shown stays out of step with the dimension";

    // The keys move the selection only in the active window.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.twoDimOption->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.twoDimOption, Qt::Key_Down);
    EXPECT_TRUE(w.threeDimOption->isChecked());
    EXPECT_EQ(sim.problemDimension, "3D");
}

TEST_F(ParamWindow, AcceptReinitialisesTheProblem)
{
    for (int i = 100; i <= 200; ++i) dc(i) = 7;
    sim.line.grid(0, 0, 50).ex = 0.5;
    sim.run.stepCount = 1234;
    sim.run.stopRequested = flagTrue;
    ParamForm& w = open();
    const int layOutsBefore = main.layOuts;
    accept(w);
    for (int i = 0; i <= 3000; ++i) ASSERT_EQ(dc(i), 1.0f) << i;
    EXPECT_EQ(sim.line.grid(0, 0, 50).ex, 0.0);
    EXPECT_EQ(sim.run.stepCount, 0);
    EXPECT_EQ(sim.run.stopRequested, flagFalse);
    EXPECT_EQ(main.layOuts, layOutsBefore + 1);
}

TEST_F(ParamWindow, TheCloseControlLeavesTheFlagsAndTheNextShowIsFresh)
{
    ParamForm& w = open();
    click(w.applyBCright);
    click(w.threeDimOption);
    w.close();
    EXPECT_EQ(paramForm(), nullptr);
    EXPECT_EQ(sim.ends.absorbLeft, flagTrue);
    EXPECT_EQ(sim.ends.absorbRight, flagFalse);
    EXPECT_EQ(sim.problemDimension, "3D");

    ParamForm& fresh = open();
    EXPECT_FALSE(fresh.applyBCall->isChecked());
    EXPECT_TRUE(fresh.applyBCleft->isChecked());
    EXPECT_FALSE(fresh.applyBCright->isChecked());
    EXPECT_TRUE(fresh.oneDimOption->isChecked());
    EXPECT_EQ(sim.ends.absorbLeft, flagTrue);
    EXPECT_EQ(sim.ends.absorbRight, flagFalse);
    EXPECT_EQ(sim.problemDimension, "3D");
}

TEST_F(ParamWindow, AcceptDuringASteppingRunGoesOnAtStepOneOnTheClearedGrid)
{
    sim.source.sampleCount = 150;
    sim.source.sourceSamples.assign(sim.source.sampleCount + 1, 0.25);
    sim.source.sourceReady = flagTrue;
    for (int i = 400; i <= 500; ++i) dc(i) = 4;
    ParamForm& w = open();

    int stepAtAccept = 0;
    int stripRedrawsAtAccept = 0;
    double fieldAtAccept = 0;
    bool accepted = false;
    int stepAfter = -1;
    float dcAfter = 0;
    double fieldAfter = -1;
    // Yield 1 draws the profile at the start; yields 2, 3, 4 follow the
    // steps 10, 20 and 30.
    windows.at(4, [&] {
        stepAtAccept = sim.run.stepCount;
        stripRedrawsAtAccept = main.stripRedraws();
        fieldAtAccept = sim.line.grid(0, 0, 20).ex;
        accepted = true;
        accept(w);
    });
    // The first redraw after the re-initialisation (its layout yields too,
    // before any step).
    windows.everyYield = [&](int) {
        if (!accepted || sim.run.stepCount == 0 || stepAfter >= 0) return;
        stepAfter = sim.run.stepCount;
        dcAfter = dc(450);
        fieldAfter = sim.line.grid(0, 0, 20).ex;
        run.exitCommandClick();
    };
    run.runSimulation();

    EXPECT_FALSE(windows.watchdogFired);
    EXPECT_EQ(stepAtAccept, 30);
    EXPECT_EQ(stepAfter, 10);
    EXPECT_EQ(dcAfter, 1.0f);
    // A step carries a disturbance one cell at most: after ten steps from
    // the cleared grid nothing has reached cell 20, which the old run had.
    EXPECT_NE(fieldAtAccept, 0.0);
    EXPECT_EQ(fieldAfter, 0.0);
    EXPECT_EQ(main.stripRedraws(), stripRedrawsAtAccept);
    EXPECT_FALSE(w.isVisible());
}

} // namespace
