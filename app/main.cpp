#include <QApplication>
#include <QIcon>

#include "platform/qt/qtwindowsystem.h"
#include "platform/windowsystem.h"
#include "views/qt/mainform.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamsevo"));
    QApplication::setDesktopFileName(QStringLiteral("tamsevo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tamsevo")));

    QtWindowSystem windowSystem;
    installWindowSystem(&windowSystem);

    MainForm form;
    form.load();
    form.show();
    return app.exec();
}
