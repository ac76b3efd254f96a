#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text with every control character (below 0x20, and 0x7f) shown as
// \xNN, so that a message quoting a file name or an argument stays one line
// and sends the terminal nothing it would act on.
std::string printableText(std::string_view text);

// A message quotes about this many characters of a text it did not write.
constexpr std::size_t longestExcerpt = 80;

// The text as printableText shows it, bytes that are no UTF-8 shown as \xNN
// too, cut after about longestExcerpt of its characters and then ending in
// "... (N bytes)": what a message quotes of a name or a value from a file,
// which may be megabytes long.
std::string printableExcerpt(std::string_view text);
