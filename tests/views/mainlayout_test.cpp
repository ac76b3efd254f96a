/*
 * Checks the arithmetic that places the main window's controls, in twips and without opening a
 * window. Each test takes the design layout, may alter a few fields, runs layOutMainWindow over it
 * in place with a screen, a view width in pixels and a cell count, then reads the results from the
 * same object. The first compares whole rectangles against a table; the others vary the inputs to
 * show where each number comes from.
 */
#include <gtest/gtest.h>
#include <string>

#include "views/mainlayout.h"

namespace {

struct PlaceRow {
    const char* control;
    // A pointer to member lets one loop reach each control's place by name, so a new control needs
    // only a new row.
    TwipsPlace MainLayout::*member;
    float left, top, width, height;
};

// A screen 1024 pixels wide at 15 twips per pixel, 3000 cells.
const PlaceRow screen1024[] = {
    {"mainForm", &MainLayout::mainForm, 0, 0, 1024 * 15, 1024 * 15 / 3.0f},
    {"timeLabel", &MainLayout::timeLabel, 0, 0, 900 * 15, 255},
    {"fieldMap", &MainLayout::fieldMap, 0, 255, 900 * 15, 100 * 15},
    {"materialsPlot", &MainLayout::materialsPlot, 0, 255 + 1500, 900 * 15, 100 * 15},
    {"propagationHScroll", &MainLayout::propagationHScroll, 0, 255 + 1500 + 1500, 900 * 15, 255},
    {"sizeLabel", &MainLayout::sizeLabel, 0, 255 + 1500 + 1500 + 255, 2055, 255},
    {"startCommand", &MainLayout::startCommand, 900 * 15, 255, 1215, 375},
    {"stopCommand", &MainLayout::stopCommand, 900 * 15, 255 + 375, 1215, 375},
};

TEST(MainLayoutTest, OnA1024PixelScreenAt15TwipsPerPixel)
{
    MainLayout places = mainDesignLayout();
    // A value other than 1 beforehand, so the check at the end proves that the layout resets it.
    places.scrollValue = 1234;
    layOutMainWindow(places, ScreenMetrics{1024 * 15, 15, 15}, 900, 3000);
    for (const PlaceRow& row : screen1024) {
        SCOPED_TRACE(row.control);
        const TwipsPlace& at = places.*row.member;
        EXPECT_FLOAT_EQ(at.left, row.left);
        EXPECT_FLOAT_EQ(at.top, row.top);
        EXPECT_FLOAT_EQ(at.width, row.width);
        EXPECT_FLOAT_EQ(at.height, row.height);
    }
    EXPECT_EQ(places.scrollMin, 1);
    EXPECT_EQ(places.scrollMax, 3000);
    EXPECT_EQ(places.scrollValue, 1);
}

// Each step reads the sizes its controls hold, so a different screen and
// other design heights move everything under them.
TEST(MainLayoutTest, StepsReadBackTheSizesLeftBeforeThem)
{
    MainLayout places = mainDesignLayout();
    places.timeLabel.height = 300;
    places.startCommand.height = 400;
    places.propagationHScroll.height = 200;
    // The two twips factors differ so that swapped axes show up: 450 pixels across give 450 * 12 =
    // 5400, 100 pixels down give 100 * 10 = 1000.
    layOutMainWindow(places, ScreenMetrics{1280 * 12, 12, 10}, 450, 500);
    EXPECT_FLOAT_EQ(places.mainForm.height, 1280 * 12 / 3.0f);
    EXPECT_FLOAT_EQ(places.fieldMap.top, 300);
    EXPECT_FLOAT_EQ(places.fieldMap.width, 450 * 12);
    EXPECT_FLOAT_EQ(places.fieldMap.height, 1000);
    EXPECT_FLOAT_EQ(places.timeLabel.width, 450 * 12);
    EXPECT_FLOAT_EQ(places.materialsPlot.top, 1300);
    // 300 for the label plus two views of 1000; the scroll bar's own 200 then puts the size label
    // at 2500.
    EXPECT_FLOAT_EQ(places.propagationHScroll.top, 2300);
    EXPECT_FLOAT_EQ(places.sizeLabel.top, 2500);
    // The label's 300 plus the start button's 400.
    EXPECT_FLOAT_EQ(places.stopCommand.top, 700);
    EXPECT_FLOAT_EQ(places.stopCommand.left, 450 * 12);
    EXPECT_EQ(places.scrollMax, 500);
}

// At 144 dpi (10 twips per pixel) a third of the width is no whole number:
// it is taken in single precision.
TEST(MainLayoutTest, WindowHeightIsAThirdOfTheWidthInSinglePrecision)
{
    MainLayout places = mainDesignLayout();
    layOutMainWindow(places, ScreenMetrics{1366 * 10, 10, 10}, 900, 3000);
    // Compared exactly, since EXPECT_FLOAT_EQ would let neighbouring floats pass.
    EXPECT_EQ(places.mainForm.height, 4553.33349609375f);
    EXPECT_NE(static_cast<double>(places.mainForm.height), 13660.0 / 3.0);
}

} // namespace
