#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One edit of the lab, as the undo stack keeps it: made already when it is
// pushed, undone and redone by the stack.
class Command {
public:
    explicit Command(std::string text) : caption(std::move(text)) {}
    virtual ~Command() = default;
    virtual void undo() = 0;
    virtual void redo() = 0;
    // Takes in next, pushed right after it, when the two are one edit (a
    // number typed on in the same box); true when it did.
    virtual bool mergeWith(const Command& next);
    const std::string& text() const { return caption; }

private:
    std::string caption;
};

// The one undo stack of the lab: every edit of every face is a command on
// it. It knows which of its states was last saved ("clean"), so that the
// model can tell whether the setup holds unsaved edits. Told of each change
// through onChanged.
class CommandStack {
public:
    explicit CommandStack(std::size_t limit) : limit(limit) {}

    // Takes the command made already; what there was to redo goes. A
    // command the one on top takes in is merged there, except into the
    // state last saved.
    void push(std::unique_ptr<Command> command);
    void undo();
    void redo();

    bool canUndo() const { return at > 0; }
    bool canRedo() const { return at < commands.size(); }
    // The captions of what Undo and Redo would do, empty for nothing.
    std::string undoText() const;
    std::string redoText() const;
    int count() const { return int(commands.size()); }
    int index() const { return int(at); }

    // The state now is the one saved; isClean while the stack is back at it.
    void setClean();
    bool isClean() const { return cleanAt == long(at); }

    // After every push, undo, redo and setClean.
    std::function<void()> onChanged;

private:
    void changed();

    std::size_t limit; // commands kept; the oldest go first
    std::vector<std::unique_ptr<Command>> commands;
    std::size_t at = 0; // commands done
    long cleanAt = 0;   // the index that was saved; -1 when it is gone
    bool busy = false;  // a command's undo or redo is running
};
