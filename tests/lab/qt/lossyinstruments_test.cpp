/*
 * Drives one measurement of a conducting slab through the instruments window and checks the chart
 * it leaves behind. The slab is written straight into the simulation's grid, the window's controls
 * start the run, and the result is read back both as the measurement and as the drawn series.
 */
#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "lab/measurement.h"
#include "lab/qt/instrumentsform.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"

// Instruments measuring a lossy slab: the measurement the core gives, its
// absorption drawn beside R and T.
namespace {

TEST(LossyInstruments, MeasureDrawsTheAbsorptionOfALossySlab)
{
    LabProgram<ScriptedWindowSystem> program;
    program.form.showInstruments();
    InstrumentsForm& form = *program.form.instruments();
    Simulation& sim = program.sim;
    // The slab fills the 20 cells 300 to 319, so the reflection cell 200 lies before it and the
    // transmission cell 320 is the first one past it.
    for (int k = 300; k <= 319; ++k) {
        sim.line.grid(0, 0, k).dielectricConstant = 4;
        sim.line.losses.setConductance(k, 0.05);
    }
    form.reflectCellBox->setValue(200);
    form.transmitCellBox->setValue(320);
    form.measureAutoCheck->setChecked(true);
    QSignalSpy ended(&form, &InstrumentsForm::measurementEnded);
    QTest::mouseClick(form.measureCommand, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(120000)) << "the measurement did not end";
    ASSERT_NE(form.lastMeasurement(), nullptr);
    const Measurement& shown = *form.lastMeasurement();
    ASSERT_TRUE(shown.valid()) << shown.error;
    EXPECT_TRUE(shown.lossy);

    QStringList names;
    const QList<QAbstractSeries*> series = form.spectrumView->chart()->series();
    for (const QAbstractSeries* s : series) names << s->name();
    // Stops the test unless names and order match, since the indexes 4 and 5 and the casts below
    // depend on them.
    ASSERT_EQ(names, (QStringList{"R", "T", "R theory", "T theory", "R + T", "A"}));
    const auto* absorbed = static_cast<const QLineSeries*>(series[5]);
    const auto* sum = static_cast<const QLineSeries*>(series[4]);
    ASSERT_EQ(absorbed->count(), sum->count());
    for (int i = 0; i < absorbed->count(); ++i) {
        ASSERT_NEAR(absorbed->at(i).y() + sum->at(i).y(), 1, 1e-12) << i;
        // With the sum above held at 1, this also keeps R + T below 0.9 at each point.
        EXPECT_GT(absorbed->at(i).y(), 0.1) << i;
    }
}

} // namespace
