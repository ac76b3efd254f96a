#include "lab/qt/labchartview.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QLabel>
#include <QLegend>
#include <QMouseEvent>
#include <QValueAxis>
#include <QXYSeries>
#include <algorithm>
#include <cmath>

#include "views/readouts.h"

namespace {

// The theme's font of an axis's labels and title, kept on the axis the first
// time it is seen, so that a scale is always taken of the theme's size.
const char* const themeLabelsKey = "themeLabelsFont";
const char* const themeTitleKey = "themeTitleFont";
// Set on an axis whose range changes this view follows.
const char* const followedKey = "roundTicksFollowed";

QFont scaled(QFont font, double scale)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
    return font;
}

// The height, in lines of the labels' font, below which Qt Charts elides the
// labels of a chart with horizontal axes at its top and bottom, each titled
// (measured: whole at 230 px with 14-px lines, elided at 220).
constexpr int titleLines = 17;

QString number(double value) { return QString::fromStdString(readoutNumber(value)); }

// The point of series nearest to x, its points in increasing x as every
// curve of the lab has them; nullptr for none.
const QPointF* nearest(const QList<QPointF>& points, double x)
{
    if (points.isEmpty()) return nullptr;
    const auto above = std::lower_bound(points.begin(), points.end(), x,
                                        [](const QPointF& p, double v) { return p.x() < v; });
    if (above == points.begin()) return &*above;
    if (above == points.end()) return &points.back();
    const auto below = above - 1;
    return x - below->x() <= above->x() - x ? &*below : &*above;
}

} // namespace

LabChartView::LabChartView(QChart* chart, const QString& xName, QWidget* parent)
    : QChartView(chart, parent), horizontalName(xName)
{
    setMouseTracking(true);
    themeTitleFont = chart->titleFont();
    themeLegendFont = chart->legend()->font();
    // On the viewport, whose coordinates the chart's scene maps to.
    readout = new QLabel(viewport());
    readout->setObjectName(QStringLiteral("chartReadout"));
    readout->setAttribute(Qt::WA_TransparentForMouseEvents);
    readout->setAutoFillBackground(true);
    readout->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 220); padding: 1px 3px;"));
    readout->hide();
    // New axes (a spectrum plotted again) and new ranges (a trace scrolling)
    // change the plot's room and what fits in it.
    connect(chart, &QChart::plotAreaChanged, this, [this] { roundAxes(); });
}

double LabChartView::textScale() const
{
    const double own = font().pointSizeF(), application = QApplication::font().pointSizeF();
    return own > 0 && application > 0 ? own / application : 1.0;
}

void LabChartView::followFont()
{
    const double scale = textScale();
    const QFont title = scaled(themeTitleFont, scale), legend = scaled(themeLegendFont, scale);
    if (chart()->titleFont() != title) chart()->setTitleFont(title);
    if (chart()->legend()->font() != legend) chart()->legend()->setFont(legend);
    for (QAbstractAxis* axis : chart()->axes()) {
        if (!axis->property(themeLabelsKey).isValid()) {
            axis->setProperty(themeLabelsKey, axis->labelsFont());
            axis->setProperty(themeTitleKey, axis->titleFont());
        }
        const QFont labels = scaled(axis->property(themeLabelsKey).value<QFont>(), scale);
        const QFont axisTitle = scaled(axis->property(themeTitleKey).value<QFont>(), scale);
        if (axis->labelsFont() != labels) axis->setLabelsFont(labels);
        if (axis->titleFont() != axisTitle) axis->setTitleFont(axisTitle);
    }
}

void LabChartView::roundAxes()
{
    if (rounding) return;
    rounding = true;
    followFont();
    // A chart too short for the titles of its horizontal axes shows every
    // label of them elided ("..."): it gives up the titles first, which the
    // tooltip keeps, and the labels stay whole.
    QStringList titles;
    for (QAbstractAxis* axis : chart()->axes()) {
        if (axis->orientation() != Qt::Horizontal || axis->titleText().isEmpty()) continue;
        const bool room = height() >= titleLines * QFontMetrics(axis->labelsFont()).height();
        if (axis->isTitleVisible() != room) axis->setTitleVisible(room);
        if (!room) titles << axis->titleText();
    }
    const QString tip = titles.join(QStringLiteral("; "));
    if (toolTip() != tip) setToolTip(tip);
    for (QAbstractAxis* axis : chart()->axes()) {
        // A category axis is a value axis whose labels are its own.
        auto* values = qobject_cast<QValueAxis*>(axis);
        if (!values || qobject_cast<QCategoryAxis*>(axis)) continue;
        if (!values->property(followedKey).toBool()) {
            values->setProperty(followedKey, true);
            connect(values, &QValueAxis::rangeChanged, this, [this, values] { roundAxis(values); });
        }
        roundAxis(values);
    }
    rounding = false;
}

void LabChartView::roundAxis(QValueAxis* axis)
{
    const bool horizontal = axis->orientation() == Qt::Horizontal;
    const QRectF area = chart()->plotArea();
    const double room = horizontal ? area.width() : area.height();
    const QFontMetrics metrics(axis->labelsFont());
    const double low = axis->min(), high = axis->max();
    // The most ticks whose labels, side by side with a gap of a character
    // or two, or two lines apart upright, fit the room.
    for (int most = 11; most >= 2; --most) {
        const double step = roundTickStep(low, high, most);
        if (!(step > 0)) return;
        const std::vector<double> ticks = roundTicks(low, high, most);
        double needed = 0;
        for (double tick : ticks)
            needed += horizontal ? metrics.horizontalAdvance(QString::fromStdString(tickLabel(tick, step))) +
                                       2 * metrics.averageCharWidth()
                                 : 2 * metrics.height();
        if (needed > room && most > 2) continue;
        const std::string written = tickLabel(step, step);
        const auto point = written.find('.');
        const int decimals = point == std::string::npos ? 0 : int(written.size() - point - 1);
        const QString format = QStringLiteral("%.%1f").arg(decimals);
        if (axis->tickType() != QValueAxis::TicksDynamic) axis->setTickType(QValueAxis::TicksDynamic);
        if (axis->tickAnchor() != 0) axis->setTickAnchor(0);
        if (axis->tickInterval() != step) axis->setTickInterval(step);
        if (axis->labelFormat() != format) axis->setLabelFormat(format);
        return;
    }
}

QString LabChartView::readoutAt(const QPointF& position) const
{
    const QPointF inChart = chart()->mapFromScene(mapToScene(position.toPoint()));
    if (!chart()->plotArea().contains(inChart)) return QString();
    QStringList parts;
    double x = 0;
    bool placed = false;
    for (QAbstractSeries* abstract : chart()->series()) {
        auto* series = qobject_cast<QXYSeries*>(abstract);
        if (!series || !series->isVisible() || series->attachedAxes().isEmpty()) continue;
        const QList<QPointF> points = series->points();
        if (!placed) {
            // The horizontal value under the pointer, on the first curve's axes.
            x = chart()->mapToValue(inChart, series).x();
            const QPointF* at = nearest(points, x);
            if (!at) continue;
            x = at->x();
            parts << QStringLiteral("%1 %2").arg(horizontalName, number(x));
            placed = true;
        }
        if (const QPointF* at = nearest(points, x))
            parts << QStringLiteral("%1 %2").arg(series->name(), number(at->y()));
    }
    return parts.join(QStringLiteral("   "));
}

QString LabChartView::pointerReadout() const { return readout->isVisible() ? readout->text() : QString(); }

void LabChartView::mouseMoveEvent(QMouseEvent* event)
{
    QChartView::mouseMoveEvent(event);
    const QString text = readoutAt(event->position());
    if (text.isEmpty()) {
        readout->hide();
        return;
    }
    readout->setText(text);
    readout->adjustSize();
    // In the plot's top left corner, out of the way of the pointer.
    const QPointF corner = mapFromScene(chart()->mapToScene(chart()->plotArea().topLeft()));
    readout->move(int(corner.x()) + 2, int(corner.y()) + 2);
    readout->show();
}

void LabChartView::leaveEvent(QEvent* event)
{
    QChartView::leaveEvent(event);
    readout->hide();
}

void LabChartView::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    roundAxes();
}

void LabChartView::changeEvent(QEvent* event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::FontChange) roundAxes();
}
