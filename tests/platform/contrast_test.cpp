/*
 * Checks the contrast measure against a table of known ratios, then the colour search that relies
 * on it. The search tests judge what readableOn returns with contrastRatio, so a wrong measure
 * would mislead them too. They cover colours that must change, colours that must stay, a contrast
 * out of reach, and a second line that must also differ from the first.
 */
#include <gtest/gtest.h>

#include "platform/contrast.h"

// The contrast measure against the guidelines' own reference values, and the
// search for a colour that reads on a background while keeping its hue.
namespace {

constexpr Colour white = RGB(255, 255, 255);
constexpr Colour black = RGB(0, 0, 0);

struct RatioRow {
    const char* name;
    Colour a, b;
    double expected;
};

TEST(Contrast, MatchesTheGuidelinesReferenceRatios)
{
    const RatioRow rows[] = {
        {"black on white, the most", black, white, 21.0},
        {"a colour on itself, none", RGB(120, 30, 200), RGB(120, 30, 200), 1.0},
        {"the lightest grey that passes on white", RGB(0x76, 0x76, 0x76), white, 4.54},
        {"a shade lighter fails", RGB(0x77, 0x77, 0x77), white, 4.48},
        {"pure red on white", RGB(255, 0, 0), white, 4.00},
        {"pure blue on white", RGB(0, 0, 255), white, 8.59},
        {"pure green on black", RGB(0, 255, 0), black, 15.30},
    };
    for (const RatioRow& row : rows) {
        // The table holds two decimals, so 0.01 leaves room for its rounding, yet still tells 4.54
        // for 0x76 from 4.48 for 0x77.
        EXPECT_NEAR(contrastRatio(row.a, row.b), row.expected, 0.01) << row.name;
        EXPECT_DOUBLE_EQ(contrastRatio(row.a, row.b), contrastRatio(row.b, row.a))
            << row.name << ", either way";
    }
}

struct ReadableRow {
    const char* name;
    Colour wanted, background;
    bool lighter; // the answer is lighter than wanted
};

TEST(Contrast, ReadableOnDarkensOrLightensJustEnoughKeepingTheHue)
{
    const ReadableRow rows[] = {
        {"a pink note on a light window", RGB(240, 140, 140), RGB(0xef, 0xef, 0xef), false},
        {"the dark red note on a dark window", RGB(0xa0, 0, 0), RGB(0x35, 0x35, 0x35), true},
        {"a dark blue line on a black chart", RGB(0, 30, 150), black, true},
        {"a grey on mid grey", RGB(0x80, 0x80, 0x80), RGB(0x70, 0x70, 0x70), true},
    };
    for (const ReadableRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A colour that already reads comes back unchanged, and the checks below on direction and
        // on a just sufficient step would then mean nothing.
        ASSERT_LT(contrastRatio(row.wanted, row.background), readableContrast) << "the row needs a change";
        const Colour shown = readableOn(row.wanted, row.background);
        EXPECT_GE(contrastRatio(shown, row.background), readableContrast);
        EXPECT_EQ(relativeLuminance(shown) > relativeLuminance(row.wanted), row.lighter);
        // Just enough: a step back towards wanted no longer reads.
        const Colour lessFar = mixColours(shown, row.wanted, 0.05);
        EXPECT_LT(contrastRatio(lessFar, row.background), readableContrast);
        // Still the hue it had: the strongest channel stays the strongest.
        if (redOf(row.wanted) > blueOf(row.wanted) + 50) {
            // The margin of 50 keeps greys out of both checks: pink (240 against 140) and dark red
            // (160 against 0) come here, dark blue (150 against 0) goes below.
            EXPECT_GT(redOf(shown), blueOf(shown));
        }
        if (blueOf(row.wanted) > redOf(row.wanted) + 50) {
            EXPECT_GT(blueOf(shown), redOf(shown));
        }
    }
}

TEST(Contrast, AColourThatReadsAlreadyIsKept)
{
    EXPECT_EQ(readableOn(RGB(0xa0, 0, 0), white), RGB(0xa0, 0, 0));
    EXPECT_EQ(readableOn(RGB(240, 140, 140), RGB(0x2a, 0x2a, 0x2a)), RGB(240, 140, 140));
}

TEST(Contrast, WhereNoColourReachesTheLeastTheFarthestExtremeIsTaken)
{
    // On the grey where black and white are equally far, 4.58 is the most.
    const Colour grey = RGB(118, 118, 118);
    // A grey's ratios to black and to white multiply to 21. At 118 white gives 4.54 and black
    // about 4.62, both under the 7.0 asked, so black is taken.
    EXPECT_EQ(readableOn(RGB(118, 118, 118), grey, 7.0), black);
}

TEST(Contrast, AThinLineOverABroadOneStandsApartFromBothTheBackgroundAndTheLine)
{
    for (const Colour background : {white, RGB(0x2a, 0x2a, 0x2a)}) {
        SCOPED_TRACE(background);
        const Colour broad = readableOn(RGB(240, 140, 140), background);
        // The broad colour must be settled first, because the thin one is measured against it as
        // well as against the background.
        const Colour thin = readableOn(RGB(150, 0, 0), background, readableContrast, broad, 2.0);
        EXPECT_GE(contrastRatio(thin, background), readableContrast);
        EXPECT_GE(contrastRatio(thin, broad), 2.0);
    }
}

} // namespace
