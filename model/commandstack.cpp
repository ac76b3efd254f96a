/*
 * Keeps edits in one vector split at an index: undo walks back through those before it, redo
 * replays those from it on, and a push drops the latter.
 */
#include "model/commandstack.h"

bool Command::mergeWith(const Command&) { return false; }

void CommandStack::push(std::unique_ptr<Command> command)
{
    // An edit a face makes while a command is undone or redone is part of it.
    if (busy || !command) return;
    commands.resize(at);
    // Saved at 5 and undone to 3, the resize has just cut off state 5, so no later index may count
    // as clean.
    if (cleanAt > long(at)) cleanAt = -1;
    if (at > 0 && cleanAt != long(at) && commands[at - 1]->mergeWith(*command)) {
        changed();
        return;
    }
    commands.push_back(std::move(command));
    ++at;
    if (limit > 0 && commands.size() > limit) {
        commands.erase(commands.begin());
        --at;
        // Dropping the oldest command moves each state down by one; a save at 0 can no longer be
        // reached by undoing.
        cleanAt = cleanAt > 0 ? cleanAt - 1 : -1;
    }
    changed();
}

void CommandStack::undo()
{
    if (!canUndo() || busy) return;
    busy = true;
    --at;
    commands[at]->undo();
    busy = false;
    changed();
}

void CommandStack::redo()
{
    if (!canRedo() || busy) return;
    busy = true;
    commands[at]->redo();
    ++at;
    busy = false;
    changed();
}

std::string CommandStack::undoText() const { return canUndo() ? commands[at - 1]->text() : std::string(); }

std::string CommandStack::redoText() const { return canRedo() ? commands[at]->text() : std::string(); }

void CommandStack::setClean()
{
    cleanAt = long(at);
    changed();
}

void CommandStack::changed()
{
    if (onChanged) onChanged();
}
