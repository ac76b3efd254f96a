/*
 * Table-driven checks of the text helpers for options: decimals, bounded whole numbers and the
 * escaping of control characters. Each table row holds an input and its expected result, and a
 * loop passes the input to the helper and compares. The two number readers report a status beside
 * the value, and the value is compared only when the status says a number was read. The tests
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "files/optiontext.h"

namespace {

struct DecimalRow {
    const char* name;
    std::string text;
    // Decides which of the later fields count: value is compared for a number alone, negative also
    // for tooLarge and tooSmall.
    NumberStatus status;
    double value; // for NumberStatus::number
    // The sign has to survive a range failure: "-2e400" yields no usable value but must still be
    // reported as negative.
    bool negative;
};

TEST(OptionText, ReadsDecimalsInOneFormWhateverTheyHold)
{
    // The row for 1.7976931348623157e308 must round to exactly this, while 1e309 is already out of
    // range.
    const double largest = std::numeric_limits<double>::max();
    const DecimalRow rows[] = {
        {"whole", "100", NumberStatus::number, 100, false},
        {"fraction", "12.5", NumberStatus::number, 12.5, false},
        {"plus sign", "+50", NumberStatus::number, 50, false},
        {"minus sign", "-2", NumberStatus::number, -2, true},
        {"point first", ".5e2", NumberStatus::number, 50, false},
        {"point last", "100.", NumberStatus::number, 100, false},
        {"exponent", "1E3", NumberStatus::number, 1000, false},
        {"negative exponent", "25e-1", NumberStatus::number, 2.5, false},
        {"correctly rounded", "0.1", NumberStatus::number, 0.1, false},
        {"largest double", "1.7976931348623157e308", NumberStatus::number, largest, false},
        {"zero with a huge exponent", "0e999999", NumberStatus::number, 0, false},
        {"beyond the largest", "1e309", NumberStatus::tooLarge, 0, false},
        {"beyond the largest, negative", "-2e400", NumberStatus::tooLarge, 0, true},
        {"many digits", std::string(400, '9'), NumberStatus::tooLarge, 0, false},
        {"huge exponent", "1e99999999999999999999", NumberStatus::tooLarge, 0, false},
        {"below the smallest", "1e-400", NumberStatus::tooSmall, 0, false},
        {"below the smallest by its zeros", "0." + std::string(400, '0') + "1", NumberStatus::tooSmall, 0,
         false},
        {"hexadecimal", "0x64", NumberStatus::notANumber, 0, false},
        {"hexadecimal float", "0X1p7", NumberStatus::notANumber, 0, false},
        {"leading blank", " 100", NumberStatus::notANumber, 0, false},
        {"trailing blank", "100 ", NumberStatus::notANumber, 0, false},
        {"decimal comma", "1,5", NumberStatus::notANumber, 0, false},
        {"infinity", "inf", NumberStatus::notANumber, 0, false},
        {"not a number", "nan", NumberStatus::notANumber, 0, false},
        {"exponent without digits", "1e", NumberStatus::notANumber, 0, false},
        {"point alone", ".", NumberStatus::notANumber, 0, false},
        {"sign alone", "-", NumberStatus::notANumber, 0, false},
        {"two signs", "+-1", NumberStatus::notANumber, 0, false},
        {"empty", "", NumberStatus::notANumber, 0, false},
        {"newline inside", "1\n0", NumberStatus::notANumber, 0, false},
    };
    for (const DecimalRow& row : rows) {
        SCOPED_TRACE(row.name);
        const DecimalNumber number = readDecimal(row.text);
        EXPECT_EQ(number.status, row.status);
        // The syntax check must agree with the reader and ignore range: "1e309" is decimal text
        // though no double holds it, "0x64" is not.
        EXPECT_EQ(isDecimalText(row.text), row.status != NumberStatus::notANumber);
        if (row.status == NumberStatus::number) {
            // Compared exactly, without a tolerance, so "0.1" must give the same double as the
            // compiler's literal 0.1.
            EXPECT_EQ(number.value, row.value);
        }
        if (row.status != NumberStatus::notANumber) {
            EXPECT_EQ(number.negative, row.negative);
        }
    }
}

struct WholeRow {
    const char* name;
    std::string text;
    // The inclusive upper bound passed with the text: with 3000, "3000" is read and "3001" is
    // tooLarge.
    std::int64_t largest;
    WholeStatus status;
    std::int64_t value;
};

TEST(OptionText, ReadsWholeNumbersUpToTheirLargestWithoutWrapping)
{
    const std::int64_t most32 = std::numeric_limits<std::int32_t>::max();
    const std::int64_t most64 = std::numeric_limits<std::int64_t>::max();
    // The limit has to be tested without overflowing or truncating. 18446744073709551617 is 2^64 +
    // 1 and would wrap to 1. For "7" with largest 5, a test against (5 - 7) / 10 would truncate to
    // 0 and let the 7 through. Form outranks size: thirty nines followed by "x" are notWhole, so
    // reading can't stop at the first digit that exceeds the limit.
    const WholeRow rows[] = {
        {"zero", "0", 3000, WholeStatus::number, 0},
        {"at the largest", "3000", 3000, WholeStatus::number, 3000},
        {"leading zeros", "0007", 3000, WholeStatus::number, 7},
        {"largest 32-bit", "2147483647", most32, WholeStatus::number, most32},
        {"largest 64-bit", "9223372036854775807", most64, WholeStatus::number, most64},
        {"one above", "3001", 3000, WholeStatus::tooLarge, 0},
        {"a digit above a small largest", "7", 5, WholeStatus::tooLarge, 0},
        {"one above 32 bits", "2147483648", most32, WholeStatus::tooLarge, 0},
        {"19 digits", "9999999999999999999", most32, WholeStatus::tooLarge, 0},
        {"one above 64 bits", "9223372036854775808", most64, WholeStatus::tooLarge, 0},
        {"wraps 64 bits to a small number", "18446744073709551617", most64, WholeStatus::tooLarge, 0},
        {"empty", "", 3000, WholeStatus::notWhole, 0},
        {"sign", "+5", 3000, WholeStatus::notWhole, 0},
        {"negative", "-5", 3000, WholeStatus::notWhole, 0},
        {"point", "1.0", 3000, WholeStatus::notWhole, 0},
        {"exponent", "1e3", 3000, WholeStatus::notWhole, 0},
        {"blank", " 5", 3000, WholeStatus::notWhole, 0},
        {"letters after many digits", std::string(30, '9') + "x", most32, WholeStatus::notWhole, 0},
    };
    for (const WholeRow& row : rows) {
        SCOPED_TRACE(row.name);
        const WholeNumber number = readWholeNumber(row.text, row.largest);
        EXPECT_EQ(number.status, row.status);
        if (row.status == WholeStatus::number) {
            EXPECT_EQ(number.value, row.value);
        }
    }
}

TEST(OptionText, ShowsControlCharactersEscaped)
{
    // The nul row gives its length, 3, because a string built from the bare literal would end at
    // the nul. Bytes above 0x7f pass unchanged, which keeps UTF-8 names readable.
    const struct {
        const char* name;
        std::string text;
        const char* shown;
    } rows[] = {
        {"plain", "a b/c.csv", "a b/c.csv"},        {"newline", "a\nb", "a\\x0ab"},
        {"escape", "\x1b[2J", "\\x1b[2J"},          {"delete", "\x7f", "\\x7f"},
        {"nul", std::string("a\0b", 3), "a\\x00b"}, {"UTF-8 stays", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    };
    for (const auto& row : rows) EXPECT_EQ(printableText(row.text), row.shown) << row.name;
}

} // namespace
