#include "platform/qt/controls.h"

#include <QApplication>
#include <QFontDatabase>

namespace {
// Carlito (Debian's fonts-crosextra-carlito) is narrow enough at 8.25 points
// for the captions to fit the widths they were given; the desktop's sans,
// condensed, is the fallback.
constexpr QLatin1String dialogFamily("Carlito");
} // namespace

PictureBox* makePicture(QWidget* parent, QAnyStringView name)
{
    auto* picture = new PictureBox(parent);
    picture->setObjectName(name.toString());
    picture->setBackColour(RGB(0, 0, 0));
    picture->setCursor(Qt::CrossCursor);
    return picture;
}

QString indexedName(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

QFont dialogFont()
{
    QFont font = QApplication::font();
    if (QFontDatabase::hasFamily(dialogFamily))
        font.setFamilies({QString(dialogFamily)});
    else
        font.setStretch(QFont::SemiCondensed);
    font.setPointSizeF(8.25);
    return font;
}

void useDialogFont(QWidget* window) { window->setFont(dialogFont()); }

void makeBold(QWidget* widget)
{
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

Frame* makeFrame(QWidget* parent, QAnyStringView name, QAnyStringView caption)
{
    return makeControl<Frame>(parent, name, caption);
}

Frame* makeBoldFrame(QWidget* parent, QAnyStringView name, QAnyStringView caption)
{
    auto* frame = makeFrame(parent, name, caption);
    QFont bold = parent->font();
    bold.setBold(true);
    bold.setPointSizeF(8.25);
    frame->setFont(bold);
    return frame;
}

QFont plainFontIn(const QGroupBox* frame)
{
    QFont plain = frame->parentWidget()->font();
    plain.setBold(false);
    // Set explicitly, or the control would inherit the frame's caption size.
    plain.setPointSizeF(plain.pointSizeF());
    return plain;
}
