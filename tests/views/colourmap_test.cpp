/*
 * Checks the colour that fieldColour gives a value at a level. The expected colours follow two
 * ramps: up to the level red rises as 255 * value / level, beyond it red stays at 255 and green
 * rises as 255 * (1 - level / value), with halves rounded to even. Negative values give the same
 * with blue in place of red. Tables pin single values and extremes, a sweep checks the course
 * between them, and odd levels are checked mainly for a clear top byte.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "views/colourmap.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct ColourRow {
    const char* name;
    double value;
    int r, g, b;
};

// Compares the packed colours whole, but prints the channels one by one on a mismatch, since the
// packed number is hard to read.
void expectColour(Colour colour, const ColourRow& row)
{
    EXPECT_EQ(colour, RGB(row.r, row.g, row.b))
        << row.name << " (" << row.value << "): got RGB(" << redOf(colour) << "," << greenOf(colour) << ","
        << blueOf(colour) << ")";
}

TEST(FieldColour, AtLevelTwo)
{
    // At level 2 a value of 3 gives green 255 * (1 - 2/3) = 85, and 0.5 gives red 63.75, rounded
    // to 64. The halves 127.5 and 254.5 go to 128 and 254, which tells rounding to even from
    // rounding up.
    const ColourRow rows[] = {
        {"zero is black", 0, 0, 0, 0},
        {"negative zero is black", -0.0, 0, 0, 0},
        {"half the level: 127.5 to the even 128", 1, 128, 0, 0},
        {"minus half the level", -1, 0, 0, 128},
        {"at the level the ramp applies", 2, 255, 0, 0},
        {"at minus the level", -2, 0, 0, 255},
        {"beyond the level", 3, 255, 85, 0},
        {"beyond minus the level", -3, 0, 85, 255},
        {"twice the level: 127.5 to the even 128", 4, 255, 128, 0},
        {"twice minus the level", -4, 0, 128, 255},
        {"510 times the level: 254.5 to the even 254", 510 * 2, 255, 254, 0},
        {"-510 times the level", -510 * 2, 0, 254, 255},
        {"above the level by less than half a single step", 2.0000001, 255, 0, 0},
        {"below minus the level by less than half a single step", -2.0000001, 0, 0, 255},
        {"a tiny positive value", 1e-300, 0, 0, 0},
        {"a quarter of the level", 0.5, 64, 0, 0},
    };
    for (const ColourRow& row : rows) expectColour(fieldColour(row.value, 2), row);
}

TEST(FieldColour, ValuesBeyondEveryRangeStaySaturated)
{
    // The green ramp nears 255 as level / value goes to 0, so huge and infinite values end at both
    // channels full. NaN lies on neither side and is expected to be black.
    const ColourRow rows[] = {
        {"largest double", DBL_MAX, 255, 255, 0},         {"largest negative double", -DBL_MAX, 0, 255, 255},
        {"beyond the single range", 1e300, 255, 255, 0},  {"positive infinity", inf, 255, 255, 0},
        {"negative infinity", -inf, 0, 255, 255},         {"not a number", nan, 0, 0, 0},
        {"largest single", double(FLT_MAX), 255, 255, 0},
    };
    for (const ColourRow& row : rows) expectColour(fieldColour(row.value, 2), row);
}

// Rising from 0 the colour only brightens: red first, up to full red at the
// level, then green; no jump where the ramps meet.
TEST(FieldColour, RampsRiseWithoutAJump)
{
    int previousRed = 0, previousGreen = 0;
    for (int step = 1; step <= 4000; ++step) {
        // 4000 steps of 0.005 reach 20, ten times the level; the ramps meet at step 400.
        const double value = step * 0.005;
        for (double signedValue : {value, -value}) {
            const Colour c = fieldColour(signedValue, 2);
            const int main = signedValue > 0 ? redOf(c) : blueOf(c);
            const int other = signedValue > 0 ? blueOf(c) : redOf(c);
            EXPECT_EQ(other, 0) << signedValue;
            if (signedValue > 0) {
                EXPECT_GE(main, previousRed) << signedValue;
                EXPECT_GE(greenOf(c), previousGreen) << signedValue;
                EXPECT_TRUE(greenOf(c) == 0 || main == 255) << signedValue;
                // Red climbs 255 / 2 * 0.005 = 0.64 a step and green sets out at the same slope,
                // so a joint gain above 2 means a jump.
                EXPECT_LE(main - previousRed + greenOf(c) - previousGreen, 2) << signedValue;
                previousRed = main;
                previousGreen = greenOf(c);
            } else {
                EXPECT_EQ(c, RGB(0, greenOf(fieldColour(value, 2)), redOf(fieldColour(value, 2))))
                    << "the negative side mirrors the positive one at " << signedValue;
            }
        }
    }
}

// Levels the program never passes still give colours of three channels
// in 0..255 and nothing in the top byte.
TEST(FieldColour, UnusedLevelsGiveValidColours)
{
    const float levels[] = {0.0f,
                            -0.0f,
                            -2.0f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            FLT_MIN,
                            FLT_MAX};
    const double values[] = {0, 1e-300, 1e-50, 0.5, 1, 2, 3, 1e300, inf, nan, -1e-50, -1, -3, -1e300, -inf};
    for (float level : levels) {
        for (double value : values) {
            const Colour c = fieldColour(value, level);
            EXPECT_EQ(c & ~0xFFFFFF, 0) << "level " << level << ", value " << value;
        }
    }
    EXPECT_EQ(fieldColour(1, 0), RGB(255, 255, 0)) << "everything is beyond a level of 0";
    // The smallest positive single is about 1.4e-45, so 1e-50 becomes 0 there: the sign still
    // picks full red, but no green is added.
    EXPECT_EQ(fieldColour(1e-50, 0), RGB(255, 0, 0)) << "zero in single precision, yet above a level of 0";
    EXPECT_EQ(fieldColour(-1e-50, 0), RGB(0, 0, 255));
}

} // namespace
