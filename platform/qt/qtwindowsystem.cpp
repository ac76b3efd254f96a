#include "platform/qt/qtwindowsystem.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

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

void QtWindowSystem::waitForEventsUntil(double deadline)
{
    if (ended) return;
    const double wait = deadline - clock();
    if (wait <= 0) {
        yield();
        return;
    }
    // Below the timers' millisecond a short sleep keeps a fast pace without
    // spinning; the events that came meanwhile are handled right after.
    if (wait < 2e-3) {
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        yield();
        return;
    }
    // A timer wakes the wait at the deadline if no event comes before it.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(std::max(1, static_cast<int>(std::ceil(wait * 1000))));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    clearUpperVectorHalves();
}

double QtWindowSystem::clock() const { return static_cast<double>(steady.nsecsElapsed()) * 1e-9; }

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
