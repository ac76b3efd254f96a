/*
 * Turns the arguments into a ProgramOptions in one pass from left to right, stopping at the first
 * one it must refuse. Each argument is tried as one of the program's own options, then against the
 * tables of Qt's options, and last as the setup file. Qt's options are only stepped over, together
 * with their values, so that a value is not mistaken for the setup file.
 */
#include "lab/qt/commandline.h"

#include "files/optiontext.h"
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
// A name taken in both forms, such as style, stands in both value tables. One missing here, such
// as platform, is refused when written with "=".
const char* const qtOptionsWithEquals[] = {"qmljsdebugger", "style", "stylesheet", "dialogs", "fontengine"};

// The option's name without its dashes and without "=value"; empty when the
// argument is not an option.
std::string optionName(const std::string& argument)
{
    // At most two dashes are dropped: -style and --style=x both give style, ---x gives -x, and a
    // lone dash gives an empty name, so it counts as a file name.
    std::size_t first = 0;
    while (first < argument.size() && first < 2 && argument[first] == '-') ++first;
    // Leaving before "=" is looked for keeps a setup file named a=b an ordinary argument.
    if (first == 0) return {};
    const std::size_t equals = argument.find('=');
    return argument.substr(first, equals == std::string::npos ? std::string::npos : equals - first);
}

bool hasEquals(const std::string& argument) { return argument.find('=') != std::string::npos; }

// N is deduced from the array, so a table can grow without a count to update.
template <std::size_t N> bool listed(const char* const (&names)[N], const std::string& name)
{
    for (const char* listedName : names)
        if (name == listedName) return true;
    return false;
}

// The pace in the decimal forms tamsevo-run reads its numbers in; the reason
// when it is refused, empty when it was read.
std::string readPace(const std::string& text, double& pace)
{
    const DecimalNumber number = readDecimal(text);
    if (number.status == NumberStatus::notANumber)
        return "\"" + printableExcerpt(text) + "\" is not a number of steps a second";
    // A number too large to hold gets the same message as one just over the limit; a negative one
    // goes on to the range message below.
    const bool fast =
        !number.negative && (number.status == NumberStatus::tooLarge ||
                             (number.status == NumberStatus::number && number.value > RunLoop::fastestPace));
    if (fast)
        return "\"" + printableExcerpt(text) + "\" is more than 100000 steps a second, the fastest pace";
    const bool flatOut = number.status == NumberStatus::number && number.value == 0;
    const bool paced = number.status == NumberStatus::number && number.value >= RunLoop::slowestPace &&
                       number.value <= RunLoop::fastestPace;
    // The limits are spelled out in these messages, so they must change together with RunLoop's. A
    // pace of 5 is refused here, while 10 is taken.
    if (!flatOut && !paced)
        return "\"" + printableExcerpt(text) +
               "\" is not 0 (flat out) or a pace from 10 to 100000 steps a second";
    // Written only on success: a refused text leaves the caller's pace as it was.
    pace = flatOut ? 0 : number.value;
    return {};
}

} // namespace

ProgramOptions parseProgramOptions(const std::vector<std::string>& arguments)
{
    ProgramOptions options;
    // Returns a copy of what was read so far with the error set, so help or setupFile may be
    // filled in even when ok() is false.
    const auto refuse = [&options](const std::string& message) {
        // The line quotes what was typed: a newline or an escape in it must
        // neither break the line nor reach the terminal.
        options.error = printableText("tamsevo: " + message);
        return options;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string name = optionName(argument);
        if (argument == "--help" || argument == "-h") {
            // The loop goes on, so a bad argument after --help is still refused. With a single
            // dash, -help ends as an unknown option.
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument.rfind("--pace", 0) == 0 && name == "pace") {
            // The prefix test demands two dashes, which the name alone would not, and the name
            // test keeps out longer words such as --pacer.
            std::string value;
            if (hasEquals(argument)) {
                value = argument.substr(argument.find('=') + 1);
            } else if (i + 1 < arguments.size()) {
                // Taken as the value even if it begins with a dash; the index moves on so that it
                // is not read again.
                value = arguments[++i];
            } else {
                return refuse("--pace needs a number of steps a second");
            }
            if (const std::string refused = readPace(value, options.pace); !refused.empty())
                return refuse("--pace: " + refused);
        } else if (!name.empty() && hasEquals(argument) && listed(qtOptionsWithEquals, name)) {
            continue;
        } else if (!name.empty() && !hasEquals(argument) && listed(qtOptionsWithValue, name)) {
            if (i + 1 >= arguments.size()) return refuse("Qt's option " + argument + " needs a value");
            // In "-style fusion plan.txt" this skips fusion and plan.txt becomes the setup file.
            // Otherwise fusion would be taken for it and plan.txt refused.
            ++i;
        } else if (!name.empty() && !hasEquals(argument) && listed(qtFlags, name)) {
            continue;
        } else if (!name.empty()) {
            return refuse("unknown option " + printableExcerpt(argument) + " (see tamsevo --help)");
        } else if (options.setupFile.empty()) {
            // An empty argument also ends here and leaves setupFile empty, so a later name can
            // still be taken.
            options.setupFile = argument;
        } else {
            return refuse("unexpected argument \"" + printableExcerpt(argument) + "\" (see tamsevo --help)");
        }
    }
    return options;
}

ProgramOptions parseProgramOptions(int argc, const char* const argv[])
{
    std::vector<std::string> arguments;
    // Starts after the program's name. argv is only read, so Qt's options are still there for
    // QApplication.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return parseProgramOptions(arguments);
}

std::string programHelpText(const std::string& windowUsage, const std::string& windowOptions)
{
    // The space comes with windowUsage, so an empty one leaves no gap. windowOptions has to end
    // with its own newline, since the --pace line follows directly.
    return "Usage: tamsevo " + (windowUsage.empty() ? std::string() : windowUsage + " ") +
           "[--pace N] [Qt options] [SETUP]\n"
           "  or:  tamsevo -h | --help | --version\n"
           "An interactive one-dimensional FDTD simulator of an electromagnetic pulse.\n"
           "\n" +
           windowOptions +
           "  --pace N     start at N steps a second, from 10 to 100000; 0 runs flat out,\n"
           "               as without the option. The Instruments window (Ctrl+I) changes it.\n"
           "  SETUP        a setup file to open, as File, Open setup does (Ctrl+O)\n"
           "  -h, --help   print this help and exit\n"
           "  --version    print the version and exit\n"
           "\n"
           "Qt's own options, such as -platform, -style and -display, are passed on to Qt.\n"
           "\n"
           "Exit status: 0 the main window was closed, or the help or the version was\n"
           "printed; 1 there is no display to show the windows on; 2 the command line\n"
           "could not be read, or the setup file could not be opened.\n";
}
