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

namespace {

// The length of the UTF-8 character at the start of text, or 0 when its
// bytes are none (a stray continuation, a cut or overlong sequence, a
// surrogate, beyond U+10FFFF).
std::size_t characterLength(std::string_view text)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xbf; // the second byte's range
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(k) & 0xc0) != 0x80) return 0;
    return length;
}

} // namespace

std::string printableExcerpt(std::string_view text)
{
    // Shown a character at a time until the shown text is long enough: a
    // control character or a byte that is no UTF-8 as \xNN, so that a
    // message stays one line of text whatever the file held.
    std::string shown;
    std::size_t at = 0, width = 0;
    while (at < text.size() && width < longestExcerpt) {
        const std::size_t length = characterLength(text.substr(at));
        const auto byte = static_cast<unsigned char>(text[at]);
        if (length == 0 || (length == 1 && (byte < 0x20 || byte == 0x7f))) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
            width += 4;
            ++at;
        } else {
            shown.append(text.substr(at, length));
            ++width;
            at += length;
        }
    }
    if (at == text.size()) return shown;
    return shown + "... (" + std::to_string(text.size()) + " bytes)";
}
