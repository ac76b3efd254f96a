#include "views/mainlayout.h"

MainLayout mainDesignLayout()
{
    MainLayout places;
    places.mainForm = {0, 0, 15360, 5120};
    places.timeLabel = {0, 0, 13500, 255};
    places.fieldMap = {0, 255, 13500, 1500};
    places.materialsPlot = {0, 1755, 13500, 1500};
    places.propagationHScroll = {0, 3255, 13500, 255};
    places.sizeLabel = {0, 3510, 2055, 255};
    places.startCommand = {13500, 255, 1215, 375};
    places.stopCommand = {13500, 630, 1215, 375};
    return places;
}

void layOutMainWindow(MainLayout& places, const ScreenMetrics& screen, std::int16_t viewWidth,
                      std::int16_t cellCount)
{
    // The height is the width over 3 in single precision, as the
    // window's own sizes are held.
    places.mainForm.top = 0;
    places.mainForm.left = 0;
    places.mainForm.width = screen.widthTwips;
    places.mainForm.height = screen.widthTwips / 3.0f;
    places.timeLabel.top = 0;
    places.timeLabel.left = 0;
    // The pixel scale mode of the views is set by the window.
    places.fieldMap.top = places.timeLabel.height;
    places.fieldMap.left = 0;
    // The viewWidth rule has been applied by the caller.
    // A product of two singles.
    places.fieldMap.width = static_cast<float>(viewWidth) * screen.twipsPerPixelX;
    places.fieldMap.height = screen.twipsPerPixelY * 100.0f;
    places.timeLabel.width = places.fieldMap.width;
    places.materialsPlot.top = places.timeLabel.height + places.fieldMap.height;
    places.materialsPlot.left = 0;
    places.materialsPlot.width = places.fieldMap.width;
    places.materialsPlot.height = places.fieldMap.height;
    places.propagationHScroll.top =
        places.timeLabel.height + places.fieldMap.height + places.materialsPlot.height;
    places.propagationHScroll.left = 0;
    places.propagationHScroll.width = places.fieldMap.width;
    places.scrollMin = 1;
    places.scrollMax = cellCount;
    places.scrollValue = 1;
    places.sizeLabel.left = 0;
    places.sizeLabel.top = places.propagationHScroll.top + places.propagationHScroll.height;
    places.startCommand.top = places.fieldMap.top;
    places.startCommand.left = places.fieldMap.width;
    places.stopCommand.top = places.startCommand.height + places.fieldMap.top;
    places.stopCommand.left = places.fieldMap.width;
    // The yield is the window's.
}
