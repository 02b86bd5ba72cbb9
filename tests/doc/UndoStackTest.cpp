/*
 * Checks the order in which the undo stack calls and drops its steps, using steps that change no
 * document and write to a shared log instead. Comparing the whole log shows missing, extra and
 * misplaced calls at once. The clean place is tested by playing short strings of operations and
 * noting after each one whether the stack is clean.
 */
#include "doc/UndoStack.h"

#include "doc/Document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A step that writes down what is done to it: "-a" undone, "+a" redone, "~a" dropped.
class LoggedStep : public UndoStep {
  public:
    // The log is held by reference and written even from the destructor, so it must outlive the
    // stack that owns the step.
    LoggedStep(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~LoggedStep() override { log_.push_back("~" + name_); }
    UndoTouched Undo(Document&) override {
        log_.push_back("-" + name_);
        return {};
    }
    UndoTouched Redo(Document&) override {
        log_.push_back("+" + name_);
        return {};
    }

  private:
    Log& log_;
    std::string name_;
};

class UndoStackTest : public ::testing::Test {
  protected:
    void Push(const char* name) {
        EXPECT_TRUE(stack.Push(std::make_unique<LoggedStep>(log, name)));
    }
    // The log is declared before the stack and so destroyed after it; steps still on the stack at
    // the end of a test write their last entry into a live log.
    Log log;
    Document doc;
    UndoStack stack;
};

TEST_F(UndoStackTest, UndoAndRedoMoveThePlaceWithoutRedoingAPush) {
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_FALSE(stack.CanRedo());
    Push("a");
    Push("b");
    Push("c");
    // A push counts its step as already done: the place moves up to 3 while neither Undo nor Redo
    // is called.
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(stack.Count(), 3);
    EXPECT_EQ(stack.Index(), 3);
    EXPECT_TRUE(stack.CanUndo());
    EXPECT_FALSE(stack.CanRedo());

    stack.Undo(doc);
    stack.Undo(doc);
    EXPECT_EQ(stack.Index(), 1);
    EXPECT_TRUE(stack.CanUndo());
    EXPECT_TRUE(stack.CanRedo());
    stack.Redo(doc);
    stack.Undo(doc);
    stack.Undo(doc);
    EXPECT_FALSE(stack.CanUndo());
    stack.Undo(doc); // nothing below: nothing happens
    EXPECT_EQ(stack.Index(), 0);
    stack.Redo(doc);
    stack.Redo(doc);
    stack.Redo(doc);
    stack.Redo(doc); // nothing above
    // Eight entries for ten calls: the undo at the bottom and the fourth redo at the top left
    // nothing.
    EXPECT_EQ(log, (Log{"-c", "-b", "+b", "-b", "-a", "+a", "+b", "+c"}));
    EXPECT_EQ(stack.Index(), 3);
    EXPECT_EQ(stack.Count(), 3);
}

TEST_F(UndoStackTest, APushDropsTheUndoneStepsHighestFirst) {
    Push("a");
    Push("b");
    Push("c");
    stack.Undo(doc);
    stack.Undo(doc);
    Push("d");
    // Two undos leave the place at 1, so c and b lie above it. The push drops them from the top
    // down and puts d on a.
    EXPECT_EQ(log, (Log{"-c", "-b", "~c", "~b"}));
    EXPECT_EQ(stack.Count(), 2);
    EXPECT_EQ(stack.Index(), 2);
    EXPECT_FALSE(stack.CanRedo());
    log.clear();
    stack.Undo(doc);
    stack.Undo(doc);
    stack.Redo(doc);
    EXPECT_EQ(log, (Log{"-d", "-a", "+a"}));
}

TEST_F(UndoStackTest, ClearDropsEveryStepAndIsClean) {
    Push("a");
    Push("b");
    stack.Undo(doc);
    stack.Clear();
    // Clear drops the undone b as well as the done a.
    EXPECT_EQ(log, (Log{"-b", "~b", "~a"}));
    EXPECT_EQ(stack.Count(), 0);
    EXPECT_EQ(stack.Index(), 0);
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_TRUE(stack.IsClean());
    EXPECT_EQ(stack.CleanIndex(), 0);
}

TEST_F(UndoStackTest, TheCleanPlaceIsReachedAgainUntilAPushCutsItOff) {
    struct Case {
        const char* name;
        // P push, S set clean, X reset clean, U undo, R redo, C clear
        const char* ops;
        const char* clean; // after each op: y clean, n not
        int cleanIndex;    // at the end
    };
    // In PPSUUPUR the clean place is 2. Two undos and a push cut that step off, so returning to
    // index 1 is not clean and the clean index becomes -1.
    const Case cases[] = {
        {"the empty history is clean", "PU", "ny", 0},
        {"reached again by undo and redo", "PPSURUR", "nnynyny", 2},
        {"a cut above the clean place keeps it", "PSPUPU", "nynyny", 1},
        {"a cut below the clean place loses it", "PPSUUPUR", "nnynnnnn", -1},
        {"reset: no place is clean", "PSXUR", "nynnn", -1},
        {"clear: clean again at the empty history", "PPSUXC", "nnynny", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndoStack s;
        std::string clean;
        for (const char* op = c.ops; *op; ++op) {
            switch (*op) {
            case 'P':
                s.Push(std::make_unique<LoggedStep>(log, "x"));
                break;
            case 'S':
                s.SetClean();
                break;
            case 'X':
                s.ResetClean();
                break;
            case 'U':
                s.Undo(doc);
                break;
            case 'R':
                s.Redo(doc);
                break;
            case 'C':
                s.Clear();
                break;
            }
            clean += s.IsClean() ? 'y' : 'n';
        }
        EXPECT_EQ(clean, c.clean);
        EXPECT_EQ(s.CleanIndex(), c.cleanIndex);
    }
}

} // namespace
