/*
 * Draws the last energy split it was given as three captioned bars in a row. setSplit stores the
 * split and asks for a repaint when a number differs; paintEvent then takes each bar's place from
 * barRect and its length from filled, so those two report the pixels really painted. No geometry
 * is cached: it is worked out from the current font at each call, and sizeHint follows from the
 * place of the last bar.
 */
#include "workspace/qt/energymeter.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "lab/energytext.h"

namespace {

// Each bar's length for a fraction of 1; its height is half a line of type.
constexpr int barLength = 60;
const char* const barNames[3] = {QT_TRANSLATE_NOOP("EnergyMeter", "left"),
                                 QT_TRANSLATE_NOOP("EnergyMeter", "inside"),
                                 QT_TRANSLATE_NOOP("EnergyMeter", "right")};
constexpr QRgb barColours[3] = {qRgb(200, 60, 60), qRgb(220, 180, 40), qRgb(60, 110, 210)};

} // namespace

EnergyMeter::EnergyMeter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("energyMeter"));
    setToolTip(
        tr("The line's energy left of the structure, inside it and right of it, as fractions of the whole"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void EnergyMeter::setSplit(const EnergySplit& split)
{
    // A NaN never equals itself, so a split holding one is stored and painted again at each call.
    if (split.left == shown.left && split.inside == shown.inside && split.right == shown.right &&
        split.energy == shown.energy)
        return;
    shown = split;
    update();
}

QString EnergyMeter::text() const { return QString::fromStdString(energySplitText(shown)); }

QRect EnergyMeter::barRect(int k) const
{
    // A caption, then its bar, for each of the three side by side.
    const QFontMetrics metrics = fontMetrics();
    const int caption = metrics.horizontalAdvance(QStringLiteral("inside 0.000 "));
    const int height = metrics.height();
    // One slot is caption, bar and a gap of one text height. With a caption 80 wide and a height
    // of 16 the bars start at 80, 236 and 392.
    return {k * (caption + barLength + height) + caption, (this->height() - height / 2) / 2, barLength,
            height / 2};
}

int EnergyMeter::filled(int k) const
{
    const double fractions[3] = {shown.left, shown.inside, shown.right};
    // lround has no defined result for NaN or infinity, so these give an empty bar. A fraction of
    // 0.08 fills lround(4.8) = 5 pixels.
    const double fraction = std::isfinite(fractions[k]) ? std::clamp(fractions[k], 0.0, 1.0) : 0.0;
    return int(std::lround(fraction * barLength));
}

// The outline's right edge is painted at column right() + 1, the last one inside this width.
QSize EnergyMeter::sizeHint() const { return {barRect(2).right() + 2, fontMetrics().height() + 4}; }

void EnergyMeter::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A larger type makes the captions and the bars' places larger.
    if (event->type() == QEvent::FontChange) updateGeometry();
}

void EnergyMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double fractions[3] = {shown.left, shown.inside, shown.right};
    const QFontMetrics metrics = fontMetrics();
    // Must stay the same sample text as in barRect, or bar.left() - caption is no longer the
    // slot's left end.
    const int caption = metrics.horizontalAdvance(QStringLiteral("inside 0.000 "));
    for (int k = 0; k < 3; ++k) {
        const QRect bar = barRect(k);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(bar.left() - caption, 0, caption, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("%1 %2").arg(tr(barNames[k])).arg(fractions[k], 0, 'f', 3));
        painter.fillRect(bar, palette().color(QPalette::Base));
        painter.fillRect(QRect(bar.left(), bar.top(), filled(k), bar.height()), QColor(barColours[k]));
        // Around the bar, not on it: a fraction of 1 fills every pixel of it.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(bar.adjusted(-1, -1, 0, 0));
    }
}
