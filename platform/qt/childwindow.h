#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class ChildWindowSlot;

// A window that Close or Accept only hides, and that the frame's close
// control destroys, so that the next show builds it afresh. A window closed
// while one of its handlers is still on the stack (a handler that yields) is
// kept until that handler has returned.
class ChildWindow : public QWidget {
public:
    ~ChildWindow() override;

    // Handlers of this window still on the stack.
    bool handlerRunning() const { return handlersRunning > 0; }

protected:
    // Counts one handler of the window while it runs.
    class HandlerScope {
    public:
        explicit HandlerScope(ChildWindow& window) : window(window) { ++window.handlersRunning; }
        ~HandlerScope() { --window.handlersRunning; }
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        ChildWindow& window;
    };

    void closeEvent(QCloseEvent* event) override;

private:
    friend class ChildWindowSlot;
    ChildWindowSlot* slot = nullptr;
    bool closed = false;
    int handlersRunning = 0;
};

// The one live window of a kind, and the closed ones not yet deleted.
// deleteLater never runs inside the run loop's yields, so closed windows are
// deleted at a later show, once idle, or with the slot.
class ChildWindowSlot {
public:
    ChildWindowSlot() = default;
    ChildWindowSlot(const ChildWindowSlot&) = delete;
    ChildWindowSlot& operator=(const ChildWindowSlot&) = delete;
    ~ChildWindowSlot() { deleteAll(); }

    // The live window, or nullptr.
    ChildWindow* current() const { return live; }
    // Deletes the idle closed windows; builds a window with create when none
    // is live (create also runs its Load); then shows it on top.
    void show(const std::function<ChildWindow*()>& create);
    // As show, without showing: the window is built and loaded if none is
    // live, and nothing on screen or of the keyboard focus changes.
    void load(const std::function<ChildWindow*()>& create);
    // Deletes every window of the slot, live or closed.
    void deleteAll();

private:
    friend class ChildWindow;
    void closed(ChildWindow* window);
    void forget(ChildWindow* window);

    ChildWindow* live = nullptr;
    std::vector<ChildWindow*> closedWindows;
};
