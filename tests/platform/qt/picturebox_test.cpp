#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/picturebox.h"
#include "platform/qt/qtwindowsystem.h"

namespace {

constexpr Colour black = RGB(0, 0, 0);
constexpr Colour yellow = RGB(255, 255, 0);
constexpr Colour cyan = RGB(0, 255, 255);

using Pixel = std::pair<int, int>;

std::set<Pixel> pixelsNot(const PictureBox& box, Colour background)
{
    std::set<Pixel> lit;
    for (int y = 0; y < box.image().height(); ++y)
        for (int x = 0; x < box.image().width(); ++x)
            if (box.pixel(x, y) != background) lit.insert({x, y});
    return lit;
}

int litInColumn(const PictureBox& box, int x, Colour background)
{
    int count = 0;
    for (int y = 0; y < box.image().height(); ++y) count += box.pixel(x, y) != background;
    return count;
}

std::string describe(const std::set<Pixel>& pixels)
{
    std::string text;
    for (const auto& [x, y] : pixels) text += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    return text;
}

bool allOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}

class PictureBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Never shown: the image must follow the geometry all the same.
        box.setGeometry(0, 0, 900, 100);
    }

    // Something under the figures for the exclusive-or pen to combine with:
    // bars of the field view's colours and a curve across them.
    void paintBackground()
    {
        box.Scale(0, 2, 900, -2);
        box.Cls();
        for (int i = 0; i <= 900; ++i) box.Line(float(i), -2, float(i), 2, RGB(i % 256, 0, 255 - i % 256));
        for (int i = 1; i <= 900; ++i)
            box.Line(float(i - 1), float(std::sin((i - 1) / 40.0)), float(i), float(std::sin(i / 40.0)),
                     yellow);
    }

    PictureBox box;
};

struct Figure {
    const char* name;
    int width;
    bool box;
    float x1, y1, x2, y2;
};

// In pixel coordinates on the 900 x 100 surface.
const Figure figures[] = {
    {"box", 1, true, 100, 10, 300, 80},
    {"zero-width box", 1, true, 450, 0, 450, 100},
    {"zero-height box", 1, true, 10, 50, 890, 50},
    {"box of one pixel", 1, true, 5, 5, 5, 5},
    {"box over the edges", 1, true, -50, -20, 950, 40},
    {"shallow segment", 1, false, 0, 3, 899, 97},
    {"steep segment", 1, false, 400, 99, 405, 0},
    {"segment of one pixel", 1, false, 7.2f, 7.9f, 7.6f, 7.1f},
    {"segment leaving the surface", 1, false, 450, 50, 5000, -3000},
    {"wide segment", 4, false, 20, 20, 700, 60},
    {"wide box", 4, true, 30, 30, 200, 70},
};

TEST_F(PictureBoxTest, ExclusiveOrFigureDrawnTwiceRestoresEveryPixel)
{
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.name);
        paintBackground();
        box.ScaleMode(scaleModePixels);
        const QImage before = box.image().copy();

        box.DrawMode(drawModeXorPen);
        box.DrawWidth(f.width);
        box.Line(f.x1, f.y1, f.x2, f.y2, cyan, f.box);
        EXPECT_NE(box.image(), before) << "the figure must show";
        EXPECT_TRUE(allOpaque(box.image()));
        box.Line(f.x1, f.y1, f.x2, f.y2, cyan, f.box);
        EXPECT_EQ(box.image(), before);
        box.DrawMode(drawModeCopyPen);
        box.DrawWidth(1);
    }
}

struct RuleCase {
    const char* name;
    bool box;
    float x1, y1, x2, y2;
    std::set<Pixel> lit;
};

// The end-pixel rule on a 10 x 10 surface in pixel coordinates.
// clang-format off
const RuleCase ruleCases[] = {
    {"a segment leaves out its first pixel", false, 2, 3, 7, 3, {{3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}},
    {"drawn backwards it leaves out the other end", false, 7, 3, 2, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
    {"upward bar keeps its top", false, 4, 9, 4, 2, {{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}}},
    {"diagonal", false, 0, 0, 3, 3, {{1, 1}, {2, 2}, {3, 3}}},
    {"slope of one half rounds up at the ties", false, 0, 0, 4, 2, {{1, 1}, {2, 1}, {3, 2}, {4, 2}}},
    {"a point is its pixel", false, 5.5f, 5.5f, 5.5f, 5.5f, {{5, 5}}},
    {"positions fall in the pixel they lie in", false, 1.9f, 1.0f, 2.99f, 1.99f, {{2, 1}}},
    {"box outline, both corners", true, 1, 1, 3, 4,
     {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {3, 3}, {1, 4}, {2, 4}, {3, 4}}},
    {"zero-width box is one line", true, 6, 8, 6, 5, {{6, 5}, {6, 6}, {6, 7}, {6, 8}}},
    {"the right and bottom edges lie outside", false, 10, 0, 10, 9, {}},
};
// clang-format on

TEST_F(PictureBoxTest, OnePixelLinesFollowTheEndPixelRule)
{
    box.setGeometry(0, 0, 10, 10);
    box.ScaleMode(scaleModePixels);
    for (const RuleCase& c : ruleCases) {
        SCOPED_TRACE(c.name);
        box.Cls();
        box.Line(c.x1, c.y1, c.x2, c.y2, yellow, c.box);
        EXPECT_EQ(describe(pixelsNot(box, black)), describe(c.lit));
    }
}

// The Materials Design strip redraws its profile under the exclusive-or
// pen: 3000 segments of one cell each must not cancel at their shared ends.
TEST_F(PictureBoxTest, ExclusiveOrProfileOfOneCellSegmentsStaysVisible)
{
    box.setGeometry(0, 0, 3000, 100);
    box.setForeColour(yellow);
    box.Cls();
    box.Scale(0, 15, 3000, 0);
    box.DrawMode(drawModeXorPen);
    auto value = [](int i) { return i >= 1000 && i < 1500 ? 4.0f : i == 2000 ? 15.0f : 1.0f; };
    for (int i = 1; i <= 3000; ++i) box.Line(float(i - 1), value(i - 1), float(i), value(i));

    // Column 0 holds only the first point, the first pixel of its segment.
    for (int x = 1; x < 3000; ++x) ASSERT_GE(litInColumn(box, x, black), 1) << "column " << x;
    // A flat run lights one row, each pixel exactly once.
    const int flatRow = 93; // 14/15 of the way down
    EXPECT_EQ(box.pixel(10, flatRow), yellow);
    EXPECT_EQ(box.pixel(1200, 73), yellow); // 11/15 of the way down
    EXPECT_EQ(box.pixel(2000, 0), yellow);  // the spike reaches the top row
}

TEST_F(PictureBoxTest, ZeroWidthBoxAndFieldBarsSpanTheWholeHeight)
{
    box.Scale(1, 2, 901, -2);
    box.Cls();
    for (int i = 1; i <= 901; ++i) box.Line(float(i), -2, float(i), 2, RGB(255, 0, 0));
    EXPECT_TRUE(pixelsNot(box, RGB(255, 0, 0)).empty()) << "every pixel under a bar";

    box.Cls();
    box.Scale(0, 15, 900, 0);
    box.DrawMode(drawModeXorPen);
    box.Line(300, 0, 300, 15, cyan, true);
    EXPECT_EQ(litInColumn(box, 300, black), 100);
    EXPECT_EQ(pixelsNot(box, black).size(), 100u);
}

TEST_F(PictureBoxTest, ColoursKeepRedInTheLowestByte)
{
    const struct {
        Colour colour;
        QRgb qt;
    } rows[] = {
        {RGB(255, 0, 0), qRgb(255, 0, 0)},
        {RGB(0, 0, 255), qRgb(0, 0, 255)},
        {RGB(64, 64, 0), qRgb(64, 64, 0)},
        {RGB(1, 2, 3), qRgb(1, 2, 3)},
    };
    box.ScaleMode(scaleModePixels);
    for (const auto& row : rows) {
        box.setBackColour(row.colour);
        box.Cls();
        EXPECT_EQ(box.image().pixel(0, 0), row.qt);
        box.setBackColour(black);
        box.Cls();
        box.Line(0, 5, 20, 5, row.colour);
        EXPECT_EQ(box.pixel(3, 5), row.colour);
        EXPECT_EQ(box.image().pixel(3, 5), row.qt);
        box.setForeColour(row.colour);
        box.Line(0, 8, 20, 8);
        EXPECT_EQ(box.pixel(3, 8), row.colour) << "no colour given: the fore colour";
    }
}

TEST_F(PictureBoxTest, MappingFollowsScaleAndInvertsExactly)
{
    const struct {
        const char* name;
        float x1, y1, x2, y2;
    } scales[] = {
        {"field view", 1, 2, 901, -2},
        {"dielectric view", 2100, 15, 3000, 0},
        {"wave plot of 150 samples", -15, 1.1f, 165, -0.1f},
        {"mirrored", 10, -5, -10, 5},
    };
    for (const auto& s : scales) {
        SCOPED_TRACE(s.name);
        box.Scale(s.x1, s.y1, s.x2, s.y2);
        const QPointF topLeft = box.toUser({0, 0});
        const QPointF bottomRight = box.toUser({900, 100});
        EXPECT_FLOAT_EQ(topLeft.x(), s.x1);
        EXPECT_FLOAT_EQ(topLeft.y(), s.y1);
        EXPECT_FLOAT_EQ(bottomRight.x(), s.x2);
        EXPECT_FLOAT_EQ(bottomRight.y(), s.y2);
        for (QPointF p : {QPointF(0, 0), QPointF(17.25, 3.5), QPointF(450, 50), QPointF(899.5, 99.75)}) {
            const QPointF back = box.toPixel(box.toUser(p));
            EXPECT_NEAR(back.x(), p.x(), 1e-9);
            EXPECT_NEAR(back.y(), p.y(), 1e-9);
        }
        // A point drawn where the mapping says lands in that pixel.
        box.Cls();
        const QPointF at = box.toUser({123.5, 45.5});
        box.Line(float(at.x()), float(at.y()), float(at.x()), float(at.y()), yellow);
        EXPECT_EQ(describe(pixelsNot(box, black)), describe({{123, 45}}));
    }
    // Pixel mode follows the size.
    box.ScaleMode(scaleModePixels);
    box.resize(300, 40);
    EXPECT_EQ(box.toUser({300, 40}), QPointF(300, 40));
}

TEST_F(PictureBoxTest, HostileCoordinatesAreClippedOrIgnored)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    box.Scale(0, 2, 900, -2);

    box.Cls();
    box.Line(nan, 0, 10, 0, yellow);
    box.Line(10, 0, 20, nan, yellow, true);
    EXPECT_TRUE(pixelsNot(box, black).empty()) << "a NaN draws nothing";

    const struct {
        const char* name;
        float x1, y1, x2, y2;
        bool box;
        int width;
        int column;
    } rows[] = {
        {"vertical to infinity", 450, -inf, 450, inf, false, 1, 450},
        {"vertical across the single range", 450, -big, 450, big, false, 1, 450},
        {"vertical of 1e30", 450, -1e30f, 450, 1e30f, false, 1, 450},
        {"box of 1e30", 450, -1e30f, 450, 1e30f, true, 1, 450},
        {"wide vertical of 1e30", 450, -1e30f, 450, 1e30f, false, 4, 450},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        box.Cls();
        box.DrawWidth(r.width);
        box.Line(r.x1, r.y1, r.x2, r.y2, yellow, r.box);
        EXPECT_EQ(litInColumn(box, r.column, black), 100);
    }
    box.DrawWidth(1);

    // Far ends on a slope are defined too; the endless horizontal through
    // the middle still passes its centre.
    box.Cls();
    box.Line(-1e30f, -1e30f, 1e30f, 1e30f, yellow);
    box.Line(-inf, 0, inf, 0, yellow);
    EXPECT_EQ(box.pixel(450, 50), yellow);
    EXPECT_EQ(box.pixel(450, 49), black);

    // A scale that cannot be inverted is refused: the mapping stays.
    box.Scale(5, 5, 5, 5);
    box.Scale(nan, 0, 1, 1);
    EXPECT_FLOAT_EQ(box.toUser({900, 100}).x(), 900);
    EXPECT_FLOAT_EQ(box.toUser({900, 100}).y(), -2);
}

TEST_F(PictureBoxTest, HiddenBoxSizesItsImageOnDrawingAndKeepsItWhenResized)
{
    PictureBox hidden;
    hidden.setGeometry(0, 0, 50, 20);
    hidden.ScaleMode(scaleModePixels);
    hidden.setBackColour(RGB(0, 0, 64));
    hidden.Cls();
    hidden.Line(0, 5, 49, 5, yellow);
    ASSERT_FALSE(hidden.isVisible());
    EXPECT_EQ(hidden.image().size(), QSize(50, 20));

    hidden.setGeometry(0, 0, 80, 30);
    EXPECT_EQ(hidden.image().size(), QSize(80, 30));
    EXPECT_EQ(hidden.pixel(10, 5), yellow) << "old drawing kept";
    EXPECT_EQ(hidden.pixel(70, 25), RGB(0, 0, 64)) << "new part in the back colour";

    // A copy handed out earlier is not drawn into.
    const QImage copy = hidden.image();
    hidden.Line(0, 25, 79, 25, yellow);
    EXPECT_EQ(QColor(copy.pixel(10, 25)), QColor(0, 0, 64));
    EXPECT_EQ(hidden.pixel(10, 25), yellow);
}

// The one-pixel figures worked out pixel by pixel from the rules the box
// documents, on a plain array: whatever shortcuts the box's drawing takes,
// it must light exactly these pixels.
class ReferenceRaster {
public:
    ReferenceRaster(int width, int height) : width(width), height(height), pixels(std::size_t(width * height))
    {
    }

    void fill(QRgb colour) { std::fill(pixels.begin(), pixels.end(), colour); }

    // From pixel (x1, y1) to (x2, y2): the k-th step of the longer axis, k
    // from 1, takes the other coordinate rounded from k * delta / steps, a
    // half upward; a segment within one pixel lights that pixel.
    void segment(int x1, int y1, int x2, int y2, QRgb colour, bool exclusiveOr)
    {
        const long dx = x2 - x1, dy = y2 - y1;
        if (dx == 0 && dy == 0) return plot(x1, y1, colour, exclusiveOr);
        const bool xMajor = std::labs(dx) >= std::labs(dy);
        const long steps = xMajor ? std::labs(dx) : std::labs(dy);
        for (long k = 1; k <= steps; ++k) {
            const long along = (xMajor ? dx : dy) > 0 ? k : -k;
            const long across = floorDivide(2 * k * (xMajor ? dy : dx) + steps, 2 * steps);
            if (xMajor)
                plot(int(x1 + along), int(y1 + across), colour, exclusiveOr);
            else
                plot(int(x1 + across), int(y1 + along), colour, exclusiveOr);
        }
    }

    // Each pixel of the outline once.
    void box(int x1, int y1, int x2, int y2, QRgb colour, bool exclusiveOr)
    {
        std::set<Pixel> outline;
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
            outline.insert({x, y1}), outline.insert({x, y2});
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            outline.insert({x1, y}), outline.insert({x2, y});
        for (const auto& [x, y] : outline) plot(x, y, colour, exclusiveOr);
    }

    QRgb at(int x, int y) const { return pixels[std::size_t(y * width + x)]; }

private:
    static long floorDivide(long a, long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

    void plot(int x, int y, QRgb colour, bool exclusiveOr)
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        QRgb& p = pixels[std::size_t(y * width + x)];
        p = exclusiveOr ? p ^ (colour & 0x00FFFFFFu) : colour;
    }

    int width, height;
    std::vector<QRgb> pixels;
};

// Random one-pixel drawings, in pixel coordinates so that each end's pixel
// is its floor: short curves, long lines in and out of the surface, runs of
// bars side by side as the field view draws them, boxes, both pens, and a
// clearing now and then. The image is compared after every third batch,
// since the box holds bars back and carries out a clearing late.
TEST_F(PictureBoxTest, OnePixelDrawingsLightExactlyThePixelsOfTheRules)
{
    constexpr int width = 300, height = 80;
    box.setGeometry(0, 0, width, height);
    box.ScaleMode(scaleModePixels);
    box.setBackColour(RGB(0, 0, 64));
    box.Cls();
    ReferenceRaster reference(width, height);
    reference.fill(qRgb(0, 0, 64));

    std::mt19937 random(12);
    auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    auto colour = [&] { return RGB(int(random() % 256), int(random() % 256), int(random() % 256)); };
    auto toQt = [](Colour c) { return qRgb(redOf(c), greenOf(c), blueOf(c)); };
    auto pixelOf = [](float v) { return int(std::floor(v)); };
    auto line = [&](float x1, float y1, float x2, float y2, Colour c, bool exclusiveOr) {
        box.DrawMode(exclusiveOr ? drawModeXorPen : drawModeCopyPen);
        box.Line(x1, y1, x2, y2, c);
        reference.segment(pixelOf(x1), pixelOf(y1), pixelOf(x2), pixelOf(y2), toQt(c), exclusiveOr);
    };

    for (int batch = 0; batch < 400; ++batch) {
        const bool exclusiveOr = chance(0.3);
        switch (random() % 5) {
        case 0: { // a curve of short segments across the surface
            float x = float(uniform(-5, 5)), y = float(uniform(-10, height + 10));
            for (int i = 0; i < 60; ++i) {
                const float nx = x + float(uniform(0, 8)), ny = y + float(uniform(-6, 6));
                line(x, y, nx, ny, colour(), exclusiveOr);
                x = nx, y = ny;
            }
            break;
        }
        case 1: // long lines, many of them leaving the surface
            for (int i = 0; i < 20; ++i)
                line(float(uniform(-600, 900)), float(uniform(-300, 400)), float(uniform(-600, 900)),
                     float(uniform(-300, 400)), colour(), exclusiveOr);
            break;
        case 2: { // bars side by side with the same or different rows
            const float top = float(uniform(-20, height / 2)),
                        bottom = float(uniform(height / 2, height + 20));
            const int from = int(uniform(-10, width));
            const bool upward = chance(0.5), ragged = chance(0.3);
            for (int x = from; x < from + int(uniform(1, width)); ++x) {
                const float t = ragged ? float(uniform(-5, height)) : top;
                line(x + 0.5f, upward ? bottom : t, x + 0.5f, upward ? t : bottom, colour(), exclusiveOr);
            }
            break;
        }
        case 3: // boxes
            for (int i = 0; i < 5; ++i) {
                const float x1 = float(uniform(-20, width + 20)), y1 = float(uniform(-20, height + 20));
                const float x2 = float(uniform(-20, width + 20)), y2 = float(uniform(-20, height + 20));
                const Colour c = colour();
                box.DrawMode(exclusiveOr ? drawModeXorPen : drawModeCopyPen);
                box.Line(x1, y1, x2, y2, c, true);
                auto held = [](float v, int size) {
                    return int(std::floor(std::clamp(v, -1.0f, float(size))));
                };
                reference.box(held(x1, width), held(y1, height), held(x2, width), held(y2, height), toQt(c),
                              exclusiveOr);
            }
            break;
        default: // a clearing, left to the next drawing
            box.setBackColour(colour());
            box.Cls();
            reference.fill(toQt(box.backColour()));
            break;
        }
        box.DrawMode(drawModeCopyPen);
        if (batch % 3 == 0 || batch == 399) {
            const QImage& image = box.image();
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(image.pixel(x, y), reference.at(x, y))
                        << "batch " << batch << " at " << x << "," << y;
        }
    }
}

// The same random calls, as the views and windows make them, on two boxes:
// one read after every call, so that it never holds anything back, the
// other read only now and then. Field view redraws one after another, each
// starting with a Cls, come among lines with and without colour, boxes,
// both pens, both widths, scales and resizes; long stretches without a Cls
// fill what a box can hold. At every read the two must agree to the pixel.
TEST(PictureBoxHeldWorkTest, WhatIsHeldBackComesOutAsIfDrawnAtOnce)
{
    PictureBox eager, late;
    std::mt19937 random(7);
    auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    auto colour = [&] { return RGB(int(random() % 256), int(random() % 256), int(random() % 256)); };
    int width = 120, height = 60;
    auto both = [&](auto call) {
        call(eager);
        eager.pixel(0, 0);
        call(late);
    };
    both([&](PictureBox& b) { b.setGeometry(0, 0, width, height); });

    for (int round = 0; round < 3000; ++round) {
        const int pick = int(random() % 100);
        if (pick < 12) { // a field view redraw: bars, then the curve over them; now and then the other way
            const float start = float(int(uniform(-10, 10))), level = float(uniform(0.5, 3));
            both([&](PictureBox& b) { b.Scale(start, level, start + float(width), -level); });
            both([](PictureBox& b) { b.Cls(); });
            const int last = int(start) + width - int(uniform(0, 3));
            auto bars = [&] {
                for (int i = int(start); i <= last; ++i) {
                    const Colour c = colour();
                    both([&](PictureBox& b) { b.Line(float(i), -2.0f, float(i), 2.0f, c); });
                }
            };
            auto curve = [&] {
                float previous = float(uniform(-4, 4));
                for (int i = int(start); i <= last; ++i) {
                    const float current = chance(0.1) ? float(uniform(-1e6, 1e6)) : float(uniform(-4, 4));
                    both([&](PictureBox& b) { b.Line(float(i - 1), previous, float(i), current, yellow); });
                    previous = current;
                }
            };
            const bool barsLast = chance(0.2);
            if (!barsLast) bars();
            curve();
            if (barsLast) bars();
        } else if (pick < 20) {
            const Colour c = colour();
            both([&](PictureBox& b) {
                b.setBackColour(c);
                b.Cls();
            });
        } else if (pick < 25) { // pixels, or a scale of its own
            const bool pixels = chance(0.5);
            const float x1 = float(uniform(-50, 50)), y1 = float(uniform(-50, 50));
            const float x2 = x1 + float(uniform(1, 200)), y2 = y1 - float(uniform(1, 200));
            both([&](PictureBox& b) { pixels ? b.ScaleMode(scaleModePixels) : b.Scale(x1, y1, x2, y2); });
        } else if (pick < 62) { // short curves and long lines, in the fore colour or their own
            // A long stretch scatters its lines over the surface.
            const bool scatter = chance(0.1);
            const int count = scatter ? 800 : int(uniform(1, 40));
            const Colour fore = colour();
            both([&](PictureBox& b) { b.setForeColour(fore); });
            const QPointF near = late.toUser(QPointF(uniform(-20, width + 20), uniform(-20, height + 20)));
            const QPointF far =
                late.toUser(QPointF(uniform(-2 * width, 3 * width), uniform(-height, 2 * height)));
            float x = float(near.x()), y = float(near.y());
            const bool longLines = chance(0.3);
            for (int i = 0; i < count; ++i) {
                const float step = float(late.toUser(QPointF(8, 0)).x() - late.toUser(QPointF(0, 0)).x());
                if (scatter) {
                    const QPointF at = late.toUser(QPointF(uniform(0, width), uniform(0, height)));
                    x = float(at.x()), y = float(at.y());
                }
                const float nx = longLines ? float(far.x()) + i : x + step * float(uniform(-0.2, 1));
                const float ny = longLines ? float(far.y()) - i : y + step * float(uniform(-1, 1));
                const bool coloured = chance(0.5);
                const Colour c = colour();
                both([&](PictureBox& b) {
                    if (coloured)
                        b.Line(x, y, nx, ny, c);
                    else
                        b.Line(x, y, nx, ny);
                });
                if (!longLines) x = nx, y = ny;
            }
        } else if (pick < 72) {
            const QPointF a = late.toUser(QPointF(uniform(-20, width + 20), uniform(-20, height + 20)));
            const QPointF z = late.toUser(QPointF(uniform(-20, width + 20), uniform(-20, height + 20)));
            const Colour c = colour();
            both([&](PictureBox& b) {
                b.Line(float(a.x()), float(a.y()), float(z.x()), float(z.y()), c, true);
            });
        } else if (pick < 80) {
            const int mode = chance(0.5) ? drawModeXorPen : drawModeCopyPen;
            both([&](PictureBox& b) { b.DrawMode(mode); });
        } else if (pick < 86) {
            const int pen = chance(0.3) ? 4 : 1;
            both([&](PictureBox& b) { b.DrawWidth(pen); });
        } else if (pick < 88) {
            width = int(uniform(40, 160)), height = int(uniform(20, 80));
            both([&](PictureBox& b) { b.setGeometry(0, 0, width, height); });
        } else if (pick < 96) {
            const int x = int(uniform(-2, width + 2)), y = int(uniform(-2, height + 2));
            ASSERT_EQ(late.pixel(x, y), eager.pixel(x, y)) << "round " << round << " at " << x << "," << y;
        } else {
            ASSERT_EQ(late.image(), eager.image()) << "round " << round;
        }
    }
    EXPECT_EQ(late.image(), eager.image());
}

class PictureBoxMouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.setGeometry(0, 0, 900, 100);
        box.Scale(1, 2, 901, -2);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent event(type, at, box.mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(&box, &event);
    }

    PictureBox box;
};

TEST_F(PictureBoxMouseTest, EventsCarryButtonShiftAndUserCoordinates)
{
    EXPECT_TRUE(box.hasMouseTracking());
    EXPECT_EQ(box.cursor().shape(), Qt::CrossCursor);
    QSignalSpy downs(&box, &PictureBox::mouseDown);
    QSignalSpy moves(&box, &PictureBox::mouseMove);
    QSignalSpy ups(&box, &PictureBox::mouseUp);

    const struct {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        int buttonValue, shiftValue;
    } rows[] = {
        {Qt::LeftButton, Qt::NoModifier, 1, 0},
        {Qt::RightButton, Qt::ShiftModifier, 2, 1},
        {Qt::MiddleButton, Qt::ControlModifier, 4, 2},
        {Qt::LeftButton, Qt::AltModifier | Qt::ShiftModifier, 1, 5},
    };
    for (const auto& r : rows) {
        downs.clear();
        ups.clear();
        send(QEvent::MouseButtonPress, {450, 25}, r.button, r.button, r.modifiers);
        send(QEvent::MouseButtonRelease, {450, 75}, r.button, Qt::NoButton, r.modifiers);
        ASSERT_EQ(downs.size(), 1);
        ASSERT_EQ(ups.size(), 1);
        EXPECT_EQ(downs[0][0].toInt(), r.buttonValue);
        EXPECT_EQ(downs[0][1].toInt(), r.shiftValue);
        EXPECT_FLOAT_EQ(downs[0][2].toFloat(), 451);
        EXPECT_FLOAT_EQ(downs[0][3].toFloat(), 1);
        EXPECT_EQ(ups[0][0].toInt(), r.buttonValue);
        EXPECT_FLOAT_EQ(ups[0][3].toFloat(), -1);
    }

    // A move reports the set of buttons held, none included.
    send(QEvent::MouseMove, {0, 0}, Qt::NoButton, Qt::LeftButton | Qt::MiddleButton, Qt::NoModifier);
    send(QEvent::MouseMove, {900, 100}, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves[0][0].toInt(), 5);
    EXPECT_FLOAT_EQ(moves[0][2].toFloat(), 1);
    EXPECT_FLOAT_EQ(moves[0][3].toFloat(), 2);
    EXPECT_EQ(moves[1][0].toInt(), 0);
    EXPECT_FLOAT_EQ(moves[1][2].toFloat(), 901);
    EXPECT_FLOAT_EQ(moves[1][3].toFloat(), -2);
}

TEST_F(PictureBoxMouseTest, DoubleClickThroughTheWindowSystemRaisesDblClickOnce)
{
    QSignalSpy doubles(&box, &PictureBox::dblClick);
    QSignalSpy downs(&box, &PictureBox::mouseDown);
    QWindow* window = box.windowHandle();
    ASSERT_NE(window, nullptr);

    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
    EXPECT_EQ(doubles.size(), 1);
    EXPECT_EQ(downs.size(), 1) << "the second press is the double click";

    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
    EXPECT_EQ(doubles.size(), 1) << "a later single click is no double click";

    QTest::mouseDClick(window, Qt::RightButton, Qt::NoModifier, QPoint(300, 50));
    EXPECT_EQ(doubles.size(), 1) << "only the left button double-clicks";
}

TEST_F(PictureBoxMouseTest, ShownBoxRepaintsFromItsImage)
{
    box.ScaleMode(scaleModePixels);
    box.Cls();
    box.Line(0, 50, 899, 50, yellow);
    QCoreApplication::processEvents();
    const QImage shown = box.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(400, 50)), QColor(255, 255, 0));
    EXPECT_EQ(QColor(shown.pixel(400, 10)), QColor(0, 0, 0));
}

// The way to the screen, on a shown box whose frame clock the test moves by
// hand. What the screen holds is read back from the window system, not
// painted afresh from the image.
class PictureBoxPresentTest : public ::testing::Test {
protected:
    using Clock = std::chrono::steady_clock;

    // The clock's reading at each paint of the box.
    struct PaintLog : QObject {
        const Clock::time_point* clock = nullptr;
        std::vector<Clock::time_point> paints;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) paints.push_back(*clock);
            return false;
        }
    };

    void SetUp() override
    {
        box.setGeometry(0, 0, 300, 40);
        box.ScaleMode(scaleModePixels);
        box.setFrameClock([this] { return now; });
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QCoreApplication::processEvents();
        log.clock = &now;
        box.installEventFilter(&log);
    }

    // A picture of its own for every n.
    void draw(int n)
    {
        box.setBackColour(RGB(n % 256, 40, 255 - n % 256));
        box.Cls();
        box.Line(float(n % 300), 0, float(n % 300), 40, yellow);
        box.Line(0, float(n % 40), 299, float((n * 7) % 40), cyan);
    }

    QImage onScreen() const
    {
        return box.screen()->grabWindow(box.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    Clock::time_point now = Clock::time_point() + std::chrono::hours(1);
    PictureBox box;
    PaintLog log;
    QtWindowSystem system{false};
};

TEST_F(PictureBoxPresentTest, PushesAtMostOncePerFrameAndEveryPushShowsTheLatestPicture)
{
    const auto frame = box.frameInterval();
    ASSERT_GT(frame.count(), 0);
    int handled = 0;
    for (int n = 1; n <= 70; ++n) {
        draw(n);
        QMetaObject::invokeMethod(
            qApp, [&handled] { ++handled; }, Qt::QueuedConnection);
        const std::size_t before = log.paints.size();
        system.yield();
        ASSERT_EQ(handled, n) << "every yield handles what is pending";
        if (log.paints.size() > before) {
            ASSERT_EQ(onScreen(), box.image()) << "picture " << n;
        }
        now += frame / 7;
    }
    ASSERT_GE(log.paints.size(), 9u) << "ten frames passed; a push in each but the last, at least";
    for (std::size_t i = 1; i < log.paints.size(); ++i)
        EXPECT_GE(log.paints[i] - log.paints[i - 1], frame) << "push " << i;
}

TEST_F(PictureBoxPresentTest, PictureHeldBackReachesTheScreenWhenTheStoppedLoopWaits)
{
    draw(1);
    system.yield();
    const QImage first = box.image().copy();
    ASSERT_EQ(onScreen(), first);

    // Within the same frame: the picture is held back.
    draw(2);
    system.yield();
    draw(3);
    system.yield();
    ASSERT_NE(box.image(), first);
    EXPECT_EQ(onScreen(), first);

    // The run stops and its loop waits; the clock has not moved, so only the
    // wait itself can bring the last picture out. A timer ends the wait.
    for (int waits = 0; waits < 3 && onScreen() != box.image(); ++waits) {
        QTimer::singleShot(0, qApp, [] {});
        system.waitForEvents();
    }
    EXPECT_EQ(onScreen(), box.image());
    EXPECT_EQ(log.paints.size(), 2u);
}

// A drawing left until the box is seen must leave the box as if it had been
// made when it was left: whatever comes next (a read, a paint, another
// drawing, a change of colour, scale or size, a position converted) finds
// the same pixels and the same mapping as after the drawing made at once.
TEST(PictureBoxDrawWhenShown, WhateverComesNextSeesTheDrawingAsIfMadeThen)
{
    auto picture = [](PictureBox& box) {
        box.setBackColour(RGB(0, 0, 80));
        box.Scale(100, 2, 400, -2);
        box.Cls();
        for (int i = 100; i <= 400; i += 3) box.Line(float(i), -2, float(i), 2, RGB(i % 256, 40, 0));
        for (int i = 101; i <= 400; ++i)
            box.Line(float(i - 1), float(std::sin(i / 9.0)), float(i), float(std::sin((i + 1) / 9.0)),
                     yellow);
    };
    const struct {
        const char* name;
        std::function<void(PictureBox&)> next;
    } rows[] = {
        {"ImageRead", [](PictureBox&) {}},
        {"PixelRead", [](PictureBox& box) { EXPECT_NE(box.pixel(30, 20), RGB(0, 0, 80)); }},
        {"LineOnTop", [](PictureBox& box) { box.Line(100, -2, 400, 2, cyan); }},
        {"ExclusiveOrOnTop",
         [](PictureBox& box) {
             box.DrawMode(drawModeXorPen);
             box.Line(150, 1, 350, -1, cyan, true);
         }},
        {"WiderPenOnTop",
         [](PictureBox& box) {
             box.DrawWidth(3);
             box.Line(120, 0, 380, 0, cyan);
         }},
        {"BackColourChangedAndCleared",
         [](PictureBox& box) {
             box.setBackColour(RGB(90, 0, 0));
             box.Cls();
             box.Line(200, -1, 300, 1);
         }},
        {"ForeColourChanged",
         [](PictureBox& box) {
             box.setForeColour(cyan);
             box.Line(200, -1, 300, 1);
         }},
        {"ScaleChangedThenLine",
         [](PictureBox& box) {
             box.Scale(0, 0, 10, 10);
             box.Line(1, 1, 9, 9, cyan);
         }},
        {"PixelScaleThenLine",
         [](PictureBox& box) {
             box.ScaleMode(scaleModePixels);
             box.Line(0, 0, 50, 30, cyan);
         }},
        {"MadeWider", [](PictureBox& box) { box.resize(420, 50); }},
        {"MadeNarrower", [](PictureBox& box) { box.resize(200, 30); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PictureBox atOnce, later;
        for (PictureBox* box : {&atOnce, &later}) box->setGeometry(0, 0, 300, 40);
        picture(atOnce);
        later.drawWhenShown([&] { picture(later); });
        row.next(atOnce);
        row.next(later);
        EXPECT_EQ(later.toUser(QPointF(17, 9)), atOnce.toUser(QPointF(17, 9)));
        EXPECT_EQ(later.image(), atOnce.image());
    }
}

// Shown on the screen: the paint makes the drawing, and a later drawing left
// before the paint replaces the earlier one unmade.
TEST(PictureBoxDrawWhenShown, ThePaintShowsTheLatestDrawingAndMakesNoOther)
{
    PictureBox box;
    box.setGeometry(0, 0, 300, 40);
    box.ScaleMode(scaleModePixels);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    int made = 0;
    auto drawing = [&box, &made](Colour colour) {
        return [&box, &made, colour] {
            ++made;
            box.setBackColour(colour);
            box.Cls();
            box.Line(10, 5, 200, 35, yellow);
        };
    };
    box.drawWhenShown(drawing(RGB(80, 0, 0)));
    box.drawWhenShown(drawing(RGB(0, 80, 0)));
    const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(made, 1) << "only the latest drawing is made";
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(0, 80, 0));
    EXPECT_EQ(shown, box.image());
}

} // namespace
