#pragma once

#include <string>
#include <string_view>

// The text with every control character (below 0x20, and 0x7f) shown as
// \xNN, so that a message quoting a file name or an argument stays one line
// and sends the terminal nothing it would act on.
std::string printableText(std::string_view text);
