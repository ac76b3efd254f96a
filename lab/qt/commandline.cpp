#include "lab/qt/commandline.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "run/runloop.h"

namespace {

// Qt's own options: those followed by a value, and those standing alone. Qt
// reads them with one dash or two, and some also as "-name=value".
const char* const qtOptionsWithValue[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "display",
    "geometry",
    "title",
    "icon",
    "name",
    "style",
    "stylesheet",
};
const char* const qtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
const char* const qtOptionsWithEquals[] = {"qmljsdebugger", "style", "stylesheet", "dialogs", "fontengine"};

// The option's name without its dashes and without "=value"; empty when the
// argument is not an option.
std::string optionName(const std::string& argument)
{
    std::size_t first = 0;
    while (first < argument.size() && first < 2 && argument[first] == '-') ++first;
    if (first == 0) return {};
    const std::size_t equals = argument.find('=');
    return argument.substr(first, equals == std::string::npos ? std::string::npos : equals - first);
}

bool hasEquals(const std::string& argument) { return argument.find('=') != std::string::npos; }

template <std::size_t N> bool listed(const char* const (&names)[N], const std::string& name)
{
    for (const char* listedName : names)
        if (name == listedName) return true;
    return false;
}

bool readPace(const std::string& text, double& pace)
{
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    if (value != 0 && (value < RunLoop::slowestPace || value > RunLoop::fastestPace)) return false;
    pace = value;
    return true;
}

} // namespace

ProgramOptions parseProgramOptions(const std::vector<std::string>& arguments)
{
    ProgramOptions options;
    const auto refuse = [&options](const std::string& message) {
        options.error = "tamsevo: " + message;
        return options;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string name = optionName(argument);
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument.rfind("--pace", 0) == 0 && name == "pace") {
            std::string value;
            if (hasEquals(argument)) {
                value = argument.substr(argument.find('=') + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                return refuse("--pace needs a number of steps a second");
            }
            if (!readPace(value, options.pace))
                return refuse("--pace: \"" + value +
                              "\" is not 0 (flat out) or a pace from 10 to 100000 steps a second");
        } else if (!name.empty() && hasEquals(argument) && listed(qtOptionsWithEquals, name)) {
            continue;
        } else if (!name.empty() && !hasEquals(argument) && listed(qtOptionsWithValue, name)) {
            if (i + 1 >= arguments.size()) return refuse("Qt's option " + argument + " needs a value");
            ++i;
        } else if (!name.empty() && !hasEquals(argument) && listed(qtFlags, name)) {
            continue;
        } else if (!name.empty()) {
            return refuse("unknown option " + argument + " (see tamsevo --help)");
        } else if (options.setupFile.empty()) {
            options.setupFile = argument;
        } else {
            return refuse("unexpected argument \"" + argument + "\" (see tamsevo --help)");
        }
    }
    return options;
}

ProgramOptions parseProgramOptions(int argc, const char* const argv[])
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return parseProgramOptions(arguments);
}

std::string programHelpText()
{
    return "Usage: tamsevo [--pace N] [Qt options] [SETUP]\n"
           "An interactive one-dimensional FDTD simulator of an electromagnetic pulse.\n"
           "\n"
           "  --pace N     start at N steps a second, from 10 to 100000; 0 runs flat out,\n"
           "               as without the option. The Instruments window (Ctrl+I) changes it.\n"
           "  SETUP        a setup file to open, as File, Open setup does (Ctrl+O)\n"
           "  -h, --help   print this help and exit\n"
           "  --version    print the version and exit\n"
           "\n"
           "Qt's own options, such as -platform, -style and -display, are passed on to Qt.\n";
}
