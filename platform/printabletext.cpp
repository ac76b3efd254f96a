/*
 * Works byte by byte; UTF-8 sequences pass through whole.
 */
#include "platform/printabletext.h"

#include <cstdio>

std::string printableText(std::string_view text)
{
    std::string line;
    for (const char c : text) {
        // Unsigned, because a signed char from 0x80 up would compare below 0x20.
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
