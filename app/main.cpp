#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QSettings>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "files/outputfile.h"
#include "lab/qt/commandline.h"
#include "model/labmodel.h"
#include "platform/qt/qtwindowsystem.h"
#include "platform/qt/translators.h"
#include "run/simulation.h"
#include "setups/qt/setupactions.h"
#include "setups/setupfile.h"
#include "views/qt/mainform.h"
#include "workspace/frontend.h"
#include "workspace/qt/mainformentries.h"
#include "workspace/qt/workspacewindow.h"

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
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const FrontEndChoice front = takeFrontEndOptions(arguments);
    if (!front.ok()) {
        std::fprintf(stderr, "%s\n", front.error.c_str());
        return programUsageStatus;
    }
    const ProgramOptions options = parseProgramOptions(arguments);
    if (!options.ok()) {
        std::fprintf(stderr, "%s\n", options.error.c_str());
        return programUsageStatus;
    }
    if (options.help) {
        std::fputs(programHelpText(frontEndUsage(), frontEndHelpText()).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("tamsevo " TAMSEVO_VERSION);
        return 0;
    }
    // A setup that cannot be read is told as a mistyped option is.
    if (!options.setupFile.empty()) {
        if (const SetupRead read = readSetupFile(options.setupFile); !read.ok()) {
            std::fprintf(stderr, "tamsevo: %s\n", read.error.c_str());
            return programUsageStatus;
        }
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
    // The user's language where a translation is installed for it (the
    // program's and Qt's own dialogs); English otherwise.
    Translators translators;
    translators.install(QLocale::system());

    // One lab below every window: each of them is a view of it.
    QtWindowSystem windowSystem;
    Simulation simulation;
    LabModel lab(simulation);
    MainForm form(lab, windowSystem);
    lab.setPace(options.pace);
    form.load();

    // The user's choice of the window to start with is kept between runs,
    // beside the recent setups.
    QSettings settings(QStringLiteral("tamsevo"), QStringLiteral("tamsevo"));
    MainFormWindows windows(form);
    std::unique_ptr<WorkspaceWindow> workspace;
    const auto openWorkspace = [&] {
        if (!workspace) workspace = std::make_unique<WorkspaceWindow>(lab, windows, settings);
        workspace->open();
    };
    addWorkspaceEntries(form, openWorkspace);
    if (startsWithWorkspace(front, WorkspaceWindow::opensAtStart(settings)))
        openWorkspace();
    else
        form.show();
    // As bytes: a name that is not UTF-8 would not survive a QString.
    if (!options.setupFile.empty()) form.setupActions()->openLocalSetup(options.setupFile);
    return app.exec();
}
