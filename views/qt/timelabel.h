#pragma once

#include <QLabel>
#include <QString>

// The main window's time label. The run hands it the elapsed time of every
// step, yet the caption is composed only when it can be seen or read: when
// the field view presents a frame, when the event loop is about to wait (a
// stopped run), and when text() is asked for. Whatever looks at it then finds
// the caption of the latest step, as if it had been set at every step.
class TimeLabel : public QLabel {
    Q_OBJECT
public:
    explicit TimeLabel(const QString& caption = QString(), QWidget* parent = nullptr);

    // The latest step's elapsed length and seconds; nothing is composed yet.
    void setElapsed(double elapsedLength, double elapsedSeconds)
    {
        length = elapsedLength;
        seconds = elapsedSeconds;
        stale = true;
    }
    // A caption set at once, which a later setElapsed replaces.
    void setCaption(const QString& caption);
    // Composes and sets the latest step's caption if it is not set yet.
    void bringUpToDate();
    // The caption of the latest step. Hides QLabel::text, which would give
    // the last caption composed.
    QString text();

private:
    double length = 0;
    double seconds = 0;
    bool stale = false;
};
