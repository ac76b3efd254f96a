#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QSettings>
#include <cstdio>
#include <memory>

#include "lab/qt/commandline.h"
#include "platform/qt/qtwindowsystem.h"
#include "run/simulation.h"
#include "setups/qt/setupactions.h"
#include "setups/setupfile.h"
#include "views/qt/mainform.h"
#include "workspace/frontend.h"
#include "workspace/qt/mainformentries.h"
#include "workspace/qt/workspacewindow.h"

int main(int argc, char** argv)
{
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
        std::fputs(programHelpText().c_str(), stdout);
        std::fputs(frontEndHelpText().c_str(), stdout);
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

    // The user's choice of the window to start with is kept between runs,
    // beside the recent setups.
    QSettings settings(QStringLiteral("tamsevo"), QStringLiteral("tamsevo"));
    std::unique_ptr<WorkspaceWindow> workspace;
    const auto openWorkspace = [&] {
        if (!workspace) workspace = std::make_unique<WorkspaceWindow>(form, settings);
        workspace->open();
    };
    addWorkspaceEntries(form, openWorkspace);
    if (startsWithWorkspace(front, WorkspaceWindow::opensAtStart(settings)))
        openWorkspace();
    else
        form.show();
    if (!options.setupFile.empty())
        form.setupActions()->openSetup(QFile::decodeName(options.setupFile.c_str()));
    return app.exec();
}
