#pragma once

#include <QColor>
#include <QPalette>

class QLabel;
class QWidget;

// What a screen reader and the keyboard need beyond each window's own
// names: names for the parts Qt adds by itself, and text colours that keep
// their contrast on the desktop's palette, light or dark.

// Names the unnamed parts Qt makes inside window: the scroll bars of its
// scroll areas (after the area), the arrow of a toolbar too narrow for its
// controls and of a menu bar, the size grip. Call after the window's own
// names are given.
void nameQtParts(QWidget* window);

// wanted, darkened or lightened until it has the least contrast with
// background (see platform/contrast.h).
QColor readableColour(const QColor& wanted, const QColor& background, double least = 4.5);

// The colour of a note that tells of a refusal or a problem: a red that
// reads on the palette's window.
QColor noteColour(const QPalette& palette);

// Shows label's text in the note colour (on) or the palette's own (off),
// and keeps the note colour readable when the palette changes.
void showAsNote(QLabel* label, bool on = true);
