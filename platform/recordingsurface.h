#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/surface.h"

// A surface that keeps every call, for tests of what a view draws.
class RecordingSurface : public DrawingSurface {
public:
    struct Call {
        std::string op; // "Scale", "ScaleMode", "Cls", "Line", "DrawWidth", "DrawMode"
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::optional<Colour> colour;
        bool box = false;
        int value = 0; // ScaleMode, DrawWidth, DrawMode

        // For example "Line (1,-2)-(1,2) RGB(255,0,0)" or "Line (0,0)-(150,0) B".
        std::string text() const;
    };

    void Scale(float x1, float y1, float x2, float y2) override;
    void ScaleMode(int mode) override;
    void Cls() override;
    void DrawWidth(int pixels) override;
    void DrawMode(int mode) override;

    // Every call as text, one a line.
    std::string text() const;
    // The Line calls only.
    std::vector<Call> lines() const;

    std::vector<Call> calls;

protected:
    void drawLine(float x1, float y1, float x2, float y2, bool coloured, Colour colour, bool box) override;
};
