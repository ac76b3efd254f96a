/*
 * Pins down how numbers are read from text, rounded to narrower types and written back as text.
 * Tables of rows give each conversion its ordinary, halfway, overflowing and non-finite inputs,
 * and expected texts are compared character for character. One sweep runs Format over nearly the
 * whole double range and reads the results back with Val. The last test chains the conversions
 * into whole captions, so a change in one of them can show up there as well.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/conversions.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct ValRow {
    const char* name;
    const char* text;
    double expected;
};

// Reading stops at the first character that cannot continue the number, and text without a number
// gives 0. The mantissa's own scale has to be combined with the exponent before the range is
// judged: 1e320 alone would overflow, but 39 decimal places bring that row to 1e281.
TEST(Val, ReadsTheLongestNumericPrefix)
{
    const ValRow rows[] = {
        {"digits then letters", " 12abc", 12},
        {"sign, point and exponent", "-3.5e2x", -350},
        {"no number", "abc", 0},
        {"empty", "", 0},
        {"point first", ".5", 0.5},
        {"exponent letter without digits", "1e", 1},
        {"exponent sign without digits", "2E+", 2},
        {"plus sign", "+7", 7},
        {"tabs and spaces skipped", " \t 5", 5},
        {"point without fraction", "1.", 1},
        {"lone point", ".", 0},
        {"sign alone", "-", 0},
        {"blank between sign and digits", "- 5", 0},
        {"upper-case exponent", "1E-2q", 0.01},
        {"explicit exponent sign", "1e+5", 1e5},
        {"second point ends the number", "1.5.5", 1.5},
        {"blanks inside end the number", "12 34", 12},
        {"no inf of its own", "inf", 0},
        {"no nan of its own", "nan", 0},
        {"no hexadecimal", "0x10", 0},
        {"negative zero is zero", "-0", 0},
        {"long mantissa", "123456789012345678901234567890", 1.2345678901234568e29},
        {"leading zeros before a large exponent", "0.000000000000000000000000000000000000001e320", 1e281},
        {"overflow saturates", "1e999", DBL_MAX},
        {"negative overflow saturates", "-1e999", -DBL_MAX},
        {"huge exponent digits", "1e99999999999999999999999", DBL_MAX},
        {"underflow gives 0", "1e-999", 0},
        {"subnormal kept", "1e-310", 1e-310},
    };
    for (const ValRow& row : rows) {
        const double value = Val(row.text);
        EXPECT_EQ(value, row.expected) << row.name << ": \"" << row.text << "\"";
        // Negative zero compares equal to 0, so the check above would let it pass; the sign bit
        // has to be looked at separately.
        EXPECT_FALSE(std::signbit(value) && value == 0) << row.name;
    }
}

struct RoundRow {
    const char* name;
    double value;
    std::int16_t expected16;
    std::int32_t expected32;
};

TEST(Rounding, NearestWithHalvesToEvenAndSaturation)
{
    const RoundRow rows[] = {
        {"half to even 0", 0.5, 0, 0},
        {"half to even 2 from 1.5", 1.5, 2, 2},
        {"half to even 2 from 2.5", 2.5, 2, 2},
        {"negative half to even", -2.5, -2, -2},
        {"negative half to 0", -0.5, 0, 0},
        {"just below a half", 0.49999999999999994, 0, 0},
        {"just above a half", 2.5000000000000004, 3, 3},
        {"plain nearest", -7.6, -8, -8},
        {"int16 top half", 32767.5, 32767, 32768},
        {"int16 bottom half", -32768.5, -32768, -32768},
        {"large positive", 1e10, 32767, 2147483647},
        {"large negative", -1e10, -32768, -2147483647 - 1},
        {"int32 top half", 2147483647.5, 32767, 2147483647},
        {"int32 bottom", -2147483648.4, -32768, -2147483647 - 1},
        {"positive infinity", inf, 32767, 2147483647},
        {"negative infinity", -inf, -32768, -2147483647 - 1},
        {"NaN", nan, 0, 0},
    };
    for (const RoundRow& row : rows) {
        EXPECT_EQ(roundToInt16(row.value), row.expected16) << row.name;
        EXPECT_EQ(roundToInt32(row.value), row.expected32) << row.name;
    }
}

TEST(Int, IsTheFloor)
{
    // Truncation would give -2 here and 0 for -0.0001; the floor goes down to -3 and -1.
    EXPECT_EQ(Int(-2.5), -3);
    EXPECT_EQ(Int(2.5), 2);
    EXPECT_EQ(Int(-3), -3);
    EXPECT_EQ(Int(-0.0001), -1);
}

TEST(SingleConversions, RoundAndSaturateWithoutUndefinedCasts)
{
    EXPECT_EQ(roundToSingle(1.0 / 3), 1.0f / 3);
    EXPECT_EQ(roundToSingle(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(roundToSingle(-1e300), -std::numeric_limits<float>::infinity());
    // Above FLT_MAX by less than half its last step still rounds down to it.
    EXPECT_EQ(roundToSingle(0x1.fffffefp127), FLT_MAX);
    EXPECT_TRUE(std::isnan(roundToSingle(nan)));

    // Unlike roundToSingle, which passes on infinities and NaN, the coordinate form gives a finite
    // number for these inputs: the largest float of the same sign, or 0 for NaN.
    EXPECT_EQ(coordinateToSingle(-0.5), -0.5f);
    EXPECT_EQ(coordinateToSingle(1e300), FLT_MAX);
    EXPECT_EQ(coordinateToSingle(-inf), -FLT_MAX);
    EXPECT_EQ(coordinateToSingle(nan), 0.0f);
}

struct TextRow {
    const char* name;
    double value;
    const char* expected;
};

// The blank stands where a minus would, also before NaN and negative zero. Fifteen significant
// digits decide the form: 123456789012345 has fifteen and stays plain, while 1e15 needs sixteen
// and turns to an exponent. At the small end 0.0001 is still plain and 0.00001 is not.
TEST(Str, GeneralFormWithABlankForNonNegative)
{
    const TextRow rows[] = {
        {"whole number", 600, " 600"},
        {"negative whole number", -3, "-3"},
        {"zero", 0, " 0"},
        {"negative zero", -0.0, " 0"},
        {"fraction", 0.1, " 0.1"},
        {"fifteen significant digits", 1.0 / 3, " 0.333333333333333"},
        {"negative fraction", -0.25, "-0.25"},
        {"largest plain whole number", 123456789012345, " 123456789012345"},
        {"large in exponent form", 1e20, " 1E+20"},
        {"1e15 in exponent form", 1e15, " 1E+15"},
        {"small in exponent form", 1e-5, " 1E-05"},
        {"smallest plain fraction", 0.0001, " 0.0001"},
        {"NaN", nan, " NaN"},
        {"infinity", inf, " Inf"},
        {"negative infinity", -inf, "-Inf"},
    };
    for (const TextRow& row : rows) EXPECT_EQ(Str(row.value), row.expected) << row.name;
}

TEST(Trim, RemovesBlanksAtBothEndsOnly)
{
    EXPECT_EQ(Trim(" 600"), "600");
    EXPECT_EQ(Trim("  a b \t"), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
}

struct FormatRow {
    const char* name;
    double value;
    const char* pattern;
    const char* expected;
};

// A 0 place is filled even when the number has no digit for it, while a # place stays empty: 7 in
// "000" gives 007, and 0.5 in "#.#" gives .5. After the exponent letter, "-" shows a sign for
// negative exponents only and "+" shows it for positive ones too. Rounding comes before the sign,
// so -0.04 in "#.#" becomes a plain 0.
TEST(Format, PatternsInUse)
{
    const FormatRow rows[] = {
        {"size label", 3000, "###### units", "3000 units"},
        {"leading zeros", 7, "000", "007"},
        {"three digits", 600, "000", "600"},
        {"more digits than places", 1000, "000", "1000"},
        {"integer and two decimals", 12, "00.00", "12.00"},
        {"leading zero and decimals", 1, "00.00", "01.00"},
        {"decimals rounded", 3.14159, "00.00", "03.14"},
        {"elapsed length of step 1", 2.99792458e17, "0.00E-00 nm", "3.00E17 nm"},
        {"elapsed seconds of step 1", 1 / 2.99792458e17, "0.00E-00", "3.34E-18"},
        {"elapsed length of step 1000", 1000 * 2.99792458e17, "0.00E-00 nm", "3.00E20 nm"},
        {"zero in scientific form", 0, "0.00E-00", "0.00E00"},
        {"time step in unit", double(1.0f / 150), "#.#####e-##", "6.66667e-3"},
        {"time step in seconds", 1.0 / 150 * 0.001, "#.###e-## sec)", "6.667e-6 sec)"},
        {"trailing # decimals dropped", double(0.005f), "#.#####e-##", "5e-3"},
        {"positive exponent without sign", 123456, "#.###e-##", "1.235e5"},
        {"plus sign when asked", 123456, "0.0E+00", "1.2E+05"},
        {"pointer readout", -4.2, "#.#", "-4.2"},
        {"no point without a fractional digit", 3, "#.#", "3"},
        {"no leading zero from #", 0.5, "#.#", ".5"},
        {"a zero that shows nothing shows 0", 0.04, "#.#", "0"},
        {"no minus on a value shown as 0", -0.04, "#.#", "0"},
        {"point with no integer places", 12.5, ".00", "12.50"},
    };
    for (const FormatRow& row : rows)
        EXPECT_EQ(Format(row.value, row.pattern), row.expected) << row.name << ": " << row.value;
}

// The double nearest 2.675 lies slightly below it, so rounding the exact binary value would give
// 2.67; the decimal as typed has to be rounded instead. A carry can lengthen the mantissa:
// 9.9996e-5 becomes 10.00e-5 and must be written 1.00E-04.
TEST(Format, RoundsTheTypedDecimalHalfAwayFromZero)
{
    const FormatRow rows[] = {
        {"a typed half rounds up", 2.675, "0.00", "2.68"},
        {"a negative half rounds away", -2.675, "0.00", "-2.68"},
        {"half of the last place", 0.125, "0.00", "0.13"},
        {"carry into a new integer digit", 9.995, "0.00", "10.00"},
        {"carry renormalises the exponent", 9.995, "0.00E-00", "1.00E01"},
        {"carry through a negative exponent", 9.9996e-5, "0.00E-00", "1.00E-04"},
        {"carry in lower-case form", 0.0099999999, "#.###e-##", "1e-2"},
        {"carry to the first place", 0.5, "0", "1"},
    };
    for (const FormatRow& row : rows)
        EXPECT_EQ(Format(row.value, row.pattern), row.expected) << row.name << ": " << row.value;
}

// A pattern without digit places returns its literals and drops the sign. In "0x0" the last place
// takes the 4 of 1234 and the first place takes all the remaining digits, giving 123x4.
TEST(Format, PatternsBeyondTheOnesInUse)
{
    const FormatRow rows[] = {
        {"no number, no sign", -5, "abc", "abc"},
        {"no number, no digits", 12, "x", "x"},
        {"literal digit between places", 1234, "0x0", "123x4"},
        {"every zero place of a long exponent", 12, "0E-000000000000000", "1E000000000000001"},
        {"long exponent places of a negative exponent", 0.012, "0E-000000000000", "1E-000000000002"},
    };
    for (const FormatRow& row : rows)
        EXPECT_EQ(Format(row.value, row.pattern), row.expected) << row.name << ": " << row.value;
}

// The word replaces the digit places together with the exponent part; only the literal text after
// them is kept.
TEST(Format, NonFiniteValuesKeepTheLiterals)
{
    const FormatRow rows[] = {
        {"NaN", nan, "#.###e-## sec)", "NaN sec)"},
        {"infinity", inf, "0.00E-00 nm", "Inf nm"},
        {"negative infinity", -inf, "00.00", "-Inf"},
    };
    for (const FormatRow& row : rows) EXPECT_EQ(Format(row.value, row.pattern), row.expected) << row.name;
}

// Across the whole double range the scientific mantissa keeps one nonzero
// digit before the point and reads back within its rounding.
TEST(Format, ScientificMantissaIsAlwaysNormalised)
{
    // Stopping at a third of DBL_MAX keeps the last multiplication by 2.9 from overflowing to
    // infinity.
    for (double magnitude = 5e-324; magnitude < DBL_MAX / 3; magnitude *= 2.9) {
        for (double value : {magnitude, -magnitude, magnitude * 0.9995}) {
            const std::string text = Format(value, "0.00E-00");
            const std::size_t digit = value < 0 ? 1 : 0;
            // The characters up to the E are indexed below, so a shorter text has to end the test
            // here.
            ASSERT_GE(text.size(), digit + 5) << value;
            EXPECT_TRUE(text[digit] >= '1' && text[digit] <= '9') << value << " -> " << text;
            EXPECT_EQ(text[digit + 1], '.') << value << " -> " << text;
            EXPECT_EQ(text[digit + 4], 'E') << value << " -> " << text;
            if (std::fabs(value) >= 1e-300) {
                // Two decimals err by at most 0.005 on a mantissa of at least 1, and the rest of
                // the tolerance covers reading back. Below 1e-300, where subnormals lose digits,
                // only the shape is checked.
                EXPECT_NEAR(Val(text) / value, 1, 0.0051) << value << " -> " << text;
            }
        }
    }
}

// The captions built from these conversions, as the windows join them.
TEST(Format, CaptionTexts)
{
    const double step = 1;
    EXPECT_EQ(Format(step * 2.99792458e17, "0.00E-00 nm") + " / " + Format(step / 2.99792458e17, "0.00E-00") +
                  " sec",
              "3.00E17 nm / 3.34E-18 sec");

    const float timeStepInUnit = float(1.0 / 150);
    // The detour through text limits the float to six digits: Format gives 6.66667e-3, Val reads
    // 0.00666667, Str writes it plainly with a leading blank, and Trim removes that blank.
    EXPECT_EQ(Trim(Str(Val(Format(timeStepInUnit, "#.#####e-##")))) + " ms", "0.00666667 ms");
    EXPECT_EQ("(" + Format(1.0 / 150 * 0.001, "#.###e-## sec)"), "(6.667e-6 sec)");
    EXPECT_EQ("(" + Format(1.0 / 150, "#.###e-## sec)"), "(6.667e-3 sec)");

    EXPECT_EQ("(" + Format(600, "000") + "," + Format(7, "000") + ")=" + Format(1, "00.00"),
              "(600,007)=01.00");
    EXPECT_EQ("Size=" + Format(3000, "###### units"), "Size=3000 units");
    // Int drops 12.7 to 12. The half in -0.25 rounds away from zero to -0.3, and the # place
    // leaves out the zero before the point.
    EXPECT_EQ("(" + Trim(Str(Int(12.7))) + ", " + Trim(Format(-0.25, "#.#")) + ")", "(12, -.3)");
}

} // namespace
