#pragma once

#include <QLabel>

class Slider;

// The scale strip under the time slider: its caption is the units with
// blanks between them, and each unit is drawn centred over the tick mark of
// its slider position. Blanks line the words up only in the font they were
// counted for; in any other the handle at "fs" would sit under "as".
class UnitScale : public QLabel {
    Q_OBJECT
public:
    UnitScale(const QString& caption, QWidget* parent);

    // The slider whose positions the units name, one word per position from
    // its minimum; until it is set, or when the counts differ, the caption
    // is drawn as it is.
    void followSlider(const Slider* slider);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Slider* slider = nullptr;
};
