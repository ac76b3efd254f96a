/*
 * Checks how numbers become text for display: single values through readoutNumber, and axis ticks
 * through roundTicks, roundTickStep and tickLabel. Both tests walk a table of named rows, and the
 * row's name is printed with a failed check. The tick functions are tested as a set, since the
 * labels are made from the ticks of one call and the step the row expects of another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "views/readouts.h"

namespace {

// Values too small to matter read as a plain 0, with no minus sign left over from -3e-17, while
// 2e-12 must still show. The others keep five significant digits, so 123456.7 becomes 1.2346e+05.
TEST(Readouts, NumbersWithoutSubnormalsOrDust)
{
    const struct {
        const char* name;
        double value;
        const char* shown;
    } rows[] = {
        {"a subnormal", 8.3187e-312, "0"},
        {"the least normal", std::numeric_limits<double>::min(), "0"},
        {"rounding dust", -3e-17, "0"},
        {"just visible", 2e-12, "2e-12"},
        {"a field", 0.563563040498, "0.56356"},
        {"a negative field", -1.0 / 3, "-0.33333"},
        {"a large one", 123456.7, "1.2346e+05"},
        {"zero", 0.0, "0"},
        {"not a number", std::nan(""), "NaN"},
        {"infinite", -std::numeric_limits<double>::infinity(), "-Inf"},
    };
    for (const auto& row : rows) EXPECT_EQ(readoutNumber(row.value), row.shown) << row.name;
}

// In the narrow band, 0.001 gives four ticks from 0.011 to 0.014; a step of 0.0005 would give
// seven, over the five allowed.
TEST(Readouts, TicksAtRoundStepsWithWholeLabels)
{
    const struct {
        const char* name;
        double low, high;
        int most;
        double step;
        std::vector<std::string> labels;
    } rows[] = {
        {"a spectrum's band", 0.0, 0.02109, 6, 0.005, {"0.000", "0.005", "0.010", "0.015", "0.020"}},
        {"R from 0 to 1", 0.0, 1.0, 6, 0.2, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        {"a narrow band", 0.01057, 0.01442, 5, 0.001, {"0.011", "0.012", "0.013", "0.014"}},
        {"cells", 0.0, 3000.0, 7, 500, {"0", "500", "1000", "1500", "2000", "2500", "3000"}},
        {"across zero", -0.7, 0.7, 8, 0.2, {"-0.6", "-0.4", "-0.2", "0.0", "0.2", "0.4", "0.6"}},
    };
    for (const auto& row : rows) {
        const std::vector<double> ticks = roundTicks(row.low, row.high, row.most);
        // The tolerance scales with the step, as the rows run from 0.001 to 500.
        EXPECT_NEAR(roundTickStep(row.low, row.high, row.most), row.step, row.step * 1e-12) << row.name;
        std::vector<std::string> labels;
        // The step sets the decimals, so 0 reads 0.000 at a step of 0.005 but 0 at 500.
        for (double tick : ticks) labels.push_back(tickLabel(tick, row.step));
        EXPECT_EQ(labels, row.labels) << row.name;
        EXPECT_LE(static_cast<int>(ticks.size()), row.most) << row.name;
        // Ticks may miss a limit by floating-point rounding, hence the small slack at both ends.
        for (double tick : ticks) {
            EXPECT_GE(tick, row.low - 1e-12) << row.name;
            EXPECT_LE(tick, row.high + 1e-12) << row.name;
        }
    }
    EXPECT_TRUE(roundTicks(1, 1, 5).empty()) << "no span";
    EXPECT_TRUE(roundTicks(0, std::nan(""), 5).empty());
}

} // namespace
