#include "source/qt/unitscale.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "platform/qt/slider.h"

UnitScale::UnitScale(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

void UnitScale::followSlider(const Slider* followed)
{
    slider = followed;
    update();
}

void UnitScale::paintEvent(QPaintEvent* event)
{
    const QStringList units = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!slider || units.size() != slider->maximum() - slider->minimum() + 1) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The slider's columns in this label's coordinates: both lie in the
    // same window, one above the other.
    const int offset = slider->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    for (int k = 0; k < units.size(); ++k) {
        const int width = metrics.horizontalAdvance(units[k]);
        const int centre = slider->tickColumn(slider->minimum() + k) + offset;
        // The end units stay whole inside the strip.
        const int left = std::clamp(centre - width / 2, 0, std::max(this->width() - width, 0));
        style()->drawItemText(&painter, QRect(left, 0, width, height()), Qt::AlignCenter, palette(),
                              isEnabled(), units[k], foregroundRole());
    }
}
