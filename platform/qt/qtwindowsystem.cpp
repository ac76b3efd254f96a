#include "platform/qt/qtwindowsystem.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/qt/vectorstate.h"

void QtWindowSystem::yield()
{
    if (ended) return;
    QCoreApplication::processEvents();
    clearUpperVectorHalves();
}

void QtWindowSystem::waitForEvents()
{
    if (ended) return;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    clearUpperVectorHalves();
}

void QtWindowSystem::endProcess()
{
    ended = true;
    if (!exits) return;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // Nothing to save, and no destructor may run a handler now.
    std::_Exit(0);
}

ScreenMetrics QtWindowSystem::screen() const
{
    ScreenMetrics metrics;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return metrics;
    const double dpiX = primary->logicalDotsPerInchX();
    const double dpiY = primary->logicalDotsPerInchY();
    if (dpiX > 0) metrics.twipsPerPixelX = static_cast<float>(1440.0 / dpiX);
    if (dpiY > 0) metrics.twipsPerPixelY = static_cast<float>(1440.0 / dpiY);
    metrics.widthTwips = static_cast<float>(primary->geometry().width()) * metrics.twipsPerPixelX;
    return metrics;
}
