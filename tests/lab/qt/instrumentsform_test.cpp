/*
 * Drives the Instruments window with clicks, keys and setValue, and checks the result in the
 * simulation, the run loop, the probe records, the charts and the exported files. A LabProgram
 * holds the simulation, the main form and a scripted window system; the form under test is built
 * by the main form's showInstruments and lives as long as that form. A click on Run N enters the
 * run loop inside the click itself, so CountedRunSystem ends the loop from a yield, and code that
 * must act in mid-run hangs on onYield. Measurements run in a worker and report by signal: a
 * QSignalSpy is set up before the click, and its wait runs the event loop until the signal comes.
 * Widgets fed by polling need a refresh() before they are read.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCategoryAxis>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <QWindow>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "files/csvwriter.h"
#include "lab/gridtheory.h"
#include "lab/measurement.h"
#include "lab/probes.h"
#include "lab/qt/instrumentsform.h"
#include "model/labmodel.h"
#include "platform/qt/qtwindowsystem.h"
#include "support/qt/labprogram.h"
#include "support/qt/screenrun.h"
#include "support/scriptedwindowsystem.h"

// The Instruments window on the real main window. Runs go through a scripted
// window system: its clock moves only to the deadlines the paced run waits
// for, so a pace is checked exactly and at once.
namespace {

// Ends the process once a counted run has stopped, so that the click that
// started the loop returns to the test; onYield runs inside every yield.
class CountedRunSystem : public ScriptedWindowSystem {
public:
    // Puts both duties in the one yield hook. The lambda keeps this, so it acts on the members of
    // the object it was built in, and a test sets loop and onYield on that same object.
    CountedRunSystem()
    {
        // The test's hook runs before the stop check, so whatever it changes in the run is already
        // seen by the check of the same yield.
        everyYield = [this](int) {
            if (onYield) onYield();
            // All the conditions are needed: a loop that is active but not running with no steps
            // left is a counted run that has finished. One paused with steps to go stays alive,
            // and a null loop switches the ending off.
            if (loop && loop->runLoopActive() && !loop->running() && loop->stepsToGo() == 0) endProcess();
        };
    }
    // Not owned. It stays null until the main form exists, since the run loop belongs to that
    // form; with null, yields pass without ending anything.
    RunLoop* loop = nullptr;
    // Empty by default, which is tested before the call. Tests capture their locals by reference
    // here, so no run may be started once those locals are gone.
    std::function<void()> onYield;
};

// GoogleTest builds a new fixture for each test, so each starts with its own program, no
// Instruments window yet and a step count of 0.
class Instruments : public ::testing::Test {
protected:
    // The loop can be handed over only here: program, a member, is complete before this body runs,
    // and its window system was built before anyone could name the form's run loop.
    Instruments() { program.system.loop = &program.form.runLoop(); }

    // Shows the window, building it at the first call, and returns a reference into the main form,
    // which keeps ownership. The check is an EXPECT because GoogleTest's ASSERT macros return
    // without a value and do not compile in a function that returns one.
    InstrumentsForm& open()
    {
        program.form.showInstruments();
        InstrumentsForm* form = program.form.instruments();
        EXPECT_NE(form, nullptr);
        return *form;
    }
    Simulation& sim() { return program.sim; }
    RunLoop& loop() { return program.form.runLoop(); }
    // Read from the simulation and not from the window's label, so it is right in the middle of a
    // run and without a refresh.
    int steps() const { return program.sim.run.stepCount; }

    LabProgram<CountedRunSystem> program;
};

// Follows one window through first show, close and second show, comparing the pointer each time: a
// rebuilt window would have lost the settings made in between.
TEST_F(Instruments, OpensOnCtrlIAndItsCloseOnlyHidesKeepingEverything)
{
    MainForm& main = program.form;
    EXPECT_EQ(main.instruments(), nullptr) << "built at its first show only";
    // Shortcuts are matched only in the active window, so the key is sent after the activation has
    // been confirmed.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_I, Qt::ControlModifier);
    InstrumentsForm* form = main.instruments();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Instruments");
    EXPECT_TRUE(form->isWindow());

    // One setting of each kind: pace, probe, source mode and run count. Setting the pace also
    // takes the check off flat out, which is looked at again after the reopening.
    form->paceBox->setValue(500);
    form->probeCellBox->setValue(300);
    QTest::mouseClick(form->addProbeCommand, Qt::LeftButton);
    QTest::mouseClick(form->onceOption, Qt::LeftButton);
    form->runCountBox->setValue(77);

    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(main.instruments(), form) << "the frame's close only hides";
    // Hidden, it goes on: the pace holds and the probe records.
    EXPECT_EQ(loop().pace(), 500);
    // One step with the window hidden must leave exactly one sample, which shows that recording
    // hangs on the step and not on the window's being visible.
    loop().singleStep();
    EXPECT_EQ(form->probes().size(), 1u);

    // The second show goes through the menu action instead of the key; both have to lead to the
    // same window.
    main.instrumentsAction->trigger();
    EXPECT_EQ(main.instruments(), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->flatOutCheck->isChecked());
    EXPECT_EQ(form->paceBox->value(), 500);
    EXPECT_EQ(form->probes().cells(), std::vector<int>{300});
    EXPECT_EQ(form->probeList->count(), 1);
    EXPECT_EQ(form->traces().size(), 1u);
    EXPECT_TRUE(form->onceOption->isChecked());
    EXPECT_EQ(form->runCountBox->value(), 77);
}

// One starting pace of the run loop and what the pace controls must make of it.
struct PaceRow {
    const char* name;
    // In steps per second, with 0 for flat out.
    double loopPace;
    bool flatOut;
    // What the spin box holds, also when flat out applies: 0 lies below the box's lowest pace of
    // 10, so for 0 it holds 1000 instead.
    int box;
};

// The direction from loop to window: the controls must take over the pace they find. The opposite
// direction is the subject of PaceControlsSetTheRunLoopsPace.
TEST_F(Instruments, ShowsThePaceTheRunLoopStartedWith)
{
    // clang-format off
    const PaceRow rows[] = {
        {"flat out, the described default", 0, true, 1000},
        {"a pace from the command line", 250, false, 250},
        {"the slowest", 10, false, 10},
    };
    // clang-format on
    for (const PaceRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new program per row, because the window is built once per main form and a second row
        // would otherwise meet controls already set by the first.
        LabProgram<ScriptedWindowSystem> other;
        // Set before the window exists, so that the value must be picked up while it is built.
        other.form.runLoop().setPace(row.loopPace);
        other.form.showInstruments();
        InstrumentsForm& form = *other.form.instruments();
        EXPECT_EQ(form.flatOutCheck->isChecked(), row.flatOut);
        EXPECT_EQ(form.paceBox->value(), row.box);
        EXPECT_EQ(form.paceSlider->value(), InstrumentsForm::sliderPosition(row.box));
        // Filling in the controls must not write back. In the flat out row the box holds 1000, and
        // a write from it would turn a pace of 0 into 1000.
        EXPECT_EQ(other.form.runLoop().pace(), row.loopPace) << "showing the window changes no pace";
    }
}

// Each 100 positions multiply the pace by ten: pace = 10^(1 + position / 100). Position 150 gives
// 10^2.5, about 316.2, which the table writes as sqrt(10) * 100.
TEST(InstrumentsPaceSlider, IsLogarithmicFrom10To100000)
{
    const struct {
        int position;
        double pace;
    } rows[] = {{0, 10}, {100, 100}, {200, 1000}, {300, 10000}, {400, 100000}, {150, std::sqrt(10.0) * 100}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.position);
        // The tolerance is relative, since the paces span four decades: 1e-11 at pace 10 and 1e-7
        // at 100000.
        EXPECT_NEAR(InstrumentsForm::sliderPace(row.position), row.pace, row.pace * 1e-12);
        // The way back must land on the very same integer, otherwise the slider would shift when
        // the box it feeds sets it again.
        EXPECT_EQ(InstrumentsForm::sliderPosition(row.pace), row.position);
    }
    // By the formula, pace 1 would fall at -100 and 1e9 at 800; both are held to the slider's
    // ends.
    EXPECT_EQ(InstrumentsForm::sliderPosition(1), 0) << "held at the slowest";
    EXPECT_EQ(InstrumentsForm::sliderPosition(1e9), 400) << "held at the fastest";
}

// Box, slider and check box all set one pace, and each change has to show in the other two without
// being sent round again with a different number.
TEST_F(Instruments, PaceControlsSetTheRunLoopsPace)
{
    InstrumentsForm& form = open();
    ASSERT_TRUE(form.flatOutCheck->isChecked());
    form.paceBox->setValue(100);
    EXPECT_EQ(loop().pace(), 100);
    EXPECT_FALSE(form.flatOutCheck->isChecked()) << "typing a pace leaves flat out";
    // log10(100) is 2, so the slider stands at (2 - 1) * 100 = 100.
    EXPECT_EQ(form.paceSlider->value(), 100);

    // Position 300 is 10^4, so the box must read 10000 exactly, although the value came through a
    // logarithmic scale.
    form.paceSlider->setValue(300);
    EXPECT_EQ(form.paceBox->value(), 10000);
    EXPECT_EQ(loop().pace(), 10000);

    // A check box answers clicks on its indicator and text only, and mouseClick aims at the
    // widget's centre by default. That centre can lie beyond the text when the layout has
    // stretched the widget, so the click goes near the left edge.
    const QPoint onTheBox(6, form.flatOutCheck->height() / 2);
    QTest::mouseClick(form.flatOutCheck, Qt::LeftButton, Qt::NoModifier, onTheBox);
    EXPECT_EQ(loop().pace(), 0);
    EXPECT_EQ(form.paceBox->value(), 10000) << "the box keeps its number for the next time";
    // Leaving flat out takes the pace from the number the box has kept, not from a default.
    QTest::mouseClick(form.flatOutCheck, Qt::LeftButton, Qt::NoModifier, onTheBox);
    EXPECT_EQ(loop().pace(), 10000);
}

// Run N steps at 100 steps a second: each frame of 10 steps waits until it
// is due. In the redraw of step 20, at 0.1 s on the clock, the box changes
// the pace to 200: the frames count on from that moment, 0.05 s apart, with
// the state and the step count kept.
TEST_F(Instruments, RunNStepsAtThePaceAndAChangeOfPaceKeepsTheState)
{
    InstrumentsForm& form = open();
    form.paceBox->setValue(100);
    form.runCountBox->setValue(50);
    // The expectations count from here, so they hold whatever the step count was at the click.
    const int first = steps();
    // More than one yield can fall within one step; the flag lets only the first of them change
    // the pace.
    bool changed = false;
    program.system.onYield = [&] {
        if (!changed && steps() == first + 20) {
            changed = true;
            form.paceBox->setValue(200);
        }
    };
    // Returns only after all 50 steps, when the window system has ended the loop from a yield. The
    // hook must therefore be in place before this line.
    QTest::mouseClick(form.runCommand, Qt::LeftButton);
    // A watchdog that fired would mean that the loop was cut off and did not finish its count.
    EXPECT_FALSE(program.system.watchdogFired);
    EXPECT_EQ(steps(), first + 50);
    EXPECT_EQ(loop().stepsToGo(), 0);
    EXPECT_EQ(sim().run.stopRequested, flagTrue) << "the counted run stops";
    // Every step drawn and waiting for the next: steps 1 to 19 at 100 a
    // second; from the change, in step 20's frame at 0.19 s, 200 a second;
    // the last frame stops the run instead of waiting.
    const std::vector<double>& due = program.system.deadlines;
    // 50 steps leave 48 deadlines: step 20, which restarts the schedule, and step 50, which ends
    // the run, add none. It is an ASSERT because the loops below index into the list.
    ASSERT_EQ(due.size(), 19u + 29u);
    for (int n = 1; n <= 19; ++n) EXPECT_NEAR(due[n - 1], n / 100.0, 1e-9) << "step " << n;
    // due[19] is 0.19 + 1/200 = 0.195 for step 21, and due[47] is 0.19 + 29/200 = 0.335 for step
    // 49.
    for (int n = 1; n <= 29; ++n) EXPECT_NEAR(due[18 + n], 0.19 + n / 200.0, 1e-9) << "step " << 20 + n;

    // The same steps flat out give the same line, bit for bit.
    LabProgram<CountedRunSystem> flat;
    // The fixture's constructor wires up only its own program. Without this line nothing would end
    // the second program's counted run.
    flat.system.loop = &flat.form.runLoop();
    flat.form.showInstruments();
    flat.form.instruments()->runCountBox->setValue(50);
    QTest::mouseClick(flat.form.instruments()->runCommand, Qt::LeftButton);
    // Flat out never waits, so no deadline is asked for at all.
    EXPECT_TRUE(flat.system.deadlines.empty());
    ASSERT_EQ(flat.sim.run.stepCount, steps());
    // Cells 0 to 3000 are the whole line. Exact equality is meant: the pace may decide when a step
    // runs, but must have no part in the arithmetic.
    for (int k = 0; k <= 3000; ++k) {
        ASSERT_EQ(flat.sim.line.grid(0, 0, k).ex, sim().line.grid(0, 0, k).ex) << "cell " << k;
        ASSERT_EQ(flat.sim.line.grid(0, 0, k).hy, sim().line.grid(0, 0, k).hy) << "cell " << k;
    }
}

// Follows one step through to the picture, the main window's time label and this window's own
// readout.
TEST_F(Instruments, StepTakesOneStepAndRedrawsTheFieldView)
{
    InstrumentsForm& form = open();
    const PictureBox& view = *program.form.fieldMap();
    // Counts the pixels of pure yellow, the colour in which the field view draws hy; each
    // comparison adds 0 or 1.
    const auto curvePixels = [&view] {
        int yellow = 0;
        for (int x = 0; x < view.image().width(); ++x)
            for (int y = 0; y < view.image().height(); ++y) yellow += view.pixel(x, y) == RGB(255, 255, 0);
        return yellow;
    };
    // With no yellow beforehand, what is counted after the click can only come from the step's
    // redraw.
    ASSERT_EQ(curvePixels(), 0) << "not drawn before the first step";
    QTest::mouseClick(form.stepCommand, Qt::LeftButton);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(program.form.timeLabel->text().toStdString(), loop().timeLabelText());
    EXPECT_GE(curvePixels(), 900) << "the hy curve of step 1 across the view";
    // Read without a refresh() in between, so the Step button itself has to bring the readouts up
    // to date.
    EXPECT_EQ(form.stepLabel->text(), "1") << "the window's readouts follow at once";
    QTest::mouseClick(form.stepCommand, Qt::LeftButton);
    EXPECT_EQ(steps(), 2);
}

// Clicks both buttons from inside a running count, as a user could while the loop handles events.
TEST_F(Instruments, StepAndRunNDoNothingWhileRunning)
{
    InstrumentsForm& form = open();
    form.runCountBox->setValue(40);
    // -1 stands for not clicked yet. It also makes the hook act once only, and a hook that never
    // ran would fail the comparisons with 20.
    int stepsAtClick = -1, toGoAtClick = -1;
    program.system.onYield = [&] {
        if (stepsAtClick < 0 && steps() == 20) {
            QTest::mouseClick(form.stepCommand, Qt::LeftButton);
            // 5 differs from the 20 steps left at this moment, so a replaced count would be seen
            // in stepsToGo as well as in the final step count.
            form.runCountBox->setValue(5);
            QTest::mouseClick(form.runCommand, Qt::LeftButton);
            stepsAtClick = steps();
            toGoAtClick = loop().stepsToGo();
        }
    };
    QTest::mouseClick(form.runCommand, Qt::LeftButton);
    EXPECT_EQ(stepsAtClick, 20);
    EXPECT_EQ(toGoAtClick, 20) << "the running count is not replaced";
    EXPECT_EQ(steps(), 40);
}

// Checks both directions: buttons write the simulation, and a refresh reads it back. The two
// groups are independent, so changing one must leave the other's value alone.
TEST_F(Instruments, SourceModesWriteTheSimulationAndShowIt)
{
    InstrumentsForm& form = open();
    EXPECT_TRUE(form.repeatOption->isChecked());
    EXPECT_TRUE(form.hardOption->isChecked());
    QTest::mouseClick(form.onceOption, Qt::LeftButton);
    EXPECT_EQ(sim().source.play, SourcePlay::once);
    EXPECT_EQ(sim().source.injection, SourceInjection::hard);
    QTest::mouseClick(form.transparentOption, Qt::LeftButton);
    EXPECT_EQ(sim().source.injection, SourceInjection::transparent);
    QTest::mouseClick(form.repeatOption, Qt::LeftButton);
    QTest::mouseClick(form.hardOption, Qt::LeftButton);
    EXPECT_EQ(sim().source.play, SourcePlay::repeat);
    EXPECT_EQ(sim().source.injection, SourceInjection::hard);

    // Written past the window, as another part of the program might do. Only the refresh can carry
    // it to the buttons.
    sim().source.play = SourcePlay::once;
    form.refresh();
    EXPECT_TRUE(form.onceOption->isChecked());
    // Checking a radio button in code makes it emit signals just as a click does; the refresh must
    // not let them change the model it is showing.
    EXPECT_EQ(sim().source.play, SourcePlay::once) << "showing the modes writes nothing";
}

// Compares the recorder with values read straight from the grid after each step, then the chart
// with the recorder, and last the numbering after a removal.
TEST_F(Instruments, ProbesRecordEveryStepAndTheirTracesFollow)
{
    InstrumentsForm& form = open();
    for (int cell : {3, 7}) {
        form.probeCellBox->setValue(cell);
        QTest::mouseClick(form.addProbeCommand, Qt::LeftButton);
    }
    // The box still holds 7 from the loop, so this click asks for a cell that is probed already.
    QTest::mouseClick(form.addProbeCommand, Qt::LeftButton);
    EXPECT_EQ(form.probes().cells(), (std::vector<int>{3, 7})) << "a cell is probed once";
    EXPECT_EQ(form.probeList->count(), 2);
    ASSERT_EQ(form.traces().size(), 2u);

    std::vector<double> exAt7;
    for (int n = 0; n < 30; ++n) {
        // The grid is read right after the step, so a probe that sampled before the step, or one
        // step late, would differ from this list.
        loop().singleStep();
        exAt7.push_back(sim().line.grid(0, 0, 7).ex);
    }
    ASSERT_EQ(form.probes().size(), 30u);
    // ex takes the probe's place in the list and not its cell: 1 is the second probe, on cell 7.
    EXPECT_EQ(form.probes().ex(1), exAt7);
    // The first sample belongs to step 1; adding a probe records nothing by itself.
    EXPECT_EQ(form.probes().steps().front(), 1);
    EXPECT_EQ(form.probes().steps().back(), 30);

    // Recording happens with the step, drawing with the refresh, so the charts are read only after
    // this.
    form.refresh();
    const InstrumentsForm::Trace& trace = form.traces()[1];
    const QList<QPointF> points = trace.series->points();
    ASSERT_EQ(points.size(), 30);
    // A point is (step number, ex), in which the step comes from the record and not from the
    // point's place in the series.
    EXPECT_EQ(points.back(), QPointF(30, exAt7.back()));
    EXPECT_EQ(trace.view->chart()->title(), "Probe 2: ex at cell 7")
        << "numbered as the field view's markers";
    double largest = 0;
    for (double ex : exAt7) largest = std::max(largest, std::fabs(ex));
    // The bounds leave the axis freedom to round, but it may neither cut off the trace nor shrink
    // it below a fifth of the height. Zero stays in the middle.
    EXPECT_GE(trace.field->max(), largest);
    EXPECT_LE(trace.field->max(), 5 * largest) << "the scale fits the trace";
    EXPECT_EQ(trace.field->min(), -trace.field->max());

    // Removing one clears both traces, so they cover the same steps.
    form.probeList->setCurrentRow(0);
    // Removes the row selected in the list, here cell 3. Cell 7 then moves up and is titled Probe
    // 1.
    QTest::mouseClick(form.removeProbeCommand, Qt::LeftButton);
    EXPECT_EQ(form.probes().cells(), std::vector<int>{7});
    EXPECT_EQ(form.probes().size(), 0u);
    ASSERT_EQ(form.traces().size(), 1u);
    EXPECT_EQ(form.traces()[0].view->chart()->title(), "Probe 1: ex at cell 7");
}

// Runs 500 steps more than a chart shows, so that the oldest points must have dropped out on the
// left.
TEST_F(Instruments, ATraceIsAChartRecorderOfTheLastSteps)
{
    InstrumentsForm& form = open();
    ASSERT_TRUE(form.addProbe(100));
    form.runCountBox->setValue(InstrumentsForm::traceWindow + 500);
    QTest::mouseClick(form.runCommand, Qt::LeftButton);
    form.refresh();
    const InstrumentsForm::Trace& trace = form.traces()[0];
    ASSERT_EQ(trace.series->count(), InstrumentsForm::traceWindow);
    // With W for traceWindow, the run ends at step W + 500 and the last W points begin at 501.
    EXPECT_EQ(trace.series->at(0).x(), 501);
    EXPECT_EQ(trace.series->at(InstrumentsForm::traceWindow - 1).x(), steps());
    // The axis begins one step before the first point, at 500, so that its length is the full
    // window.
    EXPECT_EQ(trace.steps->min(), steps() - InstrumentsForm::traceWindow);
    EXPECT_EQ(trace.steps->max(), steps());
}

// -1 and 3001 are the first cells outside the line on either side, which runs from 0 to 3000.
TEST_F(Instruments, AtMostEightProbesOnCellsOfTheLine)
{
    InstrumentsForm& form = open();
    EXPECT_FALSE(form.addProbe(-1));
    EXPECT_FALSE(form.addProbe(3001));
    // Cells 0, 100 and so on to 700: all different, so none is refused as a duplicate.
    for (int p = 0; p < InstrumentsForm::maxProbes; ++p) EXPECT_TRUE(form.addProbe(100 * p));
    // 3000 is a cell of the line and not probed yet, so only the full count can be the reason for
    // refusing it.
    EXPECT_FALSE(form.addProbe(3000));
    EXPECT_FALSE(form.addProbeCommand->isEnabled());
    EXPECT_EQ(int(form.traces().size()), InstrumentsForm::maxProbes);
    // The argument is a cell, not a row. That is why the second removal of 0 below fails while
    // seven probes remain.
    EXPECT_TRUE(form.removeProbe(0));
    EXPECT_TRUE(form.addProbeCommand->isEnabled());
    EXPECT_FALSE(form.removeProbe(0));
}

// A new problem counts its steps from 1 again, and old samples kept in front would make the record
// run backwards.
TEST_F(Instruments, ANewProblemStartsTheTracesAfresh)
{
    InstrumentsForm& form = open();
    ASSERT_TRUE(form.addProbe(5));
    for (int n = 0; n < 12; ++n) loop().singleStep();
    ASSERT_EQ(form.probes().size(), 12u);
    loop().initializeProblem();
    loop().singleStep();
    // Only the new step 1 is left of the 12 + 1 recorded; the probe itself stays on its cell.
    EXPECT_EQ(form.probes().steps(), std::vector<std::int32_t>{1});
}

TEST_F(Instruments, ClearingTheTracesKeepsTheProbesAndTheirChartsAndRecordsOnward)
{
    InstrumentsForm& form = open();
    ASSERT_TRUE(form.addProbe(300));
    ASSERT_TRUE(form.addProbe(700));
    for (int n = 0; n < 15; ++n) loop().singleStep();
    form.refresh();
    // The addresses are kept for comparison after the clearing. A rebuilt chart could look the
    // same but would not be the same object.
    const std::vector<const QChartView*> views = {form.traces()[0].view, form.traces()[1].view};
    // Set up after both addProbe calls, so it counts only what the clearing emits.
    QSignalSpy probesChanged(&form, &InstrumentsForm::probesChanged);

    form.clearTraces();
    EXPECT_EQ(form.probes().cells(), (std::vector<int>{300, 700}));
    EXPECT_EQ(form.probes().size(), 0u);
    ASSERT_EQ(form.traces().size(), 2u);
    EXPECT_EQ(form.traces()[0].view, views[0]) << "the same charts, not new ones";
    EXPECT_EQ(form.traces()[1].view, views[1]);
    for (const InstrumentsForm::Trace& trace : form.traces()) EXPECT_EQ(trace.series->count(), 0);
    EXPECT_EQ(probesChanged.count(), 0) << "no probe came or went";

    for (int n = 0; n < 3; ++n) loop().singleStep();
    form.refresh();
    // Clearing touches the record and not the run: after 15 steps the next samples are 16, 17 and
    // 18.
    EXPECT_EQ(form.probes().steps(), (std::vector<std::int32_t>{16, 17, 18}));
    EXPECT_EQ(form.traces()[1].series->count(), 3);
}

// Reads step count, energy and time after 600 steps, then follows the time's unit while the Wave
// Generator opens, changes and closes.
TEST_F(Instruments, ReadoutsShowStepsTimeInTheWaveGeneratorsUnitAndEnergy)
{
    InstrumentsForm& form = open();
    for (int n = 0; n < 600; ++n) loop().timeStep();
    form.refresh();
    EXPECT_EQ(form.stepLabel->text(), "600");
    // Formatted the same way as the label, with six significant digits, so the two texts can be
    // compared directly.
    EXPECT_EQ(form.energyLabel->text(), QString::number(lineEnergy(sim().line), 'g', 6));
    // Keeps the comparison above from passing on two zeros.
    EXPECT_GT(lineEnergy(sim().line), 0);
    // The Wave Generator's defaults: 150 samples over 1 fs.
    EXPECT_EQ(form.timeLabel->text(), QString("%1 fs").arg(600 * double(float(1.0 / 150)), 0, 'g', 6));

    program.form.showWaveGeneratorForm();
    // Slider position 2 selects ms. The label is fed by the refresh, which reads the unit afresh
    // each time.
    program.form.waveGeneratorForm()->timeSlider->setValue(2);
    form.refresh();
    EXPECT_TRUE(form.timeLabel->text().endsWith(" ms")) << form.timeLabel->text().toStdString();
    // Closed by its frame, the generator is gone; its last unit stays.
    program.form.waveGeneratorForm()->close();
    form.refresh();
    EXPECT_TRUE(form.timeLabel->text().endsWith(" ms")) << form.timeLabel->text().toStdString();
}

// Built from a bare MainForm because a LabProgram starts with a time step already set. Without one
// the label has to name the window that gives it instead of showing a time.
TEST(InstrumentsTime, WaitsForTheWaveGeneratorsTimeStep)
{
    Simulation sim;
    ScriptedWindowSystem system;
    // Declared after the simulation and window system it refers to, so it is destroyed before
    // them.
    MainForm main(sim, system);
    main.load();
    main.showInstruments();
    EXPECT_TRUE(main.instruments()->timeLabel->text().contains("Wave Generator"));
    main.instruments()->close();
}

// Takes the export from button to file: the dialog's caption, the absence of a failure, and the
// bytes written.
TEST_F(Instruments, ExportTracesWritesWhatTheCoreWriterWrites)
{
    InstrumentsForm& form = open();
    ASSERT_TRUE(form.addProbe(2));
    ASSERT_TRUE(form.addProbe(9));
    for (int n = 0; n < 25; ++n) loop().singleStep();
    QTemporaryDir folder;
    // The answer the file dialog will give; it has to be set before the click, which asks for it.
    program.nextPath = folder.filePath("traces.csv");
    QTest::mouseClick(form.exportTracesCommand, Qt::LeftButton);
    ASSERT_EQ(program.dialogCaptions, std::vector<QString>{"Export traces"});
    EXPECT_TRUE(program.failures.empty());
    const Probes& probes = form.probes();
    const std::string expected =
        tracesCsv(probes.steps(), {{2, probes.ex(0), probes.hy(0)}, {9, probes.ex(1), probes.hy(1)}});
    // Opened without the Text flag, so line ends are compared as they stand in the file.
    QFile file(program.nextPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), expected);
    // The header is 25 characters with its line end. Checking it here pins the column order, which
    // a comparison with the writer's own output cannot do.
    EXPECT_EQ(expected.substr(0, 25), "step,ex@2,hy@2,ex@9,hy@9\n");
}

// Two ways for an export to produce no file: a failure, which is reported, and a cancelled dialog,
// which is not.
TEST_F(Instruments, ExportThatCannotBeWrittenSaysSoAndCancelWritesNothing)
{
    InstrumentsForm& form = open();
    ASSERT_TRUE(form.addProbe(2));
    QTemporaryDir folder;
    // The folder named here is never created, so opening the file for writing fails.
    program.nextPath = folder.filePath("missing/traces.csv");
    form.exportTraces();
    ASSERT_EQ(program.failures.size(), 1u);
    EXPECT_TRUE(program.failures[0].startsWith("Export traces: "));
    EXPECT_TRUE(program.failures[0].contains(program.nextPath)) << program.failures[0].toStdString();
    EXPECT_FALSE(QFile::exists(program.nextPath));

    // An empty path is the dialog's answer when the user cancels.
    program.nextPath.clear();
    form.exportTraces();
    EXPECT_EQ(program.failures.size(), 1u) << "a cancelled dialog is no failure";
    // The folder must be empty at the end, so neither attempt left a partial or temporary file
    // behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
}

// The slab of the worked example: 20 cells of eps 4 from cell 300, probed
// at 200 and right behind it at 320.
void slab(Simulation& sim)
{
    // Both ends count: 319 - 300 + 1 = 20 cells. The grid is written directly, so a shown window
    // learns of it at its next refresh.
    for (int k = 300; k <= 319; ++k) sim.line.grid(0, 0, k).dielectricConstant = 4;
}

// The cells go in before the steps, because the highest step count the box takes depends on the
// cells. Setting the steps also turns the automatic count off.
void setUpMeasure(InstrumentsForm& form, int steps)
{
    form.reflectCellBox->setValue(200);
    form.transmitCellBox->setValue(320);
    form.measureStepsBox->setValue(steps);
}

// Measure runs on a copy taken at the click, in the worker, while the user
// goes on stepping and even rewrites the profile; the window then shows the
// core's measurement of that copy, bin for bin, plotted over the band.
TEST_F(Instruments, MeasureRunsOnACopyWhileTheUserGoesOn)
{
    InstrumentsForm& form = open();
    slab(sim());
    setUpMeasure(form, 6000);
    // A full copy made just before the click: the reference for what the worker must have
    // measured.
    const Simulation atClick = sim();
    // Made before the click, so that the ending cannot be missed. It must stay alive for as long
    // as it is waited on.
    QSignalSpy ended(&form, &InstrumentsForm::measurementEnded);
    QTest::mouseClick(form.measureCommand, Qt::LeftButton);
    EXPECT_TRUE(form.measuring());
    EXPECT_FALSE(form.measureCommand->isEnabled());
    EXPECT_TRUE(form.cancelCommand->isEnabled());

    // The user's own line goes on, and its profile changes under the run.
    for (int k = 300; k <= 319; ++k) sim().line.grid(0, 0, k).dielectricConstant = 9;
    // Changes the fields and step count as well as the profile, so a worker that shared any of
    // them would give other numbers.
    for (int n = 0; n < 40; ++n) loop().singleStep();
    EXPECT_EQ(steps(), 40);

    // Runs the event loop, which the worker's signals need to be delivered in this thread. The
    // long limit is for slow builds; the wait returns as soon as the signal comes.
    ASSERT_TRUE(ended.wait(120000)) << "the measurement did not end";
    EXPECT_FALSE(form.measuring());
    EXPECT_TRUE(form.measureCommand->isEnabled());
    EXPECT_FALSE(form.cancelCommand->isEnabled());
    EXPECT_EQ(form.measureProgress->value(), form.measureProgress->maximum());
    ASSERT_NE(form.lastMeasurement(), nullptr);

    // The same core function runs here, in the test's thread, on the copy. The results are
    // compared exactly, so the worker may add no arithmetic of its own.
    const Measurement expected = runSpectrumMeasurement(measurementSetup(atClick, 200, 320, 6000));
    const Measurement& shown = *form.lastMeasurement();
    ASSERT_TRUE(expected.error.empty()) << expected.error;
    ASSERT_EQ(shown.rows.size(), expected.rows.size());
    ASSERT_FALSE(shown.band.empty());
    EXPECT_EQ(shown.band.low, expected.band.low);
    EXPECT_EQ(shown.band.high, expected.band.high);
    for (std::size_t i = 0; i < expected.rows.size(); ++i) {
        ASSERT_EQ(shown.rows[i].frequency, expected.rows[i].frequency) << i;
        // R may be NaN in a bin, and NaN never equals itself, so two NaNs are accepted as
        // agreement.
        ASSERT_TRUE(shown.rows[i].R == expected.rows[i].R ||
                    (std::isnan(shown.rows[i].R) && std::isnan(expected.rows[i].R)))
            << i;
    }

    // R, T, their theory and R + T over the band.
    const QList<QAbstractSeries*> series = form.spectrumView->chart()->series();
    QStringList names;
    for (const QAbstractSeries* s : series) names << s->name();
    EXPECT_EQ(names, (QStringList{"R", "T", "R theory", "T theory", "R + T"}));
    // Pointers into the rows of the last measurement, good only until another measurement replaces
    // it.
    std::vector<const SpectrumRow*> inBand;
    for (const SpectrumRow& row : shown.rows)
        if (shown.band.contains(row.frequency)) inBand.push_back(&row);
    // The places 0 and 4 follow from the order of names just compared.
    const auto* R = static_cast<const QLineSeries*>(series[0]);
    const auto* sum = static_cast<const QLineSeries*>(series[4]);
    ASSERT_EQ(R->count(), int(inBand.size()));
    // The curve begins at the first bin within the band, which need not be the first row.
    EXPECT_EQ(R->at(0), QPointF(inBand[0]->frequency, inBand[0]->R));
    EXPECT_EQ(sum->at(3), QPointF(inBand[3]->frequency, inBand[3]->R + inBand[3]->T));
    EXPECT_TRUE(form.exportSpectrumCommand->isEnabled());
}

// Makes one complete measurement first, so that there is something for the cancelled one to
// destroy.
TEST_F(Instruments, CancelStopsTheMeasurementAndKeepsTheLastSpectrum)
{
    InstrumentsForm& form = open();
    slab(sim());
    setUpMeasure(form, 3000);
    QSignalSpy ended(&form, &InstrumentsForm::measurementEnded);
    QTest::mouseClick(form.measureCommand, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(120000));
    ASSERT_NE(form.lastMeasurement(), nullptr);
    // A copy, since the form may replace its measurement; comparing through the form's own pointer
    // alone would prove nothing.
    const std::vector<SpectrumRow> first = form.lastMeasurement()->rows;
    const int points = static_cast<const QLineSeries*>(form.spectrumView->chart()->series()[0])->count();

    // Far more steps than the test can wait for, on lines near the longest a
    // measurement makes: only Cancel ends it.
    form.measureStepsBox->setValue(60000);
    QTest::mouseClick(form.measureCommand, Qt::LeftButton);
    ASSERT_TRUE(form.measuring());
    // The button is greyed during a measurement, so this click must neither start another nor end
    // the one that runs.
    QTest::mouseClick(form.measureCommand, Qt::LeftButton);
    EXPECT_EQ(ended.count(), 1) << "a second Measure starts nothing";
    // Waiting for progress makes sure that the worker is inside its run when Cancel comes, not
    // merely about to start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.measureProgress->value() > 0; }, 60000))
        << "no progress shown";
    QTest::mouseClick(form.cancelCommand, Qt::LeftButton);
    // Cancel only asks: the worker stops at its own next check, so the end still arrives as a
    // signal.
    ASSERT_TRUE(ended.wait(60000)) << "Cancel did not end the measurement";
    EXPECT_FALSE(form.measuring());
    EXPECT_TRUE(form.measureStatus->text().startsWith("Cancelled"));
    // The bar goes back to 0, whereas a completed measurement leaves it at its maximum.
    EXPECT_EQ(form.measureProgress->value(), 0);
    EXPECT_TRUE(form.measureCommand->isEnabled());
    ASSERT_NE(form.lastMeasurement(), nullptr);
    EXPECT_EQ(form.lastMeasurement()->rows.size(), first.size());
    EXPECT_EQ(form.lastMeasurement()->rows[1].R, first[1].R);
    EXPECT_TRUE(form.exportSpectrumCommand->isEnabled());
    ASSERT_EQ(form.spectrumView->chart()->series().size(), 5);
    EXPECT_EQ(static_cast<const QLineSeries*>(form.spectrumView->chart()->series()[0])->count(), points);
}

// The transmit probe lies left of the reflect probe. Measure still takes the click, and the
// refusal comes back the way a result does, through measurementEnded.
TEST_F(Instruments, AMeasurementThatCannotRunSaysWhy)
{
    InstrumentsForm& form = open();
    form.reflectCellBox->setValue(900);
    form.transmitCellBox->setValue(100);
    QSignalSpy ended(&form, &InstrumentsForm::measurementEnded);
    QTest::mouseClick(form.measureCommand, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_TRUE(form.measureStatus->text().startsWith("Not measured: "))
        << form.measureStatus->text().toStdString();
    EXPECT_TRUE(form.measureStatus->text().contains("right of the reflect probe"));
    // No measurement went before, so there is none to keep and a refused one must not be stored.
    EXPECT_EQ(form.lastMeasurement(), nullptr);
}

// The expected text is made from the measurement that the form holds, so this checks the export
// and leaves the numbers to other tests.
TEST_F(Instruments, ExportSpectrumWritesWhatTheCoreWriterWrites)
{
    InstrumentsForm& form = open();
    slab(sim());
    setUpMeasure(form, 3000);
    QSignalSpy ended(&form, &InstrumentsForm::measurementEnded);
    QTest::mouseClick(form.measureCommand, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(120000));
    ASSERT_NE(form.lastMeasurement(), nullptr);
    QTemporaryDir folder;
    program.nextPath = folder.filePath("spectrum.csv");
    QTest::mouseClick(form.exportSpectrumCommand, Qt::LeftButton);
    ASSERT_EQ(program.dialogCaptions, std::vector<QString>{"Export spectrum"});
    QFile file(program.nextPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string expected =
        spectrumCsv(form.lastMeasurement()->rows, measurementNotes(*form.lastMeasurement()));
    const std::string written = file.readAll().toStdString();
    // Compared as a plain truth value, so a failure prints its message and not two whole files.
    EXPECT_TRUE(written == expected) << "the file differs from the core writer's, notes included";
}

// The window goes with the main window while its worker runs: the worker is
// told to stop and is waited for, and nothing it sends arrives afterwards.
TEST(InstrumentsMeasure, ClosingTheProgramDuringAMeasurementStopsTheWorker)
{
    {
        // The inner block destroys the program while the test goes on, which leaves room to see
        // what comes after.
        LabProgram<ScriptedWindowSystem> program;
        program.form.showInstruments();
        InstrumentsForm& form = *program.form.instruments();
        setUpMeasure(form, 60000);
        QTest::mouseClick(form.measureCommand, Qt::LeftButton);
        ASSERT_TRUE(form.measuring());
        // Ensures that the worker is in mid-run at the end of the block. Its 60000 steps would
        // take far longer than that.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.measureProgress->value() > 0; }, 60000));
    }
    // A worker left running would end the process here (a joinable thread
    // destroyed), or post to a deleted window (the sanitizer build).
    QCoreApplication::processEvents();
}

// The panels go into another window's docks as they are, work there, and
// come back to their places here.
TEST_F(Instruments, PanelsDockInAnotherWindowAndComeBack)
{
    // Takes the four panels out of the window, uses them elsewhere with the window hidden, and
    // brings them home. At the end they are home again before host, a local, is destroyed with its
    // docks.
    InstrumentsForm& form = open();
    const std::vector<QWidget*> panels = form.panels();
    ASSERT_EQ(panels, (std::vector<QWidget*>{form.runPanel(), form.sourceModesPanel(), form.probesPanel(),
                                             form.spectrumPanel()}));
    QMainWindow host;
    std::vector<QDockWidget*> docks;
    for (QWidget* panel : panels) {
        ASSERT_TRUE(form.isPanelHome(panel));
        auto* dock = new QDockWidget(&host);
        // setWidget makes the dock the panel's parent. This is all that is done to move it, so the
        // form has to notice by itself that the panel has left.
        dock->setWidget(panel);
        host.addDockWidget(Qt::LeftDockWidgetArea, dock);
        docks.push_back(dock);
        EXPECT_FALSE(form.isPanelHome(panel));
        EXPECT_FALSE(form.isAncestorOf(panel));
    }
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_TRUE(form.stepCommand->isVisible());
    EXPECT_TRUE(host.isAncestorOf(form.stepCommand)) << "the window's own controls, not copies";

    // Driven in the other window, they act on the one simulation, and their
    // readouts go on refreshing with this window hidden.
    form.hide();
    // Only the docked panel can take this click now; its connections to the form must have
    // survived the move.
    QTest::mouseClick(form.stepCommand, Qt::LeftButton);
    EXPECT_EQ(steps(), 1);
    ASSERT_TRUE(form.addProbe(40));
    // A chart made while its panel is away has to go to where the panel is, not into the form.
    EXPECT_TRUE(host.isAncestorOf(form.traces()[0].view));
    // A step of any face is told through the lab model.
    program.form.model().singleStep();
    // No refresh() is called: the text must change by the form's own refreshing. 2 is the click's
    // step plus the model's.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.stepLabel->text() == "2"; }, 10000))
        << "no refresh while only docked panels show";

    QSignalSpy returned(&form, &InstrumentsForm::panelReturned);
    for (std::size_t p = 0; p < panels.size(); ++p) {
        // Reparents the panel back into the form. QDockWidget forgets a widget that is taken from
        // it, so its widget() becomes null.
        form.returnPanel(panels[p]);
        EXPECT_TRUE(form.isPanelHome(panels[p]));
        EXPECT_TRUE(form.isAncestorOf(panels[p]));
        EXPECT_EQ(docks[p]->widget(), nullptr) << "the dock lets go of it";
    }
    EXPECT_EQ(returned.count(), 4);
    // Neither call may do or signal anything: the first panel is home already, and host is not one
    // of the panels.
    form.returnPanel(panels[0]);
    form.returnPanel(&host);
    EXPECT_EQ(returned.count(), 4) << "a panel at home, or a widget that is none, is left alone";
    form.show();
    // A chart added to a shown layout is shown by a queued call.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.stepCommand->isVisible());
    EXPECT_TRUE(form.traces()[0].view->isVisible());
}

TEST_F(Instruments, APanelWhoseHostIsDestroyedComesBack)
{
    InstrumentsForm& form = open();
    // A QPointer turns null when its object is destroyed, so a lost panel can be told from one
    // that came back without touching freed memory.
    QPointer<QWidget> spectrum = form.spectrumPanel();
    QSignalSpy returned(&form, &InstrumentsForm::panelReturned);
    {
        // At the end of this block host deletes its children, the dock among them, and the dock
        // would delete a panel still inside it. The form has to take the panel back before that.
        QMainWindow host;
        auto* dock = new QDockWidget(&host);
        dock->setWidget(spectrum);
        host.addDockWidget(Qt::RightDockWidgetArea, dock);
        host.show();
    }
    ASSERT_FALSE(spectrum.isNull()) << "the panel went with its dock";
    EXPECT_TRUE(form.isPanelHome(spectrum));
    // The form was never hidden, so the returned panel's controls must be on show again without
    // any further call.
    EXPECT_TRUE(form.measureCommand->isVisible());
    EXPECT_EQ(returned.count(), 1);
}

TEST(InstrumentsPanels, APanelAwayGoesWithTheWindow)
{
    // Outlives the program of the inner block, the reverse of the case in which the host goes
    // first.
    QMainWindow host;
    auto* dock = new QDockWidget(&host);
    QPointer<QWidget> probes;
    {
        LabProgram<ScriptedWindowSystem> program;
        program.form.showInstruments();
        InstrumentsForm& form = *program.form.instruments();
        ASSERT_TRUE(form.addProbe(10));
        probes = form.probesPanel();
        // The dock now owns the panel as its parent, so destroying the form does not remove the
        // panel unless the form sees to it.
        dock->setWidget(probes);
    }
    EXPECT_TRUE(probes.isNull()) << "left in the dock, it would point into a window that is gone";
    EXPECT_EQ(dock->widget(), nullptr);
}

// Stopped, the window's refresh finds nothing new and redraws no chart: a
// stopped program takes no work whatever is open.
TEST_F(Instruments, ARefreshWithoutANewStepRedrawsNoTrace)
{
    // Counts redraws by the signal a series emits when its points are replaced as a whole.
    InstrumentsForm& form = open();
    // Cells 100 to 800: eight probes, the most there can be.
    for (int cell = 100; cell < 900; cell += 100) ASSERT_TRUE(form.addProbe(cell));
    for (int n = 0; n < 20; ++n) loop().singleStep();
    // Brings the charts up to the last step before the spies are made, so that this first drawing
    // is not counted.
    form.refresh();
    // Held by pointer because a QSignalSpy is a QObject, which can be neither copied nor moved
    // into a vector.
    std::vector<std::unique_ptr<QSignalSpy>> redraws;
    for (const InstrumentsForm::Trace& trace : form.traces())
        redraws.push_back(std::make_unique<QSignalSpy>(trace.series, &QXYSeries::pointsReplaced));
    for (int n = 0; n < 10; ++n) form.refresh();
    for (const auto& spy : redraws) EXPECT_EQ(spy->count(), 0);

    loop().singleStep();
    form.refresh();
    // The second refresh after the same step must find nothing to do, which keeps the count at 1.
    form.refresh();
    for (const auto& spy : redraws) EXPECT_EQ(spy->count(), 1) << "one new step, one redraw";
    EXPECT_EQ(form.traces()[0].series->count(), 21);

    // A new problem restarts the traces at the same length: that is new too.
    loop().initializeProblem();
    // After 21 steps the record has the length and last step number it had before, so neither can
    // tell the refresh that the samples are new.
    for (int n = 0; n < 21; ++n) loop().singleStep();
    form.refresh();
    for (const auto& spy : redraws) EXPECT_EQ(spy->count(), 2);
}

// One entry that a box must refuse. Box and note are pointers to members, so the table can be
// built before there is a window to point into.
struct RefusalRow {
    const char* name;
    CheckedSpinBox* InstrumentsForm::*box;
    QLabel* InstrumentsForm::*note;
    // Sent key by key. It may be out of range, or not a whole number at all.
    const char* typed;
    // Compared with the end of the note, so the note may say something in front of it.
    std::string why; // in the note
};

// A text the box cannot take stays on show while it is typed, the note
// beside the box says what was typed and what the box takes, and the
// entry's end gives back the value the box held before it, never another
// number; the note stays to explain it, and the next entry taken clears it.
TEST_F(Instruments, SpinBoxesSayWhatTheyRefuseAndWhyAndKeepTheirValue)
{
    // The steps box holds what the measurement of its cells 500 and 1500 on this line takes.
    const std::string mostSteps = std::to_string(mostMeasuredSteps(measurementSetup(sim(), 500, 1500)));
    // clang-format off
    const RefusalRow rows[] = {
        {"a cell past the line", &InstrumentsForm::probeCellBox, &InstrumentsForm::probesNote, "99999",
         "\u201c99999\u201d refused: a cell runs from 0 to 3000."},
        {"an exponent", &InstrumentsForm::probeCellBox, &InstrumentsForm::probesNote, "1e3",
         "\u201c1e3\u201d refused: a cell is a whole number from 0 to 3000."},
        {"a pace past the fastest", &InstrumentsForm::paceBox, &InstrumentsForm::runNote, "150000",
         "\u201c150000\u201d refused: the pace runs from 10 to 100000 steps/s."},
        {"a reflect cell past the line", &InstrumentsForm::reflectCellBox, &InstrumentsForm::spectrumNote,
         "4000", "\u201c4000\u201d refused: a cell runs from 0 to 3000."},
        {"more steps than the measured lines hold", &InstrumentsForm::measureStepsBox, &InstrumentsForm::spectrumNote, "70000",
         "\u201c70000\u201d refused: the number of steps this setup's lines hold runs from 100 to " + mostSteps + " steps."},
        {"a negative N", &InstrumentsForm::runCountBox, &InstrumentsForm::runNote, "-5",
         "\u201c-5\u201d refused: N runs from 1 to 2147483647."},
    };
    // clang-format on
    InstrumentsForm& form = open();
    // Key entry and focus need an active window, so the activation is confirmed before the first
    // key.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The row with 70000 steps tests a refusal only as long as this line holds fewer.
    ASSERT_LT(std::stoi(mostSteps), 70000);
    // Leaves flat out, so that the pace box shows a number and can be compared by its text
    // afterwards.
    form.paceBox->setValue(250);
    for (const RefusalRow& row : rows) {
        SCOPED_TRACE(row.name);
        CheckedSpinBox* box = form.*row.box;
        QLabel* note = form.*row.note;
        const int before = box->value();
        const QString shownBefore = box->standIn().isEmpty() ? box->text() : QString();
        box->setFocus();
        // With everything selected, the first key replaces the old text instead of adding to it.
        box->selectAll();
        QTest::keyClicks(box, QString::fromUtf8(row.typed));
        EXPECT_EQ(box->cleanText(), QString::fromUtf8(row.typed)) << "what was typed, as the note quotes it";
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->text().endsWith(QString::fromStdString(row.why))) << note->text().toStdString();
        // Return ends the entry, and only then is the kept value put back.
        QTest::keyClick(box, Qt::Key_Return);
        // A box that dropped the keys it could not take would end at 999 for 99999, and one that
        // clipped would end at 3000; both are numbers nobody entered.
        EXPECT_EQ(box->value(), before) << "the value before the entry, not a part of what was typed";
        // A stand-in ("automatic") goes with any typing: the number stays.
        if (!shownBefore.isEmpty()) {
            EXPECT_EQ(box->text(), shownBefore);
        }
        EXPECT_TRUE(note->isVisible()) << "the refusal explains the value the box kept";
        box->selectAll();
        // 500 lies in the range of every box in the table. It also puts the reflect cell at 500
        // before the steps row, whose limit was computed for cells 500 and 1500.
        QTest::keyClicks(box, "500");
        EXPECT_FALSE(note->isVisible()) << "the next entry taken clears the note";
        EXPECT_EQ(box->value(), 500);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // An arrow after a refusal steps from the value kept, and a refusal
    // after the arrow gives back the stepped value.
    CheckedSpinBox* box = form.probeCellBox;
    // The loop left 500 in this box, so one step up gives 501.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->value(), 501);
    box->selectAll();
    // 7 alone would be a cell. The x spoils the entry as a whole, so neither 7 nor the older 500
    // may be left behind.
    QTest::keyClicks(box, "7x");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->value(), 501);
}

// Covers the three reasons for a refusal (duplicate, off the line, too many) and three ways in:
// the button, a direct call, and the field view's menu.
TEST_F(Instruments, AProbeNotAddedSaysWhyWhereverItCameFrom)
{
    InstrumentsForm& form = open();
    ASSERT_TRUE(form.addProbe(300));
    form.probeCellBox->setValue(300);
    QTest::mouseClick(form.addProbeCommand, Qt::LeftButton);
    EXPECT_TRUE(form.probesNote->isVisible());
    EXPECT_EQ(form.probesNote->text(), "Cell 300 is probed already.");
    EXPECT_FALSE(form.addProbe(3001));
    EXPECT_EQ(form.probesNote->text(), "Cell 3001 not probed: the line's cells run from 0 to 3000.");

    // Cell 300 is there already, so cells 1 to 7 fill up the eight. The size is read again on each
    // pass.
    for (int cell = 1; form.probes().cells().size() < std::size_t(InstrumentsForm::maxProbes); ++cell)
        ASSERT_TRUE(form.addProbe(cell));
    EXPECT_FALSE(form.probesNote->isVisible()) << "a probe added clears the note";
    // Probe here, from the field view's menu, with the window closed.
    form.close();
    // Must also bring the closed window back, since the reason for the refusal is written there.
    program.form.probeHere(250);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.probesNote->isVisible());
    // Cell 250 is on the line and not probed, so the full count is the only reason left.
    EXPECT_EQ(form.probesNote->text(),
              "Cell 250 not probed: there are 8 probes already, the most there can be; remove one first.");
    EXPECT_EQ(int(form.probes().cells().size()), InstrumentsForm::maxProbes);
}

// The text and the value part ways: under flat out the box reads as words but keeps its number for
// the return.
TEST_F(Instruments, ThePaceBoxReadsFlatOutWhileNoPaceApplies)
{
    InstrumentsForm& form = open();
    ASSERT_TRUE(form.flatOutCheck->isChecked());
    EXPECT_EQ(form.paceBox->text(), "flat out");
    form.paceBox->setValue(250);
    EXPECT_EQ(form.paceBox->text(), "250 steps/s");
    form.flatOutCheck->setChecked(true);
    EXPECT_EQ(form.paceBox->text(), "flat out");
    // The kept number is what the next line goes back to when flat out is switched off.
    EXPECT_EQ(form.paceBox->value(), 250);
    form.flatOutCheck->setChecked(false);
    EXPECT_EQ(form.paceBox->text(), "250 steps/s");
    EXPECT_EQ(loop().pace(), 250);

    // Typed over "flat out", a pace is taken as typed: the number comes
    // back with its unit under the keys without moving the cursor past it.
    form.flatOutCheck->setChecked(true);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.paceBox->setFocus();
    form.paceBox->selectAll();
    // The text is rewritten with its unit during the typing. If the cursor jumped behind the unit,
    // the remaining digits would land after it and the pace would not be 3500.
    QTest::keyClicks(form.paceBox, "3500");
    EXPECT_EQ(form.paceBox->text(), "3500 steps/s");
    EXPECT_EQ(loop().pace(), 3500);
    EXPECT_FALSE(form.flatOutCheck->isChecked());
    // The first key, 3, is below the slowest pace of 10, but an entry not yet finished must not
    // leave a refusal behind.
    EXPECT_FALSE(form.runNote->isVisible());
}

// Both clocks, each named: the main window's label counts the steps as
// light's travel and time, the Wave Generator's its own time step.
TEST_F(Instruments, BothClocksAreShownEachNamed)
{
    // 1098 steps of 1/150 fs are 7.32 fs on the Wave Generator's clock; the other clock takes its
    // text from the run loop.
    InstrumentsForm& form = open();
    for (int n = 0; n < 1098; ++n) loop().timeStep();
    form.refresh();
    EXPECT_EQ(form.lineTimeLabel->text().toStdString(), loop().timeLabelText());
    EXPECT_EQ(form.lineTimeLabel->text(), program.form.timeLabel->text().trimmed());
    // The time step goes through float, as in the readouts test, so that the last digits agree.
    EXPECT_EQ(form.timeLabel->text(), QString("%1 fs").arg(1098 * double(float(1.0 / 150)), 0, 'g', 6));
    const auto* readouts = form.runPanel()->findChild<QFormLayout*>();
    ASSERT_NE(readouts, nullptr);
    // The caption belonging to a field, found through the form layout's own pairing. The cast
    // relies on each caption being a QLabel.
    const auto caption = [&](QLabel* field) {
        return static_cast<QLabel*>(readouts->labelForField(field))->text();
    };
    EXPECT_EQ(caption(form.lineTimeLabel), "Main window:");
    EXPECT_EQ(caption(form.timeLabel), "Wave Generator:");
}

// Looks at the buttons from inside the run, the only time at which they are greyed.
TEST_F(Instruments, StepAndRunNAreGreyedWhileRunning)
{
    InstrumentsForm& form = open();
    form.runCountBox->setValue(40);
    // Both start false, so the test fails if the hook never meets step 20.
    bool greyedAtOnce = false, greyedAfterARefresh = false;
    program.system.onYield = [&] {
        if (steps() == 20) {
            // Read before any refresh: the start of the run has to grey the buttons by itself, and
            // the refresh after it must not undo that.
            greyedAtOnce = !form.stepCommand->isEnabled() && !form.runCommand->isEnabled();
            form.refresh();
            greyedAfterARefresh = !form.stepCommand->isEnabled() && !form.runCommand->isEnabled();
        }
    };
    QTest::mouseClick(form.runCommand, Qt::LeftButton);
    EXPECT_TRUE(greyedAtOnce);
    EXPECT_TRUE(greyedAfterARefresh);
    // The buttons are read after a refresh here, when the run has ended.
    form.refresh();
    EXPECT_TRUE(form.stepCommand->isEnabled()) << "stopped again";
    EXPECT_TRUE(form.runCommand->isEnabled());
}

// The readouts' texts never move the right side: long clocks wrap in the
// left column.
TEST_F(Instruments, TheRightSideStaysPutAsTheReadoutsChange)
{
    InstrumentsForm& form = open();
    // Positions mean something only once the window has been laid out at its real size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Gives the x in the window at which the probes panel begins. A changed text only posts a
    // request for a new layout, so events are processed before the position is read.
    const auto rightEdge = [&] {
        form.refresh();
        QApplication::processEvents();
        return form.probesPanel()->mapTo(&form, QPoint(0, 0)).x();
    };
    const double perStep = sim().timeScale.timeStepInUnit;
    // A time step of 0 counts as none, which brings up the long message in place of a time.
    sim().timeScale.timeStepInUnit = 0;
    const int withTheLongestText = rightEdge();
    ASSERT_TRUE(form.timeLabel->text().startsWith("no time step yet"));
    sim().timeScale.timeStepInUnit = perStep;
    EXPECT_EQ(rightEdge(), withTheLongestText);
    // One below the largest 32-bit value: the step that follows makes it 2147483647, ten digits,
    // without overflowing.
    sim().run.stepCount = std::numeric_limits<std::int32_t>::max() - 1;
    loop().timeStep();
    // Makes the time about 2.65e-291, a number with a long exponent, beside the longest step
    // count.
    sim().timeScale.timeStepInUnit = 1.2345678e-300;
    EXPECT_EQ(rightEdge(), withTheLongestText);
    EXPECT_EQ(form.stepLabel->text(), "2147483647");
}

// Once the pulse has passed, the trace keeps the scale of its record
// instead of blowing the residue up into noise.
TEST_F(Instruments, ATraceKeepsItsScaleAfterThePulseHasPassed)
{
    InstrumentsForm& form = open();
    // Played once, the source sends a single pulse, after which the field at the probe dies down.
    QTest::mouseClick(form.onceOption, Qt::LeftButton);
    ASSERT_TRUE(form.addProbe(100));
    // Three windows of steps, so the pulse has left the part of the record that the chart shows.
    form.runCountBox->setValue(3 * InstrumentsForm::traceWindow);
    QTest::mouseClick(form.runCommand, Qt::LeftButton);
    form.refresh();
    const InstrumentsForm::Trace& trace = form.traces()[0];
    // recorded is the peak of the whole record, inView the peak of the points on the chart. Their
    // ratio shows whether the case has really come about.
    double recorded = 0, inView = 0;
    for (double ex : form.probes().ex(0)) recorded = std::max(recorded, std::fabs(ex));
    for (const QPointF& point : trace.series->points()) inView = std::max(inView, std::fabs(point.y()));
    ASSERT_GT(recorded, 0.5) << "the pulse passed the probe";
    ASSERT_LT(inView, recorded / 100) << "and has gone from the window";
    // The scale must fit the whole record. Fitted to the points in view it would be less than a
    // hundredth of the recorded peak.
    EXPECT_GE(trace.field->max(), recorded);
    EXPECT_LE(trace.field->max(), 2 * recorded);
}

TEST_F(Instruments, StaysAboveTheMainWindow)
{
    InstrumentsForm& form = open();
    // A widget has a window handle only once its native window exists, which the show in open()
    // brings about.
    ASSERT_NE(form.windowHandle(), nullptr);
    EXPECT_EQ(form.windowHandle()->transientParent(), program.form.windowHandle());
    EXPECT_EQ(form.windowType(), Qt::Tool) << "the type a window manager keeps above its parent";
}

// The whole of a widget inside each of its parents up to its window.
bool wholeInItsWindow(const QWidget* widget)
{
    // Starts as the widget's rectangle in its own coordinates and is carried outwards, one parent
    // at a time.
    QRect place = widget->rect();
    // Ends at the window itself, so parentWidget() is not null inside the loop. An 80 wide control
    // at x 10 in a parent 60 wide reaches to 90 and gives false.
    for (const QWidget* at = widget; !at->isWindow(); at = at->parentWidget()) {
        place.translate(at->pos());
        if (!at->parentWidget()->rect().contains(place)) return false;
    }
    return true;
}

// Every control of the window lies inside the screen and is shown whole,
// not clipped by a window too small for it; the traces scroll in their own
// area.
void expectEveryControlOnScreen(const InstrumentsForm& form)
{
    // The available geometry leaves out what the desktop keeps for itself, such as a task bar.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(form.frameGeometry()))
        << "window at " << form.frameGeometry().x() << "," << form.frameGeometry().y() << " size "
        << form.frameGeometry().width() << "x" << form.frameGeometry().height();
    // Whatever lies in this viewport may be scrolled out of sight, so it is left out of the check
    // below.
    const QWidget* traces = form.traceArea->viewport();
    int checked = 0;
    // Finds descendants at every depth, therefore also those within the panels.
    for (const QWidget* control : form.findChildren<QWidget*>()) {
        const bool isControl =
            qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QAbstractSpinBox*>(control) ||
            qobject_cast<const QAbstractSlider*>(control) || qobject_cast<const QListWidget*>(control) ||
            qobject_cast<const QChartView*>(control);
        if (!isControl || !control->isVisible() || traces->isAncestorOf(control)) continue;
        ++checked;
        SCOPED_TRACE(control->objectName().toStdString() + " " + control->metaObject()->className());
        const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
        EXPECT_TRUE(screen.contains(global))
            << global.x() << "," << global.y() << " " << global.width() << "x" << global.height();
        EXPECT_TRUE(wholeInItsWindow(control)) << "clipped by a parent too small for it";
        // A control can lie wholly inside its parents and still have been pressed below the width
        // its content needs.
        EXPECT_GE(control->width(), control->minimumSizeHint().width()) << "squeezed";
    }
    // Guards against a loop that passes because it skipped nearly everything.
    EXPECT_GT(checked, 20);
}

TEST(InstrumentsOnASmallScreen, EveryControlIsReachableWithEightProbes)
{
    // On false the test ends here, before a window is built, since the size of the screen is what
    // it is about.
    if (!onOffscreenScreen(1024, 768)) return;
    LabProgram<ScriptedWindowSystem> program;
    program.form.showInstruments();
    InstrumentsForm& form = *program.form.instruments();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Checked without probes and again with eight, because the charts added in between compete
    // with the controls for room.
    expectEveryControlOnScreen(form);
    // Cells 100 to 2200 in steps of 300, all on the line and all different.
    for (int p = 0; p < InstrumentsForm::maxProbes; ++p) ASSERT_TRUE(form.addProbe(100 + 300 * p));
    // Lets the layout take in the new charts before anything is measured.
    QApplication::processEvents();
    expectEveryControlOnScreen(form);
    // The traces stay readable: each chart its own height, the column scrolls.
    for (const InstrumentsForm::Trace& trace : form.traces()) EXPECT_GE(trace.view->height(), 100);
    EXPECT_TRUE(form.traceArea->verticalScrollBar()->isVisible());
    form.traceArea->ensureWidgetVisible(form.traces().back().view);
    const QWidget* last = form.traces().back().view;
    // The last chart's rectangle in the coordinates of the viewport. Overlapping it is enough, as
    // a chart need not fit whole.
    const QRect inViewport(last->mapTo(form.traceArea->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(form.traceArea->viewport()->rect().intersects(inViewport))
        << "the last trace can be scrolled to";
}

// A setup the measurement cannot handle says so beside Measure as soon as
// it is one, whatever changed it: a box here, or the profile in another
// window.
TEST_F(Instruments, ASetupThatCannotBeMeasuredSaysWhyBesideMeasure)
{
    // Begins with a setup that can be measured, spoils it from the boxes, mends it, and spoils it
    // again from the profile.
    InstrumentsForm& form = open();
    slab(sim());
    form.reflectCellBox->setValue(200);
    form.transmitCellBox->setValue(320);
    EXPECT_FALSE(form.measureProblemLabel->isVisible());
    EXPECT_TRUE(form.measureProgress->isVisible());

    form.reflectCellBox->setValue(900);
    form.transmitCellBox->setValue(100);
    // The core's own words for the same setup, so the label can be held to them exactly.
    const std::string problem = measurementProblem(measurementSetup(sim(), 900, 100));
    ASSERT_FALSE(problem.empty());
    // No refresh() so far: a change in a box has to bring the message by itself.
    EXPECT_TRUE(form.measureProblemLabel->isVisible());
    EXPECT_EQ(form.measureProblemLabel->text().toStdString(), "Cannot measure: " + problem);
    EXPECT_FALSE(form.measureProgress->isVisible()) << "the message takes the progress bar's place";
    const QRect measure(form.measureCommand->mapTo(&form, QPoint(0, 0)), form.measureCommand->size());
    const QRect message(form.measureProblemLabel->mapTo(&form, QPoint(0, 0)),
                        form.measureProblemLabel->size());
    // Both rectangles are in the window's coordinates. To the right of the button and spanning the
    // height of its middle is what counts as beside it.
    EXPECT_GT(message.left(), measure.right()) << "beside Measure";
    EXPECT_LE(message.top(), measure.center().y());
    EXPECT_GE(message.bottom(), measure.center().y());

    form.reflectCellBox->setValue(200);
    form.transmitCellBox->setValue(320);
    EXPECT_FALSE(form.measureProblemLabel->isVisible());
    // The slab moved over the reflect probe, as Materials Design would.
    for (int k = 190; k <= 210; ++k) sim().line.grid(0, 0, k).dielectricConstant = 4;
    // The new slab covers cells 190 to 210 and so the reflect probe at 200. The grid was written
    // directly, so only the refresh can find it.
    form.refresh();
    EXPECT_TRUE(form.measureProblemLabel->isVisible());
    EXPECT_EQ(form.measureProblemLabel->text().toStdString(),
              "Cannot measure: " + measurementProblem(measurementSetup(sim(), 200, 320)));
}

// A spectrum cut off while the structure still rings is shown, but said
// not to be valid, with the reason, before anything else.
// The steps box takes what the measurement of the setup as it stands takes:
// its top is the first count refused, and a change of the setup that lowers
// it below the count typed says so.
TEST_F(Instruments, TheStepsBoxEndsWhereTheMeasurementsRefusalBegins)
{
    InstrumentsForm& form = open();
    form.reflectCellBox->setValue(500);
    form.transmitCellBox->setValue(1500);
    // The limit depends on the line as well as on the cells, so it is brought up to date before it
    // is read.
    form.refresh();
    const int top = form.measureStepsBox->maximum();
    EXPECT_EQ(top, mostMeasuredSteps(measurementSetup(sim(), 500, 1500)));
    form.measureStepsBox->setValue(top);
    // Setting a number takes the box off the automatic count, just as typing one does.
    EXPECT_FALSE(form.measureAutoCheck->isChecked());
    EXPECT_FALSE(form.measureProblemLabel->isVisible()) << form.measureProblemLabel->text().toStdString();
    // The top itself is accepted and top + 1 refused, so the box and the core agree on the limit
    // to the step.
    EXPECT_NE(measurementProblem(measurementSetup(sim(), 500, 1500, top + 1)), "") << "one more is refused";

    // Further right, the transmit probe leaves less of the line to cross, so
    // the lines must grow faster with the steps.
    form.transmitCellBox->setValue(2900);
    const int lowered = form.measureStepsBox->maximum();
    EXPECT_LT(lowered, top);
    // The count stood at the old top, so it has to come down with it to the new one.
    EXPECT_EQ(form.measureStepsBox->value(), lowered);
    EXPECT_FALSE(form.measureAutoCheck->isChecked()) << "still the count the user chose, lowered";
    EXPECT_TRUE(form.spectrumNote->isVisible());
    // The note gives both numbers, because a count the user chose has been changed without being
    // asked for.
    EXPECT_TRUE(form.spectrumNote->text().startsWith(
        QStringLiteral("Steps lowered from %1 to %2").arg(top).arg(lowered)))
        << form.spectrumNote->text().toStdString();
    EXPECT_FALSE(form.measureProblemLabel->isVisible()) << form.measureProblemLabel->text().toStdString();
}

TEST_F(Instruments, ATruncatedSpectrumSaysSo)
{
    InstrumentsForm& form = open();
    // 40 cells of eps 15: the strong reflections at both faces keep light going to and fro, so it
    // leaks out slowly.
    for (int k = 700; k <= 739; ++k) sim().line.grid(0, 0, k).dielectricConstant = 15;
    form.reflectCellBox->setValue(600);
    form.transmitCellBox->setValue(800);
    // Entered after the cells and few enough to cut the ringing off.
    form.measureStepsBox->setValue(5000);
    ASSERT_FALSE(form.measureAutoCheck->isChecked()) << "a count typed is the count";
    ASSERT_FALSE(form.measureProblemLabel->isVisible()) << form.measureProblemLabel->text().toStdString();
    QSignalSpy ended(&form, &InstrumentsForm::measurementEnded);
    QTest::mouseClick(form.measureCommand, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(120000));
    ASSERT_NE(form.lastMeasurement(), nullptr);
    const Measurement& m = *form.lastMeasurement();
    // The precondition of all that follows; a spectrum that had settled would make the checks on
    // the text pointless.
    ASSERT_TRUE(m.truncated);
    const QString status = form.measureStatus->text();
    EXPECT_TRUE(status.startsWith("Not a valid spectrum: truncated")) << status.toStdString();
    EXPECT_TRUE(status.contains(QString::fromStdString("truncated: " + m.truncatedReason)))
        << status.toStdString();
    EXPECT_EQ(form.spectrumView->chart()->title(), "Not a valid spectrum: see the notes");
    // Not valid does not mean withheld: it is stored as the last measurement, plotted and open to
    // export.
    EXPECT_TRUE(form.exportSpectrumCommand->isEnabled()) << "kept for study, with its notes";
}

// The second axis: the vacuum wavelength in cells per period, its labels
// standing at the frequencies the grid gives those wavelengths.
TEST_F(Instruments, TheSpectrumsSecondAxisIsTheVacuumWavelength)
{
    InstrumentsForm& form = open();
    slab(sim());
    // Set by hand and not through setUpMeasure, which would enter a step count and end the
    // automatic choice.
    form.reflectCellBox->setValue(200);
    form.transmitCellBox->setValue(320);
    ASSERT_TRUE(form.measureAutoCheck->isChecked()) << "automatic steps, unless a count is typed";
    EXPECT_EQ(form.measureStepsBox->text(), "automatic");
    QSignalSpy ended(&form, &InstrumentsForm::measurementEnded);
    QTest::mouseClick(form.measureCommand, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(120000));
    ASSERT_NE(form.lastMeasurement(), nullptr);
    const Measurement& m = *form.lastMeasurement();
    ASSERT_TRUE(m.valid()) << form.measureStatus->text().toStdString();
    EXPECT_TRUE(form.measureStatus->text().startsWith("R and T from"));
    // The chart has more than one horizontal axis; the wavelength's is the one aligned to the top.
    const QList<QAbstractAxis*> top = form.spectrumView->chart()->axes(Qt::Horizontal);
    QCategoryAxis* wavelength = nullptr;
    for (QAbstractAxis* axis : top)
        if (axis->alignment() == Qt::AlignTop) wavelength = qobject_cast<QCategoryAxis*>(axis);
    ASSERT_NE(wavelength, nullptr);
    EXPECT_EQ(wavelength->titleText(), "vacuum wavelength (cells per period)");
    // The axis spans the same range as the band, in frequency, so a label stands right above the
    // frequency it belongs to.
    EXPECT_EQ(wavelength->min(), m.band.low);
    EXPECT_EQ(wavelength->max(), m.band.high);
    const QStringList labels = wavelength->categoriesLabels();
    ASSERT_GE(labels.size(), 3);
    EXPECT_LE(labels.size(), 8);
    double previous = m.band.low;
    for (const QString& label : labels) {
        SCOPED_TRACE(label.toStdString());
        // A category's end value is the frequency at which its label stands. Labels are found by
        // text, so no two may read the same.
        const double at = wavelength->endValue(label);
        EXPECT_GT(at, previous);
        // Apart enough to be read, also where the wavelength runs to the
        // thousands near f = 0.
        if (label != labels.front()) {
            EXPECT_GE(at - previous, (m.band.high - m.band.low) / 10);
        }
        EXPECT_LE(at, m.band.high);
        // Turns the position back into a wavelength and compares it with the number printed there,
        // relative to its size.
        EXPECT_NEAR(vacuumWavelength(at, 0.5f), label.toDouble(), 1e-9 * label.toDouble());
        previous = at;
    }
}

} // namespace
