#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/pacescale.h"
#include "run/runloop.h"

// The pace slider's stops: from the run loop's slowest pace to its fastest,
// a pace between two going to the nearer by ratio, one beyond them to the end
// it passed, and the presets among the stops.
namespace {

TEST(PaceScale, TheStopsSpanTheRunLoopsPaces)
{
    EXPECT_EQ(paceStops[0], RunLoop::slowestPace);
    EXPECT_EQ(paceStops[paceStopCount - 1], RunLoop::fastestPace);
    for (int k = 0; k < paceStopCount; ++k) EXPECT_EQ(paceStopIndex(paceAtStop(k)), k) << paceStops[k];
}

TEST(PaceScale, APaceGoesToTheNearestStopByRatio)
{
    const struct {
        const char* name;
        double pace;
        double stop;
    } rows[] = {
        {"belowTheSlowest", 3, 10},
        {"belowTheBorderOf10And15", 12.24, 10}, // sqrt(150) = 12.247
        {"aboveTheBorderOf10And15", 12.25, 15},
        {"justUnder1000", 999, 1000},
        {"belowTheBorderOf1000And1500", 1224, 1000}, // sqrt(1500000) = 1224.7
        {"aboveTheBorderOf1000And1500", 1225, 1500},
        {"beyondTheFastest", 1e7, 100000},
        {"notANumber", std::numeric_limits<double>::quiet_NaN(), 10},
    };
    for (const auto& row : rows) EXPECT_EQ(paceAtStop(paceStopIndex(row.pace)), row.stop) << row.name;
    EXPECT_EQ(paceAtStop(-1), 10) << "an index before the first";
    EXPECT_EQ(paceAtStop(paceStopCount), 100000) << "an index past the last";
}

TEST(PaceScale, ThePresetsAreStopsAndNamed)
{
    for (const PacePreset& preset : pacePresets) {
        EXPECT_EQ(paceAtStop(paceStopIndex(preset.stepsPerSecond)), preset.stepsPerSecond) << preset.name;
        EXPECT_EQ(pacePresetName(preset.stepsPerSecond), preset.name);
    }
    EXPECT_EQ(pacePresetName(300), "");
    EXPECT_LT(slowPace.stepsPerSecond, normalPace.stepsPerSecond);
    EXPECT_LT(normalPace.stepsPerSecond, fastPace.stepsPerSecond);
}

} // namespace
