/*
 * Builds a picture in memory by stacking three rasters into one pixel buffer: the caption at rows
 * 0 to 11, the field view at 12 to 111 and the materials view at 112 to 211. Each part is painted
 * on a surface of its own, with its own scale, and then copied to its rows.
 */
#include "views/animationframe.h"

#include <algorithm>
#include <cstring>

#include "platform/rastersurface.h"
#include "views/bitmapfont.h"
#include "views/mainformport.h"

namespace {

constexpr Colour captionColour = RGB(255, 255, 255);

// The caller must see that the raster is no wider than the frame and ends within it. Rows are
// copied singly because the two widths, and so the row strides, can differ by the padding column.
void copyRows(AnimationFrame& frame, const RasterSurface& from, int top)
{
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(&frame.pixels[std::size_t(top + y) * frame.width],
                    &from.pixels()[std::size_t(y) * from.width()],
                    std::size_t(from.width()) * sizeof(std::uint32_t));
}

} // namespace

std::string frameCaptionText(const FrameCaption& caption)
{
    std::string text = "step " + std::to_string(caption.step) + "   " +
                       timeLabelCaption(caption.elapsedLength, caption.elapsedSeconds);
    if (!caption.setupName.empty()) text += "   " + caption.setupName;
    return text;
}

AnimationFrame renderCaptionBand(int width, const FrameCaption& caption)
{
    AnimationFrame band;
    band.width = std::max(width, 0);
    band.height = frameCaptionHeight;
    RasterSurface surface(band.width, band.height);
    // (12 - 7) / 2 is 2, so the text takes rows 2 to 8.
    drawBitmapText(surface, 3, (frameCaptionHeight - bitmapFontHeight) / 2, frameCaptionText(caption),
                   captionColour);
    band.pixels = surface.pixels();
    return band;
}

AnimationFrame renderAnimationFrame(const Line& line, const ViewState& view, std::int16_t scrollValue,
                                    const FrameCaption& caption)
{
    const int viewWidth = std::max<int>(view.viewWidth, 1);
    AnimationFrame frame;
    // A width of 101 becomes 102, while 100 stays.
    frame.width = viewWidth + viewWidth % 2;
    frame.height = frameCaptionHeight + 2 * frameViewHeight;
    frame.pixels.assign(std::size_t(frame.width) * frame.height, std::uint32_t(RGB(0, 0, 0)));

    const AnimationFrame band = renderCaptionBand(frame.width, caption);
    // The band was made as wide as the frame, so one straight copy fills the top rows.
    std::copy(band.pixels.begin(), band.pixels.end(), frame.pixels.begin());

    RasterSurface field(viewWidth, frameViewHeight);
    paintFieldView(field, line, view, scrollValue);
    copyRows(frame, field, frameCaptionHeight);

    RasterSurface materials(viewWidth, frameViewHeight);
    paintMaterialsView(materials, line, view, scrollValue);
    copyRows(frame, materials, frameCaptionHeight + frameViewHeight);
    return frame;
}
