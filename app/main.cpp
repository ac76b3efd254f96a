#include <QApplication>
#include <QIcon>

#include "platform/qt/qtwindowsystem.h"
#include "run/simulation.h"
#include "views/qt/mainform.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamsevo"));
    QApplication::setDesktopFileName(QStringLiteral("tamsevo"));
    // Built into the program, so that every window shows it also when run
    // from the build tree; Qt's SVG plugin (libqt6svg6) draws it.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tamsevo.svg")));

    QtWindowSystem windowSystem;
    Simulation simulation;
    MainForm form(simulation, windowSystem);
    form.load();
    form.show();
    return app.exec();
}
