/*
 * Paints widgets into off-screen images and judges their look from the pixels, so that the checks
 * hold for what is drawn, not for what a widget reports. Group box frames are searched for their
 * four border lines, which are then compared with the caption's place and with the geometry of the
 * child controls. The slider's rows of ink are compared with the places its style gives for groove
 * and handle. Both tests take their widgets from windows built by ProgramWindows and read the
 * pixels through Drawn.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/frame.h"
#include "support/qt/programwindows.h"

namespace {

std::string str(const QString& text) { return text.toStdString(); }

// Both ends are inclusive, as QRect counts them: QRect(2, 3, 10, 5) gives "x 2..11, y 3..7".
std::string str(const QRect& r)
{
    return "x " + std::to_string(r.left()) + ".." + std::to_string(r.right()) + ", y " +
           std::to_string(r.top()) + ".." + std::to_string(r.bottom());
}

// A picture of what a widget paints itself, on its window's background.
class Drawn {
public:
    Drawn(QWidget* widget, bool withChildren)
        : background(widget->palette().color(QPalette::Window).rgb()),
          image(widget->size(), QImage::Format_RGB32)
    {
        image.fill(background);
        QWidget::RenderFlags flags = QWidget::DrawWindowBackground;
        if (withChildren) flags |= QWidget::DrawChildren;
        widget->render(&image, QPoint(), QRegion(), flags);
    }

    int width() const { return image.width(); }
    int height() const { return image.height(); }
    // There is no range check here, so callers must keep x and y inside the image.
    bool ink(int x, int y) const { return image.pixel(x, y) != background; }

    // How many of the pixels from..to (inclusive) of a row or a column are ink.
    int inkInRow(int y, int from, int to) const
    {
        int count = 0;
        for (int x = from; x <= to; ++x) count += ink(x, y);
        return count;
    }
    int inkInColumn(int x, int from, int to) const
    {
        int count = 0;
        for (int y = from; y <= to; ++y) count += ink(x, y);
        return count;
    }

    // The runs of ink along a row: first and last column of each.
    std::vector<std::pair<int, int>> runsInRow(int y) const
    {
        std::vector<std::pair<int, int>> runs;
        for (int x = 0; x < width(); ++x) {
            if (!ink(x, y)) continue;
            // A gap of a single column starts a new run: ink at columns 3, 4 and 7 gives (3, 4)
            // and (7, 7).
            if (runs.empty() || runs.back().second != x - 1)
                runs.emplace_back(x, x);
            else
                runs.back().second = x;
        }
        return runs;
    }

private:
    QRgb background;
    QImage image;
};

// The lines of a drawn frame, found in its pixels: a line is a row or column
// that is ink along nearly all its length, the caption's columns left out
// of the top one.
struct Border {
    // A side stays -1 when no line is found for it. The inner values are set only when all four
    // outer ones were found.
    int top = -1, left = -1, right = -1, bottom = -1;                     // outermost line pixels
    int innerTop = -1, innerLeft = -1, innerRight = -1, innerBottom = -1; // first pixels inside
};

// Each side is searched from its edge inwards and only within its own half, so one line can't be
// taken for two opposite sides. A second pass then steps through the line's thickness.
Border borderOf(const Drawn& drawn, const QRect& caption)
{
    const int w = drawn.width(), h = drawn.height();
    const int mid = h / 2;
    auto mostlyInk = [&](int y, int from, int to) {
        // Without to > from, a one-pixel stretch would pass with no ink, as 1 * 9 / 10 is 0. For
        // 96 pixels the threshold is 86.
        return to > from && drawn.inkInRow(y, from, to) >= (to - from + 1) * 9 / 10;
    };
    // The top line stops for the caption: judge it by the longer part left
    // or right of it.
    auto rowIsLine = [&](int y) {
        if (caption.isEmpty()) return mostlyInk(y, 2, w - 3);
        // With a caption at columns 10..60 in a frame 200 wide, the parts come to 6 and 134, so
        // columns 63..197 are judged.
        const int leftPart = caption.left() - 4, rightPart = w - 6 - caption.right();
        return leftPart > rightPart ? mostlyInk(y, 2, caption.left() - 3)
                                    : mostlyInk(y, caption.right() + 3, w - 3);
    };
    auto bottomRowIsLine = [&](int y) { return drawn.inkInRow(y, 2, w - 3) >= (w - 4) * 9 / 10; };
    // Only the lower half of the column counts, which keeps the caption's lettering at the top out
    // of the measure.
    auto columnIsLine = [&](int x) { return drawn.inkInColumn(x, mid, h - 3) >= (h - 2 - mid) * 9 / 10; };

    Border b;
    for (int y = 0; y < mid && b.top < 0; ++y)
        if (rowIsLine(y)) b.top = y;
    for (int y = h - 1; y > mid && b.bottom < 0; --y)
        if (bottomRowIsLine(y)) b.bottom = y;
    for (int x = 0; x < w / 2 && b.left < 0; ++x)
        if (columnIsLine(x)) b.left = x;
    for (int x = w - 1; x > w / 2 && b.right < 0; --x)
        if (columnIsLine(x)) b.right = x;
    if (b.top < 0 || b.bottom < 0 || b.left < 0 || b.right < 0) return b;
    // A line two pixels thick at rows 8 and 9 gives top 8 and innerTop 10.
    for (b.innerTop = b.top; b.innerTop < mid && rowIsLine(b.innerTop);) ++b.innerTop;
    for (b.innerBottom = b.bottom; b.innerBottom > mid && bottomRowIsLine(b.innerBottom);) --b.innerBottom;
    for (b.innerLeft = b.left; b.innerLeft < w / 2 && columnIsLine(b.innerLeft);) ++b.innerLeft;
    for (b.innerRight = b.right; b.innerRight > w / 2 && columnIsLine(b.innerRight);) --b.innerRight;
    return b;
}

class FramesOf : public ::testing::TestWithParam<std::string> {};

// Drawn the classic way: the frame's lines enclose every control placed in it
// from its corner, and its caption is written across the top line, which
// stops for it.
TEST_P(FramesOf, EachCaptionSitsOnItsTopLineAndItsControlsInsideTheLines)
{
    const ProgramWindows windows;
    QWidget* window = windows.window(QString::fromStdString(GetParam()));
    ASSERT_NE(window, nullptr);
    const QList<QGroupBox*> frames = window->findChildren<QGroupBox*>();
    // With no frames the loop below would check nothing and the test would pass.
    ASSERT_FALSE(frames.isEmpty());
    for (QGroupBox* groupBox : frames) {
        const std::string what = GetParam() + "/" + str(groupBox->objectName());
        auto* frame = qobject_cast<Frame*>(groupBox);
        ASSERT_NE(frame, nullptr) << what << " is Qt's group box, which writes its caption above its frame";
        // Children are left out, so that a control's own pixels can't be taken for a frame line or
        // for the caption.
        const Drawn drawn(frame, false);
        const QRect caption = frame->captionRect();
        ASSERT_FALSE(caption.isEmpty()) << what;
        const Border border = borderOf(drawn, caption);
        ASSERT_GE(border.top, 0) << what << ": no top line";
        ASSERT_GE(border.bottom, 0) << what << ": no bottom line";
        ASSERT_GE(border.left, 0) << what << ": no left line";
        ASSERT_GE(border.right, 0) << what << ": no right line";

        int inkTop = -1, inkBottom = -1;
        for (int y = 0; y < drawn.height(); ++y) {
            // Ink on these two rows may belong to the line itself, so it doesn't tell where the
            // caption starts.
            if (y == border.top || y == border.top + 1) continue;
            if (drawn.inkInRow(y, caption.left(), caption.right()) == 0) continue;
            if (inkTop < 0) inkTop = y;
            inkBottom = y;
        }
        EXPECT_LT(inkTop, border.top) << what << ": the caption starts below the top line";
        EXPECT_GT(inkBottom, border.top) << what << ": the caption ends above the top line";
        // The line must reach the third pixel before the caption and have ended by the last one.
        // The pixel between them may go either way.
        EXPECT_TRUE(drawn.ink(caption.left() - 3, border.top)) << what << ": no top line before the caption";
        EXPECT_FALSE(drawn.ink(caption.left() - 1, border.top))
            << what << ": the top line runs on into the caption";

        // Both corners belong to the rectangle, so a control may touch the lines from inside but
        // not cover them.
        const QRect inside(QPoint(border.innerLeft, border.innerTop),
                           QPoint(border.innerRight, border.innerBottom));
        // Only direct children have a geometry in the frame's coordinates, which are also those of
        // the drawn image. A deeper widget's geometry counts from its own parent.
        for (const QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(inside.contains(control->geometry()))
                << what << "/" << str(control->objectName()) << " at " << str(control->geometry())
                << " crosses the frame's lines; inside them is " << str(inside);
    }
}

// The parameter doubles as the test's name, so a window name added here must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, FramesOf,
                         ::testing::Values("waveGeneratorForm", "materialDesign", "paramForm"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The style's places for the slider's groove and for its handle at a position.
QRect sliderPart(const QSlider* slider, QStyle::SubControl part, int position)
{
    QStyleOptionSlider option;
    // This fills in only what all widgets share, such as state, palette and font. The slider's own
    // values have to be copied by hand, since the style works out its places from the option.
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = position;
    option.sliderValue = position;
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.rect = slider->rect();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, part, slider);
}

TEST(TimeSliderTest, ATickMarkUnderEachPositionRightUnderTheGrooveAndNothingBelow)
{
    const ProgramWindows windows;
    QWidget* window = windows.window(QStringLiteral("waveGeneratorForm"));
    ASSERT_NE(window, nullptr);
    auto* slider = window->findChild<QSlider*>(QStringLiteral("timeSlider"));
    ASSERT_NE(slider, nullptr);
    const Drawn drawn(slider, true);
    const QRect groove = sliderPart(slider, QStyle::SC_SliderGroove, slider->sliderPosition());
    const QRect handle = sliderPart(slider, QStyle::SC_SliderHandle, slider->sliderPosition());
    // The lower of the two bottoms is itself still covered, so the search starts one row further
    // down.
    const int above = std::max(groove.bottom(), handle.bottom());

    // The first row under groove and handle that shows more than one mark.
    int ticksTop = -1;
    for (int y = above + 1; y < drawn.height() && ticksTop < 0; ++y)
        if (drawn.runsInRow(y).size() > 1) ticksTop = y;
    ASSERT_GE(ticksTop, 0) << "no tick marks under the groove";
    // A difference of 1 means directly below, so at most two rows may lie between.
    EXPECT_LE(ticksTop - above, 3) << "the tick marks start " << ticksTop - above << " rows under the groove";

    const std::vector<std::pair<int, int>> ticks = drawn.runsInRow(ticksTop);
    // This must stop the test on a mismatch, because the loop below indexes the runs by position.
    // A range of 0 to 10 needs 11 separate runs.
    ASSERT_EQ(static_cast<int>(ticks.size()), slider->maximum() - slider->minimum() + 1);
    for (int position = slider->minimum(); position <= slider->maximum(); ++position) {
        // The runs come from left to right, so the first one is paired with the minimum.
        const auto [first, last] = ticks[static_cast<std::size_t>(position - slider->minimum())];
        const int centre = sliderPart(slider, QStyle::SC_SliderHandle, position).center().x();
        EXPECT_LE(first, centre) << "position " << position;
        EXPECT_GE(last, centre) << "position " << position;
    }

    int lastInk = -1;
    // The row at ticksTop has ink, so lastInk is at least ticksTop. The limit of 7 lets the marks
    // and anything else below cover eight rows.
    for (int y = ticksTop; y < drawn.height(); ++y)
        if (drawn.inkInRow(y, 0, drawn.width() - 1) > 0) lastInk = y;
    EXPECT_LE(lastInk - ticksTop, 7) << "the slider draws something " << lastInk - ticksTop
                                     << " rows under the top of its tick marks";
}

} // namespace
