#pragma once

#include <clocale>
#include <string>

// The process's C locale set to one that writes a decimal comma, as the
// program's windows run when the user's locale is German, and put back
// after. name() is empty when the system has no such locale.
class CommaLocale {
public:
    CommaLocale()
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        if (current) saved = current;
        for (const char* candidate : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
            if (std::setlocale(LC_ALL, candidate) && *std::localeconv()->decimal_point == ',') {
                chosen = candidate;
                return;
            }
        }
        std::setlocale(LC_ALL, saved.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    const std::string& name() const { return chosen; }

private:
    std::string saved;
    std::string chosen;
};
