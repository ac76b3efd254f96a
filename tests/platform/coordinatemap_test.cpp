/*
 * Checks the linear map between user coordinates and pixels in both directions. setSize gives the
 * pixel extent and setScale the user values at its edges; until a scale is accepted, and again
 * after setPixelMode, both coordinates are the same. A refused scale must leave the previous one
 * working.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "platform/coordinatemap.h"

namespace {

struct ScaleRow {
    const char* name;
    // (x1, y1) belongs to pixel (0, 0) and (x2, y2) to (width, height), so either axis may run
    // downwards, as y does from 2 to -2.
    double x1, y1, x2, y2;
    int width, height;
};

// clang-format off
const ScaleRow scales[] = {
    {"field view", 1, 2, 901, -2, 900, 100},
    {"field view pulled back", 2100, 2, 3000, -2, 900, 100},
    {"dielectric view", 1, 15, 901, 0, 900, 100},
    {"materials strip", 0, 15, 3000, 0, 3000, 100},
    {"wave plot", -15, 1.1, 165, -0.1, 553, 265},
    {"mirrored both ways", 10, -5, -10, 5, 7, 3},
};
// clang-format on

TEST(CoordinateMapTest, EdgesMapToTheScaleAndTheInverseIsExact)
{
    for (const ScaleRow& s : scales) {
        SCOPED_TRACE(s.name);
        CoordinateMap map;
        map.setSize(s.width, s.height);
        ASSERT_TRUE(map.setScale(s.x1, s.y1, s.x2, s.y2));
        EXPECT_DOUBLE_EQ(map.toUserX(0), s.x1);
        EXPECT_DOUBLE_EQ(map.toUserY(0), s.y1);
        EXPECT_NEAR(map.toUserX(s.width), s.x2, 1e-12);
        EXPECT_NEAR(map.toUserY(s.height), s.y2, 1e-12);
        EXPECT_DOUBLE_EQ(map.toPixelX(s.x2), s.width);
        EXPECT_DOUBLE_EQ(map.toPixelY(s.y1), 0);
        // Starts left of the surface and ends beyond it, mostly at fractions of a pixel, since
        // points outside must map back as well.
        for (double p = -3.25; p <= s.width + 3; p += s.width / 7.0 + 0.125) {
            EXPECT_NEAR(map.toPixelX(map.toUserX(p)), p, 1e-9);
            EXPECT_NEAR(map.toPixelY(map.toUserY(p)), p, 1e-9);
        }
    }
}

// A cell number on a view as many pixels wide as cells must land on its own
// pixel exactly, or a bar would fall into its neighbour's column.
TEST(CoordinateMapTest, WholeCellsLandExactlyOnTheirPixels)
{
    CoordinateMap map;
    map.setSize(900, 100);
    map.setScale(2100, 2, 3000, -2);
    for (int cell = 2100; cell <= 3000; ++cell) ASSERT_EQ(map.toPixelX(float(cell)), cell - 2100);
    EXPECT_EQ(map.toPixelY(-2.0f), 100);
    EXPECT_EQ(map.toPixelY(0.0f), 50);
    map.setScale(1, 15, 901, 0);
    // (15 - 1) / 15 * 100 is 93.33, which falls in pixel row 93.
    EXPECT_EQ(std::floor(map.toPixelY(1.0f)), 93);
}

TEST(CoordinateMapTest, PixelModeFollowsTheSizeAndBadScalesAreRefused)
{
    CoordinateMap map;
    map.setSize(900, 100);
    EXPECT_TRUE(map.pixelMode());
    EXPECT_DOUBLE_EQ(map.toPixelX(12.5), 12.5);
    map.setSize(300, 40);
    EXPECT_DOUBLE_EQ(map.right(), 300);
    EXPECT_DOUBLE_EQ(map.bottom(), 40);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // This scale has to survive each refusal below: pixel 300 stays at 10 and pixel 40 at -1.
    ASSERT_TRUE(map.setScale(0, 1, 10, -1));
    const struct {
        const char* name;
        double x1, y1, x2, y2;
    } refused[] = {{"no width", 5, 1, 5, -1},
                   {"no height", 0, 2, 10, 2},
                   {"NaN", nan, 1, 10, -1},
                   {"infinite", 0, inf, 10, -1}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(map.setScale(r.x1, r.y1, r.x2, r.y2));
        EXPECT_DOUBLE_EQ(map.toUserX(300), 10);
        EXPECT_DOUBLE_EQ(map.toUserY(40), -1);
        EXPECT_FALSE(map.pixelMode());
    }
    map.setPixelMode();
    EXPECT_DOUBLE_EQ(map.toUserX(300), 300);

    // An empty surface maps without dividing by its size.
    map.setSize(0, 0);
    map.setScale(0, 1, 10, -1);
    // With no extent both directions give 0 instead of infinity or NaN.
    EXPECT_DOUBLE_EQ(map.toUserX(5), 0);
    EXPECT_DOUBLE_EQ(map.toPixelX(5), 0);
}

} // namespace
