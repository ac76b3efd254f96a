/*
 * Turns the stored elapsed time into label text on demand, with one stale flag deciding whether a
 * caption is due.
 */
#include "views/qt/timelabel.h"

#include <QAbstractEventDispatcher>

#include "views/mainformport.h"

TimeLabel::TimeLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    if (const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TimeLabel::bringUpToDate);
}

void TimeLabel::setCaption(const QString& caption)
{
    // Drops a pending elapsed time, which would otherwise overwrite this caption at the next
    // bringUpToDate.
    stale = false;
    setText(caption);
}

void TimeLabel::bringUpToDate()
{
    if (!stale) return;
    stale = false;
    setText(QString::fromStdString(timeLabelCaption(length, seconds)));
}

QString TimeLabel::text()
{
    bringUpToDate();
    return QLabel::text();
}
