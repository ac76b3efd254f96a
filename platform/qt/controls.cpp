#include "platform/qt/controls.h"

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
