#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lab/outputfile.h"
#include "lab/qt/commandline.h"
#include "platform/qt/qtwindowsystem.h"
#include "run/simulation.h"
#include "views/qt/mainform.h"

namespace {

constexpr int noDisplayStatus = 1;

bool setInEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Qt's xcb platform aborts without an X display and blames the
// installation. Without a display, and with no platform or display chosen by
// QT_QPA_PLATFORM, -platform or -display (offscreen, say), the program says
// so itself before Qt starts.
bool displayMissing(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        for (const char* chosen : {"-platform", "--platform", "-display", "--display"})
            if (option == chosen || option.rfind(std::string(chosen) + "=", 0) == 0) return false;
    }
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform && *platform)
        return std::strncmp(platform, "xcb", 3) == 0 && !setInEnvironment("DISPLAY");
    return !setInEnvironment("DISPLAY") && !setInEnvironment("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    // A size limit then fails an export with a message, not the program.
    ignoreFileSizeSignal();
    // Read before Qt starts, so that a mistyped option is told at once and
    // no window opens; Qt's own options are let through to QApplication.
    const ProgramOptions options = parseProgramOptions(argc, argv);
    if (!options.ok()) {
        std::fprintf(stderr, "%s\n", options.error.c_str());
        return programUsageStatus;
    }
    if (options.help) {
        std::fputs(programHelpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("tamsevo " TAMSEVO_VERSION);
        return 0;
    }

    if (displayMissing(argc, argv)) {
        std::fputs("tamsevo: there is no display to show its windows on (DISPLAY is not set).\n"
                   "Run it on a desktop, or under a virtual X server: xvfb-run -a tamsevo.\n"
                   "To run a simulation without windows, use the headless runner: tamsevo-run --help.\n",
                   stderr);
        return noDisplayStatus;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamsevo"));
    QApplication::setApplicationVersion(QStringLiteral(TAMSEVO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tamsevo"));
    // Built into the program, so that every window shows it also when run
    // from the build tree; Qt's SVG plugin (libqt6svg6) draws it.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tamsevo.svg")));

    QtWindowSystem windowSystem;
    Simulation simulation;
    MainForm form(simulation, windowSystem);
    form.runLoop().setPace(options.pace);
    form.load();
    form.show();
    return app.exec();
}
