/*
 * Closing a window moves it from live to the closed list; a later load deletes it once none of its
 * handlers runs. A window destroyed from elsewhere, as by a Qt parent, removes itself through
 * forget.
 */
#include "platform/qt/childwindow.h"

#include <QCloseEvent>
#include <algorithm>

ChildWindow::~ChildWindow()
{
    if (slot) slot->forget(this);
}

void ChildWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A second close event must not list the window twice, or load would delete it twice.
    if (closed) return;
    closed = true;
    if (slot) slot->closed(this);
}

void ChildWindowSlot::closed(ChildWindow* window)
{
    if (live == window) live = nullptr;
    closedWindows.push_back(window);
}

void ChildWindowSlot::forget(ChildWindow* window)
{
    if (live == window) live = nullptr;
    closedWindows.erase(std::remove(closedWindows.begin(), closedWindows.end(), window), closedWindows.end());
}

void ChildWindowSlot::load(const std::function<ChildWindow*()>& create)
{
    // Windows with a running handler move to the front and stay; the rest, from idle on, are
    // deleted.
    const auto idle = std::stable_partition(closedWindows.begin(), closedWindows.end(),
                                            [](const ChildWindow* w) { return w->handlerRunning(); });
    const std::vector<ChildWindow*> doomed(idle, closedWindows.end());
    closedWindows.erase(idle, closedWindows.end());
    for (ChildWindow* w : doomed) {
        // Already off the list, so its destructor need not call back.
        w->slot = nullptr;
        delete w;
    }

    if (!live) {
        live = create();
        live->slot = this;
    }
}

void ChildWindowSlot::show(const std::function<ChildWindow*()>& create)
{
    load(create);
    // A window shown anew comes up on top; one already shown is brought there.
    if (live->isVisible()) live->raise();
    live->show();
    live->activateWindow();
}

void ChildWindowSlot::deleteAll()
{
    // Each deletion takes its window out of the slot.
    while (!closedWindows.empty()) delete closedWindows.back();
    delete live;
    live = nullptr;
}
