// The edit control's keys, typing, scroll bars and mouse, with a host that records what the
// window would do.
#include "editor/edit_keys.h"
#include "editor/edit_protocol.h"
#include "editor/editor.h"
#include "recording_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qxedit;

namespace {

// Modifiers are listed as shift, control, alt, as the Shift and Ctrl+Alt constants show.
constexpr Modifiers None{};
constexpr Modifiers Shift{true, false, false};
constexpr Modifiers Ctrl{false, true, false};
constexpr Modifiers CtrlShift{true, true, false};
constexpr Modifiers CtrlAlt{false, true, true};

// Packs a one-based column into the high 16 bits and a one-based line into the low ones, for
// comparison with caret-position notifications.
std::intptr_t caretPosParam(int line1, int col1) { return (static_cast<std::intptr_t>(col1) << 16) | line1; }

// 80 columns and 20 full rows of 8 x 16 pixels, with a partly visible row below them.
class EditorInputTest : public testing::Test {
protected:
    // The calls from setup are cleared so each test counts only its own calls.
    EditorInputTest() : editor(host, settings)
    {
        editor.setFontMetrics(8, 16);
        editor.resize(80 * 8, 20 * 16 + 5);
        host.calls.clear();
    }

    // Joins the given lines with CR LF, loads them, and discards the load's host calls.
    void load(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const auto& line : lines)
            text += line + "\r\n";
        editor.loadText(text);
        host.calls.clear();
    }

    // The default line "abc def" is seven characters long, with its second word at column 4.
    void loadLines(int count, const std::string& line = "abc def") { load(std::vector<std::string>(static_cast<std::size_t>(count), line)); }

    // Puts the view and the caret somewhere without going through the handlers.
    void place(int line, int col, int top = 0, int left = 0)
    {
        // Sets the view and caret directly and clears the one-shot paint hint and the host calls,
        // so nothing from earlier steps affects the next key.
        EditState& s = editor.state();
        s.topLine = top;
        s.leftColumn = left;
        s.caretRow = line - top;
        s.caretCol = col - left;
        s.paintHint = 0;
        host.calls.clear();
    }

    // Each character goes through unsigned char, so bytes above 127 reach typeChar as positive
    // codes.
    void type(const std::string& text, Modifiers modifiers = None)
    {
        for (const char c : text)
            editor.typeChar(static_cast<unsigned char>(c), modifiers);
    }

    const std::string& line(int index) const { return editor.state().store.lines[static_cast<std::size_t>(index)]; }
    int lineCount() const { return editor.state().store.lineCount; }

    // Searches from the newest call backwards for a notification with the given code, since other
    // notifications may have come after it.
    const RecordingHost::Call* lastNotify(unsigned code) const
    {
        for (auto it = host.calls.rbegin(); it != host.calls.rend(); ++it)
            if (it->what == "notify" && it->a == static_cast<std::intptr_t>(code))
                return &*it;
        return nullptr;
    }

    // Converts a cell to pixels: x lands exactly on the column's left edge, and y is 2 pixels into
    // the row, not on its boundary.
    void click(int col, int row, bool shift = false) { editor.leftButtonDown(col * 8, row * 16 + 2, shift); }

    RecordingHost host;
    EditorSettings settings;
    Editor editor;
};

// ----------------------------------------------------------------------------------------------
// Movement keys

struct KeyCase {
    // One movement case: line count, view and caret before the key, the key and its modifiers, and
    // the caret and view expected after it.
    const char* what;
    int lines; // of "abc def", except line 7, which holds 120 characters
    int top, left, line, col;
    int key;
    Modifiers modifiers;
    int expectLine, expectCol, expectTop, expectLeft;
    bool alsoWithShift; // the same move with Shift held selects what it passed over
};

TEST_F(EditorInputTest, MovementKeysPlaceTheCaretAndTheView)
{
    const KeyCase cases[] = {
        {"Right", 100, 0, 0, 3, 2, KeyRight, None, 3, 3, 0, 0, true},
        {"Right beyond the text", 100, 0, 0, 3, 10, KeyRight, None, 3, 11, 0, 0, true},
        {"Right at the partly visible column scrolls", 100, 0, 0, 3, 80, KeyRight, None, 3, 81, 0, 1, true},
        {"Right stops at column 256", 100, 0, 177, 3, 256, KeyRight, None, 3, 256, 0, 177, true},
        {"Left", 100, 0, 0, 3, 2, KeyLeft, None, 3, 1, 0, 0, true},
        {"Left at column 0 does not wrap", 100, 0, 0, 3, 0, KeyLeft, None, 3, 0, 0, 0, true},
        {"Left at the window's edge scrolls", 100, 0, 5, 3, 5, KeyLeft, None, 3, 4, 0, 4, true},
        {"Ctrl+Right to the next word", 100, 0, 0, 3, 0, KeyRight, Ctrl, 3, 4, 0, 0, true},
        {"Ctrl+Right to the end of the text", 100, 0, 0, 3, 4, KeyRight, Ctrl, 3, 7, 0, 0, true},
        {"Ctrl+Right from beyond the text comes back to its end", 100, 0, 0, 3, 30, KeyRight, Ctrl, 3, 7, 0, 0, true},
        {"Ctrl+Left from the end", 100, 0, 0, 3, 7, KeyLeft, Ctrl, 3, 4, 0, 0, true},
        {"Ctrl+Left inside a word", 100, 0, 0, 3, 5, KeyLeft, Ctrl, 3, 4, 0, 0, true},
        {"Ctrl+Left to column 0", 100, 0, 0, 3, 4, KeyLeft, Ctrl, 3, 0, 0, 0, true},
        {"Ctrl+Left from beyond the text", 100, 0, 0, 3, 30, KeyLeft, Ctrl, 3, 4, 0, 0, true},
        {"Home", 100, 0, 50, 3, 100, KeyHome, None, 3, 0, 0, 0, true},
        {"Ctrl+Home", 100, 50, 0, 60, 5, KeyHome, Ctrl, 0, 0, 0, 0, true},
        {"End", 100, 0, 0, 3, 0, KeyEnd, None, 3, 7, 0, 0, true},
        {"End of a long line keeps ten columns to the edge", 100, 0, 0, 7, 0, KeyEnd, None, 7, 120, 0, 50, true},
        {"Ctrl+End goes below the last line", 100, 0, 0, 3, 2, KeyEnd, Ctrl, 100, 2, 81, 0, true},
        {"Down keeps the column", 100, 0, 0, 3, 50, KeyDown, None, 4, 50, 0, 0, true},
        {"Down on the bottom row scrolls", 100, 0, 0, 19, 0, KeyDown, None, 20, 0, 1, 0, true},
        {"Down reaches the line below the last", 3, 0, 0, 2, 1, KeyDown, None, 3, 1, 0, 0, true},
        {"Down stops there", 3, 0, 0, 3, 1, KeyDown, None, 3, 1, 0, 0, true},
        {"Ctrl+Down moves the view with the caret", 100, 0, 0, 5, 1, KeyDown, Ctrl, 6, 1, 1, 0, false},
        {"Ctrl+Shift+Down moves only the caret", 100, 0, 0, 5, 1, KeyDown, CtrlShift, 6, 1, 0, 0, false},
        {"Ctrl+Down without more text below moves only the caret", 10, 0, 0, 5, 1, KeyDown, Ctrl, 6, 1, 0, 0, false},
        {"Up", 100, 0, 0, 5, 1, KeyUp, None, 4, 1, 0, 0, true},
        {"Up on the top row scrolls", 100, 10, 0, 10, 1, KeyUp, None, 9, 1, 9, 0, true},
        {"Up on the first line", 100, 0, 0, 0, 1, KeyUp, None, 0, 1, 0, 0, true},
        {"Ctrl+Up moves the view with the caret", 100, 10, 0, 15, 1, KeyUp, Ctrl, 14, 1, 9, 0, false},
        {"Page Down overlaps one line", 100, 0, 0, 5, 1, KeyPageDown, None, 24, 1, 19, 0, true},
        {"Page Down stops at the last page", 100, 70, 0, 75, 1, KeyPageDown, None, 86, 1, 81, 0, true},
        {"Page Down on the last page goes below the last line", 10, 0, 0, 2, 1, KeyPageDown, None, 10, 1, 0, 0, true},
        {"Ctrl+Page Down is Ctrl+End", 100, 0, 0, 5, 3, KeyPageDown, Ctrl, 100, 3, 81, 0, true},
        {"Page Up overlaps one line", 100, 50, 0, 55, 1, KeyPageUp, None, 36, 1, 31, 0, true},
        {"Ctrl+Page Up", 100, 50, 0, 55, 1, KeyPageUp, Ctrl, 5, 1, 0, 0, true},
        {"Page Up on the first page", 100, 0, 0, 7, 1, KeyPageUp, None, 0, 1, 0, 0, true},
    };
    for (const auto& c : cases) {
        for (const bool addShift : {false, true}) {
            if (addShift && !c.alsoWithShift)
                continue;
            std::vector<std::string> lines(static_cast<std::size_t>(c.lines), "abc def");
            if (c.lines > 7)
                lines[7] = std::string(120, 'x');
            load(lines);
            // Each case and its Shift variant start from a fresh load, so a selection from one run
            // does not reach the next.
            place(c.line, c.col, c.top, c.left);
            Modifiers m = c.modifiers;
            // Shift is added to the case's own modifiers, not set in place of them.
            m.shift = m.shift || addShift;
            editor.keyDown(c.key, m);
            const std::string what = std::string(c.what) + (addShift ? " (Shift)" : "");
            const EditState& s = editor.state();
            EXPECT_EQ(editor.caretLine(), c.expectLine) << what;
            EXPECT_EQ(editor.caretColumn(), c.expectCol) << what;
            EXPECT_EQ(s.topLine, c.expectTop) << what;
            EXPECT_EQ(s.leftColumn, c.expectLeft) << what;
            const auto* pos = lastNotify(EDN_CARETPOS);
            ASSERT_TRUE(pos) << what;
            EXPECT_EQ(pos->c, caretPosParam(c.expectLine + 1, c.expectCol + 1)) << what;
            // A scroll-bar position sent during the move must match the expected top.
            if (const auto* v = host.last("vpos")) {
                EXPECT_EQ(v->a, c.expectTop) << what << ": vertical scroll-bar position";
            }
            // A horizontal position sent during the move must match the expected left column.
            if (const auto* h = host.last("hpos")) {
                EXPECT_EQ(h->a, c.expectLeft) << what << ": horizontal scroll-bar position";
            }
            // A selection is expected only when Shift was held and the caret actually moved. It
            // runs from the old caret position to the new one.
            const bool moved = c.expectLine != c.line || c.expectCol != c.col;
            EXPECT_EQ(s.hasSelection, m.shift && moved) << what;
            if (m.shift && moved) {
                EXPECT_EQ(s.selStartLine, c.line) << what;
                EXPECT_EQ(s.selStartCol, c.col) << what;
                EXPECT_EQ(s.selEndLine, c.expectLine) << what;
                EXPECT_EQ(s.selEndCol, c.expectCol) << what;
            }
        }
    }
}

TEST_F(EditorInputTest, ShiftKeepsTheAnchorAndAPlainMoveDropsTheSelection)
{
    loadLines(10);
    // The moves go from (2,2) right to (2,3), down to (3,3) and left to (3,2). The anchor stays at
    // (2,2) throughout.
    place(2, 2);
    editor.keyDown(KeyRight, Shift);
    editor.keyDown(KeyDown, Shift);
    editor.keyDown(KeyLeft, Shift);
    const EditState& s = editor.state();
    ASSERT_TRUE(s.hasSelection);
    EXPECT_EQ(s.selStartLine, 2);
    EXPECT_EQ(s.selStartCol, 2);
    EXPECT_EQ(s.selEndLine, 3);
    EXPECT_EQ(s.selEndCol, 2);
    EXPECT_EQ(lastNotify(EDN_SELCHANGE)->b, TrueFlag);

    editor.keyDown(KeyUp, Shift); // back on the anchor: nothing is selected
    EXPECT_FALSE(s.hasSelection);
    EXPECT_EQ(lastNotify(EDN_SELCHANGE)->b, FalseFlag);

    editor.keyDown(KeyEnd, Shift);
    ASSERT_TRUE(s.hasSelection);
    host.calls.clear();
    // A move without Shift drops the selection. Both ends collapse onto the new caret, which is
    // column 6, one left of the end of "abc def".
    editor.keyDown(KeyLeft, None);
    EXPECT_FALSE(s.hasSelection);
    EXPECT_EQ(lastNotify(EDN_SELCHANGE)->b, FalseFlag);
    EXPECT_EQ(s.selStartCol, 6) << "both ends on the caret";

    host.calls.clear();
    // Shift and Control pressed alone, and a letter key, must make no host call at all.
    editor.keyDown(KeyShift, Shift);
    editor.keyDown(KeyControl, Ctrl);
    editor.keyDown(0x41, None); // a letter key: typed through WM_CHAR, not here
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(EditorInputTest, OneLineScrollsByTheKeysLeaveARepaintHint)
{
    struct Case {
        const char* what;
        int top, line, key;
        Modifiers modifiers;
        bool selection, findMode;
        int expectHint;
        bool expectRepaintAll;
    } const cases[] = {
        {"Down on the bottom row", 0, 19, KeyDown, None, false, false, 1, false},
        {"Ctrl+Down", 0, 5, KeyDown, Ctrl, false, false, 1, false},
        {"Up on the top row", 10, 10, KeyUp, None, false, false, 2, false},
        {"Down without scrolling", 0, 5, KeyDown, None, false, false, 0, false},
        {"find mode", 0, 19, KeyDown, None, false, true, 0, false},
        {"a selection that goes", 0, 19, KeyDown, None, true, false, 0, true},
        {"a selection that grows", 0, 19, KeyDown, Shift, true, false, 1, false},
    };
    // Down on the bottom row or Ctrl+Down leaves hint 1, and Up on the top row leaves hint 2. No
    // scroll, find mode, or a dropped selection leave no hint, and the dropped selection repaints
    // everything. A selection that grows keeps the hint.
    for (const auto& c : cases) {
        loadLines(100);
        settings.findMode = c.findMode;
        place(c.line, 0, c.top);
        // The selection is faked on the caret's line, from column 3 back to 0.
        if (c.selection) {
            EditState& s = editor.state();
            s.hasSelection = true;
            s.selStartLine = s.selEndLine = c.line;
            s.selStartCol = 3;
            s.selEndCol = 0;
        }
        editor.keyDown(c.key, c.modifiers);
        EXPECT_EQ(editor.state().paintHint, c.expectHint) << c.what;
        EXPECT_EQ(host.count("repaintAll") > 0, c.expectRepaintAll) << c.what;
    }
}

TEST_F(EditorInputTest, ShiftUpOrDownThatScrollsRepaintsOnlyTheRowsWhoseSelectionChanged)
{
    struct Case {
        const char* what;
        int top, line, key;
        int expectFirst, expectLast; // screen rows repainted after the scroll
    } const cases[] = {
        {"Shift+Down on the bottom row", 0, 19, KeyDown, 18, 19},
        {"Shift+Up on the top row", 10, 10, KeyUp, 0, 1},
    };
    for (const auto& c : cases) {
        for (const bool selectionBefore : {false, true}) {
            const std::string what = std::string(c.what) + (selectionBefore ? ", growing a selection" : "");
            loadLines(100);
            place(c.line, 3, c.top);
            // The variant with an existing selection of five lines must repaint the same two rows
            // only.
            if (selectionBefore) {
                EditState& s = editor.state();
                s.hasSelection = true;
                s.selStartLine = c.line - 5;
                s.selStartCol = 0;
                s.selEndLine = c.line;
                s.selEndCol = 3;
            }
            editor.keyDown(c.key, Shift);
            EXPECT_EQ(editor.state().topLine, c.top + (c.key == KeyDown ? 1 : -1)) << what;
            ASSERT_EQ(host.count("paintRows"), 1) << what;
            EXPECT_EQ(host.last("paintRows")->a, c.expectFirst) << what;
            EXPECT_EQ(host.last("paintRows")->b, c.expectLast) << what;
            EXPECT_EQ(host.count("repaintAll"), 0) << what;
            EXPECT_TRUE(editor.state().hasSelection) << what;
            EXPECT_EQ(editor.state().selEndLine, c.line + (c.key == KeyDown ? 1 : -1)) << what;
            EXPECT_EQ(lastNotify(EDN_SELCHANGE)->b, TrueFlag) << what;

            // Shown once, the same selection is not painted again.
            host.calls.clear();
            editor.paintSelectionChange();
            EXPECT_EQ(host.count("paintRows"), 0) << what;
        }
    }
}

TEST_F(EditorInputTest, InsertTogglesTheModeAndTheCaretShape)
{
    EXPECT_TRUE(editor.state().insertMode) << "a control starts in insert mode";
    editor.keyDown(KeyInsert, None);
    EXPECT_FALSE(editor.state().insertMode);
    // The old caret is destroyed before the new one is created, then it is shown.
    ASSERT_GE(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[0].what, "destroyCaret");
    const auto* created = host.last("createCaret");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->a, 8) << "a whole cell in overwrite mode";
    EXPECT_EQ(created->b, 16);
    EXPECT_EQ(host.count("showCaret"), 1);

    host.calls.clear();
    editor.keyDown(KeyInsert, None);
    EXPECT_TRUE(editor.state().insertMode);
    EXPECT_EQ(host.last("createCaret")->a, 2) << "a 2-pixel bar in insert mode";

    // Without focus the mode still toggles, but no caret is created.
    host.focus = false; // without the focus there is no caret to reshape
    host.calls.clear();
    editor.keyDown(KeyInsert, None);
    EXPECT_FALSE(editor.state().insertMode);
    EXPECT_EQ(host.count("createCaret"), 0);
}

// ----------------------------------------------------------------------------------------------
// Typing

TEST_F(EditorInputTest, TypedCharactersInsertOverwriteOrBeep)
{
    // A line of 256 characters, the maximum, used for the full-line cases.
    const std::string full(256, 'x');
    struct Case {
        const char* what;
        std::string text;
        int col;
        bool insertMode;
        int character;
        Modifiers modifiers;
        std::string expectText;
        int expectCol;
        bool expectBeep;
        UndoKind expectPending;
    } const cases[] = {
        {"insert", "abc", 1, true, 'X', None, "aXbc", 2, false, UndoKind::TypeInsert},
        {"overwrite", "abc", 1, false, 'X', None, "aXc", 2, false, UndoKind::TypeOverwrite},
        {"overwrite at the end appends", "abc", 3, false, 'X', None, "abcX", 4, false, UndoKind::TypeInsert},
        {"beyond the end pads with blanks", "", 9, true, 'a', None, "         a", 10, false, UndoKind::TypeInsert},
        {"the 256th character", "", 255, true, 'a', None, std::string(255, ' ') + "a", 256, false, UndoKind::TypeInsert},
        {"at column 256", "", 256, true, 'a', None, "", 256, true, UndoKind::None},
        {"into a full line", full, 10, true, 'a', None, full, 10, true, UndoKind::None},
        {"over a full line", full, 10, false, 'a', None, "xxxxxxxxxxa" + std::string(245, 'x'), 11, false, UndoKind::TypeOverwrite},
        {"Ctrl characters are not typed", "abc", 1, true, 1, Ctrl, "abc", 1, false, UndoKind::None},
        {"Ctrl+Alt characters are", "abc", 1, true, '@', CtrlAlt, "a@bc", 2, false, UndoKind::TypeInsert},
        {"a byte above 127", "abc", 0, true, 0xE9, None, "\xE9" "abc", 1, false, UndoKind::TypeInsert},
        {"Escape", "abc", 1, true, 27, None, "abc", 1, false, UndoKind::None},
        {"line feed", "abc", 1, true, 10, None, "abc", 1, false, UndoKind::None},
    };
    for (const auto& c : cases) {
        load({c.text, "next"});
        // Each case starts with an empty history, so the pending kind comes from this one
        // keystroke.
        editor.undoHistory().clear();
        editor.state().insertMode = c.insertMode;
        // Past column 70 the view is shifted so the caret sits on window column 70.
        const int left = c.col > 70 ? c.col - 70 : 0;
        place(0, c.col, 0, left);
        editor.typeChar(c.character, c.modifiers);
        EXPECT_EQ(line(0), c.expectText) << c.what;
        EXPECT_EQ(editor.caretColumn(), c.expectCol) << c.what;
        EXPECT_EQ(host.count("beep"), c.expectBeep ? 1 : 0) << c.what;
        EXPECT_EQ(editor.undoHistory().pendingKind(), c.expectPending) << c.what;
        // The text counts as modified exactly when an undo run was started.
        EXPECT_EQ(editor.state().store.modified, c.expectPending != UndoKind::None) << c.what;
        // A single typed character never adds a line.
        EXPECT_EQ(lineCount(), 2) << c.what;
    }
}

TEST_F(EditorInputTest, TypingBelowTheLastLineMakesItReal)
{
    load({"a", "b", "c"});
    place(2, 0);
    editor.keyDown(KeyDown, None);
    EXPECT_EQ(lastNotify(EDN_CARETPOS)->c, caretPosParam(4, 1));
    editor.keyDown(KeyDown, None);
    EXPECT_EQ(editor.caretLine(), 3);
    type("x");
    EXPECT_EQ(lineCount(), 4);
    EXPECT_EQ(line(3), "x");
    EXPECT_EQ(host.last("vinfo")->a, 4) << "the scroll range follows";

    // Further down (a drag can leave the caret there) the lines up to the caret become real.
    place(8, 2);
    type("y");
    EXPECT_EQ(lineCount(), 9);
    EXPECT_EQ(line(8), "  y");
    EXPECT_EQ(line(6), "");
}

TEST_F(EditorInputTest, TypingAtTheLineLimitBeepsAndRepaintsOneRowOtherwise)
{
    loadLines(MaxLines, "x");
    place(500, 1, 490);
    type("y");
    EXPECT_EQ(line(500), "xy");
    EXPECT_EQ(host.count("paintRows"), 1);
    EXPECT_EQ(host.count("repaintAll"), 0);
    EXPECT_EQ(host.count("scroll"), 0);
    const auto* rows = host.last("paintRows");
    EXPECT_EQ(rows->a, 10);
    EXPECT_EQ(rows->b, 10);

    // The caret is on row 19, at the line below the last, when the store is full. Both the
    // character and Enter beep, so there are two beeps.
    place(MaxLines, 0, MaxLines - 19); // the line below the last, which the store cannot take
    type("z");
    editor.typeChar('\r', None);
    EXPECT_EQ(host.count("beep"), 2);
    EXPECT_EQ(lineCount(), MaxLines);
    EXPECT_EQ(line(MaxLines), "") << "the spare slot stays empty";
}

TEST_F(EditorInputTest, AWindowTooSmallToShowTheTextBeeps)
{
    loadLines(3);
    // 8 pixels wide is a single column, and 10 pixels high is less than one row. In both, the
    // typed 'a' and the Backspace each beep, and the line is untouched.
    for (const auto& [width, height] : {std::pair{8, 100}, std::pair{100, 10}}) {
        editor.resize(width, height);
        host.calls.clear();
        type("a\b");
        EXPECT_EQ(host.count("beep"), 2) << width << "x" << height;
        EXPECT_EQ(line(0), "abc def");
    }
}

TEST_F(EditorInputTest, BackspaceRemovesOrBlanksTheCharacterBeforeTheCaret)
{
    struct Case {
        const char* what;
        std::string above, text;
        int col;
        bool insertMode, autoIndent;
        std::string expectText;
        int expectCol;
    } const cases[] = {
        {"insert mode removes", "x", "abc", 2, true, false, "ac", 1},
        {"overwrite mode blanks", "x", "aXc", 2, false, false, "a c", 1},
        {"beyond the end", "x", "ab", 5, true, false, "ab  ", 4},
        {"an indented blank line steps back to the line above", "    x", std::string(8, ' '), 8, true, true, "    ", 4},
        {"without auto-indent one blank", "    x", std::string(8, ' '), 8, true, false, std::string(7, ' '), 7},
        {"a line with text removes one", "    x", "        a", 8, true, true, "       a", 7},
    };
    // In overwrite mode, Backspace blanks the character before the caret instead of removing it.
    // From column 5 of "ab" it pads the line to 4 characters and leaves the caret at 4. With
    // auto-indent, a line of eight blanks steps back to the indentation of 4 above. Without
    // auto-indent it steps back one blank, and a line holding text also loses only one blank.
    for (const auto& c : cases) {
        load({c.above, c.text, "next"});
        settings.autoIndent = c.autoIndent;
        editor.state().insertMode = c.insertMode;
        place(1, c.col);
        editor.typeChar('\b', None);
        EXPECT_EQ(line(1), c.expectText) << c.what;
        EXPECT_EQ(editor.caretColumn(), c.expectCol) << c.what;
        // Every case starts a Backspace run, and the text counts as modified.
        EXPECT_EQ(editor.undoHistory().pendingKind(), UndoKind::Backspace) << c.what;
        EXPECT_TRUE(editor.state().store.modified) << c.what;
    }
}

TEST_F(EditorInputTest, BackspaceAtColumnZeroJoinsTheLineAndRunsAreOneUndo)
{
    load({"abc", "def", "g"});
    place(1, 1);
    // The first Backspace removes "d". The second, at column 0, joins "ef" onto "abc" with the
    // caret at 3, and the third removes "c". The run records the removed text in text order: "c",
    // CR LF, "d".
    type("\b\b\b");
    EXPECT_EQ(lineCount(), 2);
    EXPECT_EQ(line(0), "abef");
    EXPECT_EQ(line(1), "g");
    EXPECT_EQ(editor.caretLine(), 0);
    EXPECT_EQ(editor.caretColumn(), 2);
    EXPECT_EQ(editor.undoHistory().pendingText(), "c\r\nd");
    EXPECT_GE(host.count("repaintAll"), 1);

    // Committing turns the run into one history entry, which a single undo takes back.
    editor.commitPendingUndo();
    EXPECT_EQ(editor.undoHistory().size(), 1u);
    editor.undo();
    EXPECT_EQ(line(0), "abc");
    EXPECT_EQ(line(1), "def");

    // A join onto a line longer than the window scrolls so the caret shows.
    load({std::string(100, 'a'), "b"});
    place(1, 0);
    editor.typeChar('\b', None);
    EXPECT_EQ(line(0), std::string(100, 'a') + "b");
    EXPECT_EQ(editor.caretColumn(), 100);
    EXPECT_GT(editor.state().leftColumn, 0);
    EXPECT_LT(editor.state().caretCol, 80);
}

TEST_F(EditorInputTest, BackspaceWhereNothingCanBeJoined)
{
    load({"abc", "de"});
    // Below the last line, Backspace only moves the caret to the end of the last line, (1,2), and
    // records nothing.
    place(2, 0); // the line below the last
    editor.typeChar('\b', None);
    EXPECT_EQ(lineCount(), 2);
    EXPECT_EQ(editor.caretLine(), 1);
    EXPECT_EQ(editor.caretColumn(), 2);
    EXPECT_EQ(editor.undoHistory().pendingKind(), UndoKind::None) << "nothing to undo";

    // The caret is at column 3 on the unstored line below the text, and it steps back to 2.
    place(2, 3); // blanks before the caret there are not stored
    editor.typeChar('\b', None);
    EXPECT_EQ(editor.caretColumn(), 2);
    EXPECT_EQ(line(2), "");

    // At the very start of the text, Backspace does nothing.
    place(0, 0);
    editor.typeChar('\b', None);
    EXPECT_EQ(line(0), "abc");
    EXPECT_EQ(editor.caretColumn(), 0);

    editor.setSelection(1, 2, 0, 0);
    editor.typeChar('\b', None);
    EXPECT_EQ(line(0), "ac");
    EXPECT_FALSE(editor.state().hasSelection);
}

// Backspace in overwrite mode leaves a trailing blank, which the end of its undo run trims
// away; the next key must edit the trimmed line, not the one it saw before.
TEST_F(EditorInputTest, AKeyAfterABackspaceRunEditsTheTrimmedLine)
{
    // Column 4 on "ab" in overwrite mode pads the line to 4 before blanking the character at
    // column 3.
    load({"ab", "cd"});
    editor.state().insertMode = false;
    place(0, 4);
    editor.typeChar('\b', None); // "ab  ", caret at 3
    editor.keyDown(KeyDelete, None); // beyond the trimmed text: the next line joins
    EXPECT_EQ(line(0), "ab cd");
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(editor.caretColumn(), 3);

    load({"abc", "cd"});
    place(0, 3);
    editor.typeChar('\b', None); // "ab ", caret at 2
    type("X");
    EXPECT_EQ(line(0), "abX");
    EXPECT_EQ(editor.caretColumn(), 3);
    // The typed character starts a new run of its own kind.
    EXPECT_EQ(editor.undoHistory().pendingKind(), UndoKind::TypeInsert);
}

TEST_F(EditorInputTest, TabInsertsBlanksToTheNextStop)
{
    struct Case {
        const char* what;
        std::string text;
        int col, tabSize;
        bool insertMode;
        std::string expectText;
        int expectCol;
        bool expectBeep;
    } const cases[] = {
        {"from column 2", "abcdef", 2, 4, true, "ab  cdef", 4, false},
        {"from a stop a whole tab", "abcdef", 4, 4, true, "abcd    ef", 8, false},
        {"in overwrite mode too", "abcdef", 2, 4, false, "ab  cdef", 4, false},
        {"tab size 8", "a", 1, 8, true, "a       ", 8, false},
        {"beyond the end pads", "a", 6, 4, true, "a       ", 8, false},
        {"up to 256 characters", std::string(254, 'x'), 2, 4, true, "xx  " + std::string(252, 'x'), 4, false},
        {"not longer", std::string(254, 'x'), 1, 4, true, std::string(254, 'x'), 1, true},
        {"from column 254 of a short line to 256", "a", 254, 4, true, "a", 256, false},
        {"nor from column 256", "a", 256, 4, true, "a", 256, true},
    };
    // From column 2, a tab of 4 adds two blanks, and from column 4 a whole tab of 4. 254
    // characters plus 2 make 256 and fit. From column 1, three blanks would make 257, which beeps.
    // From column 254 on a short line, the caret moves to 256 without any text. At column 256, Tab
    // beeps.
    for (const auto& c : cases) {
        load({c.text, "next"});
        settings.tabSize = c.tabSize;
        editor.state().insertMode = c.insertMode;
        // Past column 70 the view is shifted to keep the caret on screen.
        place(0, c.col, 0, c.col > 70 ? c.col - 70 : 0);
        editor.typeChar('\t', None);
        const std::string stored = line(0);
        // Trailing blanks are trimmed away later; what counts is the text and where the caret is.
        const std::string expect = c.expectText;
        // Both sides are trimmed of trailing blanks before comparing. For an all-blank text, npos
        // + 1 wraps to 0, and both sides compare empty.
        EXPECT_EQ(stored.substr(0, stored.find_last_not_of(' ') + 1), expect.substr(0, expect.find_last_not_of(' ') + 1)) << c.what;
        EXPECT_LE(static_cast<int>(stored.size()), 256) << c.what;
        EXPECT_EQ(editor.caretColumn(), c.expectCol) << c.what;
        EXPECT_EQ(host.count("beep"), c.expectBeep ? 1 : 0) << c.what;
        // Tabs are stored as blanks, never as tab characters.
        EXPECT_EQ(stored.find('\t'), std::string::npos) << c.what;
    }
}

TEST_F(EditorInputTest, EnterSplitsTheLineWithTheBlockIndentation)
{
    struct Case {
        const char* what;
        std::string above, text;
        int col;
        bool autoIndent;
        std::string expectKept, expectNew;
        int expectIndent;
    } const cases[] = {
        {"between ab and cd", "x", "abcd", 2, false, "ab", "cd", 0},
        {"at column 0 no indentation", "x", "    ab", 0, true, "", "    ab", 0},
        {"keeps the indentation", "x", "  a = 1", 7, true, "  a = 1", "  ", 2},
        {"one level deeper after FOR", "x", "    FOR i = 1 TO 3", 18, true, "    FOR i = 1 TO 3", "        ", 8},
        {"a blank line takes the indentation above", "    x", "      ", 6, true, "      ", "    ", 4},
        {"beyond the end", "x", "ab", 5, false, "ab", "", 0},
    };
    // With auto-indent, the new line takes the indentation of the split line. After FOR it goes
    // four deeper, from 4 to 8. A blank line takes the indentation of the line above, 4.
    for (const auto& c : cases) {
        load({c.above, c.text, "z"});
        settings.autoIndent = c.autoIndent;
        place(1, c.col);
        editor.typeChar('\r', None);
        EXPECT_EQ(lineCount(), 4) << c.what;
        // The kept part is compared without trailing blanks. An expected empty string gives npos +
        // 1 = 0, so both sides are empty.
        EXPECT_EQ(line(1).substr(0, c.expectKept.find_last_not_of(' ') + 1), c.expectKept.substr(0, c.expectKept.find_last_not_of(' ') + 1)) << c.what;
        EXPECT_EQ(line(2), c.expectNew) << c.what;
        EXPECT_EQ(line(3), "z") << c.what;
        EXPECT_EQ(editor.caretLine(), 2) << c.what;
        EXPECT_EQ(editor.caretColumn(), c.expectIndent) << c.what;
        ASSERT_FALSE(editor.undoHistory().empty()) << c.what;
        // The newest history entry records the split and its length is the new line's indentation.
        EXPECT_EQ(editor.undoHistory().newest().kind, UndoKind::LineSplit) << c.what;
        EXPECT_EQ(editor.undoHistory().newest().length, c.expectIndent) << c.what;
        const auto* rows = host.last("paintRows");
        ASSERT_TRUE(rows) << c.what;
        // After a split, the rows from the old caret row down to the partly visible row 20 are
        // repainted.
        EXPECT_EQ(rows->a, 1) << c.what << ": from the old caret row down";
        EXPECT_EQ(rows->b, 20) << c.what;
    }
}

TEST_F(EditorInputTest, EnterScrollsAtTheBottomAndBackToColumnZero)
{
    loadLines(50);
    // Enter on row 19 scrolls the view by one line and repaints the whole window.
    place(19, 3); // bottom row
    editor.typeChar('\r', None);
    EXPECT_EQ(editor.state().topLine, 1);
    EXPECT_EQ(editor.caretLine(), 20);
    EXPECT_EQ(host.count("repaintAll"), 1);

    loadLines(50, std::string(150, 'y'));
    // Splitting a 150-character line at column 120 moves the 30 characters after it to the new
    // line, and the view returns to column 0.
    place(3, 120, 0, 60);
    editor.typeChar('\r', None);
    EXPECT_EQ(editor.state().leftColumn, 0);
    EXPECT_EQ(host.last("hpos")->a, 0);
    EXPECT_EQ(editor.caretColumn(), 0);
    EXPECT_EQ(line(4), std::string(30, 'y'));

    load({"a", "b"});
    place(2, 0); // below the last line: the text gets one line longer
    editor.typeChar('\r', None);
    EXPECT_EQ(lineCount(), 3);
    EXPECT_EQ(editor.caretLine(), 3);
    EXPECT_EQ(line(3), "");
}

TEST_F(EditorInputTest, EnterAndAJoiningDeleteEndTheScrollRangeOnTheLastLine)
{
    struct Case {
        const char* what;
        int line, col, key, character;
        int expectCount;
    } const cases[] = {
        {"Enter inside a line", 1, 1, 0, '\r', 6},
        {"Enter on the bottom row", 19, 1, 0, '\r', 31},
        {"Enter below the last line", 5, 0, 0, '\r', 6},
        {"Delete at the end of a line", 1, 7, KeyDelete, 0, 4},
    };
    for (const auto& c : cases) {
        loadLines(c.line == 19 ? 30 : 5);
        place(c.line, c.col);
        if (c.key != 0)
            editor.keyDown(c.key, None);
        else
            editor.typeChar(c.character, None);
        EXPECT_EQ(lineCount(), c.expectCount) << c.what;
        const auto* v = host.last("vinfo");
        ASSERT_TRUE(v) << c.what;
        EXPECT_EQ(v->a, c.expectCount - 1) << c.what << ": range 0 to the last line";
        EXPECT_EQ(v->c, editor.state().topLine) << c.what;
    }
}

TEST_F(EditorInputTest, EscapeAndLineFeedOnlyDropTheSelection)
{
    loadLines(5);
    editor.setSelection(0, 3, 1, 1);
    editor.typeChar(27, None);
    EXPECT_FALSE(editor.state().hasSelection);
    EXPECT_EQ(line(1), "abc def");
    EXPECT_FALSE(editor.state().store.modified);
}

TEST_F(EditorInputTest, TypingReplacesTheSelection)
{
    load({"abc def", "ghi"});
    editor.setSelection(1, 5, 0, 0);
    host.calls.clear();
    type("X");
    EXPECT_EQ(line(0), "aXef");
    EXPECT_EQ(editor.caretColumn(), 2);
    EXPECT_FALSE(editor.state().hasSelection);
    EXPECT_EQ(lastNotify(EDN_SELCHANGE)->b, FalseFlag);
}

// ----------------------------------------------------------------------------------------------
// Delete key

TEST_F(EditorInputTest, DeleteRemovesTheCharacterOrJoinsTheNextLine)
{
    // The first Delete removes "b". The second removes "c" in the same run, which records "bc" in
    // text order.
    load({"abc", "de"});
    place(0, 1);
    editor.keyDown(KeyDelete, None);
    EXPECT_EQ(line(0), "ac");
    EXPECT_EQ(host.count("paintRows"), 1) << "only the caret row";
    EXPECT_EQ(host.count("repaintAll"), 0);
    EXPECT_TRUE(editor.state().store.modified);
    editor.keyDown(KeyDelete, None);
    EXPECT_EQ(editor.undoHistory().pendingKind(), UndoKind::ForwardDelete);
    EXPECT_EQ(editor.undoHistory().pendingText(), "bc");

    load({"ab", "cd", "e"});
    // At column 5, past the end of "ab", Delete pads the line with three blanks and joins "cd"
    // onto it. The run records the line break, and the caret stays at column 5.
    place(0, 5);
    editor.keyDown(KeyDelete, None);
    EXPECT_EQ(line(0), "ab   cd");
    EXPECT_EQ(line(1), "e");
    EXPECT_EQ(lineCount(), 2);
    EXPECT_EQ(host.count("repaintAll"), 1);
    EXPECT_EQ(editor.undoHistory().pendingText(), "\r\n");
    EXPECT_EQ(editor.caretColumn(), 5);

    host.calls.clear();
    // At the end of the last line, and on the line below it, Delete changes nothing and paints
    // nothing.
    place(1, 4); // the last line: nothing follows
    editor.keyDown(KeyDelete, None);
    place(2, 0); // below it
    editor.keyDown(KeyDelete, None);
    EXPECT_EQ(line(1), "e");
    EXPECT_EQ(lineCount(), 2);
    EXPECT_EQ(host.count("repaintAll") + host.count("paintRows"), 0);

    editor.setSelection(0, 2, 0, 0);
    editor.keyDown(KeyDelete, None);
    EXPECT_EQ(line(0), "   cd");
    EXPECT_FALSE(editor.state().hasSelection);
}

// ----------------------------------------------------------------------------------------------
// Scroll bars

TEST_F(EditorInputTest, VerticalScrollBar)
{
    struct Case {
        const char* what;
        int lines, top, caretLine, code, position;
        int expectTop, expectCaretLine, expectDy;
    } const cases[] = {
        {"line up", 100, 10, 15, ScrollLineUp, 0, 9, 15, 16},
        {"line up at the top", 100, 0, 5, ScrollLineUp, 0, 0, 5, 0},
        {"line down", 100, 10, 15, ScrollLineDown, 0, 11, 15, -16},
        {"line down takes a caret on the top row along", 100, 10, 10, ScrollLineDown, 0, 11, 11, -16},
        {"line down up to one row above the bottom", 100, 80, 90, ScrollLineDown, 0, 81, 90, -16},
        {"line down stops there", 100, 81, 90, ScrollLineDown, 0, 81, 90, 0},
        {"line down with a short text", 20, 0, 5, ScrollLineDown, 0, 0, 5, 0},
        {"thumb position", 100, 10, 15, ScrollThumbPosition, 12, 12, 15, -32},
        {"thumb track parks a caret that leaves the window", 100, 10, 15, ScrollThumbTrack, 50, 50, 50, -640},
    };
    for (const auto& c : cases) {
        loadLines(c.lines);
        place(c.caretLine, 2, c.top);
        // The return value must be true exactly when the content moved.
        const bool moved = editor.verticalScroll(c.code, c.position);
        EXPECT_EQ(moved, c.expectDy != 0) << c.what;
        EXPECT_EQ(editor.state().topLine, c.expectTop) << c.what;
        EXPECT_EQ(editor.caretLine(), c.expectCaretLine) << c.what;
        EXPECT_EQ(editor.caretColumn(), 2) << c.what;
        const auto* scroll = host.last("scroll");
        EXPECT_EQ(scroll ? scroll->b : 0, c.expectDy) << c.what;
        if (moved) {
            EXPECT_EQ(host.last("vpos")->a, c.expectTop) << c.what;
            // The caret column 2 is reported one-based as 3.
            EXPECT_EQ(lastNotify(EDN_CARETPOS)->c, caretPosParam(c.expectCaretLine + 1, 3)) << c.what;
        }
    }

    // A page is the Page Up or Page Down key, sent to the control itself.
    for (const auto& [code, key] : {std::pair{ScrollPageUp, KeyPageUp}, std::pair{ScrollPageDown, KeyPageDown}}) {
        host.calls.clear();
        // The page codes do not scroll directly. The editor sends itself the matching key-down
        // message.
        editor.verticalScroll(code, 0);
        const auto* self = host.last("self");
        ASSERT_TRUE(self);
        EXPECT_EQ(self->a, static_cast<std::intptr_t>(MessageKeyDown));
        EXPECT_EQ(self->b, key);
    }
}

TEST_F(EditorInputTest, HorizontalScrollBar)
{
    // A case for the horizontal scroll bar: left column and caret window column before the scroll,
    // the scroll code and thumb position, and the left column, caret window column and pixel shift
    // expected after it.
    struct Case {
        const char* what;
        int left, caretCol, code, position;
        int expectLeft, expectCaretCol, expectDx;
    } const cases[] = {
        {"line left", 10, 5, ScrollLineUp, 0, 9, 6, 8},
        {"line left at column 0", 0, 5, ScrollLineUp, 0, 0, 5, 0},
        {"line left parks a caret leaving on the right", 10, 79, ScrollLineUp, 0, 9, 81, 8},
        {"line right", 10, 5, ScrollLineDown, 0, 11, 4, -8},
        {"line right parks a caret leaving on the left", 10, 0, ScrollLineDown, 0, 11, 0, -8},
        {"page right is seven eighths", 0, 75, ScrollPageDown, 0, 70, 5, -560},
        {"page right parks at column 0", 0, 20, ScrollPageDown, 0, 70, 0, -560},
        {"page right stops with column 256 in view", 150, 5, ScrollPageDown, 0, 177, 0, -216},
        {"line right at the last position", 177, 5, ScrollLineDown, 0, 177, 5, 0},
        {"page left", 100, 5, ScrollPageUp, 0, 30, 75, 560},
        {"page left no further than column 0", 20, 5, ScrollPageUp, 0, 0, 25, 160},
        {"page left parks a caret leaving on the right", 100, 20, ScrollPageUp, 0, 30, 81, 560},
        {"thumb position", 10, 5, ScrollThumbPosition, 13, 13, 2, -24},
    };
    // One column is 8 pixels. A page is seven eighths of 80 columns, 70, which moves the content
    // 560 pixels. The left edge stops at 177, so from 150 the page moves 27 × 8 = 216. Page left
    // from 20 stops at 0, a move of 160. A caret that would leave on the left is parked at window
    // column 0, and one that would leave on the right at window column 81.
    for (const auto& c : cases) {
        loadLines(5);
        // The caret's absolute column is the left edge plus its window column, so a scroll that
        // keeps it in view shifts its window column the other way.
        place(1, c.left + c.caretCol, 0, c.left);
        const bool moved = editor.horizontalScroll(c.code, c.position);
        EXPECT_EQ(moved, c.expectDx != 0) << c.what;
        EXPECT_EQ(editor.state().leftColumn, c.expectLeft) << c.what;
        EXPECT_EQ(editor.state().caretCol, c.expectCaretCol) << c.what;
        const auto* scroll = host.last("scroll");
        EXPECT_EQ(scroll ? scroll->a : 0, c.expectDx) << c.what;
        if (moved) {
            EXPECT_EQ(host.last("hpos")->a, c.expectLeft) << c.what;
        }
    }
}

TEST_F(EditorInputTest, MouseWheelScrollsByWholeNotches)
{
    struct Case {
        const char* what;
        int lines, top, caretLine;
        std::vector<int> deltas; // turned one after the other
        int linesPerNotch;
        int expectTop, expectCaretLine;
    } const cases[] = {
        {"a notch down", 100, 10, 15, {-120}, 3, 13, 15},
        {"a notch up", 100, 10, 15, {120}, 3, 7, 15},
        {"two notches at once", 100, 10, 15, {-240}, 3, 16, 16},
        {"up stops at the first line", 100, 2, 5, {120}, 3, 0, 5},
        {"down stops with the last line one row above the bottom", 100, 80, 90, {-360}, 3, 81, 90},
        {"a short text does not move", 20, 0, 5, {-120}, 3, 0, 5},
        {"halves add up to a notch", 100, 10, 15, {-60, -60}, 3, 13, 15},
        {"a half and a half back cancel", 100, 10, 15, {-60, 60, -60}, 3, 10, 15},
        {"the system's own setting", 100, 10, 15, {-120}, 1, 11, 15},
        {"a page at most", 100, 10, 15, {-120}, 1000, 29, 29},
        {"none when the system says none", 100, 10, 15, {-120}, 0, 10, 15},
    };
    for (const auto& c : cases) {
        // A fresh editor for each case, so no partial wheel delta is left over from the previous
        // case.
        Editor fresh(host, settings);
        fresh.setFontMetrics(8, 16);
        fresh.resize(80 * 8, 20 * 16 + 5);
        std::string text;
        for (int i = 0; i < c.lines; ++i)
            text += "abc def\r\n";
        fresh.loadText(text);
        EditState& s = fresh.state();
        s.topLine = c.top;
        s.caretRow = c.caretLine - c.top;
        s.caretCol = 2;
        host.calls.clear();
        for (const int delta : c.deltas)
            fresh.mouseWheel(delta, c.linesPerNotch);
        EXPECT_EQ(s.topLine, c.expectTop) << c.what;
        EXPECT_EQ(fresh.caretLine(), c.expectCaretLine) << c.what;
        EXPECT_EQ(fresh.caretColumn(), 2) << c.what;
        const auto* scroll = host.last("scroll");
        // The content moves once for the whole case, by (old top - new top) × 16 pixels. For
        // example, 10 to 13 gives -48.
        EXPECT_EQ(scroll ? scroll->b : 0, (c.top - c.expectTop) * 16) << c.what << ": one move of the content";
        EXPECT_LE(host.count("scroll"), 1) << c.what;
        if (c.expectTop != c.top) {
            EXPECT_EQ(host.last("vpos")->a, c.expectTop) << c.what;
        }
    }
}

// ----------------------------------------------------------------------------------------------
// Mouse

TEST_F(EditorInputTest, AClickPutsTheCaretOnTheNearestCharacterBoundary)
{
    // Columns round to the nearest boundary: x 4 still lands before column 1 and x 5 after it, so
    // 12 gives 1, 13 gives 2, and 639 gives 80. Rows are cut down to whole rows: y 15 is row 0 and
    // y 16 is row 1.
    loadLines(30);
    struct Case {
        int x, y, expectCol, expectRow;
    } const cases[] = {
        {0, 0, 0, 0}, {4, 15, 0, 0}, {5, 16, 1, 1}, {12, 40, 1, 2}, {13, 40, 2, 2}, {639, 319, 80, 19},
    };
    for (const auto& c : cases) {
        place(0, 0);
        editor.leftButtonDown(c.x, c.y, false);
        editor.leftButtonUp();
        EXPECT_EQ(editor.state().caretCol, c.expectCol) << c.x << "," << c.y;
        EXPECT_EQ(editor.state().caretRow, c.expectRow) << c.x << "," << c.y;
        EXPECT_FALSE(editor.state().hasSelection);
    }

    // The partly visible row scrolls into view.
    place(0, 0);
    // A click on the partly visible row 20 scrolls one line so that row becomes a full row.
    editor.leftButtonDown(16, 20 * 16 + 2, false);
    EXPECT_EQ(editor.state().topLine, 1);
    EXPECT_EQ(editor.caretLine(), 20);
}

TEST_F(EditorInputTest, AClickBelowTheTextLandsOnTheLineAfterTheLast)
{
    load({"a", "b", "c"});
    click(4, 10);
    EXPECT_EQ(editor.caretLine(), 3);
    EXPECT_EQ(editor.caretColumn(), 4);
    EXPECT_EQ(lineCount(), 3);
}

TEST_F(EditorInputTest, ShiftClickSelectsFromTheOldCaret)
{
    loadLines(10);
    click(2, 1);
    editor.leftButtonUp();
    // The earlier plain click at (2,1) became the anchor, and the Shift-click selects from there
    // to (5,4).
    click(5, 4, true);
    editor.leftButtonUp();
    const EditState& s = editor.state();
    ASSERT_TRUE(s.hasSelection);
    EXPECT_EQ(s.selStartLine, 1);
    EXPECT_EQ(s.selStartCol, 2);
    EXPECT_EQ(s.selEndLine, 4);
    EXPECT_EQ(s.selEndCol, 5);
    EXPECT_EQ(lastNotify(EDN_SELCHANGE)->b, TrueFlag);

    click(3, 2, true); // the anchor stays
    editor.leftButtonUp();
    EXPECT_EQ(s.selStartLine, 1);
    EXPECT_EQ(s.selEndLine, 2);

    // A plain click drops the selection.
    click(6, 6);
    editor.leftButtonUp();
    EXPECT_FALSE(s.hasSelection);
    EXPECT_EQ(lastNotify(EDN_SELCHANGE)->b, FalseFlag);
}

TEST_F(EditorInputTest, DraggingSelectsWithCaptureAndTimer)
{
    loadLines(100);
    place(40, 0, 30);
    click(2, 1);
    EXPECT_TRUE(host.captured);
    const auto* timer = host.last("setTimer");
    ASSERT_TRUE(timer);
    EXPECT_EQ(static_cast<unsigned>(timer->a), DragTimerId);
    EXPECT_EQ(timer->b, 50);
    EXPECT_EQ(host.count("hideCaret"), 1);

    editor.mouseMove(4 * 8, 3 * 16 + 2);
    const EditState& s = editor.state();
    ASSERT_TRUE(s.hasSelection);
    EXPECT_EQ(s.selStartLine, 31);
    EXPECT_EQ(s.selStartCol, 2);
    EXPECT_EQ(s.selEndLine, 33);
    EXPECT_EQ(s.selEndCol, 4);

    // Held above the window, every tick scrolls one line until line 1 is at the top.
    for (int tick = 0; tick < 40; ++tick)
        editor.dragTimer(4 * 8, -20);
    EXPECT_EQ(s.topLine, 0);
    EXPECT_EQ(s.selEndLine, 0);
    EXPECT_EQ(s.selStartLine, 31);
    // A negative y may come as an unsigned 16-bit value.
    place(10, 4, 10);
    // 0xFFF0 read as a signed 16-bit value is -16, above the window, so the view scrolls up one
    // line, from 10 to 9.
    editor.mouseMove(4 * 8, 0xFFF0);
    EXPECT_EQ(s.topLine, 9);

    // Below the window the view scrolls down, one line per tick.
    const int top = s.topLine;
    // y 480 is below the 325-pixel window. One tick scrolls one line, and the caret goes to the
    // partly visible row 20.
    editor.dragTimer(4 * 8, 30 * 16);
    EXPECT_EQ(s.topLine, top + 1);
    EXPECT_EQ(editor.state().caretRow, 20);
    // A tick inside the window changes nothing.
    host.calls.clear();
    editor.dragTimer(4 * 8, 5 * 16);
    EXPECT_TRUE(host.calls.empty());

    // Release ends the capture, stops the timer, shows the caret again, and keeps the selection.
    editor.leftButtonUp();
    EXPECT_FALSE(host.captured);
    const auto* killed = host.last("killTimer");
    ASSERT_TRUE(killed);
    EXPECT_EQ(static_cast<unsigned>(killed->a), DragTimerId);
    EXPECT_EQ(host.count("showCaret"), 1);
    EXPECT_TRUE(s.hasSelection);

    // Without the capture, moves and ticks are ignored.
    host.calls.clear();
    editor.mouseMove(0, 0);
    editor.dragTimer(0, -100);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(EditorInputTest, DraggingSidewaysScrollsByColumns)
{
    loadLines(10, std::string(200, 'w'));
    // With the left edge at column 10, the click on window column 1 is at column 11.
    place(1, 10, 0, 10);
    click(1, 1);
    // A negative x is left of the window, so the view moves one column left and the caret goes to
    // column 9.
    editor.mouseMove(-3, 16);
    EXPECT_EQ(editor.state().leftColumn, 9);
    EXPECT_EQ(editor.caretColumn(), 9);
    // x 720 is window column 90, past the 80 shown. The tick moves the view back to 10, and the
    // caret stays on window column 79, so the selection ends at 10 + 79 = 89.
    editor.dragTimer(90 * 8, 16);
    EXPECT_EQ(editor.state().leftColumn, 10);
    EXPECT_EQ(editor.state().caretCol, 79);
    EXPECT_EQ(editor.state().selEndCol, 89);
    editor.leftButtonUp();
}

TEST_F(EditorInputTest, DoubleClickSelectsTheWordByTheDelimitersOfTheMode)
{
    struct Case {
        const char* what;
        bool sourceMode;
        std::string text;
        int col;
        bool expectSelection;
        int expectStart, expectEnd;
    } const cases[] = {
        {"source mode stops at the parenthesis", true, "x$(1) = 2", 1, true, 0, 2},
        {"plain text does not", false, "x$(1) = 2", 1, true, 0, 5},
        {"just after a word", true, "abc def", 3, true, 0, 3},
        {"between two delimiters", true, "a  b", 2, false, 0, 0},
        {"beyond the text", true, "abc", 8, false, 0, 0},
    };
    // In source mode, "x$(1)" yields "x$" and in plain mode the whole of it. From column 3 just
    // after "abc" the word is 0 to 3. Between two blanks or past the text nothing is selected, and
    // no host call is made.
    for (const auto& c : cases) {
        load({"first", c.text});
        editor.state().sourceMode = c.sourceMode;
        click(c.col, 1);
        editor.leftButtonUp();
        host.calls.clear();
        editor.doubleClick();
        const EditState& s = editor.state();
        EXPECT_EQ(s.hasSelection, c.expectSelection) << c.what;
        if (!c.expectSelection) {
            EXPECT_TRUE(host.calls.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(s.selStartLine, 1) << c.what;
        EXPECT_EQ(s.selEndLine, 1) << c.what;
        EXPECT_EQ(s.selStartCol, c.expectStart) << c.what;
        EXPECT_EQ(s.selEndCol, c.expectEnd) << c.what;
        // The caret goes to the end of the selected word.
        EXPECT_EQ(editor.caretColumn(), c.expectEnd) << c.what;
        EXPECT_EQ(lastNotify(EDN_SELCHANGE)->b, TrueFlag) << c.what;
        editor.leftButtonUp(); // the button-up after the second click keeps the word
        EXPECT_TRUE(s.hasSelection) << c.what;
    }
}

TEST_F(EditorInputTest, KeepLineLengthHoldsAClickedCaretToTheText)
{
    struct Case {
        const char* what;
        bool keep;
        std::string text;
        int expectCol;
    } const cases[] = {
        {"after the text", true, "abc   ", 3},
        {"on a blank line where clicked", true, "      ", 40},
        {"inside the text where clicked", true, std::string(60, 'q'), 40},
        {"off", false, "abc   ", 40},
    };
    // With keepLineLength on, a click at column 40 after "abc" and blanks pulls the caret back to
    // 3. A blank line, or a line long enough to reach column 40, keeps the clicked column.
    for (const auto& c : cases) {
        settings.keepLineLength = c.keep;
        load({c.text, "x"});
        click(40, 0);
        EXPECT_EQ(editor.caretColumn(), c.expectCol) << c.what;
        editor.leftButtonUp();
        EXPECT_EQ(editor.caretColumn(), c.expectCol) << c.what;
        // The right button must hold the caret the same way the left one does.
        editor.rightButtonDown(40 * 8, 2);
        editor.rightButtonUp(0);
        EXPECT_EQ(editor.caretColumn(), c.expectCol) << c.what << " (right button)";
    }
}

TEST_F(EditorInputTest, RightButtonPlacesTheCaretAndAsksForTheContextMenu)
{
    load({"a", "b", "c"});
    editor.setSelection(0, 1, 0, 1);
    host.calls.clear();
    editor.rightButtonDown(2 * 8, 8 * 16 + 2);
    EXPECT_EQ(lineCount(), 9) << "the text grows by empty lines down to the clicked one";
    EXPECT_EQ(editor.caretLine(), 8);
    EXPECT_EQ(editor.caretColumn(), 2);
    EXPECT_EQ(line(8), "");
    EXPECT_TRUE(editor.state().hasSelection) << "the selection stays";
    EXPECT_EQ(host.count("hideCaret"), 1);

    // The point packs y into the high 16 bits and x into the low ones, and it is passed on
    // unchanged in the context-menu notification.
    const std::intptr_t point = (8 * 16 + 2) << 16 | (2 * 8);
    editor.rightButtonUp(point);
    const auto* menu = lastNotify(EDN_CONTEXTMENU);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->b, 0);
    EXPECT_EQ(menu->c, point);
    EXPECT_EQ(host.count("showCaret"), 1);

    // On the partly visible row the view scrolls one line.
    loadLines(50);
    // A right click on the partly visible row scrolls by one line, just as the left button does.
    editor.rightButtonDown(0, 20 * 16 + 2);
    EXPECT_EQ(editor.state().topLine, 1);
    EXPECT_EQ(editor.caretLine(), 20);
}

TEST_F(EditorInputTest, RightClickFarBelowStopsAtTheLineLimit)
{
    loadLines(MaxLines - 5, "r");
    place(MaxLines - 10, 0, MaxLines - 10);
    // Row 19 at top MaxLines - 10 asks for line MaxLines + 9. The text grows only to MaxLines
    // lines, and the caret goes to the line just below them.
    editor.rightButtonDown(0, 19 * 16);
    EXPECT_EQ(lineCount(), MaxLines);
    EXPECT_EQ(editor.caretLine(), MaxLines) << "on the line below the last";
    // Typing there beeps, and the slot past the last line stays empty.
    type("x");
    EXPECT_EQ(host.count("beep"), 1);
    EXPECT_EQ(line(MaxLines), "");
}

TEST_F(EditorInputTest, ClicksCommitTheTypingRun)
{
    loadLines(5);
    type("xy");
    EXPECT_EQ(editor.undoHistory().pendingKind(), UndoKind::TypeInsert);
    // A left click ends the typing run, and a right click ends the next one, leaving two history
    // entries.
    click(1, 1);
    EXPECT_EQ(editor.undoHistory().pendingKind(), UndoKind::None);
    editor.leftButtonUp();
    type("z");
    editor.rightButtonDown(0, 0);
    EXPECT_EQ(editor.undoHistory().pendingKind(), UndoKind::None);
    EXPECT_EQ(editor.undoHistory().size(), 2u);
}

} // namespace
