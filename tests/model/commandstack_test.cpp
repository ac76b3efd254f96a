/*
 * Checks the undo stack with small commands that set an integer, so the value itself shows which
 * state the stack has reached. The edit helper changes the value first and then pushes the
 * command, the order the stack expects. Undo and redo move the value back and forth, and counts
 * and clean marks are compared along the way. The last test puts the lab model on top and records
 * what its observer is told as the history moves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/commandstack.h"
#include "model/labmodel.h"
#include "run/simulation.h"

// The one undo stack: commands made already, undone and redone in order,
// runs of one kind taken together, the saved state known, the oldest
// dropped at the limit; and the lab model's unsaved edits read from it.
namespace {

// Sets a value; "runs on" with the next of its kind when kind is set.
class SetValue : public Command {
public:
    SetValue(int& value, int from, int to, int kind = -1)
        : Command("set " + std::to_string(to)), value(value), from(from), to(to), kind(kind)
    {
    }
    void undo() override { value = from; }
    void redo() override { value = to; }
    // Keeps its own from and takes over the later to, so 0 to 1 followed by 1 to 2 becomes 0 to 2
    // and one undo goes back to 0. A negative kind does not merge, even with another of the same
    // kind.
    bool mergeWith(const Command& other) override
    {
        // The stack may offer any command here. The cast gives null for another type, and that
        // counts as no merge.
        const auto* next = dynamic_cast<const SetValue*>(&other);
        if (!next || kind < 0 || next->kind != kind) return false;
        to = next->to;
        return true;
    }

private:
    // A reference to the caller's variable, which has to live as long as undo or redo may still be
    // called.
    int& value;
    int from, to, kind;
};

// Does what a face does: the edit, then its command.
void edit(CommandStack& stack, int& value, int to, int kind = -1)
{
    // Read before the write, or undo would have nothing to go back to.
    const int from = value;
    value = to;
    stack.push(std::make_unique<SetValue>(value, from, to, kind));
}

TEST(CommandStack, UndoesAndRedoesInOrderAndANewEditEndsTheRedo)
{
    CommandStack stack(100);
    int value = 0;
    edit(stack, value, 1);
    edit(stack, value, 2);
    EXPECT_EQ(stack.undoText(), "set 2");
    stack.undo();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(stack.redoText(), "set 2");
    stack.undo();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(stack.canUndo());
    stack.redo();
    EXPECT_EQ(value, 1);
    // One command is done and one undone at this point. The push drops the undone "set 2" and adds
    // its own, so the count is 1 + 1 = 2.
    edit(stack, value, 5);
    EXPECT_FALSE(stack.canRedo()) << "a new edit ends what there was to redo";
    EXPECT_EQ(stack.count(), 2);
    stack.undo();
    EXPECT_EQ(value, 1);
}

TEST(CommandStack, ARunOfOneKindIsOneStepButNotAcrossTheSavedState)
{
    CommandStack stack(100);
    int value = 0;
    edit(stack, value, 1, 7);
    edit(stack, value, 2, 7);
    edit(stack, value, 3, 7);
    EXPECT_EQ(stack.count(), 1);
    // Marking the state as saved also closes the run: the next edit has the same kind 7 but must
    // not be merged into the command before it, or undo would jump from 4 to 0 past the saved 3.
    stack.setClean();
    edit(stack, value, 4, 7);
    EXPECT_EQ(stack.count(), 2) << "the saved state stays one to go back to";
    stack.undo();
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(stack.isClean());
    stack.undo();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(stack.isClean());
}

TEST(CommandStack, TheSavedStateIsLostWhenItsRedoIsAndAtTheLimit)
{
    CommandStack stack(3);
    int value = 0;
    edit(stack, value, 1);
    edit(stack, value, 2);
    stack.setClean();
    stack.undo();
    // The saved state, value 2, lies in the redo part by now. This push discards that part, so no
    // number of undos or redos can reach it again.
    edit(stack, value, 9);
    EXPECT_FALSE(stack.isClean());
    stack.undo();
    EXPECT_FALSE(stack.isClean()) << "the saved state was redone away";

    // With a limit of 2, the third push drops the step from 0 to 1. Two undos then end at 1, and
    // the state saved at 0 is out of reach.
    CommandStack small(2);
    int other = 0;
    small.setClean();
    edit(small, other, 1);
    edit(small, other, 2);
    edit(small, other, 3);
    EXPECT_EQ(small.count(), 2);
    small.undo();
    small.undo();
    EXPECT_EQ(other, 1) << "the oldest went";
    EXPECT_FALSE(small.isClean());
}

TEST(CommandStack, AnEditMadeWhileACommandIsUndoneIsPartOfIt)
{
    CommandStack stack(100);
    int value = 0;
    class Echo : public Command {
    public:
        Echo(CommandStack& stack, int& value) : Command("echo"), stack(stack), value(value) {}
        // Pushes onto the very stack that is running this undo, as a window may when it reacts to
        // a value being put back.
        void undo() override { edit(stack, value, -1); }
        void redo() override {}

    private:
        CommandStack& stack;
        int& value;
    };
    stack.push(std::make_unique<Echo>(stack, value));
    stack.undo();
    // Taken as an ordinary push, the inner edit would have been counted and would have ended the
    // redo. Neither may happen.
    EXPECT_EQ(stack.count(), 1);
    EXPECT_TRUE(stack.canRedo());
}

class Recorder : public LabObserver {
public:
    void labChanged(LabModel&, unsigned changes) override { told.push_back(changes); }
    std::vector<unsigned> told;
};

TEST(LabModelHistory, TheModelIsModifiedAwayFromTheSavedStateAndSaysSoOnce)
{
    Simulation sim;
    LabModel model(sim);
    Recorder recorder;
    model.addObserver(&recorder);
    int value = 0;
    EXPECT_FALSE(model.modified());
    edit(model.history(), value, 1);
    EXPECT_TRUE(model.modified());
    edit(model.history(), value, 2);
    model.history().setClean();
    EXPECT_FALSE(model.modified());
    model.history().undo();
    EXPECT_TRUE(model.modified());
    // The first edit leaves the saved state, so both bits are told. The second finds the model
    // modified already and tells the history alone. Saving and then undoing each flip the state
    // again, so both bits come back.
    const std::vector<unsigned> expected{historyChange | modifiedChange, historyChange,
                                         historyChange | modifiedChange, historyChange | modifiedChange};
    EXPECT_EQ(recorder.told, expected);
}

} // namespace
