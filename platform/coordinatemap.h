#pragma once

// The user coordinate system of a picture box: which user values lie at its
// edges. Qt-free, so drawing and mouse events share one mapping that is
// tested headless. Positions in pixels are measured from the top left corner
// of the surface; pixel column k covers [k, k + 1).
class CoordinateMap {
public:
    // Pixel coordinates: 0 at the left and top edges, the size at the others.
    void setPixelMode();
    // x1 at the left edge, x2 at the right, y1 at the top, y2 at the bottom.
    // A range of zero width or height, or one that is not finite, cannot be
    // inverted and leaves the mapping as it was; the result says whether it
    // was taken.
    bool setScale(double x1, double y1, double x2, double y2);
    bool pixelMode() const { return pixels; }

    // The surface's size in pixels; in pixel mode the edges follow it.
    void setSize(int width, int height);
    int width() const { return widthPixels; }
    int height() const { return heightPixels; }

    double left() const;
    double top() const;
    double right() const;
    double bottom() const;

    // A position in pixels to user coordinates, and back. Each is the exact
    // inverse of the other up to rounding. Toward pixels, a whole-number
    // result must come out exact (a cell number on a view as many pixels wide
    // as cells lands on its own pixel): when pixels per user unit is an exact
    // double one rounded product gives it, and the drawing's thousands of
    // calls skip a division each; otherwise the product is formed before
    // the division.
    double toUserX(double pixelX) const
    {
        if (pixels) return pixelX;
        return widthPixels == 0 ? x1 : x1 + pixelX * (x2 - x1) / widthPixels;
    }
    double toUserY(double pixelY) const
    {
        if (pixels) return pixelY;
        return heightPixels == 0 ? y1 : y1 + pixelY * (y2 - y1) / heightPixels;
    }
    double toPixelX(double userX) const
    {
        if (pixels) return userX;
        return exactX ? (userX - x1) * pixelsPerUnitX : (userX - x1) * widthPixels / (x2 - x1);
    }
    double toPixelY(double userY) const
    {
        if (pixels) return userY;
        return exactY ? (userY - y1) * pixelsPerUnitY : (userY - y1) * heightPixels / (y2 - y1);
    }

private:
    void findFactors();

    bool pixels = true;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int widthPixels = 0, heightPixels = 0;
    bool exactX = false, exactY = false;
    double pixelsPerUnitX = 0, pixelsPerUnitY = 0;
};
