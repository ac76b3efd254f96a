/*
 * Opens the program's windows through synthetic mouse input on a shown main window, and finds and
 * closes them among the application's top-level widgets. The object names in names() decide which
 * widgets count as the program's. The constructor waits for the main window to be exposed before
 * it clicks.
 */
#include "support/qt/programwindows.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

#include "views/qt/mainform.h"

namespace {
bool isProgramWindow(const QWidget* widget)
{
    const std::vector<std::string> names = ProgramWindows::names();
    return std::find(names.begin(), names.end(), widget->objectName().toStdString()) != names.end();
}
} // namespace

ProgramWindows::ProgramWindows()
{
    main = std::make_unique<MainForm>(sim, system);
    main->load();
    main->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    QTest::mouseClick(main->findChild<QPushButton*>(QStringLiteral("waveCommand")), Qt::LeftButton);
    QTest::mouseClick(main->findChild<QPushButton*>(QStringLiteral("parametersCmd")), Qt::LeftButton);
    const QWidget* strip = main->findChild<QWidget*>(QStringLiteral("materialsPlot"));
    // The click goes to the window handle, so the point must be in window coordinates; geometry()
    // is relative to the strip's parent, which must therefore share the window's origin.
    QTest::mouseDClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, strip->geometry().center());
}

ProgramWindows::~ProgramWindows()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != main.get() && widget->isVisible() && isProgramWindow(widget)) widget->close();
    // The main window goes last, while the simulation and window system it was built on still
    // exist.
    main.reset();
}

QWidget* ProgramWindows::window(const QString& name) const
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible()) return widget;
    ADD_FAILURE() << "no window " << name.toStdString() << " is shown";
    return nullptr;
}

std::vector<std::string> ProgramWindows::names()
{
    return {"mainForm", "waveGeneratorForm", "materialDesign", "paramForm"};
}
