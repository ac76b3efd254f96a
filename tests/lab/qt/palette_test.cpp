/*
 * Checks that warning notes and chart colours keep enough contrast when the window's palette
 * changes. The note colour is first tested alone as a function of a palette, then on the labels of
 * an open window. The chart test measures once under the dark palette, then switches palettes over
 * the same charts, so it covers both drawing in a palette and recolouring what is already drawn.
 * Contrast is computed from the colours that the widgets and charts report, not from rendered
 * pixels.
 */
#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "lab/qt/instrumentsform.h"
#include "platform/contrast.h"
#include "platform/qt/accessibility.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"

// Instruments' notes and charts on the desktop's palette: a red that reads
// on a light window and on a dark one, and charts in the palette's colours
// instead of a white card on a dark desktop.
namespace {

// Keeps red, green and blue only; alpha plays no part in the contrast figures.
Colour toColour(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
double contrast(const QColor& a, const QColor& b) { return contrastRatio(toColour(a), toColour(b)); }

QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
    return dark;
}

struct PaletteRow {
    const char* name;
    QPalette palette;
};

// The third row repeats the first, so a colour that changes for dark but never changes back fails
// under "light again".
std::vector<PaletteRow> palettes()
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    // Light, then dark, then light again: the colours follow each change.
    return {{"light", light}, {"dark", darkPalette()}, {"light again", light}};
}

class Palettes : public ::testing::Test {
protected:
    // Uses EXPECT because gtest's ASSERT macros return without a value, which a function returning
    // a reference can't do. A window that isn't exposed in time therefore fails the test but
    // doesn't stop it.
    InstrumentsForm& open()
    {
        program.form.showInstruments();
        InstrumentsForm* form = program.form.instruments();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return *form;
    }
    LabProgram<ScriptedWindowSystem> program;
};

TEST(NoteColour, ReadsOnALightAndADarkPalette)
{
    for (const PaletteRow& row : palettes()) {
        SCOPED_TRACE(row.name);
        const QColor note = noteColour(row.palette);
        EXPECT_GE(contrast(note, row.palette.color(QPalette::Window)), readableContrast);
        // Contrast alone would accept white on the dark window, so red must also exceed green by
        // more than 40; white, with both at 255, fails.
        EXPECT_GT(note.red(), note.green() + 40) << "still a red";
    }
    // Where the designed red reads, it is the one shown.
    EXPECT_EQ(noteColour(palettes()[0].palette), QColor(0xa0, 0, 0));
}

TEST_F(Palettes, TheNotesFollowTheWindowsPalette)
{
    InstrumentsForm& form = open();
    ASSERT_FALSE(form.addProbe(5000)) << "a refusal, told in the probes' note";
    // Reflection at 900 and transmission at 100 are the reverse of an ordinary slab setup, and the
    // problem label is expected to be showing by the time the loop asserts that it is visible.
    form.reflectCellBox->setValue(900);
    form.transmitCellBox->setValue(100);
    for (const PaletteRow& row : palettes()) {
        SCOPED_TRACE(row.name);
        form.setPalette(row.palette);
        for (QLabel* note : {form.probesNote, form.measureProblemLabel}) {
            SCOPED_TRACE(note->objectName().toStdString());
            ASSERT_TRUE(note->isVisible());
            // Reads the label's own palette, so the check covers what reached the widget; the
            // comparison with noteColour below then ties it to this row's palette.
            const QPalette shown = note->palette();
            EXPECT_GE(contrast(shown.color(QPalette::WindowText), shown.color(QPalette::Window)),
                      readableContrast)
                << shown.color(QPalette::WindowText).name().toStdString() << " on "
                << shown.color(QPalette::Window).name().toStdString();
            EXPECT_EQ(shown.color(QPalette::WindowText), noteColour(row.palette));
        }
        // A status that is no warning is in the window's own text colour.
        EXPECT_EQ(form.measureStatus->palette().color(QPalette::WindowText),
                  row.palette.color(QPalette::WindowText));
    }
}

// The ASSERTs in here leave only this helper, so a caller carries on with its next check after one
// fails. The two isEmpty checks keep the loops from passing with nothing to look at.
void expectReadable(QChart* chart, const QColor& base)
{
    EXPECT_EQ(chart->backgroundBrush().color(), base);
    EXPECT_GE(contrast(chart->titleBrush().color(), base), readableContrast) << "title";
    EXPECT_GE(contrast(chart->legend()->labelColor(), base), readableContrast) << "legend";
    ASSERT_FALSE(chart->axes().isEmpty());
    for (QAbstractAxis* axis : chart->axes()) {
        EXPECT_GE(contrast(axis->labelsColor(), base), readableContrast) << "axis labels";
        EXPECT_GE(contrast(axis->titleBrush().color(), base), readableContrast) << "axis title";
        EXPECT_GE(contrast(axis->linePenColor(), base), readableContrast) << "axis line";
    }
    ASSERT_FALSE(chart->series().isEmpty());
    for (QAbstractSeries* series : chart->series()) {
        // The cast gives null for a series of another type, which has no line pen to compare, and
        // the ASSERT stops before it is used.
        auto* line = qobject_cast<QLineSeries*>(series);
        ASSERT_NE(line, nullptr);
        EXPECT_GE(contrast(line->pen().color(), base), readableContrast) << series->name().toStdString();
    }
}

TEST_F(Palettes, TheTraceAndSpectrumChartsFollowADarkPalette)
{
    InstrumentsForm& form = open();
    // Set before the probe is added and the measurement is run, so both charts get their first
    // content under the dark palette.
    form.setPalette(darkPalette());
    ASSERT_TRUE(form.addProbe(700));
    // Measured on the dark palette, drawn in it.
    QSignalSpy ended(&form, &InstrumentsForm::measurementEnded);
    QTest::mouseClick(form.measureCommand, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(120000));
    ASSERT_NE(form.lastMeasurement(), nullptr) << form.measureStatus->text().toStdString();
    {
        SCOPED_TRACE("spectrum drawn on the dark palette");
        expectReadable(form.spectrumView->chart(), darkPalette().color(QPalette::Base));
    }
    // Nothing is measured again in this loop: each pass changes only the palette, and the charts
    // already there must follow it.
    for (const PaletteRow& row : palettes()) {
        SCOPED_TRACE(row.name);
        form.setPalette(row.palette);
        const QColor base = row.palette.color(QPalette::Base);
        {
            // The braces end this label with its block, so a spectrum failure isn't also tagged
            // "trace".
            SCOPED_TRACE("trace");
            expectReadable(form.traces().front().view->chart(), base);
        }
        {
            SCOPED_TRACE("spectrum");
            expectReadable(form.spectrumView->chart(), base);
            // The theory's dashes run along the measured line: told apart from it.
            QColor pens[2][2];
            // Sorts the pens by name: the first index is 0 for R and 1 for T, the second is 1 for
            // a name ending in "theory". "T theory" lands in pens[1][1], while "R + T" is dropped
            // for its plus sign.
            for (QAbstractSeries* series : form.spectrumView->chart()->series()) {
                const QColor pen = static_cast<QLineSeries*>(series)->pen().color();
                const QString name = series->name();
                for (int k = 0; k < 2; ++k)
                    if (name.startsWith(QLatin1Char("RT"[k])) && !name.contains(QLatin1Char('+')))
                        pens[k][name.endsWith(QLatin1String("theory"))] = pen;
            }
            for (int k = 0; k < 2; ++k) {
                // A default QColor is invalid, so a slot that no series filled fails here instead
                // of being compared as a colour.
                ASSERT_TRUE(pens[k][0].isValid() && pens[k][1].isValid());
                EXPECT_GE(contrast(pens[k][0], pens[k][1]), 1.6) << "RT"[k] << " and its theory";
            }
        }
    }
}

} // namespace
