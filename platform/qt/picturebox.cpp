#include "platform/qt/picturebox.h"

#include <QAbstractEventDispatcher>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/qt/vectorstate.h"
#include "platform/rasterpaths.h"

namespace {

using namespace rasterpaths;

std::uint32_t toQRgb(Colour colour)
{
    return 0xFF000000u | (std::uint32_t(redOf(colour)) << 16) | (std::uint32_t(greenOf(colour)) << 8) |
           std::uint32_t(blueOf(colour));
}

Colour fromQRgb(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

int buttonValue(Qt::MouseButtons buttons)
{
    int value = 0;
    if (buttons & Qt::LeftButton) value |= 1;
    if (buttons & Qt::RightButton) value |= 2;
    if (buttons & Qt::MiddleButton) value |= 4;
    return value;
}

int shiftValue(Qt::KeyboardModifiers modifiers)
{
    int value = 0;
    if (modifiers & Qt::ShiftModifier) value |= 1;
    if (modifiers & Qt::ControlModifier) value |= 2;
    if (modifiers & Qt::AltModifier) value |= 4;
    return value;
}

// A user coordinate beyond the single range (a scale of enormous extent) is
// held at its limit rather than converted out of range.
float single(double v)
{
    if (std::isnan(v)) return static_cast<float>(v);
    return static_cast<float>(std::clamp(v, double{-FLT_MAX}, double{FLT_MAX}));
}

} // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    // awake comes at the start of every event processing, a yield's too;
    // aboutToBlock before every wait, the stopped run loop's included.
    if (const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &PictureBox::presentIfDue);
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &PictureBox::presentHeld);
    }
}

void PictureBox::setFrameClock(FrameClock clock) { frameClock = std::move(clock); }

void PictureBox::drawWhenShown(std::function<void()> drawing)
{
    prepareImage();
    pendingDrawing = std::move(drawing);
    repaintLater();
}

void PictureBox::setOnPresent(std::function<void()> hook) { onPresent = std::move(hook); }

void PictureBox::runPending() const
{
    // Taken out first: the drawing's own calls come back here. It is made on
    // the image as it was when it was left, whatever the widget's size is
    // now, as if it had been made then; the next preparation keeps what fits.
    const std::function<void()> drawing = std::move(pendingDrawing);
    pendingDrawing = nullptr;
    keepImageSize = true;
    drawing();
    keepImageSize = false;
}

std::chrono::nanoseconds PictureBox::frameInterval() const
{
    const QScreen* shownOn = screen();
    const double rate = shownOn ? shownOn->refreshRate() : 0;
    // A screen that reports no usable rate is taken to refresh at 60 Hz.
    const double hertz = rate >= 1 && rate <= 1000 ? rate : 60;
    return std::chrono::nanoseconds(std::llround(1e9 / hertz));
}

void PictureBox::setBackColour(Colour colour)
{
    drawPending();
    back = colour;
}
void PictureBox::setForeColour(Colour colour)
{
    drawPending();
    fore = colour;
}
Colour PictureBox::backColour() const { return back; }
Colour PictureBox::foreColour() const { return fore; }

void PictureBox::Scale(float x1, float y1, float x2, float y2)
{
    drawPending();
    map.setScale(x1, y1, x2, y2);
    forgetPixels();
}

// Pixels are the only unit the program sets; any other mode keeps the
// current mapping.
void PictureBox::ScaleMode(int mode)
{
    drawPending();
    if (mode == scaleModePixels) map.setPixelMode();
    forgetPixels();
}

void PictureBox::forgetPixels() const { memoX = memoY = AxisMemo{}; }

void PictureBox::DrawWidth(int pixels)
{
    drawPending();
    penWidth = std::clamp(pixels, 1, 32767);
}
void PictureBox::DrawMode(int mode)
{
    drawPending();
    penMode = mode;
}
int PictureBox::drawMode() const { return penMode; }
int PictureBox::drawWidth() const { return penWidth; }

void PictureBox::remakeImage() const
{
    const QSize wanted = keepImageSize ? canvas.size() : QSize(std::max(width(), 0), std::max(height(), 0));
    if (canvas.size() != wanted) {
        settle();
        QImage next(wanted, QImage::Format_RGB32);
        next.fill(toQRgb(back));
        const int rows = std::min(canvas.height(), next.height());
        const int bytes = std::min(canvas.width(), next.width()) * 4;
        for (int y = 0; y < rows && bytes > 0; ++y)
            std::memcpy(next.scanLine(y), canvas.constScanLine(y), bytes);
        canvas = std::move(next);
    }
    // bits() detaches from any copy handed out through image(), so drawing
    // never reaches into one.
    bits = canvas.isNull() ? nullptr : reinterpret_cast<std::uint32_t*>(canvas.bits());
    stride = canvas.isNull() ? 0 : canvas.bytesPerLine() / 4;
    imageWidth = canvas.width();
    imageHeight = canvas.height();
    map.setSize(imageWidth, imageHeight);
    nearArea = {imageWidth / 2.0, imageHeight / 2.0, imageWidth / 2.0 + farMargin,
                imageHeight / 2.0 + farMargin};
    forgetPixels();
    bars.colours.resize(std::size_t(imageWidth));
    segments.resize(4 * std::size_t(imageWidth) + 64);
    if (!keepImageSize) preparedSize = size();
    handedOut = false;
}

void PictureBox::settle() const
{
    const int count = bars.count;
    if (clearPending) {
        clearPending = false;
        if (count == imageWidth && count > 0) {
            // The bars cover whole rows: only the rows beyond them are cleared.
            for (int y = 0; y < imageHeight; ++y)
                if (y < bars.top || y > bars.bottom) std::fill_n(bits + y * stride, imageWidth, clearColour);
        } else if (!canvas.isNull()) {
            canvas.fill(clearColour);
            clearUpperVectorHalves();
        }
    }
    for (int y = bars.top; y <= bars.bottom && count > 0; ++y)
        std::memcpy(bits + y * stride + bars.left, bars.colours.data(), count * sizeof(std::uint32_t));
    bars.count = 0;
    if (segmentCount == 0) return;
    const Raster raster{bits, stride, imageWidth, imageHeight};
    for (std::size_t i = 0; i < segmentCount; ++i) {
        const HeldSegment& s = segments[i];
        const CopyPen pen{s.rgb};
        if (raster.inside(s.x1, s.y1) && raster.inside(s.x2, s.y2))
            raster.segmentInside(s.x1, s.y1, s.x2, s.y2, pen);
        else
            raster.segment(s.x1, s.y1, s.x2, s.y2, pen);
    }
    segmentCount = 0;
}

void PictureBox::scheduleRepaint()
{
    if (frameDue())
        present();
    else
        pictureHeld = true;
}

bool PictureBox::frameDue() const { return !presentedOnce || frameClock() >= nextFrame; }

// The frame is counted from the request: its paint follows in the same
// event processing. Paints Qt makes of its own accord (an expose, a grab)
// are not counted and leave a held picture held: at worst it goes out twice.
void PictureBox::present()
{
    pictureHeld = false;
    repaintPending = true;
    presentedOnce = true;
    // The screen's rate is looked up here, once a frame, not at every event
    // processing that finds a picture held.
    nextFrame = frameClock() + frameInterval();
    if (onPresent) onPresent();
    update();
}

void PictureBox::presentIfDue()
{
    if (pictureHeld && frameDue()) present();
}

void PictureBox::presentHeld()
{
    if (pictureHeld) present();
}

void PictureBox::Cls()
{
    drawPending();
    prepareImage();
    // Left to the next drawing or reading, which may cover whole rows anyway.
    bars.count = 0;
    segmentCount = 0;
    clearPending = true;
    clearColour = toQRgb(back);
    repaintLater();
}

void PictureBox::drawLine(float x1, float y1, float x2, float y2, bool coloured, Colour colour, bool box)
{
    drawPending();
    prepareImage();
    if (!bits) return;
    const std::uint32_t rgb = toQRgb(coloured ? colour : fore);
    if (penWidth == 1 && !box) {
        thinLine(x1, y1, x2, y2, rgb);
    } else {
        const double px1 = map.toPixelX(x1), py1 = map.toPixelY(y1);
        const double px2 = map.toPixelX(x2), py2 = map.toPixelY(y2);
        if (std::isnan(px1) || std::isnan(py1) || std::isnan(px2) || std::isnan(py2)) return;
        settle();
        if (penWidth > 1)
            widePen(px1, py1, px2, py2, rgb, box);
        else
            thinBox(px1, py1, px2, py2, rgb);
    }
    repaintLater();
}

// The views draw thousands of these a redraw, nearly all with both ends near
// the image and most with values converted just before: those take the
// short way. A value far off, infinite or NaN fails the nearness test and
// takes the long way, where a NaN is refused.
[[gnu::always_inline]] inline void PictureBox::thinLine(float x1, float y1, float x2, float y2,
                                                        std::uint32_t rgb)
{
    auto lookUp = [](AxisMemo& memo, float user, int& pixel, auto convert, auto near) {
        std::uint32_t bits;
        std::memcpy(&bits, &user, sizeof bits);
        for (int i = 0; i < 2; ++i)
            if (bits == memo.key[i]) {
                pixel = memo.pixel[i];
                return true;
            }
        const double position = convert(user);
        if (!near(position)) return false;
        pixel = pixelOf(position);
        memo.key[memo.oldest] = bits;
        memo.pixel[memo.oldest] = pixel;
        memo.oldest ^= 1;
        return true;
    };
    auto toX = [this](float x) { return map.toPixelX(x); };
    auto toY = [this](float y) { return map.toPixelY(y); };
    auto nearX = [this](double x) { return std::fabs(x - nearArea.centreX) <= nearArea.halfWidth; };
    auto nearY = [this](double y) { return std::fabs(y - nearArea.centreY) <= nearArea.halfHeight; };
    int ix1, iy1, ix2, iy2;
    if (!(lookUp(memoX, x1, ix1, toX, nearX) && lookUp(memoY, y1, iy1, toY, nearY) &&
          lookUp(memoX, x2, ix2, toX, nearX) && lookUp(memoY, y2, iy2, toY, nearY)))
        return clippedLine(toX(x1), toY(y1), toX(x2), toY(y2), rgb);
    if (penMode == drawModeXorPen) return thinSegment(ix1, iy1, ix2, iy2, rgb);
    // A bar after held segments is held as one of them, keeping the order.
    if (ix1 == ix2 && iy1 != iy2 && segmentCount == 0)
        return holdBar(ix1, iy2 > iy1 ? iy1 + 1 : iy1 - 1, iy2, rgb);
    if (clearPending) return holdSegment(ix1, iy1, ix2, iy2, rgb);
    const Raster raster{bits, stride, imageWidth, imageHeight};
    if (bars.count || !raster.inside(ix1, iy1) || !raster.inside(ix2, iy2))
        return thinSegment(ix1, iy1, ix2, iy2, rgb);
    // A curve's segment: in the copy pen, within the image, nothing held back.
    raster.segmentInside(ix1, iy1, ix2, iy2, CopyPen{rgb});
}

void PictureBox::clippedLine(double x1, double y1, double x2, double y2, std::uint32_t rgb)
{
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return;
    x1 = tame(x1), y1 = tame(y1), x2 = tame(x2), y2 = tame(y2);
    if (!clipSegment(x1, y1, x2, y2, -farMargin, -farMargin, imageWidth + farMargin, imageHeight + farMargin))
        return;
    const int ix1 = pixelOf(x1), iy1 = pixelOf(y1), ix2 = pixelOf(x2), iy2 = pixelOf(y2);
    if (penMode == drawModeXorPen)
        thinSegment(ix1, iy1, ix2, iy2, rgb);
    else if (ix1 == ix2 && iy1 != iy2 && segmentCount == 0)
        holdBar(ix1, iy2 > iy1 ? iy1 + 1 : iy1 - 1, iy2, rgb);
    else if (clearPending)
        holdSegment(ix1, iy1, ix2, iy2, rgb);
    else
        thinSegment(ix1, iy1, ix2, iy2, rgb);
}

// Only while a Cls waits: nothing of the picture has been written since,
// and the next Cls would overwrite it all.
[[gnu::always_inline]] inline void PictureBox::holdSegment(int x1, int y1, int x2, int y2, std::uint32_t rgb)
{
    if (segmentCount == segments.size()) {
        settle();
        return thinSegment(x1, y1, x2, y2, rgb);
    }
    segments[segmentCount++] = {x1, y1, x2, y2, rgb};
}

void PictureBox::thinSegment(int x1, int y1, int x2, int y2, std::uint32_t rgb)
{
    if (clearPending || bars.count) settle();
    const Raster raster{bits, stride, imageWidth, imageHeight};
    const bool inside = raster.inside(x1, y1) && raster.inside(x2, y2);
    if (penMode == drawModeXorPen) {
        const XorPen pen{rgb & 0x00FFFFFFu};
        inside ? raster.segmentInside(x1, y1, x2, y2, pen) : raster.segment(x1, y1, x2, y2, pen);
    } else {
        const CopyPen pen{rgb};
        inside ? raster.segmentInside(x1, y1, x2, y2, pen) : raster.segment(x1, y1, x2, y2, pen);
    }
}

[[gnu::always_inline]] inline void PictureBox::holdBar(int x, int from, int to, std::uint32_t rgb)
{
    const int top = std::max(std::min(from, to), 0);
    const int bottom = std::min(std::max(from, to), imageHeight - 1);
    if (x < 0 || x >= imageWidth || top > bottom) return;
    if (bars.count == 0 || x != bars.left + bars.count || top != bars.top || bottom != bars.bottom) {
        // A pending clear waits for the run: it may not need doing at all.
        if (bars.count > 0) settle();
        bars.left = x;
        bars.top = top;
        bars.bottom = bottom;
    }
    // Within the buffer: the run starts inside the image and ends at x.
    bars.colours[bars.count++] = rgb;
}

void PictureBox::thinBox(double x1, double y1, double x2, double y2, std::uint32_t rgb)
{
    const Raster raster{bits, stride, imageWidth, imageHeight};
    // A side beyond an edge is invisible however far beyond it lies.
    auto hold = [](double v, int size) { return pixelOf(std::clamp(v, -1.0, double(size))); };
    const int ix1 = hold(x1, raster.width), ix2 = hold(x2, raster.width);
    const int iy1 = hold(y1, raster.height), iy2 = hold(y2, raster.height);
    if (penMode == drawModeXorPen)
        raster.box(ix1, iy1, ix2, iy2, XorPen{rgb & 0x00FFFFFFu});
    else
        raster.box(ix1, iy1, ix2, iy2, CopyPen{rgb});
}

void PictureBox::widePen(double x1, double y1, double x2, double y2, std::uint32_t rgb, bool box)
{
    const double margin = 2.0 * penWidth;
    const double w = canvas.width(), h = canvas.height();
    x1 = tame(x1), y1 = tame(y1), x2 = tame(x2), y2 = tame(y2);
    if (box) {
        auto hold = [margin](double v, double size) { return std::clamp(v, -margin, size + margin); };
        x1 = hold(x1, w), x2 = hold(x2, w), y1 = hold(y1, h), y2 = hold(y2, h);
    } else if (!clipSegment(x1, y1, x2, y2, -margin, -margin, w + margin, h + margin)) {
        return;
    }
    // Whole pixels, the pen centred on them; no antialiasing, so every
    // machine draws the same pixels.
    const QPointF a(std::floor(x1) + 0.5, std::floor(y1) + 0.5);
    const QPointF b(std::floor(x2) + 0.5, std::floor(y2) + 0.5);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (penMode == drawModeXorPen) painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const QColor colour = QColor::fromRgb(penMode == drawModeXorPen ? (rgb & 0x00FFFFFFu) : rgb);
        painter.setPen(QPen(colour, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        if (box)
            painter.drawRect(QRectF(a, b).normalized());
        else
            painter.drawLine(a, b);
    }
    prepareImage();
    clearUpperVectorHalves();
}

const QImage& PictureBox::image() const
{
    drawPending();
    prepareImage();
    settle();
    handedOut = true;
    return canvas;
}

Colour PictureBox::pixel(int x, int y) const
{
    drawPending();
    prepareImage();
    settle();
    if (x < 0 || y < 0 || x >= canvas.width() || y >= canvas.height()) return -1;
    return fromQRgb(bits[y * stride + x]);
}

QPointF PictureBox::toUser(QPointF pixel) const
{
    drawPending();
    prepareImage();
    return {map.toUserX(pixel.x()), map.toUserY(pixel.y())};
}

QPointF PictureBox::toPixel(QPointF user) const
{
    drawPending();
    prepareImage();
    return {map.toPixelX(user.x()), map.toPixelY(user.y())};
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    // While the paint this box asked for is still pending, so the drawing's
    // own calls ask for no other.
    drawPending();
    repaintPending = false;
    prepareImage();
    settle();
    {
        QPainter painter(this);
        painter.drawImage(event->rect(), canvas, event->rect());
    }
    clearUpperVectorHalves();
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    drawPending();
    QWidget::resizeEvent(event);
    prepareImage();
    // Qt repaints a resized widget itself; later drawings schedule anew.
    repaintPending = false;
}

void PictureBox::emitMouse(void (PictureBox::*signal)(int, int, float, float), int button,
                           const QMouseEvent* event)
{
    const QPointF user = toUser(event->position());
    emit(this->*signal)(button, shiftValue(event->modifiers()), single(user.x()), single(user.y()));
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    const int button = buttonValue(event->button());
    if (button) emitMouse(&PictureBox::mouseDown, button, event);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    emitMouse(&PictureBox::mouseMove, buttonValue(event->buttons()), event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    const int button = buttonValue(event->button());
    if (button) emitMouse(&PictureBox::mouseUp, button, event);
}

// The second press of a double click arrives as this event instead; only the
// left button's double click is one.
void PictureBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit dblClick();
}
