/*
 * Compares the excerpt of each sample text with the exact characters expected. The rows cover what
 * is kept, what is escaped byte by byte because it is a control character or malformed UTF-8, and
 * where a long text is cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/printabletext.h"

// What a message quotes of a text from a file or a command line: one line of
// UTF-8, about longestExcerpt characters at most.
namespace {

TEST(PrintableExcerpt, IsOneShortLineOfUtf8)
{
    std::string accents;
    // Each accent is one character in two bytes, so the cut after 80 characters falls at byte 160
    // of 200.
    for (int k = 0; k < 100; ++k) accents += "\xc3\xa9";
    const struct {
        const char* name;
        std::string text, shown;
    } rows[] = {
        {"short text as it is", "profile", "profile"},
        {"control characters escaped", "a\nb\x1b\x7f", "a\\x0ab\\x1b\\x7f"},
        {"long text cut", std::string(1000, 'k'), std::string(80, 'k') + "... (1000 bytes)"},
        {"exactly the longest kept whole", std::string(80, 'k'), std::string(80, 'k')},
        {"characters counted, not bytes", accents, accents.substr(0, 160) + "... (200 bytes)"},
        {"a stray byte escaped", "caf\xff!", "caf\\xff!"},
        {"a character cut short escaped", "caf\xc3", "caf\\xc3"},
        {"an overlong form escaped byte by byte", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate escaped", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF escaped", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"four bytes kept", "\xf0\x9f\x99\x82", "\xf0\x9f\x99\x82"},
        {"escapes count their width", std::string(30, '\x01'),
         [] {
             // One escaped byte takes four characters, so 20 of the 30 fill the 80 allowed; the
             // note at the end still counts the bytes of the original text.
             std::string shown;
             for (int k = 0; k < 20; ++k) shown += "\\x01";
             return shown + "... (30 bytes)";
         }()},
    };
    for (const auto& row : rows) EXPECT_EQ(printableExcerpt(row.text), row.shown) << row.name;
}

} // namespace
