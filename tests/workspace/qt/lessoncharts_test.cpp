#include <QCategoryAxis>
#include <QChart>
#include <QDockWidget>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include "lab/qt/instrumentsform.h"
#include "lab/qt/labchartview.h"
#include "support/qt/labprogram.h"
#include "support/qt/workspacetest.h"
#include "support/scriptedwindowsystem.h"
#include "views/readouts.h"
#include "workspace/qt/lineviewwidget.h"
#include "workspace/qt/workspacewindow.h"

// The charts docked in the workspace as a class reads them: the spectrum in
// sight at the default layout, round ticks with whole labels, and the values
// under the pointer, on the spectrum and on the traces.
namespace {

class LessonCharts : public WorkspaceTest {
protected:
    InstrumentsForm& instruments() { return *program.form.instruments(); }

    // Shows the dock of that index and lets the layout settle.
    void raiseDock(int index)
    {
        workspace->docks[std::size_t(index)]->raise();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The pixels of widget that its dock's scroll area shows, in height.
    static int seenHeight(QWidget* widget, const QDockWidget* dock)
    {
        auto* area = qobject_cast<QScrollArea*>(dock->widget());
        if (!area || !widget->isVisible()) return 0;
        const QRect placed(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
        return placed.intersected(area->viewport()->rect()).height();
    }

    // Moves the pointer over the chart to the point of series, and returns
    // the chart's readout there.
    QString pointAt(LabChartView* view, const QLineSeries* series, QPointF value)
    {
        QChart* chart = view->chart();
        const QPointF inScene =
            chart->mapToScene(chart->mapToPosition(value, const_cast<QLineSeries*>(series)));
        const QPoint inViewport = view->mapFromScene(inScene);
        QTest::mouseMove(workspace->windowHandle(), view->viewport()->mapTo(workspace.get(), inViewport));
        QCoreApplication::processEvents();
        return view->pointerReadout();
    }

    // Every text the chart's scene draws: titles, legend and axis labels.
    static QStringList sceneTexts(const LabChartView* view)
    {
        QStringList texts;
        for (const QGraphicsItem* item : view->scene()->items())
            if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item))
                if (text->isVisible()) texts << text->toPlainText();
        return texts;
    }
};

bool roundStep(double step)
{
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    for (const double m : {1.0, 2.0, 5.0})
        if (std::fabs(mantissa - m) < 1e-9) return true;
    return false;
}

QString number(double value) { return QString::fromStdString(readoutNumber(value)); }

TEST_F(LessonCharts, TheSpectrumChartIsInSightAtTheDefaultLayout)
{
    raiseDock(2);
    auto* chart = instruments().spectrumView;
    EXPECT_GE(seenHeight(chart, workspace->docks[2]), 150) << "of " << chart->height() << " px";
    EXPECT_GE(workspace->view()->height(), 250) << "the line keeps over a third of the window";
}

// The slab of the worked example measured: the frequency axis ticks at a
// round step from 0 with every label whole, and the readout under the
// pointer gives the frequency and each curve's value there.
TEST_F(LessonCharts, AMeasuredSpectrumHasRoundTicksWholeLabelsAndAReadout)
{
    for (int k = 300; k <= 319; ++k) program.sim.line.grid(0, 0, k).dielectricConstant = 4;
    InstrumentsForm& form = instruments();
    form.reflectCellBox->setValue(200);
    form.transmitCellBox->setValue(320);
    form.measureStepsBox->setValue(3000);
    raiseDock(2);
    QSignalSpy ended(&form, &InstrumentsForm::measurementEnded);
    QTest::mouseClick(form.measureCommand, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(120000));
    QCoreApplication::processEvents();

    auto* view = qobject_cast<LabChartView*>(form.spectrumView);
    ASSERT_NE(view, nullptr);
    int valueAxes = 0;
    for (QAbstractAxis* axis : view->chart()->axes()) {
        // The wavelength axis on top is a category axis, labelled by its own rule.
        auto* values = qobject_cast<QValueAxis*>(axis);
        if (!values || qobject_cast<QCategoryAxis*>(axis)) continue;
        ++valueAxes;
        EXPECT_EQ(values->tickType(), QValueAxis::TicksDynamic);
        EXPECT_EQ(values->tickAnchor(), 0);
        EXPECT_TRUE(roundStep(values->tickInterval())) << values->tickInterval();
        // At least three ticks in the band: a reader can tell its scale.
        EXPECT_GE((values->max() - values->min()) / values->tickInterval(), 2)
            << values->titleText().toStdString();
    }
    EXPECT_EQ(valueAxes, 2);
    // Laid out as the events come: whole labels once they have.
    const auto elided = [view] {
        const QStringList texts = sceneTexts(view);
        return texts.isEmpty() || texts.join("|").contains("...") || texts.join("|").contains(QChar(0x2026));
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !elided(); }, 2000)) << sceneTexts(view).join("|").toStdString();

    const QList<QAbstractSeries*> series = view->chart()->series();
    const auto* R = static_cast<const QLineSeries*>(series[0]);
    const auto* T = static_cast<const QLineSeries*>(series[1]);
    ASSERT_GT(R->count(), 10);
    // On the T curve, high in the plot and so in sight; the readout gives R
    // at the same frequency.
    const int middle = T->count() / 2;
    const QPointF onT = T->at(middle);
    ASSERT_EQ(R->at(middle).x(), onT.x());
    const QString readout = pointAt(view, T, onT);
    EXPECT_TRUE(readout.startsWith("f " + number(onT.x()) + "   R " + number(R->at(middle).y()) + "   T " +
                                   number(onT.y()) + "   "))
        << readout.toStdString();
    // Off the plot, no readout.
    QTest::mouseMove(workspace->windowHandle(), view->mapTo(workspace.get(), QPoint(1, 1)));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->pointerReadout(), QString());
}

// A probe's trace reads the step and the field recorded there.
TEST_F(LessonCharts, ATraceReadsTheStepAndTheFieldUnderThePointer)
{
    InstrumentsForm& form = instruments();
    ASSERT_TRUE(form.addProbe(100));
    for (int n = 0; n < 400; ++n) program.form.runLoop().singleStep();
    raiseDock(1);
    form.refresh();
    QCoreApplication::processEvents();
    const InstrumentsForm::Trace& trace = form.traces()[0];
    auto* view = qobject_cast<LabChartView*>(trace.view);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    const std::size_t at = 299; // step 300
    const QPointF recorded(form.probes().steps()[at], form.probes().ex(0)[at]);
    ASSERT_EQ(recorded.x(), 300);
    // A pixel holds more than one step: the readout names the step the
    // pixel maps to, and the field recorded at that step.
    const QString readout = pointAt(view, trace.series, recorded);
    const QStringList words = readout.split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(words.size(), 4) << readout.toStdString();
    EXPECT_EQ(words[0], "step");
    const int step = words[1].toInt();
    const double perPixel = (trace.steps->max() - trace.steps->min()) / view->chart()->plotArea().width();
    EXPECT_LE(std::abs(step - 300), perPixel + 1) << readout.toStdString();
    EXPECT_EQ(words[2], "ex");
    EXPECT_EQ(words[3], number(form.probes().ex(0)[std::size_t(step - 1)])) << readout.toStdString();
    EXPECT_TRUE(roundStep(trace.steps->tickInterval()));
}

} // namespace
