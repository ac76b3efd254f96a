#pragma once

#include <cstddef>
#include <string_view>

// A second reading of where a number's text begins and ends, written apart
// from Val's so that the two can be held against each other: after blanks
// (space, tab) an optional sign, digits with an optional point and digits (at
// least one digit in all), then an exponent only when its letter, an optional
// sign and at least one digit follow.
struct NumericPrefix {
    std::size_t begin = 0; // the sign or first digit or point
    std::size_t end = 0;   // one past the last character read; begin == end for none
};

inline NumericPrefix numericPrefix(std::string_view text)
{
    const auto digitAt = [&text](std::size_t i) {
        return i < text.size() && text[i] >= '0' && text[i] <= '9';
    };
    const auto charAt = [&text](std::size_t i, char a, char b) {
        return i < text.size() && (text[i] == a || text[i] == b);
    };
    NumericPrefix prefix;
    std::size_t i = 0;
    while (charAt(i, ' ', '\t')) ++i;
    prefix.begin = prefix.end = i;
    if (charAt(i, '+', '-')) ++i;
    bool anyDigit = false;
    for (; digitAt(i); ++i) anyDigit = true;
    if (charAt(i, '.', '.'))
        for (++i; digitAt(i); ++i) anyDigit = true;
    if (!anyDigit) return prefix;
    prefix.end = i;
    if (charAt(i, 'e', 'E')) {
        std::size_t j = i + 1;
        if (charAt(j, '+', '-')) ++j;
        if (digitAt(j)) {
            while (digitAt(j)) ++j;
            prefix.end = j;
        }
    }
    return prefix;
}
