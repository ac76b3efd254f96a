/*
 * Recolours a chart from a palette while keeping the colours its series were designed in.
 * designColour stores those on the series as dynamic properties, and applyPalette works out each
 * shown colour from them afresh, so repeated palette changes do not drift. followPalette applies
 * the palette once and leaves an event filter on the view that applies it again at each change.
 */
#include "lab/qt/chartpalette.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLegend>
#include <QLineSeries>
#include <QPen>

#include "platform/contrast.h"
#include "platform/qt/accessibility.h"

namespace {

const char* designedProperty = "designedColour";
const char* overProperty = "drawnOverColour";

Colour toColour(const QColor& colour) { return RGB(colour.red(), colour.green(), colour.blue()); }
QColor toQColor(Colour colour) { return QColor(redOf(colour), greenOf(colour), blueOf(colour)); }

// A thin line over a broad one: apart enough to be told from it.
constexpr double overContrast = 1.6;

class PaletteFollower : public QObject {
public:
    // Found by its name: without a meta-object of its own, findChild would
    // take any child for one.
    static constexpr const char* name = "tamsevoPaletteFollower";
    // The view is the parent, so the filter is deleted with it and followPalette can find it among
    // the view's direct children.
    explicit PaletteFollower(QChartView* view) : QObject(view)
    {
        setObjectName(QString::fromLatin1(name));
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange) {
            // The cast holds because the constructor installs the filter on a QChartView and
            // nothing else does.
            auto* view = static_cast<QChartView*>(watched);
            view->setBackgroundBrush(view->palette().color(QPalette::Base));
            applyPalette(view->chart(), view->palette());
        }
        return false;
    }
};

} // namespace

void designColour(QAbstractSeries* series, const QColor& designed, const QColor& over)
{
    // An invalid over is stored too: it replaces an earlier one, and applyPalette then compares
    // with the base alone.
    series->setProperty(designedProperty, designed);
    series->setProperty(overProperty, over);
}

void applyPalette(QChart* chart, const QPalette& palette)
{
    if (!chart) return;
    const QColor base = palette.color(QPalette::Base);
    const QColor text = readableColour(palette.color(QPalette::Text), base);
    const QColor grid = toQColor(mixColours(toColour(base), toColour(text), 0.2));
    chart->setBackgroundBrush(base);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setTitleBrush(text);
    chart->legend()->setLabelColor(text);
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsColor(text);
        axis->setTitleBrush(text);
        axis->setLinePenColor(text);
        axis->setGridLineColor(grid);
        axis->setMinorGridLineColor(grid);
        axis->setShadesVisible(false);
    }
    for (QAbstractSeries* series : chart->series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        const QColor designed = series->property(designedProperty).value<QColor>();
        // Other series, and lines never given to designColour, keep the pen they have.
        if (!line || !designed.isValid()) continue;
        const QColor over = series->property(overProperty).value<QColor>();
        Colour shown;
        if (over.isValid()) {
            // The broad line is adjusted to the base as well, so the thin one is held apart from
            // the adjusted colour, not the designed one.
            const Colour broad = readableOn(toColour(over), toColour(base));
            shown = readableOn(toColour(designed), toColour(base), readableContrast, broad, overContrast);
        } else {
            shown = readableOn(toColour(designed), toColour(base));
        }
        // Starting from the current pen keeps its width and dash style.
        QPen pen = line->pen();
        pen.setColor(toQColor(shown));
        line->setPen(pen);
    }
}

void followPalette(QChartView* view)
{
    // A second filter would apply each palette change twice.
    if (!view->findChild<QObject*>(QString::fromLatin1(PaletteFollower::name), Qt::FindDirectChildrenOnly))
        new PaletteFollower(view);
    view->setBackgroundBrush(view->palette().color(QPalette::Base));
    applyPalette(view->chart(), view->palette());
}
