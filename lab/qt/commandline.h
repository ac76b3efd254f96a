#pragma once

#include <string>
#include <vector>

// The command line of the interactive program. Its own options are few; the
// options Qt reads itself (-platform, -style, -display, ...) are let through
// for QApplication, which takes them out of argv. Everything else is refused
// before any window opens.

// The exit status of a command line that could not be read.
constexpr int programUsageStatus = 2;

struct ProgramOptions {
    double pace = 0;       // steps a second; 0 runs flat out
    bool help = false;     // --help or -h: print programHelpText() and stop
    bool version = false;  // --version: print the version and stop
    std::string setupFile; // the one argument that is not an option: a setup to open
    std::string error;     // one line naming the option; empty when the line was read
    bool ok() const { return error.empty(); }
};

// The arguments after the program's name. --pace takes its value as the next
// argument or after "=" (--pace 100, --pace=100): 0, or 10 to 100000.
ProgramOptions parseProgramOptions(const std::vector<std::string>& arguments);
ProgramOptions parseProgramOptions(int argc, const char* const argv[]);

// The help: the usage line, then the options, the general ones last. The
// options of the window the program opens with, read elsewhere, come in
// through windowUsage (for the usage line) and windowOptions (their lines,
// first among the options).
std::string programHelpText(const std::string& windowUsage = {}, const std::string& windowOptions = {});
