#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "platform/surface.h"
#include "support/check.h"

// A surface that checks every coordinate as it arrives: a NaN or an infinity
// handed to a picture box is a finding. It keeps the Line calls only when
// asked, so a target may draw a million segments without storing them.
class CheckedSurface : public DrawingSurface {
public:
    struct Segment {
        float x1, y1, x2, y2;
        std::optional<Colour> colour;
        bool box;
        bool operator==(const Segment& o) const
        {
            return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && colour == o.colour && box == o.box;
        }
    };

    explicit CheckedSurface(bool keepSegments = false) : keep(keepSegments) {}

    void Scale(float x1, float y1, float x2, float y2) override
    {
        FUZZ_CHECK(finite(x1, y1, x2, y2) && x1 != x2 && y1 != y2,
                   "Scale (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")");
        ++scales;
    }
    void ScaleMode(int) override {}
    void Cls() override
    {
        ++clears;
        if (keep) segments.clear();
        lines = 0;
    }
    void DrawWidth(int pixels) override { FUZZ_CHECK(pixels >= 1 && pixels <= 100, "DrawWidth " << pixels); }
    void DrawMode(int mode) override { drawMode = mode; }

    bool keep;
    std::vector<Segment> segments; // since the last Cls, when kept
    std::size_t lines = 0;         // since the last Cls
    std::size_t clears = 0, scales = 0;
    Segment last{};
    int drawMode = 0;
    // Called with every segment, for a target's own rules.
    std::function<void(const Segment&)> onLine;

protected:
    void drawLine(float x1, float y1, float x2, float y2, bool coloured, Colour colour, bool box) override
    {
        FUZZ_CHECK(finite(x1, y1, x2, y2), "Line (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")");
        ++lines;
        last = Segment{x1, y1, x2, y2, coloured ? std::optional<Colour>(colour) : std::nullopt, box};
        if (keep) segments.push_back(last);
        if (onLine) onLine(last);
    }

private:
    static bool finite(float a, float b, float c, float d)
    {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
    }
};
