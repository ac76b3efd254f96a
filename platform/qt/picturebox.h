#pragma once

#include <QImage>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/coordinatemap.h"
#include "platform/surface.h"

// A picture box: a widget that owns a persistent image, draws into the image
// in user coordinates and repaints only from it. Black back colour and cross
// pointer unless changed.
//
// Pixels: user coordinates map to pixel positions through the scale, and a
// position falls in the pixel it lies in (pixel k covers [k, k + 1)), so the
// user coordinate at the right or bottom edge lies just outside the image.
// A segment of pen width 1 lights the pixels of its Bresenham path except its
// first one: the segments of a polyline then share no pixel, so a profile
// drawn under the exclusive-or pen stays visible, and a bar drawn upward from
// the bottom edge reaches the top row. A segment that starts and ends in one
// pixel lights that pixel. A box lights each pixel of its outline once, so a
// box of zero width is a single visible line.
//
// Presenting: drawings are in the image whenever anything reads or shows it
// (the pixels of a redraw that the next Cls would overwrite may never be
// written), and the image goes to the screen at most once per display
// frame. A run redraws far more often than any display refreshes, and on a
// real X display every push of the image is a trip to the server. A drawing that comes within a frame of the
// last push is held back; it goes out at the first event processing after the frame has passed, and at once
// when the event loop is about to wait (a stopped run, an idle program), so the picture left on the screen is
// always the last one drawn.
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
    void DrawWidth(int pixels) override;
    void DrawMode(int mode) override;
    int drawMode() const;
    int drawWidth() const;

    // The persistent image, sized to the widget.
    const QImage& image() const;
    // The colour of one pixel of the image, in the program's colour order,
    // or -1 outside the image.
    Colour pixel(int x, int y) const;

    // A drawing left until the box is seen: it runs before the box next
    // paints, draws, converts a position or is read, whichever comes first,
    // and the box presents its picture at the next frame. A later one
    // replaces it unrun, so a run that redraws many times a frame draws only
    // what reaches the screen. Opt-in; without it every drawing is made when
    // it is called.
    void drawWhenShown(std::function<void()> drawing);
    // Called each time the box asks for a paint of a new picture, so that
    // what shows beside it can come up to date in the same frame.
    void setOnPresent(std::function<void()> hook);

    // The time the frame pacing reads; a test puts in a clock of its own.
    using FrameClock = std::function<std::chrono::steady_clock::time_point()>;
    void setFrameClock(FrameClock clock);
    // One frame of the box's screen, from its refresh rate.
    std::chrono::nanoseconds frameInterval() const;

    // A pixel position in the widget to user coordinates, and back.
    QPointF toUser(QPointF pixel) const;
    QPointF toPixel(QPointF user) const;

signals:
    // button: 1 left, 2 right, 4 middle (in a move, the buttons held);
    // shift: 1 shift, 2 ctrl, 4 alt; x and y in user coordinates.
    void mouseDown(int button, int shift, float x, float y);
    void mouseMove(int button, int shift, float x, float y);
    void mouseUp(int button, int shift, float x, float y);
    void dblClick();

protected:
    void drawLine(float x1, float y1, float x2, float y2, bool coloured, Colour colour, bool box) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Sizes the image to the widget, keeping what fits of the old one, and
    // makes it writable. A hidden widget gets no resize event, so every
    // drawing and every read starts here.
    void prepareImage() const
    {
        if ((size() != preparedSize && !keepImageSize) || handedOut) remakeImage();
    }
    // Runs the drawing left by drawWhenShown, if any.
    void drawPending() const
    {
        if (pendingDrawing) runPending();
    }
    void runPending() const;
    void remakeImage() const;
    void repaintLater()
    {
        // Asking the time, like update(), is dear next to a one-pixel line:
        // once per push or per held picture is enough.
        if (!repaintPending && !pictureHeld) scheduleRepaint();
    }
    void scheduleRepaint();
    bool frameDue() const;
    void present();
    // Connected to the event dispatcher: a held picture goes out once its
    // frame has passed, or before the loop waits, whatever the clock says.
    void presentIfDue();
    void presentHeld();
    void thinLine(float x1, float y1, float x2, float y2, std::uint32_t rgb);
    void clippedLine(double x1, double y1, double x2, double y2, std::uint32_t rgb);
    void holdBar(int x, int from, int to, std::uint32_t rgb);
    void holdSegment(int x1, int y1, int x2, int y2, std::uint32_t rgb);
    void thinSegment(int x1, int y1, int x2, int y2, std::uint32_t rgb);
    void thinBox(double x1, double y1, double x2, double y2, std::uint32_t rgb);
    void widePen(double x1, double y1, double x2, double y2, std::uint32_t rgb, bool box);
    void emitMouse(void (PictureBox::*signal)(int, int, float, float), int button, const QMouseEvent* event);
    // Carries out the clearing and writes the bars, then the segments, held
    // back, before anything else draws or reads.
    void settle() const;

    // One-pixel bars side by side with the same rows, in the copy pen, held
    // back and written a row at a time: written a column at a time, each
    // pixel costs a cache line. The field view's 901 bars form one run.
    struct BarRun {
        int left = 0;
        int top = 0;
        int bottom = -1;
        int count = 0;
        std::vector<std::uint32_t> colours; // as many as the image is wide
    };

    mutable QImage canvas;
    mutable QSize preparedSize;
    // image() gave out a reference that may have been copied: the next
    // drawing must make the pixels its own again.
    mutable bool handedOut = false;
    mutable BarRun bars;
    // One-pixel segments in the copy pen drawn since a Cls not yet carried
    // out, in pixels, in the order drawn, all after the bars. A run redraws
    // many times a display frame and each redraw starts with a Cls, so most
    // of them are dropped unwritten. Room for a few redraws' worth, sized
    // with the image; when it is full the held work is done.
    struct HeldSegment {
        int x1, y1, x2, y2;
        std::uint32_t rgb;
    };
    mutable std::vector<HeldSegment> segments;
    mutable std::size_t segmentCount = 0;
    // A Cls not yet carried out, and its colour.
    mutable bool clearPending = false;
    mutable std::uint32_t clearColour = 0;
    mutable CoordinateMap map;
    mutable std::uint32_t* bits = nullptr;
    mutable std::ptrdiff_t stride = 0; // pixels per image line
    mutable int imageWidth = 0;
    mutable int imageHeight = 0;
    // The area within which line ends need no clipping before rounding.
    struct NearArea {
        double centreX, centreY, halfWidth, halfHeight;
    };
    mutable NearArea nearArea{0, 0, 0, 0};
    // The pixels of the last two user values converted along one axis, by
    // the values' bits: a polyline's segments share their ends and the
    // field view's bars share their rows. Only values near the image are
    // kept; any change of the mapping forgets them.
    struct AxisMemo {
        std::uint64_t key[2] = {noKey, noKey};
        int pixel[2] = {0, 0};
        int oldest = 0;
        static constexpr std::uint64_t noKey = ~std::uint64_t{0};
    };
    mutable AxisMemo memoX, memoY;
    void forgetPixels() const;
    Colour back = RGB(0, 0, 0);
    Colour fore = RGB(0, 0, 0);
    int penWidth = 1;
    int penMode = drawModeCopyPen;
    // update() was called and its paint has not come yet.
    bool repaintPending = false;
    // The image changed within a frame of the last push and waits for it.
    bool pictureHeld = false;
    FrameClock frameClock = std::chrono::steady_clock::now;
    mutable std::function<void()> pendingDrawing;
    std::function<void()> onPresent;
    // While a drawing left for later is made at the size it was left at.
    mutable bool keepImageSize = false;
    bool presentedOnce = false;
    std::chrono::steady_clock::time_point nextFrame; // the earliest time of the next push
};
