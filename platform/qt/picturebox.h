#pragma once

#include <QImage>
#include <QWidget>

#include "platform/surface.h"

// A picture box: a widget that owns a persistent image, draws into the image
// in user coordinates and repaints only from it. Black back colour and cross
// pointer unless changed.
class PictureBox : public QWidget, public DrawingSurface {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setBackColour(Colour colour);
    void setForeColour(Colour colour);
    Colour backColour() const;
    Colour foreColour() const;

    void Scale(float x1, float y1, float x2, float y2) override;
    void ScaleMode(int mode) override;
    void Cls() override;
    void Line(float x1, float y1, float x2, float y2, std::optional<Colour> colour = std::nullopt,
              bool box = false) override;
    void DrawWidth(int pixels) override;
    void DrawMode(int mode) override;
    int drawMode() const;

    // The persistent image, sized to the widget.
    const QImage& image() const;
    // The colour of one pixel of the image, in the program's colour order.
    Colour pixel(int x, int y) const;

    // A pixel position in the widget to user coordinates, and back.
    QPointF toUser(QPointF pixel) const;
    QPointF toPixel(QPointF user) const;

signals:
    // button: 1 left, 2 right, 4 middle (in a move, the buttons held); shift:
    // 1 shift, 2 ctrl, 4 alt; x and y in user coordinates.
    void mouseDown(int button, int shift, float x, float y);
    void mouseMove(int button, int shift, float x, float y);
    void mouseUp(int button, int shift, float x, float y);
    void dblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
