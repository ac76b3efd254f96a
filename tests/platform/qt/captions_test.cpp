#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <optional>
#include <string>

#include "platform/qt/controls.h"
#include "platform/qt/frame.h"
#include "support/qt/programwindows.h"

namespace {

// A caption as its control writes it: the text, the room the control gives
// it and the pixels it covers, both in the control's own coordinates.
struct Caption {
    QString text;
    QRect room;
    QRect ink;
};

std::string str(const QString& text) { return text.toStdString(); }

std::string str(const QRect& r)
{
    return "x " + std::to_string(r.left()) + ".." + std::to_string(r.right()) + ", y " +
           std::to_string(r.top()) + ".." + std::to_string(r.bottom());
}

// How far a line of text reaches from its origin: its advance or its ink,
// whichever is further. Blanks at its end show nothing.
int extentOf(const QFontMetrics& metrics, QString text)
{
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    if (text.isEmpty()) return 0;
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
}

QRect aligned(const QRect& room, Qt::Alignment alignment, int width, int height)
{
    int x = room.left();
    if (alignment & Qt::AlignRight)
        x = room.right() + 1 - width;
    else if (alignment & Qt::AlignHCenter)
        x = room.left() + (room.width() - width) / 2;
    int y = room.top();
    if (alignment & Qt::AlignBottom)
        y = room.bottom() + 1 - height;
    else if (alignment & Qt::AlignVCenter)
        y = room.top() + (room.height() - height) / 2;
    return {x, y, width, height};
}

// Where the style lets a button write its caption.
QRect buttonRoom(const QAbstractButton* button, QStyle::SubElement element)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.rect = button->rect();
    return button->style()->subElementRect(element, &option, button);
}

std::optional<Caption> captionOf(const QWidget* widget)
{
    const QFontMetrics metrics = widget->fontMetrics();
    auto written = [&](const QString& text, const QRect& room,
                       Qt::Alignment alignment) -> std::optional<Caption> {
        if (text.isEmpty()) return std::nullopt;
        return Caption{text, room, aligned(room, alignment, extentOf(metrics, text), metrics.height())};
    };
    if (auto* frame = qobject_cast<const Frame*>(widget)) {
        if (frame->title().isEmpty()) return std::nullopt;
        // The caption must end before the right border line.
        const QRect room = frame->rect().adjusted(0, 0, -2, 0);
        const QRect at = frame->captionRect();
        return Caption{
            frame->title(), room, {at.left(), at.top(), extentOf(metrics, frame->title()), metrics.height()}};
    }
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return written(label->text(), label->contentsRect(), label->alignment());
    if (auto* box = qobject_cast<const QCheckBox*>(widget))
        return written(box->text(), buttonRoom(box, QStyle::SE_CheckBoxContents),
                       Qt::AlignLeft | Qt::AlignVCenter);
    if (auto* option = qobject_cast<const QRadioButton*>(widget))
        return written(option->text(), buttonRoom(option, QStyle::SE_RadioButtonContents),
                       Qt::AlignLeft | Qt::AlignVCenter);
    if (auto* button = qobject_cast<const QPushButton*>(widget))
        return written(button->text(), buttonRoom(button, QStyle::SE_PushButtonContents), Qt::AlignCenter);
    return std::nullopt;
}

// The controls of a window's parent or frame, itself left out.
QList<QWidget*> siblingsOf(const QWidget* widget)
{
    QList<QWidget*> siblings;
    for (QObject* object : widget->parentWidget()->children()) {
        auto* sibling = qobject_cast<QWidget*>(object);
        if (sibling && sibling != widget && !sibling->isWindow()) siblings.append(sibling);
    }
    return siblings;
}

// What a control paints, in its parent's coordinates: a label or box with a
// see-through background only its caption (and box), anything else all of
// itself.
QRect paintedBy(const QWidget* widget)
{
    const std::optional<Caption> caption = captionOf(widget);
    const QRect ink = caption ? caption->ink.translated(widget->pos()) : QRect();
    if (qobject_cast<const QLabel*>(widget) && !widget->autoFillBackground()) return ink;
    auto indicator = [widget](QStyle::SubElement element) {
        QStyleOptionButton option;
        option.initFrom(widget);
        return widget->style()->subElementRect(element, &option, widget).translated(widget->pos());
    };
    if (qobject_cast<const QCheckBox*>(widget)) return indicator(QStyle::SE_CheckBoxIndicator) | ink;
    if (qobject_cast<const QRadioButton*>(widget)) return indicator(QStyle::SE_RadioButtonIndicator) | ink;
    return widget->geometry();
}

// A control that a later sibling lies over whole is covered by design (the
// Wave Generator's Label12 under its plot): its caption is never seen.
bool coveredWhole(const QWidget* widget)
{
    const QObjectList& children = widget->parentWidget()->children();
    const auto at = std::find(children.begin(), children.end(), widget);
    return std::any_of(at + 1, children.end(), [widget](const QObject* object) {
        auto* above = qobject_cast<const QWidget*>(object);
        return above && !above->isWindow() && above->geometry().contains(widget->geometry());
    });
}

// Every caption of the window lies inside the room its control gives it, and
// touches nothing another control paints: neither a neighbour of the same
// parent nor, for a frame's caption, one of the frame's own controls. The
// described places overlap a little, so a neighbour's see-through margin may
// lie under a caption.
void expectCaptionsFit(const QWidget* window, const std::string& when)
{
    int captions = 0;
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        if (control->objectName().isEmpty() || coveredWhole(control)) continue;
        const std::optional<Caption> caption = captionOf(control);
        if (!caption) continue;
        ++captions;
        const std::string what = str(window->objectName()) + "/" + str(control->objectName()) + " \"" +
                                 str(caption->text) + "\"" + when;
        EXPECT_TRUE(caption->room.contains(caption->ink))
            << what << ": written over " << str(caption->ink) << ", room " << str(caption->room);
        const QRect inParent = caption->ink.translated(control->pos());
        for (const QWidget* neighbour : siblingsOf(control))
            EXPECT_FALSE(paintedBy(neighbour).intersects(inParent))
                << what << ": written over " << str(inParent) << " runs into " << str(neighbour->objectName())
                << " painted over " << str(paintedBy(neighbour));
        if (qobject_cast<const Frame*>(control)) {
            for (const QWidget* inside : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                EXPECT_FALSE(paintedBy(inside).intersects(caption->ink))
                    << what << ": " << str(inside->objectName()) << " painted over " << str(paintedBy(inside))
                    << " lies over the caption";
        }
    }
    EXPECT_GT(captions, 0) << str(window->objectName()) << " shows no caption";
}

// The widest captions the program writes into its readouts while it runs.
struct RunTimeCaption {
    const char* window;
    const char* label;
    const char* caption;
};

const RunTimeCaption runTimeCaptions[] = {
    {"mainForm", "timeLabel", "3.00E+21 nm / 3.34E-14 sec"},
    // The last cell's place, the top of the strip and the largest constant.
    {"materialDesign", "pointerDC", "(3000,015)=15.00"},
    // The plot's left and lower edges with the longest table.
    {"waveGeneratorForm", "cooLabel", "(-100, -0.1)"},
};

class CaptionsFit : public ::testing::TestWithParam<std::string> {};

TEST(DialogFontTest, IsTheNarrowDialogFontAtEightAndAQuarterPoints)
{
    const QFont font = dialogFont();
    EXPECT_EQ(str(QFontInfo(font).family()), "Carlito")
        << "install fonts-crosextra-carlito, or the captions fall back to the desktop's font";
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_FALSE(font.bold());
}

TEST_P(CaptionsFit, InTheDialogFontEveryCaptionFitsItsControlAndLeavesItsNeighboursAlone)
{
    const ProgramWindows windows;
    QWidget* window = windows.window(QString::fromStdString(GetParam()));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(str(QFontInfo(window->font()).family()), str(QFontInfo(dialogFont()).family()));
    EXPECT_DOUBLE_EQ(window->font().pointSizeF(), 8.25);
    expectCaptionsFit(window, " as opened");

    for (const RunTimeCaption& row : runTimeCaptions) {
        if (GetParam() != row.window) continue;
        auto* label = window->findChild<QLabel*>(QLatin1String(row.label));
        ASSERT_NE(label, nullptr) << row.label;
        label->setText(QString::fromUtf8(row.caption));
    }
    expectCaptionsFit(window, " with the widest readouts");

    // The time scale rewrites its three labels at every move of the slider.
    if (auto* slider = window->findChild<QSlider*>(QStringLiteral("timeSlider"))) {
        for (int position = slider->minimum(); position <= slider->maximum(); ++position) {
            slider->setValue(position);
            expectCaptionsFit(window, " at slider position " + std::to_string(position));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, CaptionsFit, ::testing::ValuesIn(ProgramWindows::names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
