/*
 * Converts twips to whole pixels for placing and sizing widgets. The scale is read from the
 * primary screen on every call, separately for each axis, and nothing is cached.
 */
#include "platform/qt/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {
float twipsPerPixel(bool horizontal)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 15;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? static_cast<float>(1440.0 / dpi) : 15.0f;
}

int toPixels(double twips, float perPixel)
{
    // Rounds to the nearest pixel: at 15 twips per pixel, 100 twips are 6.67 pixels and become 7.
    const double pixels = std::round(twips / perPixel);
    // Far beyond any screen; keeps the conversion defined for any input.
    return static_cast<int>(std::clamp(pixels, -1.0e6, 1.0e6));
}
} // namespace

float twipsPerPixelX() { return twipsPerPixel(true); }
float twipsPerPixelY() { return twipsPerPixel(false); }
int twipsToPixelsX(double twips) { return toPixels(twips, twipsPerPixelX()); }
int twipsToPixelsY(double twips) { return toPixels(twips, twipsPerPixelY()); }

void placeTwips(QWidget* widget, double left, double top, double width, double height)
{
    // Position and size are rounded separately, so a right edge can differ from its own rounding:
    // at 15, left 8 and width 8 give 1 + 1 = 2, while 16 twips alone give 1.
    widget->setGeometry(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
                        twipsToPixelsY(height));
}

void resizeClientTwips(QWidget* window, double width, double height)
{
    window->resize(twipsToPixelsX(width), twipsToPixelsY(height));
}
