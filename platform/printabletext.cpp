#include "platform/printabletext.h"

#include <cstdio>

std::string printableText(std::string_view text)
{
    std::string line;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            line += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            line += escape;
        }
    }
    return line;
}

std::string printableExcerpt(std::string_view text)
{
    // Shown until the shown text is long enough, then cut at the start of a
    // UTF-8 sequence, so that no character is cut in two.
    std::size_t end = 0;
    std::size_t shownLength = 0;
    while (end < text.size() && shownLength < longestExcerpt) {
        const auto byte = static_cast<unsigned char>(text[end]);
        shownLength += byte >= 0x20 && byte != 0x7f ? 1 : 4;
        ++end;
    }
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) ++end;
    if (end == text.size()) return printableText(text);
    return printableText(text.substr(0, end)) + "... (" + std::to_string(text.size()) + " bytes)";
}
