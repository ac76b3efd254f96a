#pragma once

#include <QAnyStringView>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <type_traits>

#include "platform/qt/frame.h"
#include "platform/qt/picturebox.h"

// A control with its caption (a text box's text), named so that a test finds
// it. A label shows its caption as written: a "<" in it is never markup.
template <class Control> Control* makeControl(QWidget* parent, QAnyStringView name, QAnyStringView caption)
{
    auto* control = new Control(caption.toString(), parent);
    control->setObjectName(name.toString());
    if constexpr (std::is_base_of_v<QLabel, Control>) control->setTextFormat(Qt::PlainText);
    return control;
}

// A picture box with the program's black background and cross pointer.
PictureBox* makePicture(QWidget* parent, QAnyStringView name);

// The name of one control of an indexed array: "name(index)".
QString indexedName(const char* name, int index);

// The font the windows' twips were laid out for: a narrow dialog font, at
// a size of 8.25 points, in which every caption fits its control.
QFont dialogFont();
// Gives a window the dialog font, for all its controls.
void useDialogFont(QWidget* window);

void makeBold(QWidget* widget);

// A frame drawn the classic way, its caption on the top border line.
Frame* makeFrame(QWidget* parent, QAnyStringView name, QAnyStringView caption);

// A frame whose caption alone is bold, at 8.25 points.
Frame* makeBoldFrame(QWidget* parent, QAnyStringView name, QAnyStringView caption);

// The font of the window a bold frame stands in, not bold.
QFont plainFontIn(const QGroupBox* frame);

// A control inside a bold frame, in the window's plain font.
template <class Control>
Control* makeFramedControl(QGroupBox* frame, QAnyStringView name, QAnyStringView caption)
{
    auto* control = makeControl<Control>(frame, name, caption);
    control->setFont(plainFontIn(frame));
    return control;
}
