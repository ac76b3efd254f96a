#pragma once

#include <cstdint>

#include "platform/windowsystem.h"

// The main window's places and sizes in twips, as the layout computes them
// from the screen. Qt-free: the window applies them and reads its sizes back
// from here, so twips stay the truth and pixels are derived at the edge.
struct TwipsPlace {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

struct MainLayout {
    TwipsPlace mainForm;
    TwipsPlace timeLabel;
    TwipsPlace fieldMap;
    TwipsPlace materialsPlot;
    TwipsPlace propagationHScroll;
    TwipsPlace sizeLabel;
    TwipsPlace startCommand;
    TwipsPlace stopCommand;
    // The scroll bar's range and position.
    std::int16_t scrollMin = 1;
    std::int16_t scrollMax = 3000;
    std::int16_t scrollValue = 1;
};

// The places the window is built with, before any layout: the sizes of the
// control table, the views at 900 by 100 pixels of 15 twips.
MainLayout mainDesignLayout();

// The layout steps after the dimension and viewWidth rules, each reading the
// sizes that the steps before it left in places. The size label goes directly
// under the scroll bar, so it never covers it.
void layOutMainWindow(MainLayout& places, const ScreenMetrics& screen, std::int16_t viewWidth,
                      std::int16_t cellCount);
