// The undo history: runs of keystrokes accumulating into one record, the positions and texts
// each kind keeps, commits, the 32-record limit and forgetting everything.
#include "editor/undo_history.h"

#include <gtest/gtest.h>

#include <string>

using qxedit::UndoContext;
using qxedit::UndoHistory;
using qxedit::UndoKind;
using qxedit::UndoPosition;

namespace {

constexpr int LineBreak = UndoHistory::LineBreakValue;

// A context whose every field differs, so a field taken from the wrong place shows.
UndoContext at(int line, int column, int row = 3, int top = 40, int left = 0)
{
    UndoContext context;
    context.now = UndoPosition{row, top, column - left, left};
    context.caretLine = line;
    context.caretColumn = column;
    return context;
}

void expectPosition(const UndoPosition& actual, const UndoPosition& expected)
{
    EXPECT_EQ(actual.caretRow, expected.caretRow);
    EXPECT_EQ(actual.topLine, expected.topLine);
    EXPECT_EQ(actual.caretCol, expected.caretCol);
    EXPECT_EQ(actual.leftColumn, expected.leftColumn);
}

// Feeds one keystroke per character of `typed` (a '\n' standing for a line break), the caret
// moving as `step` says after each.
void keystrokes(UndoHistory& history, UndoKind kind, const std::string& typed, UndoContext context, int step)
{
    for (char c : typed) {
        EXPECT_FALSE(history.record(kind, c == '\n' ? LineBreak : c, {}, context));
        context.now.caretCol += step;
        context.caretColumn += step;
    }
}

TEST(UndoHistory, TypingInInsertModeIsOneRecordFromStartToEnd)
{
    UndoHistory history;
    const UndoContext start = at(43, 10);
    keystrokes(history, UndoKind::TypeInsert, "abc", start, 1);
    EXPECT_TRUE(history.empty());
    EXPECT_EQ(history.pendingKind(), UndoKind::TypeInsert);

    ASSERT_TRUE(history.commitPending(at(43, 13)));
    ASSERT_EQ(history.size(), 1u);
    const auto& record = history.newest();
    EXPECT_EQ(record.kind, UndoKind::TypeInsert);
    EXPECT_EQ(record.length, 0);
    EXPECT_EQ(record.text, "");
    EXPECT_EQ(record.endLine, 43);
    EXPECT_EQ(record.endColumn, 13);
    expectPosition(record.start, start.now);
    EXPECT_EQ(history.pendingKind(), UndoKind::None);

    // Nothing is pending any more: a second commit pushes nothing.
    EXPECT_FALSE(history.commitPending(at(43, 13)));
    EXPECT_EQ(history.size(), 1u);
}

TEST(UndoHistory, AnotherKindCommitsTheRunFirst)
{
    UndoHistory history;
    keystrokes(history, UndoKind::TypeInsert, "ab", at(5, 0), 1);
    // Backspace after typing: the typing is pushed, with the caret where the Backspace came.
    EXPECT_TRUE(history.record(UndoKind::Backspace, 'b', {}, at(5, 2)));
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history.newest().kind, UndoKind::TypeInsert);
    EXPECT_EQ(history.newest().endColumn, 2);
    EXPECT_EQ(history.pendingKind(), UndoKind::Backspace);
    EXPECT_EQ(history.pendingText(), "b");

    // A paste commits the Backspace run and is pushed after it: two records at once.
    EXPECT_TRUE(history.record(UndoKind::TextInserted, 7, {}, at(5, 1)));
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history.newest().kind, UndoKind::TextInserted);
    history.popNewest();
    EXPECT_EQ(history.newest().kind, UndoKind::Backspace);
    EXPECT_EQ(history.newest().text, "b");
    EXPECT_EQ(history.pendingKind(), UndoKind::None);
    EXPECT_EQ(history.pendingText(), "");
}

TEST(UndoHistory, AccumulatedTextKeepsTheOrderOfTheLine)
{
    struct Case {
        UndoKind kind;
        const char* keys; // in the order they come; '\n' is a line break
        int step;         // caret movement per key
        const char* text;
    };
    const Case cases[] = {
        {UndoKind::TypeOverwrite, "xyz", 1, "xyz"},
        {UndoKind::TypeOverwrite, "ab\nc", 1, "ab\r\nc"},
        {UndoKind::ForwardDelete, "ab\ncd", 0, "ab\r\ncd"},
        {UndoKind::Backspace, "cba", -1, "abc"},
        {UndoKind::Backspace, "b\na", -1, "a\r\nb"},
        {UndoKind::Backspace, "\n\n", 0, "\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        UndoHistory history;
        keystrokes(history, c.kind, c.keys, at(7, 20), c.step);
        EXPECT_EQ(history.pendingText(), c.text);
        ASSERT_TRUE(history.commitPending(at(7, 20)));
        EXPECT_EQ(history.newest().kind, c.kind);
        EXPECT_EQ(history.newest().text, c.text);
        EXPECT_EQ(history.newest().length, static_cast<int>(std::string(c.text).size()));
        EXPECT_EQ(history.pendingText(), "");
    }
}

TEST(UndoHistory, EachRunTakesItsPositionsFromTheRightMoment)
{
    // Overwrite, Delete and Backspace runs, each started at one position and committed at
    // another: typing keeps where it began and records where it ended; Delete keeps where it
    // began and has no end; Backspace takes the position where the run ended.
    const UndoContext begin = at(12, 30, 4, 8, 16);
    const UndoContext end = at(13, 2, 5, 8, 0);
    struct Case {
        UndoKind kind;
        UndoPosition start;
        int endLine;
        int endColumn;
    };
    const Case cases[] = {
        {UndoKind::TypeOverwrite, begin.now, 13, 2},
        {UndoKind::ForwardDelete, begin.now, 0, 0},
        {UndoKind::Backspace, end.now, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        UndoHistory history;
        history.record(c.kind, 'q', {}, begin);
        history.record(c.kind, 'r', {}, at(99, 99, 9, 9, 9)); // a later key does not move the start
        ASSERT_TRUE(history.record(UndoKind::None, 0, {}, end)); // the plain commit
        const auto& record = history.newest();
        expectPosition(record.start, c.start);
        EXPECT_EQ(record.endLine, c.endLine);
        EXPECT_EQ(record.endColumn, c.endColumn);
    }
}

TEST(UndoHistory, OtherKindsArePushedAtOnceWithTheirTextOrValue)
{
    const UndoContext now = at(200, 70, 6, 194, 50);
    struct Case {
        UndoKind kind;
        int value;
        std::string text;
        int length;
        std::string stored;
        int leftColumn;
    };
    const Case cases[] = {
        {UndoKind::TextRemoved, 0, "print x\r\n", 9, "print x\r\n", 50},
        {UndoKind::TextInserted, 14, "ignored", 14, "", 50},
        {UndoKind::LineSplit, 4, "", 4, "", 50},
        {UndoKind::Replacement, 0, std::string("new\0old", 7), 7, std::string("new\0old", 7), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        UndoHistory history;
        EXPECT_TRUE(history.record(c.kind, c.value, c.text, now));
        EXPECT_EQ(history.pendingKind(), UndoKind::None);
        ASSERT_EQ(history.size(), 1u);
        const auto& record = history.newest();
        EXPECT_EQ(record.kind, c.kind);
        EXPECT_EQ(record.length, c.length);
        EXPECT_EQ(record.text, c.stored);
        EXPECT_EQ(record.start.caretRow, 6);
        EXPECT_EQ(record.start.topLine, 194);
        EXPECT_EQ(record.start.caretCol, 20);
        EXPECT_EQ(record.start.leftColumn, c.leftColumn);
        // Only an insertion keeps where it ended: the context's caret.
        const bool insertion = c.kind == UndoKind::TextInserted;
        EXPECT_EQ(record.endLine, insertion ? 200 : 0);
        EXPECT_EQ(record.endColumn, insertion ? 70 : 0);
    }
}

TEST(UndoHistory, KeepsTheNewest32AndRemembersDroppingOlderOnes)
{
    UndoHistory history;
    for (int i = 1; i <= UndoHistory::MaxRecords; ++i)
        history.record(UndoKind::TextInserted, i, {}, at(0, 0));
    EXPECT_EQ(history.size(), 32u);
    EXPECT_FALSE(history.truncated());

    history.record(UndoKind::TextInserted, 33, {}, at(0, 0));
    EXPECT_EQ(history.size(), 32u);
    EXPECT_TRUE(history.truncated());
    for (int expected = 33; expected >= 2; --expected) {
        ASSERT_FALSE(history.empty());
        EXPECT_EQ(history.newest().length, expected);
        history.popNewest();
    }
    EXPECT_TRUE(history.empty());
    EXPECT_TRUE(history.truncated()); // emptied by undo, but older changes are lost
}

TEST(UndoHistory, ClearForgetsRecordsPendingRunAndTruncation)
{
    UndoHistory history;
    for (int i = 0; i < 40; ++i)
        history.record(UndoKind::TextRemoved, 0, "x", at(0, 0));
    keystrokes(history, UndoKind::Backspace, "ab", at(0, 9), -1);
    ASSERT_TRUE(history.truncated());

    history.clear();
    EXPECT_TRUE(history.empty());
    EXPECT_FALSE(history.truncated());
    EXPECT_EQ(history.pendingKind(), UndoKind::None);
    EXPECT_EQ(history.pendingText(), "");
    EXPECT_FALSE(history.commitPending(at(0, 0)));

    // A run after clearing starts afresh, with no text left from before.
    keystrokes(history, UndoKind::Backspace, "c", at(1, 1), -1);
    EXPECT_EQ(history.pendingText(), "c");
}

} // namespace
