/*
 * Paints tick marks over the finished picture of a Qt slider. Rows and columns both come from the
 * rectangles the current style reports, so the marks follow the handle under whatever style, size
 * or range is in force.
 */
#include "platform/qt/slider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace {
constexpr int tickGap = 1;
constexpr int tickLength = 4;
} // namespace

Slider::Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent) { setTickPosition(QSlider::NoTicks); }

int Slider::ticksTop() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a lower edge at row 20
    // puts the ticks on rows 22 to 25.
    return std::max(groove.bottom(), handle.bottom()) + 1 + tickGap;
}

int Slider::ticksBottom() const { return ticksTop() + tickLength - 1; }

int Slider::tickColumn(int position) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Only the local option is changed, so the style answers for a handle at this position while
    // the slider itself stays put.
    option.sliderPosition = position;
    option.sliderValue = position;
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this).center().x();
}

void Slider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const int top = ticksTop();
    const int bottom = ticksBottom();
    // An interval of 0, Qt's default, would keep the loop from ever advancing.
    const int step = std::max(tickInterval(), 1);
    for (int position = minimum(); position <= maximum(); position += step) {
        const int x = tickColumn(position);
        painter.drawLine(x, top, x, bottom);
    }
}
