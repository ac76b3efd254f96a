#pragma once

#include <QString>
#include <QWidget>

#include "lab/probes.h"

// Where the line's energy is, as three bars: left of the structure, inside
// it and right of it, each the length of its fraction of the whole, with the
// runner's words beside them ("energy left 0.080 inside 0.050 right 0.870").
// It shows the split it was last given: the workspace gives it one a frame.
class EnergyMeter : public QWidget {
    Q_OBJECT
public:
    explicit EnergyMeter(QWidget* parent = nullptr);

    void setSplit(const EnergySplit& split);
    const EnergySplit& split() const { return shown; }
    // The words beside the bars.
    QString text() const;
    // The pixels of bar k (0 left, 1 inside, 2 right) that its fraction fills.
    int filled(int k) const;
    // Where bar k lies in the widget.
    QRect barRect(int k) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    EnergySplit shown;
};
