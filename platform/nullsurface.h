#pragma once

#include "platform/surface.h"

// Takes every drawing call and draws nothing: for the core's callers that
// have no picture box to show, such as the headless runner.
class NullSurface : public DrawingSurface {
public:
    void Scale(float, float, float, float) override {}
    void ScaleMode(int) override {}
    void Cls() override {}
    void DrawWidth(int) override {}
    void DrawMode(int) override {}

protected:
    void drawLine(float, float, float, float, bool, Colour, bool) override {}
};
