#include <QApplication>
#include <QFile>
#include <QIcon>
#include <cstdio>

#include "lab/outputfile.h"
#include "lab/qt/commandline.h"
#include "platform/qt/qtwindowsystem.h"
#include "run/simulation.h"
#include "setups/qt/setupactions.h"
#include "setups/setupfile.h"
#include "views/qt/mainform.h"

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
    form.show();
    if (!options.setupFile.empty())
        form.setupActions()->openSetup(QFile::decodeName(options.setupFile.c_str()));
    return app.exec();
}
