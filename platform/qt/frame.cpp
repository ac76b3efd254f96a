#include "platform/qt/frame.h"

#include <QPainter>

#include "platform/qt/twips.h"

namespace {
// The caption starts this far in from the frame's left edge; the line stops
// a pixel short of it on either side.
constexpr double captionIndentTwips = 90;
} // namespace

Frame::Frame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

QRect Frame::captionRect() const
{
    if (title().isEmpty()) return {};
    const QFontMetrics metrics = fontMetrics();
    return {twipsToPixelsX(captionIndentTwips), 0, metrics.horizontalAdvance(title()), metrics.height()};
}

int Frame::topLine() const { return fontMetrics().height() / 2; }

void Frame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const int top = topLine();
    const int right = width() - 1;
    const int bottom = height() - 1;

    // An etched edge: a dark rectangle with a light one a pixel to the lower
    // right of it.
    painter.setPen(palette().color(group, QPalette::Dark));
    painter.drawRect(0, top, right - 1, bottom - 1 - top);
    painter.setPen(palette().color(group, QPalette::Light));
    painter.drawLine(1, top + 1, right - 2, top + 1);
    painter.drawLine(1, top + 1, 1, bottom - 1);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, top, right, bottom);

    const QRect caption = captionRect();
    if (caption.isEmpty()) return;
    painter.fillRect(caption.adjusted(-1, 0, 1, 0), palette().brush(group, QPalette::Window));
    painter.setPen(palette().color(group, QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}
