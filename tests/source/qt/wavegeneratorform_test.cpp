/*
 * Drives the Wave Generator window through its Qt widgets and checks the controls, the source
 * table, the plot's pixels and the grid cell it can write. The fixture initialises the problem and
 * then opens the window from a main window; opening builds and draws the table, so a test starts
 * from the default Gaussian of 150 samples. Tests find controls by name, change them with key and
 * mouse events or setters, and read the outcome from the shared Simulation or the plot image.
 * Initialising again clears sourceReady but keeps the table, which lets several tests tell whether
 * a synthesis has run since.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/conversions.h"
#include "platform/qt/picturebox.h"
#include "platform/qt/slider.h"
#include "platform/qt/twips.h"
#include "platform/windowsystem.h"
#include "run/simulation.h"
#include "source/qt/wavegeneratorform.h"
#include "views/qt/mainform.h"

namespace {

// The plot's three colours: background, pen and horizontal grid lines. Pixels are compared with
// them exactly, so a blended shade at the edge of a line does not count as a match.
constexpr Colour black = RGB(0, 0, 0);
constexpr Colour yellow = RGB(255, 255, 0);
constexpr Colour olive = RGB(200, 200, 0);

// Widgets keep their caption under different accessors, so the type is probed in turn. One that
// fits none of them, such as a slider, gives an empty string.
QString textOf(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* box = qobject_cast<const QLineEdit*>(widget)) return box->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(widget)) return frame->title();
    return QString();
}

// The number a caption such as "(6.667e-3 sec)" or "6.66667E-03 ms" shows.
double numberIn(const QString& caption)
{
    // The opening bracket is skipped because the number has to stand at the start of what Val
    // reads; the unit behind it is left in place.
    return Val(caption.startsWith('(') ? caption.mid(1).toStdString() : caption.toStdString());
}

// A fresh simulation and a main window, never shown, that owns the Wave
// Generator window as the program's does.
class WaveGeneratorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This has to come before open(): initialising clears sourceReady, and opening the window
        // sets it again when it builds the table.
        mainWindow.runLoop().initializeProblem();
        open();
    }

    // The frame's close control: the next show builds the window afresh.
    void unload()
    {
        // Closing makes the main window forget the form, so waveGeneratorForm() then returns null.
        // With no window open this does nothing.
        if (WaveGeneratorForm* old = mainWindow.waveGeneratorForm()) old->close();
    }
    void open()
    {
        mainWindow.showWaveGeneratorForm();
        form = mainWindow.waveGeneratorForm();
        // Throwing ends the test with a message at this point, where a null form would crash at
        // its first use.
        if (!form) throw std::runtime_error("no Wave Generator window after show");
    }
    void reopenFresh()
    {
        // After unload() the pointer in form belongs to a closed window; open() replaces it, so
        // the two calls stay together.
        unload();
        open();
    }

    // Looks the widget up by both name and type at each call, so it finds the controls of the
    // current window even after a reopen. It never returns null: a wrong name or type throws and
    // fails the test.
    template <typename T = QWidget> T* control(const QString& name) const
    {
        T* widget = form->findChild<T*>(name);
        if (!widget) throw std::runtime_error("no control " + name.toStdString());
        return widget;
    }
    QLineEdit* text(const QString& name) const { return control<QLineEdit>(name); }
    PictureBox* plot() const { return control<PictureBox>("wgPlot"); }

    void click(const QString& name) const
    {
        QWidget* button = control(name);
        // On the indicator, which every style counts as part of the button.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void typeInto(const QString& name, const QString& keys) const
    {
        QLineEdit* box = text(name);
        // Selecting everything first makes the first key replace the old text, so typing 2000
        // passes through 2, 20, 200 and 2000 with a change at each key. Empty keys need the
        // Backspace, since selecting alone changes nothing.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (keys.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, keys);
    }

    // Whether the plot holds the colour within one pixel of a point given in
    // its own coordinates, whichever way the pixel centres are rounded.
    bool colourNear(double x, double y, Colour colour) const
    {
        const QPointF centre = plot()->toPixel(QPointF(x, y));
        const int cx = static_cast<int>(std::lround(centre.x()));
        const int cy = static_cast<int>(std::lround(centre.y()));
        const QImage& image = plot()->image();
        // Searches the 3 by 3 block around the rounded pixel. The bounds test comes first, so a
        // point at the image's edge does not read outside it.
        for (int py = cy - 1; py <= cy + 1; ++py)
            for (int px = cx - 1; px <= cx + 1; ++px)
                if (image.rect().contains(px, py) && plot()->pixel(px, py) == colour) return true;
        return false;
    }
    int yellowPixelsInColumn(double x, double yLow, double yHigh) const
    {
        const int px = static_cast<int>(std::lround(plot()->toPixel(QPointF(x, 0)).x()));
        // Plot y grows upwards and pixel rows grow downwards, so the larger y gives the top row.
        // The column and both rows must lie inside the image, because nothing is clipped here.
        const int top = static_cast<int>(std::lround(plot()->toPixel(QPointF(x, yHigh)).y()));
        const int bottom = static_cast<int>(std::lround(plot()->toPixel(QPointF(x, yLow)).y()));
        int count = 0;
        for (int py = top; py <= bottom; ++py)
            if (plot()->pixel(px, py) == yellow) ++count;
        return count;
    }

    // Sample i of the table, counted from 1. The bounds-checked at() throws for an index past the
    // end instead of reading stray memory.
    double s(int i) const { return source.sourceSamples.at(static_cast<std::size_t>(i)); }

    // Declaration order matters: sim comes first because the references and mainWindow bind to it,
    // and it is destroyed after them, so the window never outlives its data.
    Simulation sim;
    SourceTable& source = sim.source;
    Grid& grid = sim.line.grid;
    WindowSystem system;
    MainForm mainWindow{sim, system};
    // Not owned: the window belongs to mainWindow. The pointer is valid from open() until the
    // window is unloaded.
    WaveGeneratorForm* form = nullptr;
};

struct ControlRow {
    const char* name;
    const char* text; // nullptr where the time scale writes it, or no text
    // Design units (twips), converted to pixels in the test. The comparison uses geometry(), which
    // counts from the parent widget, so left and top are relative to the control's container and
    // not always to the window.
    int left, top, width, height;
};

// The expected state just after the first show. A new control or a changed default needs its row
// here, and a bold or initially hidden one also an entry in the sets of the test below.
const ControlRow controlTable[] = {
    {"wgPlot", nullptr, 0, 0, 8295, 3975},
    {"Label12", "Sigma=", 0, 0, 735, 255},
    {"Label1", "Time steps: ", 0, 3960, 1095, 255},
    {"timeStepsText", "150", 840, 3960, 855, 285},
    {"Label5", "Real Time=", 1800, 3960, 975, 255},
    {"realTimeText", "1", 2640, 3960, 1215, 285},
    {"timeUnitLabel", "fs", 3960, 3960, 375, 255},
    {"cooLabel", "", 5880, 3960, 2295, 255},
    {"Label6", nullptr, 0, 4320, 2775, 255},
    {"Label7", "Time step=", 2760, 4320, 975, 255},
    {"timeStepLabel", nullptr, 3720, 4320, 1695, 255},
    {"timeSlider", nullptr, 0, 4560, 2775, 615},
    {"Label8", nullptr, 3720, 4560, 1815, 255},
    {"Frame1", "Source type", 5880, 5040, 2295, 1335},
    {"sourceOption(0)", "Contineous source", 120, 240, 2055, 255},
    {"sourceOption(1)", "Pulsed source", 120, 600, 2055, 255},
    {"sourceOption(2)", "Loaded from file", 120, 960, 2055, 255},
    {"magnText(0)", "1", 0, 5280, 735, 285},
    {"magnText(1)", "1", 0, 5640, 735, 285},
    {"magnText(2)", "1", 0, 6000, 735, 285},
    {"magnText(3)", "1", 0, 6360, 735, 285},
    {"magnText(4)", "1", 0, 6720, 735, 285},
    {"optionCheck(0)", "Gaussian", 840, 5280, 2055, 375},
    {"optionCheck(1)", "Sinusoidal/wavepacket", 840, 5640, 2415, 375},
    {"optionCheck(2)", "Gaussian wavepacket", 840, 6000, 2415, 375},
    {"optionCheck(3)", "Simple square", 840, 6360, 2055, 375},
    {"optionCheck(4)", "Fourier square", 840, 6720, 2055, 375},
    {"sigmaText", "3", 3240, 5280, 615, 285},
    {"Label13", "sigma, with sigma=", 3960, 5280, 1455, 255},
    {"sigmaLabel", "0", 5280, 5280, 255, 255},
    {"superposText", "30", 3240, 5640, 615, 285},
    {"Label2", "superpositions", 3960, 5640, 1095, 255},
    {"Label10", "Pulse rate=", 5880, 6480, 1575, 255},
    {"pulseRateText", "500", 7320, 6480, 855, 285},
    {"Label9", "Number of pulses=", 5880, 6840, 1455, 255},
    {"pulseNoText", "1", 7320, 6840, 855, 285},
    {"acceptCommand", "Close", 5760, 7560, 2415, 495},
};

TEST_F(WaveGeneratorWindow, FirstShowBuildsEveryControlAsDesigned)
{
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Wave Generator");
    EXPECT_EQ(form->size(), QSize(twipsToPixelsX(8280), twipsToPixelsY(8190)));

    const std::set<std::string> bold = {"timeStepLabel",  "sigmaLabel",     "optionCheck(0)",
                                        "optionCheck(1)", "optionCheck(2)", "optionCheck(3)",
                                        "optionCheck(4)"};
    // The pulse count goes with the pulsed source, and the window starts on source option 0, so
    // its label and box begin hidden.
    const std::set<std::string> hidden = {"Label9", "pulseNoText"};
    for (const ControlRow& row : controlTable) {
        SCOPED_TRACE(row.name);
        QWidget* widget = control(row.name);
        // Rows without a text are the plot, the slider and captions checked elsewhere: the unit
        // strip further down, the time scale in the next test.
        if (row.text) {
            EXPECT_EQ(textOf(widget), QString::fromUtf8(row.text));
        }
        EXPECT_EQ(widget->geometry(), QRect(twipsToPixelsX(row.left), twipsToPixelsY(row.top),
                                            twipsToPixelsX(row.width), twipsToPixelsY(row.height)));
        EXPECT_EQ(widget->font().bold(), bold.count(row.name) == 1);
        // isHidden() reports a control's own hidden state and not that of its parents, so the
        // result depends on the control alone.
        EXPECT_EQ(widget->isHidden(), hidden.count(row.name) == 1);
    }

    // The blanks are part of the caption because they place each unit over its slider tick: one
    // leading blank, six after sec, and seven between the others.
    const QString strip = " sec" + QString(6, ' ') + "ms" + QString(7, ' ') + QChar(0x00B5) + "s" +
                          QString(7, ' ') + "ps" + QString(7, ' ') + "fs" + QString(7, ' ') + "as";
    EXPECT_EQ(textOf(control("Label6")), strip);
    EXPECT_EQ(control("Label5")->toolTip(), "Total pulse duration in current scale.");
    EXPECT_EQ(control("realTimeText")->toolTip(), "Input of Total pulse duration in current scale.");
    EXPECT_TRUE(text("magnText(2)")->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(control<QLabel>("cooLabel")->alignment() & Qt::AlignRight);
    EXPECT_EQ(plot()->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(plot()->backColour(), black);
    EXPECT_EQ(plot()->foreColour(), yellow);
    // Label12 lies under the plot, which covers it.
    EXPECT_EQ(form->childAt(control("Label12")->geometry().center()), plot());

    auto* slider = control<QSlider>("timeSlider");
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 6);
    // Position 5 of 6 is fs, the fifth unit on the strip.
    EXPECT_EQ(slider->value(), 5);
    EXPECT_EQ(slider->pageStep(), 1);

    EXPECT_TRUE(control<QRadioButton>("sourceOption(0)")->isChecked());
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(control<QCheckBox>(QString("optionCheck(%1)").arg(k))->isChecked(), k == 0) << k;
}

TEST_F(WaveGeneratorWindow, LoadBuildsAndPlotsTheDefaultGaussian)
{
    EXPECT_EQ(source.sampleCount, 150);
    ASSERT_EQ(source.sourceSamples.size(), 151u);
    EXPECT_EQ(source.sourceReady, flagTrue);
    // The centre is 150 / 2 = 75 and the width 75 / 3 = 25, the 3 coming from sigmaText. Sample 50
    // lies one width out, giving exp(-0.5); sample 150 lies three out, giving exp(-9 / 2) =
    // exp(-4.5).
    EXPECT_EQ(s(75), 1.0);
    EXPECT_EQ(s(50), std::exp(-0.5));
    EXPECT_EQ(s(150), std::exp(-4.5));
    // Load wrote the time scale in the slider's unit.
    EXPECT_EQ(textOf(control("timeUnitLabel")), "fs");
    EXPECT_TRUE(textOf(control("timeStepLabel")).endsWith(" fs"));
    EXPECT_TRUE(textOf(control("Label8")).startsWith('('));
    EXPECT_TRUE(textOf(control("Label8")).endsWith(" sec)"));

    EXPECT_TRUE(colourNear(70, s(70), yellow)) << "curve near its peak";
    EXPECT_TRUE(colourNear(40, s(40), yellow)) << "curve on its flank";
    // Drawn 4 pixels wide, where a 1-pixel pen would cover one or two.
    EXPECT_GE(yellowPixelsInColumn(15, 0.015, 0.09), 3);
    EXPECT_TRUE(colourNear(140, 0, yellow)) << "axis";
    // At x = 140 the curve is down at about 0.034, well below the lowest grid line at 0.1, so it
    // cannot hide the olive.
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(colourNear(140, k / 10.0, olive)) << "grid line " << k;
    // The curve is at its peak of 1 at x = 75, so yellow at 0.25 and 0.75 can come only from the
    // vertical mark.
    EXPECT_TRUE(colourNear(75, 0.25, yellow)) << "centre mark";
    EXPECT_TRUE(colourNear(75, 0.75, yellow)) << "centre mark";
    // At x = 60 the curve is at about 0.84, and y = 0.25 falls halfway between the grid lines at
    // 0.2 and 0.3, so just background may show.
    EXPECT_FALSE(colourNear(60, 0.25, yellow) || colourNear(60, 0.25, olive)) << "between the lines";
    EXPECT_FALSE(colourNear(-10, 0.55, yellow) || colourNear(-10, 0.55, olive)) << "left margin";
}

TEST_F(WaveGeneratorWindow, UntickingTheGaussianPlotsAFlatLine)
{
    click("optionCheck(0)");
    EXPECT_FALSE(control<QCheckBox>("optionCheck(0)")->isChecked());
    ASSERT_EQ(source.sourceSamples.size(), 151u);
    for (int i = 1; i <= 150; ++i) ASSERT_EQ(s(i), 0.0) << i;
    // A table of zeros still counts as built: with no shape ticked the synthesis runs and marks
    // the source ready.
    EXPECT_EQ(source.sourceReady, flagTrue);
    // The old curve passed through exp(-25 / 1250), about 0.98, at x = 70, so yellow left there
    // would mean the plot was not cleared.
    EXPECT_FALSE(colourNear(70, 0.98, yellow)) << "the old curve is gone";
    EXPECT_TRUE(colourNear(70, 0, yellow)) << "the flat line on the axis";
    EXPECT_TRUE(colourNear(75, 0.5, yellow)) << "centre mark";
}

TEST_F(WaveGeneratorWindow, EveryShapeSettingRebuildsTheTableAtOnce)
{
    struct Row {
        const char* name;
        std::function<void()> act;
        // The shapes add up at the centre: the default Gaussian gives 1 and a square of 1 makes it
        // 2, while a square of -1 makes it 0. Ticking the sinusoid divides the whole sum, Gaussian
        // included, by the number of terms: (1 + 30) / 30, or (1 + 1) / 1 with a single term.
        double centre; // s(75) afterwards
    };
    const Row rows[] = {
        {"typed magnitude 2 runs off the top", [&] { typeInto("magnText(0)", "2"); }, 2.0},
        {"Simple square ticked", [&] { click("optionCheck(3)"); }, 2.0},
        {"Simple square of -1",
         [&] {
             text("magnText(3)")->setText("-1");
             click("optionCheck(3)");
         },
         0.0},
        {"Sinusoidal ticked: (Gaussian + 30 terms) / 30", [&] { click("optionCheck(1)"); }, 31.0 / 30},
        {"then one superposition",
         [&] {
             click("optionCheck(1)");
             typeInto("superposText", "1");
         },
         2.0},
        {"Gaussian unticked by the program", [&] { control<QCheckBox>("optionCheck(0)")->setChecked(false); },
         0.0},
        {"Gaussian wavepacket has no shape", [&] { click("optionCheck(2)"); }, 1.0},
        {"its magnitude neither", [&] { text("magnText(2)")->setText("5"); }, 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from the defaults, because the settings add up and would otherwise carry
        // over into the next row. The actions look their controls up when run, so they reach the
        // new window.
        reopenFresh();
        // The value -7 is none of the expected centres, so a row passes only if its action really
        // rebuilt the table. This matters most for the wavepacket rows, whose result equals the
        // default of 1.
        source.sourceSamples.assign(151, -7.0);
        row.act();
        ASSERT_EQ(source.sourceSamples.size(), 151u);
        EXPECT_NEAR(s(75), row.centre, 1e-12);
    }
}

TEST_F(WaveGeneratorWindow, WidthOfZeroOrLessBecomesOne)
{
    struct Row {
        const char* typed;
        const char* shown;
        double sigma;
        // A rejected width counts twice: the edit raises one change, and the handler's own writing
        // of 1 raises another inside it. An accepted 0.5 is left as typed and counts once.
        int changes; // Change events the edit raises, the nested one included
    };
    const Row rows[] = {{"-2", "1", 1, 2}, {"0", "1", 1, 2}, {"", "1", 1, 2}, {"0.5", "0.5", 0.5, 1}};
    QLineEdit* sigma = text("sigmaText");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // A new spy for each row, so the count starts at zero.
        QSignalSpy changes(sigma, &QLineEdit::textChanged);
        sigma->setText(row.typed);
        EXPECT_EQ(sigma->text(), row.shown);
        EXPECT_EQ(changes.count(), row.changes);
        // The width in samples is half the table divided by sigma: sigma 1 gives 75 and sigma 0.5
        // gives 150. Sample 1 lies 74 from the centre, so a wrong width changes its value clearly.
        const double r = 75.0 / row.sigma;
        EXPECT_DOUBLE_EQ(s(1), std::exp(-((1 - 75.0) * (1 - 75.0)) / (2 * (r * r))));
    }
}

TEST_F(WaveGeneratorWindow, TimeStepsStayFromOneToAThousand)
{
    struct Row {
        const char* typed;
        const char* shown;
        int count;
    };
    // The count is the typed number rounded and held within 1 to 1000. Where that gives 1 or a
    // limit, the box is rewritten to match: 1.2 becomes 1. A 1.5 rounds to 2, which is in range,
    // so the box keeps 1.5 while the count is 2. Text that is no number ends at 1.
    const Row rows[] = {{"2000", "1000", 1000}, {"", "1", 1},           {"0", "1", 1},
                        {"-5", "1", 1},         {"1.2", "1", 1},        {"1.5", "1.5", 2},
                        {"300", "300", 300},    {"1e12", "1000", 1000}, {"abc", "1", 1}};
    QLineEdit* steps = text("timeStepsText");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        steps->setText(row.typed);
        EXPECT_EQ(steps->text(), row.shown);
        EXPECT_EQ(source.sampleCount, row.count);
        // One entry more than the count, for the unused slot 0.
        EXPECT_EQ(source.sourceSamples.size(), static_cast<std::size_t>(row.count) + 1);
    }
}

TEST_F(WaveGeneratorWindow, TypingIntoTimeStepsRaisesChangeAtEveryKey)
{
    QSignalSpy changes(text("timeStepsText"), &QLineEdit::textChanged);
    typeInto("timeStepsText", "2000");
    QStringList seen;
    for (const QList<QVariant>& change : changes) seen << change.at(0).toString();
    // The spy listens after the handler, so the nested Change raised by the
    // handler's own "1000" ends before the outer "2000" reaches the spy.
    EXPECT_EQ(seen, QStringList({"2", "20", "200", "1000", "2000"}));
    EXPECT_EQ(text("timeStepsText")->text(), "1000");
    EXPECT_EQ(source.sampleCount, 1000);
    EXPECT_EQ(source.sourceSamples.size(), 1001u);
    // The centre moves with the count: 1000 / 2 = 500.
    EXPECT_EQ(s(500), 1.0);
    EXPECT_TRUE(colourNear(500, 1, yellow)) << "peak re-plotted at the new centre";

    typeInto("timeStepsText", "");
    EXPECT_EQ(text("timeStepsText")->text(), "1");
    EXPECT_EQ(source.sampleCount, 1);
    ASSERT_EQ(source.sourceSamples.size(), 2u);
    // With one sample the centre is 0.5 and the width 0.5 / 3, so sample 1 lies three widths out:
    // exp(-4.5), the same as the last sample of the default table.
    EXPECT_DOUBLE_EQ(s(1), std::exp(-4.5));
}

TEST_F(WaveGeneratorWindow, TimeScaleFollowsStepsAndRealTime)
{
    // One step is the real time divided by the number of steps, so the test compares ratios with
    // these first readings: twice the steps gives half, three times the real time gives three
    // times as much. The tolerances allow for the few digits shown in the captions.
    const double inUnit = numberIn(textOf(control("timeStepLabel")));
    const double inSeconds = numberIn(textOf(control("Label8")));
    ASSERT_GT(inUnit, 0);
    ASSERT_GT(inSeconds, 0);
    const auto tableBefore = source.sourceSamples;

    text("timeStepsText")->setText("300");
    EXPECT_NEAR(numberIn(textOf(control("timeStepLabel"))) / inUnit, 0.5, 1e-3);
    EXPECT_NEAR(numberIn(textOf(control("Label8"))) / inSeconds, 0.5, 1e-3);

    // Back to 150 steps first, so that the factor 3 below comes from the real time alone. It also
    // rebuilds the table to the values saved in tableBefore.
    text("timeStepsText")->setText("150");
    text("realTimeText")->setText("3");
    EXPECT_NEAR(numberIn(textOf(control("timeStepLabel"))) / inUnit, 3, 3e-3);
    EXPECT_NEAR(numberIn(textOf(control("Label8"))) / inSeconds, 3, 3e-3);
    EXPECT_EQ(source.sourceSamples, tableBefore) << "the real time does not change the table";
}

// The real time only changes the time scale: after a re-initialisation no
// keystroke in its box counts as building the table, and the plot stays as
// it was.
TEST_F(WaveGeneratorWindow, ARealTimeChangeNeverRebuildsTheTable)
{
    mainWindow.runLoop().initializeProblem();
    // Initialising clears the flag and leaves the window open, so any synthesis from here on would
    // show as flagTrue.
    ASSERT_EQ(source.sourceReady, flagFalse);
    const auto table = source.sourceSamples;
    // Cleared here, so that any synthesis would show by drawing its axis.
    plot()->Cls();
    const QImage cleared = plot()->image().copy();

    typeInto("realTimeText", "2.5");
    text("realTimeText")->setText("7");

    // 7 / 150 = 0.0466667.
    EXPECT_EQ(textOf(control("timeStepLabel")).toStdString(), "0.0466667 fs") << "the time scale did follow";
    EXPECT_EQ(source.sourceReady, flagFalse);
    EXPECT_EQ(source.sourceSamples, table);
    EXPECT_TRUE(plot()->image() == cleared);
    // A change of the number of steps does build it.
    text("timeStepsText")->setText("151");
    EXPECT_EQ(source.sourceReady, flagTrue);
    EXPECT_FALSE(plot()->image() == cleared);
}

// Numbers of terms above 1000 are summed whole; only beyond the work bound
// (a hundred million terms in all, 666666 for 150 samples) does the box turn
// to the muted colour and say in its tooltip what was summed, until a number
// within the bound is typed again.
TEST_F(WaveGeneratorWindow, SuperpositionsBeyondTheWorkBoundAreShownInTheBox)
{
    QLineEdit* terms = text("superposText");
    const QColor normal = terms->palette().color(QPalette::Text);
    const QColor muted = terms->palette().color(QPalette::Disabled, QPalette::Text);
    // If the style gave both states one colour, the comparisons below could not tell them apart.
    ASSERT_NE(normal, muted);
    // With the Gaussian off and the sinusoid on, the table holds the sum of terms alone.
    click("optionCheck(0)");
    click("optionCheck(1)");
    ASSERT_FALSE(control<QCheckBox>("optionCheck(0)")->isChecked());
    ASSERT_TRUE(control<QCheckBox>("optionCheck(1)")->isChecked());

    terms->setText("1500");
    EXPECT_EQ(terms->palette().color(QPalette::Text), normal);
    EXPECT_TRUE(terms->toolTip().isEmpty());
    // All 1500 terms: a thousand of them would leave -1.19e-3 here.
    EXPECT_NEAR(s(1), -1.35e-8, 0.005e-8);
    const double centre1500 = s(75);

    // The bound is 100000000 / 150 = 666666 terms after dropping the fraction. The box keeps the
    // typed number; the colour and the tooltip carry the news.
    terms->setText("1e12");
    EXPECT_EQ(terms->palette().color(QPalette::Text), muted);
    EXPECT_TRUE(terms->toolTip().contains("666666")) << terms->toolTip().toStdString();
    EXPECT_NE(s(75), centre1500);

    terms->setText("1500");
    EXPECT_EQ(terms->palette().color(QPalette::Text), normal);
    EXPECT_TRUE(terms->toolTip().isEmpty());
    // Exact equality: going back to 1500 terms must repeat the same computation, with nothing left
    // over from the bounded one.
    EXPECT_EQ(s(75), centre1500);
}

TEST_F(WaveGeneratorWindow, SliderChangesTheUnitNotTheNumber)
{
    struct Row {
        Qt::Key key;
        int position;
        const char* unit;
        const char* exponent;
    };
    // Home jumps to position 1 and each Right moves one on. The number in the box keeps its value,
    // so 1 / 150 = 6.667e-3 of the unit stays the same while its length in seconds shrinks a
    // thousandfold: e-3, e-6, e-9.
    const Row rows[] = {{Qt::Key_Home, 1, "sec", "e-3 sec)"},
                        {Qt::Key_Right, 2, "ms", "e-6 sec)"},
                        {Qt::Key_Right, 3, "\u00B5s", "e-9 sec)"}};
    auto* slider = control<QSlider>("timeSlider");
    QString number, mantissa;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.unit);
        QTest::keyClick(slider, row.key);
        EXPECT_EQ(slider->value(), row.position);
        EXPECT_EQ(textOf(control("timeUnitLabel")), QString::fromUtf8(row.unit));
        const QString step = textOf(control("timeStepLabel"));
        const QString seconds = textOf(control("Label8"));
        EXPECT_TRUE(step.endsWith(" " + QString::fromUtf8(row.unit))) << step.toStdString();
        EXPECT_TRUE(seconds.endsWith(row.exponent)) << seconds.toStdString();
        const QString stepNumber = step.section(' ', 0, 0);
        // Cuts at the exponent's e, so (6.667e-3 sec) leaves (6.667 with its bracket.
        const QString secondsMantissa = seconds.section('e', 0, 0);
        // The first row has nothing to compare with; it just stores its number and mantissa.
        if (!number.isEmpty()) {
            EXPECT_EQ(stepNumber, number);
            EXPECT_EQ(secondsMantissa, mantissa);
        }
        number = stepNumber;
        mantissa = secondsMantissa;
    }
    EXPECT_EQ(mantissa, "(6.667");
}

// Each unit of the scale strip stands over the tick of its slider position:
// the words are found as runs of inked columns in the strip as drawn, and
// each run's middle is within a few pixels of its tick.
TEST_F(WaveGeneratorWindow, EachUnitStandsOverItsSliderPosition)
{
    auto* strip = control<QLabel>("Label6");
    auto* slider = control<Slider>("timeSlider");
    const QImage image = strip->grab().toImage();
    // The top right corner is taken as bare background, so the strip must have no ink there.
    const QRgb paper = image.pixel(image.width() - 1, 0);
    std::vector<std::pair<int, int>> words; // first and last inked column
    for (int x = 0; x < image.width(); ++x) {
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            inked = std::abs(qGray(image.pixel(x, y)) - qGray(paper)) > 80;
        if (!inked) continue;
        // Letters of one word lie closer than the blanks between words.
        if (!words.empty() && x - words.back().second <= 3)
            words.back().second = x;
        else
            words.push_back({x, x});
    }
    ASSERT_EQ(words.size(), 6u) << "sec, ms, \u00B5s, ps, fs, as";
    // tickColumn() counts from the slider's left edge and the words from the strip's, so the
    // offset between the two brings the ticks into the strip's columns.
    const int offset = slider->mapTo(form, QPoint(0, 0)).x() - strip->mapTo(form, QPoint(0, 0)).x();
    for (int k = 0; k < 6; ++k) {
        const double middle = (words[k].first + words[k].second) / 2.0;
        const int tick = slider->tickColumn(k + 1) + offset;
        // The first word is kept whole inside the strip, which its tick,
        // half a handle from the edge, may not leave room for.
        const double allowed = k == 0 ? std::max(3.0, (words[0].second - words[0].first) / 2.0) : 3.0;
        EXPECT_LE(std::fabs(middle - tick), allowed)
            << "unit " << k + 1 << " at " << middle << ", tick at " << tick;
    }
    EXPECT_EQ(strip->text(), QString::fromUtf8(" sec      ms       \u00B5s       ps       fs       as"));
}

TEST_F(WaveGeneratorWindow, PointerReadoutRoundsXDown)
{
    struct Row {
        double x, y;
        const char* first;
    };
    // The rows separate rounding down from its neighbours: cutting off the fraction would turn
    // -3.5 into -3, and rounding to the nearest would turn 149.6 into 150.
    const Row rows[] = {{-3.5, 0.5, "-4"}, {75.5, 0.25, "75"}, {0.4, 1.0, "0"}, {149.6, -0.05, "149"}};
    QLabel* readout = control<QLabel>("cooLabel");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first);
        const QPointF at = plot()->toPixel(QPointF(row.x, row.y));
        const QPoint pixel(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())));
        // The event goes to the window, not straight to the plot, so it takes the normal route to
        // the widget under the pointer; the position is therefore given in the form's coordinates.
        QTest::mouseMove(form->windowHandle(), plot()->mapTo(form, pixel));
        const QString caption = readout->text();
        ASSERT_TRUE(caption.startsWith("(" + QString(row.first) + ", ")) << caption.toStdString();
        ASSERT_TRUE(caption.endsWith(")")) << caption.toStdString();
        const QString y = caption.section(", ", 1).chopped(1);
        // The tolerance is wide because the pointer can stand only on whole pixels, which rarely
        // match the wanted y exactly.
        EXPECT_NEAR(Val(y.toStdString()), row.y, 0.1) << caption.toStdString();
    }
}

TEST_F(WaveGeneratorWindow, SourceOptionsInjectAndShowThePulseCount)
{
    struct Row {
        int option;
        bool injects;
        bool pulsesShown;
    };
    // A click on the option already selected selects nothing and injects nothing.
    const Row rows[] = {{1, false, true},  {0, true, false}, {0, false, false},
                        {2, false, false}, {1, false, true}, {0, true, false}};
    // No sample of the default Gaussian exceeds 1, so 99 cannot be mistaken for an injected value.
    constexpr double untouched = 99.0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.option);
        grid(0, 0, 1).ex = untouched;
        const std::int16_t before = source.sourceIndex;
        // Read before the click, because an injection moves the index on to the next sample.
        const double sample = s(before);
        click(QString("sourceOption(%1)").arg(row.option));
        EXPECT_TRUE(control<QRadioButton>(QString("sourceOption(%1)").arg(row.option))->isChecked());
        EXPECT_EQ(grid(0, 0, 1).ex, row.injects ? sample : untouched);
        EXPECT_EQ(source.sourceIndex, before + (row.injects ? 1 : 0));
        // The neighbouring cell stays at 0: choosing the source writes one sample and does not
        // step the line.
        EXPECT_EQ(grid(0, 0, 2).ex, 0.0);
        EXPECT_EQ(!control("Label9")->isHidden(), row.pulsesShown);
        EXPECT_EQ(!control("pulseNoText")->isHidden(), row.pulsesShown);
    }
}

// Settings a user might leave behind, to see whether the window keeps them.
void changeEverything(WaveGeneratorForm* form)
{
    form->findChild<QLineEdit*>("timeStepsText")->setText("300");
    form->findChild<QLineEdit*>("magnText(3)")->setText("0.25");
    form->findChild<QCheckBox*>("optionCheck(3)")->setChecked(true);
    form->findChild<QSlider*>("timeSlider")->setValue(2);
    form->findChild<QRadioButton*>("sourceOption(1)")->click();
}

TEST_F(WaveGeneratorWindow, CloseHidesAndALaterShowRunsNoLoad)
{
    changeEverything(form);
    const auto table = source.sourceSamples;
    // The Close button only hides: the main window keeps the same form object, and its settings
    // stay with it.
    click("acceptCommand");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(mainWindow.waveGeneratorForm(), form);

    // Clears sourceReady while the window is hidden. A show that ran Load again would set it, so
    // flagFalse after the show proves that none ran.
    mainWindow.runLoop().initializeProblem();
    ASSERT_EQ(source.sourceReady, flagFalse);
    mainWindow.showWaveGeneratorForm();
    EXPECT_EQ(mainWindow.waveGeneratorForm(), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(source.sourceReady, flagFalse) << "no Load, no synthesis";
    EXPECT_EQ(source.sourceSamples, table);
    EXPECT_EQ(source.sampleCount, 300);
    EXPECT_EQ(text("timeStepsText")->text(), "300");
    EXPECT_EQ(text("magnText(3)")->text(), "0.25");
    EXPECT_TRUE(control<QCheckBox>("optionCheck(3)")->isChecked());
    EXPECT_EQ(control<QSlider>("timeSlider")->value(), 2);
    EXPECT_EQ(textOf(control("timeUnitLabel")), "ms");
    EXPECT_TRUE(control<QRadioButton>("sourceOption(1)")->isChecked());
    EXPECT_FALSE(control("Label9")->isHidden());
}

TEST_F(WaveGeneratorWindow, CloseControlUnloadsAndTheNextShowStartsAfresh)
{
    changeEverything(form);
    form->close();
    // This reads the window after close(), so the object has to outlive that call even though the
    // main window has already let go of it.
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(mainWindow.waveGeneratorForm(), nullptr);

    mainWindow.runLoop().initializeProblem();
    ASSERT_EQ(source.sourceReady, flagFalse);
    // Also points form at the new window, which the lookups below depend on.
    open();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(source.sourceReady, flagTrue) << "Load synthesised again";
    // The defaults come from the new window: Load writes its 150 steps over the 300 that the old
    // one left in the simulation.
    EXPECT_EQ(source.sampleCount, 150);
    ASSERT_EQ(source.sourceSamples.size(), 151u);
    EXPECT_EQ(s(75), 1.0);
    EXPECT_EQ(text("timeStepsText")->text(), "150");
    EXPECT_EQ(text("magnText(3)")->text(), "1");
    EXPECT_FALSE(control<QCheckBox>("optionCheck(3)")->isChecked());
    EXPECT_EQ(control<QSlider>("timeSlider")->value(), 5);
    EXPECT_EQ(textOf(control("timeUnitLabel")), "fs");
    EXPECT_TRUE(control<QRadioButton>("sourceOption(0)")->isChecked());
    EXPECT_TRUE(control("Label9")->isHidden());
    // The fresh window's handlers work: the old one's are gone with it.
    text("timeStepsText")->setText("20");
    EXPECT_EQ(source.sourceSamples.size(), 21u);
}

} // namespace
