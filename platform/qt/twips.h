#pragma once

#include <QWidget>

// Sizes and places are given in twips; the screen says how many make a
// pixel (15 at 96 dpi).
float twipsPerPixelX();
float twipsPerPixelY();
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
// Places a widget from a left, top, width and height in twips, relative to
// its parent (or the screen for a window).
void placeTwips(QWidget* widget, double left, double top, double width, double height);
// A window's client area in twips.
void resizeClientTwips(QWidget* window, double width, double height);
