#pragma once

#include <QGroupBox>
#include <QRect>
#include <QString>

// A frame drawn the classic way: an etched rectangle whose top line runs
// through the middle of the caption. Its children are placed in twips from
// the frame's top left corner, so the frame takes no room for its caption
// above the line, as Qt's group box does: a child 240 twips down then sits
// under the line instead of on it.
class Frame : public QGroupBox {
    Q_OBJECT
public:
    Frame(const QString& caption, QWidget* parent);

    // Where the caption is written, in the frame's own pixels.
    QRect captionRect() const;
    // The row of the top border line's dark half; the light half lies under it.
    int topLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
