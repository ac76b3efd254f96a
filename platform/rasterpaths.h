#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The pixel rules of the program's picture boxes, on any buffer of 32-bit
// pixels: the Qt picture box and the headless raster surface both draw with
// them, so an exported frame is the view on the screen pixel for pixel.
namespace rasterpaths {

// Coordinates beyond this many pixels outside the image are moved in along
// their segment before rounding, so every conversion to int is in range.
constexpr double farMargin = 1 << 20;
// Larger magnitudes, infinities included, are first brought to this, which
// keeps the clipping arithmetic finite.
constexpr double hugeCoordinate = 1e18;

inline double tame(double v) { return std::clamp(v, -hugeCoordinate, hugeCoordinate); }

// Liang-Barsky: cuts the segment to the rectangle; false when nothing of it
// lies inside. An end inside the rectangle keeps its exact value.
inline bool clipSegment(double& x1, double& y1, double& x2, double& y2, double xMin, double yMin, double xMax,
                        double yMax)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    double t0 = 0;
    double t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xMin, xMax - x1, y1 - yMin, yMax - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    const double startX = x1;
    const double startY = y1;
    if (t0 > 0) {
        x1 = startX + t0 * dx;
        y1 = startY + t0 * dy;
    }
    if (t1 < 1) {
        x2 = startX + t1 * dx;
        y2 = startY + t1 * dy;
    }
    return true;
}

// The pixel a position lies in: its floor, without the library call (3600
// calls a redraw). Only called with positions already brought within a few
// million pixels, so the truncation is in range.
inline int pixelOf(double position)
{
    const int truncated = static_cast<int>(position);
    return truncated > position ? truncated - 1 : truncated;
}

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

inline std::int32_t floorDiv32(std::int32_t a, std::int32_t b)
{
    std::int32_t q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

struct CopyPen {
    std::uint32_t value;
    void operator()(std::uint32_t& pixel) const { pixel = value; }
};

// Alpha stays opaque: only the colour bits are combined.
struct XorPen {
    std::uint32_t value;
    void operator()(std::uint32_t& pixel) const { pixel ^= value; }
};

struct Raster {
    std::uint32_t* bits;
    std::ptrdiff_t stride;
    int width;
    int height;

    bool inside(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    std::uint32_t& at(int x, int y) const { return bits[y * stride + x]; }

    // Column x, rows from..to inclusive in either order, clipped.
    template <class Pen> void column(int x, int from, int to, Pen pen) const
    {
        if (x < 0 || x >= width) return;
        const int lo = std::max(std::min(from, to), 0);
        const int hi = std::min(std::max(from, to), height - 1);
        std::uint32_t* p = bits + lo * stride + x;
        for (int y = lo; y <= hi; ++y, p += stride) pen(*p);
    }

    template <class Pen> void row(int y, int from, int to, Pen pen) const
    {
        if (y < 0 || y >= height) return;
        const int lo = std::max(std::min(from, to), 0);
        const int hi = std::min(std::max(from, to), width - 1);
        std::uint32_t* p = bits + y * stride;
        for (int x = lo; x <= hi; ++x) pen(p[x]);
    }

    // The Bresenham path from (x1, y1) to (x2, y2) without its first pixel;
    // the minor coordinate of step k is rounded from k * delta / steps, a
    // half upward. Only the steps whose major coordinate is inside the image
    // are walked.
    template <class Pen> void segment(int x1, int y1, int x2, int y2, Pen pen) const
    {
        const int dx = x2 - x1;
        const int dy = y2 - y1;
        if (dx == 0 && dy == 0) {
            if (inside(x1, y1)) pen(at(x1, y1));
            return;
        }
        if (dx == 0) {
            column(x1, dy > 0 ? y1 + 1 : y1 - 1, y2, pen);
            return;
        }
        if (dy == 0) {
            row(y1, dx > 0 ? x1 + 1 : x1 - 1, x2, pen);
            return;
        }
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const int majorStart = xMajor ? x1 : y1;
        const int minorStart = xMajor ? y1 : x1;
        const int majorDelta = xMajor ? dx : dy;
        const int minorDelta = xMajor ? dy : dx;
        const int majorLimit = xMajor ? width : height;
        const int minorLimit = xMajor ? height : width;
        const std::int64_t steps = std::abs(majorDelta);
        const int direction = majorDelta > 0 ? 1 : -1;

        std::int64_t kFirst = 1;
        std::int64_t kLast = steps;
        if (direction > 0) {
            kFirst = std::max<std::int64_t>(kFirst, -std::int64_t{majorStart});
            kLast = std::min<std::int64_t>(kLast, std::int64_t{majorLimit} - 1 - majorStart);
        } else {
            kFirst = std::max<std::int64_t>(kFirst, std::int64_t{majorStart} - (majorLimit - 1));
            kLast = std::min<std::int64_t>(kLast, majorStart);
        }
        if (kFirst > kLast) return;

        const std::int64_t twiceSteps = 2 * steps;
        const std::int64_t numerator = 2 * kFirst * minorDelta + steps;
        // A 32-bit division where it cannot overflow: the usual short segment.
        std::int64_t quotient = steps < (1 << 14) ? floorDiv32(static_cast<std::int32_t>(numerator),
                                                               static_cast<std::int32_t>(twiceSteps))
                                                  : floorDiv(numerator, twiceSteps);
        std::int64_t remainder = numerator - quotient * twiceSteps;
        const std::int64_t increment = 2 * std::int64_t{minorDelta};
        for (std::int64_t k = kFirst; k <= kLast; ++k) {
            const int major = majorStart + static_cast<int>(direction * k);
            const std::int64_t minor = minorStart + quotient;
            if (minor >= 0 && minor < minorLimit) {
                const int m = static_cast<int>(minor);
                pen(xMajor ? at(major, m) : at(m, major));
            }
            remainder += increment;
            if (remainder >= twiceSteps) {
                remainder -= twiceSteps;
                ++quotient;
            } else if (remainder < 0) {
                remainder += twiceSteps;
                --quotient;
            }
        }
    }

    // The same path for ends inside the image, where every pixel of it is
    // inside too: no clipping, no division. Step k's offset across is
    // floor((2 k delta + steps) / (2 steps)); with |delta| <= steps it starts
    // at -1, 0 or 1 and then moves by at most one a step, always the same way.
    template <class Pen> void segmentInside(int x1, int y1, int x2, int y2, Pen pen) const
    {
        const int dx = x2 - x1;
        const int dy = y2 - y1;
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const int steps = xMajor ? std::abs(dx) : std::abs(dy);
        std::uint32_t* p = bits + y1 * stride + x1;
        if (steps == 0) return pen(*p);
        const int delta = xMajor ? dy : dx;
        const std::ptrdiff_t majorUnit = xMajor ? 1 : stride;
        const std::ptrdiff_t along = (xMajor ? dx : dy) < 0 ? -majorUnit : majorUnit;
        const std::ptrdiff_t across = xMajor ? stride : 1;
        const int twiceSteps = 2 * steps;
        const int twiceDelta = 2 * delta;
        int remainder = twiceDelta + steps;
        p += along;
        if (remainder >= twiceSteps) {
            remainder -= twiceSteps;
            p += across;
        } else if (remainder < 0) {
            remainder += twiceSteps;
            p -= across;
        }
        if (delta >= 0) {
            for (int k = 1;; ++k) {
                pen(*p);
                if (k == steps) return;
                p += along;
                remainder += twiceDelta;
                if (remainder >= twiceSteps) {
                    remainder -= twiceSteps;
                    p += across;
                }
            }
        }
        for (int k = 1;; ++k) {
            pen(*p);
            if (k == steps) return;
            p += along;
            remainder += twiceDelta;
            if (remainder < 0) {
                remainder += twiceSteps;
                p -= across;
            }
        }
    }

    // Each pixel of the outline once.
    template <class Pen> void box(int x1, int y1, int x2, int y2, Pen pen) const
    {
        const int left = std::min(x1, x2), right = std::max(x1, x2);
        const int top = std::min(y1, y2), bottom = std::max(y1, y2);
        row(top, left, right, pen);
        if (bottom != top) row(bottom, left, right, pen);
        if (bottom - top >= 2) {
            column(left, top + 1, bottom - 1, pen);
            if (right != left) column(right, top + 1, bottom - 1, pen);
        }
    }
};

} // namespace rasterpaths
