#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/grid.h"
#include "views/fieldviews.h"

// A frame of an exported animation: a caption band naming the step, the time
// and the setup, then the field view and the dielectric strip as the main
// window draws them, pixel for pixel. Made without Qt, so that the headless
// runner exports the same frames as the windows.

// What the caption band says.
struct FrameCaption {
    std::int32_t step = 0;
    double elapsedLength = 0; // as the time label shows it
    double elapsedSeconds = 0;
    std::string setupName; // may be empty
};

// "step 600   1.80E20 nm / 2.00E-15 sec   A half-space", the time as the
// time label writes it.
std::string frameCaptionText(const FrameCaption& caption);

// The caption band's height and the views' heights, in pixels.
constexpr int frameCaptionHeight = 12;
constexpr int frameViewHeight = 100;

struct AnimationFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // rows from the top, each pixel a Colour
    Colour pixel(int x, int y) const { return static_cast<Colour>(pixels[std::size_t(y) * width + x]); }
};

// The caption band alone, width pixels wide, white text on black: stamped
// over still pictures too.
AnimationFrame renderCaptionBand(int width, const FrameCaption& caption);

// The views are viewWidth pixels wide, one a cell, as on the main window; the
// frame is one column wider, left black, when that width is odd, since video
// encoders take even sizes only. A line without cells gives cleared views.
AnimationFrame renderAnimationFrame(const Line& line, const ViewState& view, std::int16_t scrollValue,
                                    const FrameCaption& caption);
