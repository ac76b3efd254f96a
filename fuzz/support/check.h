#pragma once

#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>

// What the fuzz targets share. A broken rule is a finding like a crash: the
// check prints what failed and aborts, and libFuzzer keeps the input that did
// it as a crash file.

[[noreturn]] inline void fuzzFailure(const char* condition, const char* file, int line,
                                     const std::string& detail)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", file, line, condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// FUZZ_CHECK(condition, stream expression): the stream expression says which
// input broke the rule, with doubles in full precision.
#define FUZZ_CHECK(condition, detail)                                                                        \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::ostringstream fuzzDetail;                                                                   \
            fuzzDetail << std::setprecision(17) << detail;                                                   \
            fuzzFailure(#condition, __FILE__, __LINE__, fuzzDetail.str());                                   \
        }                                                                                                    \
    } while (false)

// A text shown with its bytes escaped, so a failure message stays one line.
inline std::string escaped(std::string_view text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += char(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        }
    }
    return out + "\"";
}
