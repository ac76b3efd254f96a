/*
 * Reads numbers from option text strictly: the whole text must be a number, without spaces or
 * trailing characters. readDecimal checks the form with isDecimalText, converts with from_chars,
 * and asks leadingPower which way an unrepresentable value went. readWholeNumber works alone,
 * digit by digit, against a limit from the caller. Both report refusals through a status, not an
 * exception.
 */
#include "files/optiontext.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace {

// Compares characters directly, so the locale plays no part.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The power of ten of the first significant digit of a text of decimal
// form that is not zero, as far as an int reaches: far outside the double
// range either way, so an overflow of the count cannot change which side.
long long leadingPower(const std::string& text)
{
    std::size_t at = 0;
    if (text[at] == '+' || text[at] == '-') ++at;
    long long power = 0;
    bool significant = false;
    while (at < text.size() && isDigit(text[at])) {
        if (text[at] != '0') significant = true;
        if (significant) ++power;
        ++at;
    }
    if (significant) {
        --power;
    } else if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && text[at] == '0'; ++at) --power;
        --power;
    }
    while (at < text.size() && text[at] != 'e' && text[at] != 'E') ++at;
    if (at < text.size()) {
        ++at;
        const bool negative = text[at] == '-';
        if (text[at] == '+' || text[at] == '-') ++at;
        long long exponent = 0;
        for (; at < text.size(); ++at)
            if (exponent < 1000000000) exponent = exponent * 10 + (text[at] - '0');
        power += negative ? -exponent : exponent;
    }
    return power;
}

} // namespace

// At least one digit is needed on either side of the point, so "5." and ".5" pass while "." and
// "e5" do not. "inf", "nan" and hexadecimal fail too, which keeps from_chars from accepting the
// first two.
bool isDecimalText(const std::string& text)
{
    std::size_t at = 0;
    const std::size_t end = text.size();
    if (at < end && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t digits = 0;
    while (at < end && isDigit(text[at])) ++at, ++digits;
    if (at < end && text[at] == '.') {
        ++at;
        while (at < end && isDigit(text[at])) ++at, ++digits;
    }
    if (digits == 0) return false;
    if (at < end && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < end && (text[at] == '+' || text[at] == '-')) ++at;
        std::size_t exponentDigits = 0;
        while (at < end && isDigit(text[at])) ++at, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return at == end;
}

DecimalNumber readDecimal(const std::string& text)
{
    DecimalNumber number;
    if (!isDecimalText(text)) return number;
    number.negative = text[0] == '-';
    // from_chars reads in the C locale's way always, but takes no '+'.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    double value = 0;
    const std::from_chars_result read = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars gives this one error for both overflow and underflow: 1e400 has leading power 400
    // and is too large, 1e-400 has -400 and is too small.
    if (read.ec == std::errc::result_out_of_range) {
        number.status = leadingPower(text) > 0 ? NumberStatus::tooLarge : NumberStatus::tooSmall;
        return number;
    }
    if (read.ec != std::errc() || read.ptr != last) return number;
    number.status = NumberStatus::number;
    number.value = value;
    return number;
}

WholeNumber readWholeNumber(const std::string& text, std::int64_t largest)
{
    WholeNumber number;
    if (text.empty()) return number;
    std::int64_t value = 0;
    bool tooLarge = false;
    for (const char c : text) {
        // Scanning goes on after the limit is passed, so "999x" is refused as no number instead of
        // being called too large.
        if (!isDigit(c)) return number;
        const int digit = c - '0';
        // Tested before multiplying, so value cannot overflow. With a limit of 100, "105" reaches
        // 10 > 95 / 10 = 9 and is too large. The negative test is needed because division
        // truncates towards zero: limit 3 and digit 5 give -2 / 10 = 0, which would let 5 through.
        if (tooLarge || largest - digit < 0 || value > (largest - digit) / 10)
            tooLarge = true;
        else
            value = value * 10 + digit;
    }
    number.status = tooLarge ? WholeStatus::tooLarge : WholeStatus::number;
    number.value = tooLarge ? 0 : value;
    return number;
}
