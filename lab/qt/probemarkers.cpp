/*
 * Paints numbered ticks on a transparent sibling widget laid over the view. The cells are stored
 * by setCells, while their pixel columns are asked of columnOf anew at each paint or query, so a
 * changed mapping shows at the next repaint. An event filter on the view keeps the overlay's
 * geometry and visibility in step with it.
 */
#include "lab/qt/probemarkers.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

ProbeMarkers::ProbeMarkers(QWidget* view, std::function<int(int cell)> columnOf)
    : QWidget(view->parentWidget()), view(view), columnOf(std::move(columnOf))
{
    setObjectName(QStringLiteral("probeMarkers"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    view->installEventFilter(this);
    hide();
    follow();
}

void ProbeMarkers::setCells(const std::vector<int>& cells)
{
    probeCells = cells;
    follow();
    // While the view's window is still hidden this leaves the overlay hidden; the view's Show
    // event then brings it up through eventFilter.
    setVisible(!probeCells.empty() && view->isVisible());
    update();
}

std::vector<int> ProbeMarkers::columns() const
{
    std::vector<int> at;
    for (int cell : probeCells) {
        const int column = columnOf(cell);
        if (column >= 0 && column < width()) at.push_back(column);
    }
    std::sort(at.begin(), at.end());
    return at;
}

QFont ProbeMarkers::labelFont() const
{
    // Whole pixels, the same on every machine, small enough to leave the
    // pulse in view.
    QFont small = font();
    small.setPixelSize(9);
    small.setStyleStrategy(QFont::NoAntialias);
    return small;
}

std::vector<ProbeMarkers::Mark> ProbeMarkers::marks() const
{
    const QFontMetrics metrics(labelFont());
    std::vector<Mark> at;
    for (std::size_t p = 0; p < probeCells.size(); ++p) {
        const int column = columnOf(probeCells[p]);
        if (column < 0 || column >= width()) continue;
        // The number is the place in probeCells, so with the second of three probes out of view
        // the ticks read 1 and 3.
        const int number = int(p) + 1;
        const QSize box(metrics.horizontalAdvance(QString::number(number)) + 2, metrics.height());
        QRect label(QPoint(column + 2, 0), box);
        // At width 200, a tick at 195 with a box 7 wide would reach 203, so the box moves to
        // 187..193, clear of the tick's black edge at 194.
        if (label.right() >= width()) label.moveRight(column - 2);
        at.push_back({column, number, label});
    }
    return at;
}

void ProbeMarkers::follow()
{
    // Both widgets share one parent, so the view's geometry holds here without conversion.
    setGeometry(view->geometry());
    raise();
}

bool ProbeMarkers::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            follow();
            break;
        case QEvent::Show:
        case QEvent::Hide:
            setVisible(!probeCells.empty() && view->isVisible());
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProbeMarkers::paintEvent(QPaintEvent*)
{
    // Whole pixels without antialiasing, like the view under them: a white
    // column with a black edge each side stands out on any bar colour.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(labelFont());
    for (const Mark& mark : marks()) {
        // Black goes first: the white column then covers its middle, leaving an edge each side and
        // one row below.
        painter.fillRect(mark.column - 1, 0, 3, tickHeight + 1, Qt::black);
        painter.fillRect(mark.column, 0, 1, tickHeight, Qt::white);
        painter.fillRect(mark.label, Qt::black);
        painter.setPen(Qt::white);
        painter.drawText(mark.label, Qt::AlignCenter, QString::number(mark.number));
    }
}
