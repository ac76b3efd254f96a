#include <QApplication>
#include <QFont>
#include <QIcon>

#include "platform/qt/qtwindowsystem.h"
#include "run/simulation.h"
#include "views/qt/mainform.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamsevo"));
    QApplication::setDesktopFileName(QStringLiteral("tamsevo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tamsevo")));
    // The controls are placed and sized in twips for captions of the classic
    // 8.25-point dialog font, narrower than today's desktop sans: its size,
    // a little condensed, keeps the captions whole.
    QFont font = QApplication::font();
    font.setPointSizeF(8.25);
    font.setStretch(QFont::SemiCondensed);
    QApplication::setFont(font);

    QtWindowSystem windowSystem;
    Simulation simulation;
    MainForm form(simulation, windowSystem);
    form.load();
    form.show();
    return app.exec();
}
