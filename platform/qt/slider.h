#pragma once

#include <QSlider>

// A horizontal slider with a tick mark at every position right under its
// groove and handle. The style's own ticks below would sit at the bottom of
// the control, far from the groove in a tall one; they are left off, so the
// handle is drawn, and found by the mouse, where the style puts it without.
class Slider : public QSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget* parent);

    // The tick marks' rows: the first lies just under the handle.
    int ticksTop() const;
    int ticksBottom() const;
    // The column of the tick mark of a position: the handle's centre there.
    int tickColumn(int position) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
