#pragma once

#include <QChartView>
#include <QFont>
#include <QString>

class QLabel;
class QValueAxis;

// A chart of the lab as a reader wants it: its value axes tick at round
// steps (1, 2 or 5 times a power of ten) with whole labels, as many as their
// room holds; a readout under the pointer gives the value of the horizontal
// axis there and of each curve at it; and its text follows the widget's font,
// so a window that enlarges its type enlarges the chart's too.
class LabChartView : public QChartView {
    Q_OBJECT
public:
    // xName names the horizontal axis's value in the readout ("f", "step").
    LabChartView(QChart* chart, const QString& xName, QWidget* parent = nullptr);

    // What the readout says for a point of the view, or empty outside the
    // plot or with nothing plotted.
    QString readoutAt(const QPointF& position) const;
    // The readout shown now, empty when none is.
    QString pointerReadout() const;

    // Sets every value axis's ticks and labels for the room it has now;
    // done by itself as axes, ranges and sizes change.
    void roundAxes();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void roundAxis(QValueAxis* axis);
    // The chart's own fonts, as its theme gave them, times the widget's
    // font's size against the application's.
    void followFont();
    double textScale() const;

    QString horizontalName;
    QLabel* readout;
    QFont themeTitleFont;
    QFont themeLegendFont;
    bool rounding = false; // inside roundAxes: the changes it makes call it again
};
