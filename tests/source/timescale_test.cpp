/*
 * Checks how the duration of one time step is worked out from the real time, the number of steps
 * and the slider position, and how it is written in the captions. Each test sets texts and calls
 * the fixture's update(), which reads the step count into the source and then converts. That call
 * has two results to compare: the returned captions, and the scale, which holds the step in
 * seconds as a double and in the chosen unit as a single.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/conversions.h"
#include "source/sourcetable.h"
#include "source/synthesis.h"
#include "source/timescale.h"

namespace {

class TimeScaleUpdate : public ::testing::Test {
protected:
    TimeScaleCaptions update(int position)
    {
        settings.timeSliderPosition = position;
        // Must come before the conversion, which takes the step count from the source and not from
        // the settings.
        readPulseSettings(source, settings);
        return updateTimeScale(scale, source.sampleCount, settings);
    }

    // The number in front of the unit in timeStepLabel.
    static std::string numberOf(const TimeScaleCaptions& captions)
    {
        return captions.timeStepLabel.substr(0, captions.timeStepLabel.find(' '));
    }

    SourceTable source;
    TimeScale scale;
    WaveSettings settings;
};

// Positions 4 to 6 use the factors of the units they name (ps, fs, as), not
// a continued ladder of thousandths that would put nanoseconds under "ps".
TEST_F(TimeScaleUpdate, EachPositionShowsItsUnitAndTheSecondsOfIt)
{
    const struct {
        int position;
        const char* unit;
        double factor;
        const char* label8;
    } rows[] = {
        {1, "sec", 1, "(6.667e-3 sec)"},          {2, "ms", 1e-3, "(6.667e-6 sec)"},
        {3, "\xC2\xB5s", 1e-6, "(6.667e-9 sec)"}, {4, "ps", 1e-12, "(6.667e-15 sec)"},
        {5, "fs", 1e-15, "(6.667e-18 sec)"},      {6, "as", 1e-18, "(6.667e-21 sec)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.position);
        const TimeScaleCaptions captions = update(row.position);
        EXPECT_EQ(captions.timeUnitLabel, row.unit);
        EXPECT_EQ(captions.label8, row.label8);
        // The step is divided first and then multiplied by the factor; the exact comparison relies
        // on this same order. The single below leaves the factor out, so it is the same at all six
        // positions.
        EXPECT_EQ(scale.timeStepSeconds, (1.0 / 150) * row.factor);
        EXPECT_EQ(scale.timeStepInUnit, static_cast<float>(1.0 / 150));
        EXPECT_EQ(captions.timeStepLabel, numberOf(captions) + " " + row.unit);
        // The step is 6.66667e-3, so rounding the fifth decimal of the mantissa shifts it by at
        // most half of 1e-8.
        EXPECT_NEAR(Val(numberOf(captions)), 1.0 / 150, 5e-9) << "five decimals of mantissa";
    }
}

// The number is the single-precision step formatted to five decimals of
// mantissa, read back with Val, written again by Str and trimmed: neither the
// float's own digits nor the pattern's exponent text reach the label.
TEST_F(TimeScaleUpdate, TheStepNumberGoesThroughFormatValStrAndTrim)
{
    // For example, 1000000 over 3 steps is 333333.33; five decimals of mantissa keep 3.33333E+05,
    // which reads back as 333333. And 0.001 over 150 steps stays in exponent form as 6.66667E-06.
    const struct {
        const char* name;
        const char* steps;
        const char* realTime;
        int position;
        const char* label;
    } rows[] = {
        {"DefaultsInFemtoseconds", "150", "1", 5, "0.00666667 fs"},
        {"DefaultsInSeconds", "150", "1", 1, "0.00666667 sec"},
        {"SeventhsKeepSixDigits", "7", "1", 5, "0.142857 fs"},
        {"TwoThirds", "3", "2", 5, "0.666667 fs"},
        // The double 1.23456499 would round down to 1.23456; its single
        // is 1.2345650196, which rounds up.
        {"TheSingleIsFormattedNotTheDouble", "1", "1.23456499", 5, "1.23457 fs"},
        {"WholeStepHasNoPoint", "150", "150", 5, "1 fs"},
        {"StrWritesSmallValuesInItsExponentForm", "150", "0.001", 5, "6.66667E-06 fs"},
        {"LargeStepLosesTheSinglesFraction", "3", "1000000", 5, "333333 fs"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        settings.timeStepsText = row.steps;
        settings.realTimeText = row.realTime;
        EXPECT_EQ(update(row.position).timeStepLabel, row.label);
    }
}

TEST_F(TimeScaleUpdate, MovingTheSliderChangesTheUnitNotTheNumber)
{
    const TimeScaleCaptions seconds = update(1);
    const TimeScaleCaptions milliseconds = update(2);
    EXPECT_EQ(seconds.timeUnitLabel, "sec");
    EXPECT_EQ(milliseconds.timeUnitLabel, "ms");
    EXPECT_EQ(numberOf(milliseconds), numberOf(seconds));
    // Comparing the tail with its leading space also proves that a space separates number and
    // unit.
    EXPECT_EQ(seconds.timeStepLabel.substr(seconds.timeStepLabel.size() - 4), " sec");
    EXPECT_EQ(milliseconds.timeStepLabel.substr(milliseconds.timeStepLabel.size() - 3), " ms");
    EXPECT_EQ(seconds.label8, "(6.667e-3 sec)");
    EXPECT_EQ(milliseconds.label8, "(6.667e-6 sec)");
}

TEST_F(TimeScaleUpdate, TwiceTheStepsHalveBothValues)
{
    update(1);
    // Kept in locals because the next update overwrites the scale.
    const double seconds150 = scale.timeStepSeconds;
    const float inUnit150 = scale.timeStepInUnit;
    settings.timeStepsText = "300";
    const TimeScaleCaptions captions = update(1);
    // Exact equality is justified: halving a binary floating-point number only lowers its
    // exponent, so 1 / 300 rounds to precisely half of 1 / 150.
    EXPECT_EQ(scale.timeStepSeconds, seconds150 / 2);
    EXPECT_EQ(scale.timeStepInUnit, inUnit150 / 2);
    EXPECT_EQ(captions.label8, "(3.333e-3 sec)");
    EXPECT_NEAR(Val(numberOf(captions)), 1.0 / 300, 5e-9);
}

TEST_F(TimeScaleUpdate, RealTimeWithoutANumberGivesZero)
{
    settings.realTimeText = "abc";
    const TimeScaleCaptions captions = update(3);
    EXPECT_EQ(scale.timeStepSeconds, 0.0);
    EXPECT_EQ(scale.timeStepInUnit, 0.0f);
    // The bytes are the micro sign in UTF-8; the escape ends before the s because s is no
    // hexadecimal digit.
    EXPECT_EQ(captions.timeStepLabel, "0 \xC2\xB5s");
}

TEST_F(TimeScaleUpdate, SettingsTheWindowNeverPassesStaySafe)
{
    // Zero steps must give 0 and not a division by zero, and positions outside 1 to 6 fall back to
    // the nearest end: 0 acts as 1 and 9 as 6. A step of 1e300 stays intact as a double, while the
    // single is held at its largest finite value.
    const struct {
        const char* name;
        const char* steps;
        const char* realTime;
        int position;
        const char* unit;
        double seconds;
        float inUnit;
    } rows[] = {
        {"NoStepsShowsZero", "0", "1", 1, "sec", 0, 0},
        {"PositionBelowTheSliderIsTheFirst", "150", "1", 0, "sec", 1.0 / 150, static_cast<float>(1.0 / 150)},
        {"PositionAboveTheSliderIsTheLast", "150", "1", 9, "as", 1.0 / 150 * 1e-18,
         static_cast<float>(1.0 / 150)},
        {"StepBeyondTheFloatRangeSaturates", "1", "1e300", 1, "sec", 1e300, 3.4028234663852886e38f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        settings.timeStepsText = row.steps;
        settings.realTimeText = row.realTime;
        const TimeScaleCaptions captions = update(row.position);
        EXPECT_EQ(captions.timeUnitLabel, row.unit);
        EXPECT_EQ(scale.timeStepSeconds, row.seconds);
        EXPECT_EQ(scale.timeStepInUnit, row.inUnit);
    }
}

} // namespace
