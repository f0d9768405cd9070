// Block edits and their undo: paste with its refusals, copy, delete selection, the line
// commands, and undo taking each back to the exact text.
#include "editor/edit_keys.h"
#include "editor/edit_protocol.h"
#include "editor/editor.h"
#include "recording_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace qxedit;

namespace {

// This fixture is 640 by 320 pixels, exactly 20 rows with no partly visible row, unlike the other
// fixtures.
class EditTest : public testing::Test {
protected:
    EditTest() : editor(host, settings)
    {
        editor.setFontMetrics(8, 16);
        editor.resize(80 * 8, 20 * 16);
    }

    void load(const std::string& text)
    {
        editor.loadText(text);
        host.calls.clear();
    }

    // The text is collected with keywords unchanged so comparisons see the stored spelling.
    std::string text() const { return editor.collectText(KeywordCase::Unchanged); }

    // Sets the caret relative to the current view directly, without scrolling, as placeCaret does
    // in the view tests.
    void caretAt(int line, int col)
    {
        editor.state().caretRow = line - editor.state().topLine;
        editor.state().caretCol = col - editor.state().leftColumn;
    }

    // Takes the natural order of line and column and reorders it into setSelection's order: start
    // column, end column, start line, end line.
    void select(int startLine, int startCol, int endLine, int endCol)
    {
        editor.setSelection(startCol, endCol, startLine, endLine);
    }

    // The loop ends only because each undo removes one history entry; it takes the text back to
    // its state when loaded.
    void undoAll()
    {
        while (!editor.undoHistory().empty())
            editor.undo();
    }

    RecordingHost host;
    EditorSettings settings;
    Editor editor;
};

TEST_F(EditTest, PasteIntoALineAndUndoIt)
{
    load("say hello\r\nend\r\n");
    caretAt(0, 4);
    // A successful paste returns -1; four characters pasted at column 4 leave the caret at 8.
    EXPECT_EQ(editor.pasteText(std::string("big ")), -1);
    EXPECT_EQ(text(), "say big hello\r\nend\r\n");
    EXPECT_EQ(editor.caretColumn(), 8);
    EXPECT_TRUE(editor.state().store.modified);
    editor.undo();
    EXPECT_EQ(text(), "say hello\r\nend\r\n");
    EXPECT_FALSE(editor.state().store.modified) << "everything since loading was taken back";
    // The last posted undo state carries 0, meaning no undo is left.
    EXPECT_EQ(host.last("post")->b, 0) << "undo state: nothing left";
}

TEST_F(EditTest, PastedLinesEndingInLoneLineFeedsBecomeLines)
{
    load("ab\r\nend\r\n");
    caretAt(0, 1);
    // A lone LF, a lone CR, and an LF followed by CR each end one line, so the clipboard gives the
    // four pieces "1", "2", "3" and "x".
    host.clipboard = "1\n2\r3\n\rx";
    // Passing no text makes the paste read the host's clipboard.
    EXPECT_EQ(editor.pasteText(std::nullopt), -1);
    EXPECT_EQ(text(), "a1\r\n2\r\n3\r\nxb\r\nend\r\n");
    EXPECT_EQ(editor.caretLine(), 3);
    EXPECT_EQ(editor.caretColumn(), 1);
    undoAll();
    EXPECT_EQ(text(), "ab\r\nend\r\n");

    // On the last line the text goes into the line like anywhere else.
    caretAt(1, 3);
    editor.pasteText(std::string("x"));
    EXPECT_EQ(text(), "ab\r\nendx\r\n");
    EXPECT_EQ(editor.state().store.lineCount, 2);
    undoAll();
    EXPECT_EQ(text(), "ab\r\nend\r\n");
}

TEST_F(EditTest, PasteAndReplaceOnTheLastLineKeepItWhole)
{
    struct Case {
        const char* what;
        int line, start, end; // a selection on `line`; start == end: only the caret
        const char* with;
        const char* expect;
        int expectLineCount, expectLine, expectCol;
    } const cases[] = {
        {"Replace in the middle of the last line", 1, 10, 11, "2", "x = 0\r\nPRINT x = 2 + y\r\n", 2, 1, 11},
        {"paste at the caret on the last line", 1, 5, 5, "!", "x = 0\r\nPRINT! x = 1 + y\r\n", 2, 1, 6},
        {"two lines pasted into the last line", 1, 5, 5, "a\r\nb", "x = 0\r\nPRINTa\r\nb x = 1 + y\r\n", 3, 2, 1},
        {"a whole line pasted into the last line", 1, 0, 0, "z\r\n", "x = 0\r\nz\r\nPRINT x = 1 + y\r\n", 3, 2, 0},
        // Below the text the pasted line becomes the last one and the caret goes below it.
        {"paste on the empty line below the text", 2, 0, 0, "END", "x = 0\r\nPRINT x = 1 + y\r\nEND\r\n", 3, 3, 0},
        {"a line break pasted below the text", 2, 0, 0, "END\r\n", "x = 0\r\nPRINT x = 1 + y\r\nEND\r\n", 3, 3, 0},
    };
    const std::string original = "x = 0\r\nPRINT x = 1 + y\r\n";
    for (const auto& c : cases) {
        load(original);
        // Equal start and end columns mean the case uses only a caret, not a selection.
        if (c.start != c.end)
            select(c.line, c.start, c.line, c.end);
        else
            caretAt(c.line, c.start);
        EXPECT_EQ(editor.pasteText(std::string(c.with)), -1) << c.what;
        EXPECT_EQ(text(), c.expect) << c.what;
        EXPECT_EQ(editor.state().store.lineCount, c.expectLineCount) << c.what;
        EXPECT_EQ(editor.caretLine(), c.expectLine) << c.what;
        EXPECT_EQ(editor.caretColumn(), c.expectCol) << c.what;
        // Each case's paste must undo back to the original two lines.
        undoAll();
        EXPECT_EQ(text(), original) << c.what << ", undone";
    }
}

// The line limit is 256, so 250 - selected + 20 must be at most 256, which means at least 14
// characters must be selected. Columns 236 to 250 select 14 and fit exactly; 237 to 250 select 13
// and give 257.
TEST_F(EditTest, PasteOverASelectionIsMeasuredWithoutTheSelection)
{
    // A 250-character line; the pasted 20 characters fit once the selected part is gone,
    // whichever end the caret is at, and do not fit when too little is selected.
    struct Case {
        int start, end;
        bool fits;
    } const cases[] = {
        {100, 250, true}, {250, 100, true}, {0, 250, true}, {236, 250, true},
        {237, 250, false}, {250, 237, false}, {240, 245, false},
    };
    const std::string longLine = std::string(150, 'a') + std::string(100, 'b');
    for (const auto& c : cases) {
        load(longLine + "\r\nnext\r\n");
        select(0, c.start, 0, c.end);
        // The selection ends are sorted so the expected line can be built the same way for both
        // directions.
        const int first = std::min(c.start, c.end);
        const int last = std::max(c.start, c.end);
        const std::string what = std::to_string(c.start) + " to " + std::to_string(c.end);
        EXPECT_EQ(editor.pasteText(std::string(20, 'x')), c.fits ? -1 : 0) << what;
        if (c.fits) {
            // The expected line is the text before the selection, then the twenty x's, then the
            // text after it. The caret sits just after the pasted text.
            EXPECT_EQ(editor.state().store.lines[0], longLine.substr(0, static_cast<std::size_t>(first)) + std::string(20, 'x') + longLine.substr(static_cast<std::size_t>(last))) << what;
            EXPECT_EQ(editor.caretColumn(), first + 20) << what;
        } else {
            // A refused paste reports the error through the host and leaves both the line and the
            // selection as they were.
            EXPECT_EQ(host.lastMessage, "Paste Error: Can't paste\r\nMax line length is 256 chars.") << what;
            EXPECT_EQ(editor.state().store.lines[0], longLine) << what;
            EXPECT_TRUE(editor.state().hasSelection) << what << ": a refused paste keeps the selection";
        }
        // No paste in this table may change the number of lines.
        EXPECT_EQ(editor.state().store.lineCount, 2) << what;
    }
}

TEST_F(EditTest, ALongSecondPastedLineIsSplitWithoutAContinuation)
{
    load("x\r\ny\r\n");
    caretAt(0, 1);
    const std::string longLine(300, 'z');
    editor.pasteText("\r\n" + longLine + "\r\n");
    const auto& lines = editor.state().store.lines;
    EXPECT_EQ(lines[1], std::string(256, 'z'));
    EXPECT_EQ(lines[2], std::string(44, 'z'));
    EXPECT_EQ(lines[3], "");
    undoAll();
    EXPECT_EQ(text(), "x\r\ny\r\n");
}

TEST_F(EditTest, RefusedPastesChangeNothing)
{
    load("abc\r\n");
    caretAt(0, 3);
    // An entry is put into the history first, so the test can show that a refused paste neither
    // adds to nor clears it.
    editor.recordUndo(UndoKind::TextInserted, 1); // something in the history to keep
    const std::size_t history = editor.undoHistory().size();
    // Three existing characters plus 254 make 257, which is over the 256 limit.
    EXPECT_EQ(editor.pasteText(std::string(254, 'x')), 0);
    EXPECT_EQ(host.lastMessage, "Paste Error: Can't paste\r\nMax line length is 256 chars.");
    EXPECT_EQ(text(), "abc\r\n");
    EXPECT_EQ(editor.undoHistory().size(), history);

    // With the clipboard emptied, a paste from the clipboard returns 0, and so does pasting an
    // empty string.
    host.clipboard.reset();
    EXPECT_EQ(editor.pasteText(std::nullopt), 0) << "a clipboard without text pastes nothing";
    EXPECT_EQ(editor.pasteText(std::string()), 0);
    EXPECT_EQ(text(), "abc\r\n");
}

TEST_F(EditTest, RefusesAPasteBeyondTheLineLimit)
{
    std::string many;
    // The text is loaded one line short of the limit.
    for (int i = 0; i < MaxLines - 1; ++i)
        many += "l\r\n";
    load(many);
    caretAt(5, 0);
    // Two line breaks would add two lines, one more than the limit allows, so the paste beeps and
    // is refused.
    EXPECT_EQ(editor.pasteText(std::string("a\r\nb\r\n")), 0);
    EXPECT_EQ(host.count("beep"), 1);
    EXPECT_EQ(host.lastMessage, "Paste Error: Max 65520 lines allowed !");
    EXPECT_EQ(editor.state().store.lineCount, MaxLines - 1);
    // A single break brings the count to exactly MaxLines, which is accepted.
    EXPECT_EQ(editor.pasteText(std::string("a\r\n")), -1) << "one more line still fits";
    EXPECT_EQ(editor.state().store.lineCount, MaxLines);
}

TEST_F(EditTest, DeletingAWholeLineByItsTextRemovesItAndUndoBringsItBack)
{
    load("one\r\ntwo\r\nthree\r\n");
    select(1, 0, 1, 3);
    editor.deleteSelection();
    EXPECT_EQ(text(), "one\r\nthree\r\n");
    EXPECT_FALSE(editor.state().hasSelection);
    editor.undo();
    EXPECT_EQ(text(), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(EditTest, TextPutInPlaceOfAWholeLineStaysOnThatLine)
{
    // The middle line's whole text is selected, from either end, and replaced or deleted.
    struct Case {
        const char* what;
        // Each action runs on the editor with the middle line's text selected, and the clipboard
        // holds "EXIT".
        std::function<void(Editor&)> act;
        const char* expect;
        int expectLine, expectCol;
    } const cases[] = {
        {"typing", [](Editor& e) { for (const char c : std::string("LOOP")) e.typeChar(c, {}); }, "FOR i\r\nLOOP\r\nPRINT x\r\n", 1, 4},
        {"Tab", [](Editor& e) { e.typeChar('\t', {}); }, "FOR i\r\n\r\nPRINT x\r\n", 1, 4},
        {"Enter", [](Editor& e) { e.typeChar('\r', {}); }, "FOR i\r\n\r\n\r\nPRINT x\r\n", 2, 0},
        {"paste", [](Editor& e) { e.pasteText(std::nullopt); }, "FOR i\r\nEXIT\r\nPRINT x\r\n", 1, 4},
        {"replace", [](Editor& e) { e.pasteText(std::string("EXIT")); }, "FOR i\r\nEXIT\r\nPRINT x\r\n", 1, 4},
        {"replace by nothing", [](Editor& e) { e.pasteText(std::string()); }, "FOR i\r\n\r\nPRINT x\r\n", 1, 0},
        // Deleting the text takes the emptied line with it.
        {"Delete", [](Editor& e) { e.keyDown(KeyDelete, {}); }, "FOR i\r\nPRINT x\r\n", 1, 0},
        {"Backspace", [](Editor& e) { e.typeChar('\b', {}); }, "FOR i\r\nPRINT x\r\n", 1, 0},
        {"Clear", [](Editor& e) { e.deleteSelection(); }, "FOR i\r\nPRINT x\r\n", 1, 0},
    };
    // After Tab the caret is at the first tab stop, column 4, but the collected text shows an
    // empty line. Enter leaves two empty lines with the caret on the second.
    const std::string original = "FOR i\r\nNEXT\r\nPRINT x\r\n";
    for (const auto& c : cases) {
        for (const bool backwards : {false, true}) {
            const std::string what = std::string(c.what) + (backwards ? ", selected backwards" : "");
            load(original);
            host.clipboard = "EXIT";
            if (backwards)
                select(1, 4, 1, 0);
            else
                select(1, 0, 1, 4);
            c.act(editor);
            EXPECT_EQ(text(), c.expect) << what;
            EXPECT_EQ(editor.caretLine(), c.expectLine) << what;
            EXPECT_EQ(editor.caretColumn(), c.expectCol) << what;
            // A pending typing or deletion run is committed first so that undoAll can take it back
            // as a history entry.
            editor.commitPendingUndo();
            undoAll();
            EXPECT_EQ(text(), original) << what << ", undone";
            // After undo the count is back to three lines, so the removed line must really return
            // rather than leave an empty slot.
            EXPECT_EQ(editor.state().store.lineCount, 3) << what << ", undone";
        }
    }
}

TEST_F(EditTest, UndoOfARemovedLastLineRestoresTheLineCount)
{
    // Each case removes one line, either by Delete Line or by selecting its whole text and
    // pressing Delete, then checks that one undo restores the text, the count and the caret line.
    struct Case {
        const char* what;
        const char* text;
        int line;
        bool byDeleteLine; // else by selecting the line's text and pressing Delete
    } const cases[] = {
        {"Delete Line on a one-line text", "only\r\n", 0, true},
        {"Delete Line on the last line", "a\r\nb\r\nlast\r\n", 2, true},
        {"Delete Line in the middle", "a\r\nmiddle\r\nc\r\n", 1, true},
        {"the whole text of a one-line text deleted", "only\r\n", 0, false},
        {"the whole text of the last line deleted", "a\r\nlast\r\n", 1, false},
    };
    for (const auto& c : cases) {
        load(c.text);
        // The count before the removal, which the undo must restore.
        const int count = editor.state().store.lineCount;
        if (c.byDeleteLine) {
            caretAt(c.line, 1);
            editor.deleteLine();
        } else {
            // The selection runs from column 0 to the line's full length.
            select(c.line, 0, c.line, static_cast<int>(editor.state().store.lines[static_cast<std::size_t>(c.line)].size()));
            editor.keyDown(KeyDelete, {});
        }
        EXPECT_EQ(editor.state().store.lineCount, count - 1) << c.what;
        editor.undo();
        EXPECT_EQ(text(), c.text) << c.what;
        EXPECT_EQ(editor.state().store.lineCount, count) << c.what;
        EXPECT_EQ(editor.caretLine(), c.line) << c.what;
        // The slot at index count, one past the last line, must hold nothing after the undo.
        EXPECT_TRUE(editor.state().store.lines[static_cast<std::size_t>(count)].empty()) << c.what << ": the slot below stays empty";
    }
}

TEST_F(EditTest, DeletingAcrossLinesJoinsTheEnds)
{
    load("first line\r\nmiddle\r\nlast line\r\n");
    select(2, 4, 0, 6); // ends given backwards
    editor.deleteSelection();
    EXPECT_EQ(text(), "first  line\r\n");
    undoAll();
    EXPECT_EQ(text(), "first line\r\nmiddle\r\nlast line\r\n");
}

TEST_F(EditTest, CopyConvertsKeywordsOnlyInSourceMode)
{
    settings.keywordCase = KeywordCase::Upper;
    load("print x\r\nif a then b\r\n");
    select(0, 2, 1, 5);
    std::string out;
    // In source mode with upper case, even the fragment "int" comes out upper case.
    EXPECT_EQ(editor.copySelection(&out), 12);
    EXPECT_EQ(out, "INT x\r\nIF a ");
    // Without an output string the text goes to the clipboard, and a can-paste notification
    // follows.
    editor.copySelection(nullptr);
    EXPECT_EQ(host.clipboard.value_or(""), "INT x\r\nIF a ");
    EXPECT_EQ(host.last("notify")->a, EDN_CANPASTE);
    // With source mode off, the copy keeps the text as stored.
    editor.state().sourceMode = false;
    editor.copySelection(&out);
    EXPECT_EQ(out, "int x\r\nif a ");
    EXPECT_EQ(text(), "print x\r\nif a then b\r\n") << "copying changes nothing";
}

TEST_F(EditTest, DeleteLinePutsItOnTheClipboardAndUndoRestoresIt)
{
    settings.keywordCase = KeywordCase::Mixed;
    // Mixed case applies to the clipboard copy: the deleted "print b" arrives as "Print b" with
    // its line break, and the caret returns to column 0.
    load("a\r\nprint b\r\n   \r\nc\r\n");
    caretAt(1, 3);
    editor.deleteLine();
    EXPECT_EQ(text(), "a\r\n\r\nc\r\n");
    EXPECT_EQ(host.clipboard.value_or(""), "Print b\r\n");
    EXPECT_EQ(editor.caretColumn(), 0);
    host.clipboard = "kept";
    editor.deleteLine(); // a blank line does not touch the clipboard
    EXPECT_EQ(host.clipboard.value_or(""), "kept");
    undoAll();
    // The blank line comes back as an empty line in the collected text, since the collected text
    // does not include its blanks.
    EXPECT_EQ(text(), "a\r\nprint b\r\n\r\nc\r\n");
}

TEST_F(EditTest, DeleteToTheEndOfTheLine)
{
    load("keep this   \r\n");
    caretAt(0, 4);
    // A successful delete returns -1 and leaves "keep".
    EXPECT_EQ(editor.deleteToEnd(), -1);
    EXPECT_EQ(editor.state().store.lines[0], "keep");
    caretAt(0, 4);
    // With only blanks after column 4, a second delete returns 0.
    EXPECT_EQ(editor.deleteToEnd(), 0) << "nothing but blanks after the caret";
    // Undo restores the deleted " this"; the trailing blanks of the loaded line do not show in the
    // collected text.
    editor.undo();
    EXPECT_EQ(text(), "keep this\r\n");
}

TEST_F(EditTest, DeleteWordTakesTheWordAndTheBlanksAfterIt)
{
    struct Case {
        const char* line;
        int col;
        bool sourceMode;
        const char* after;
    };
    // The word and the blanks after it go together: "print" and two blanks leave "x". In source
    // mode "x$" is one word and '(' stops it. Plain mode takes "x$(1)" as a whole. A lone '(' at
    // the caret is removed by itself. In plain mode '.' ends "cd".
    const Case cases[] = {
        {"print  x", 0, true, "x"},
        {"a = x$(1)", 4, true, "a = (1)"},
        {"a = x$(1)", 4, false, "a ="}, // the line loses its trailing blank
        {"a(1)", 1, true, "a1)"},
        {"ab.cd ef", 3, false, "ab.ef"},
    };
    for (const auto& c : cases) {
        load(std::string(c.line) + "\r\n");
        // Source mode is set per case because it decides which characters separate words.
        editor.state().sourceMode = c.sourceMode;
        caretAt(0, c.col);
        EXPECT_EQ(editor.deleteWord(), -1);
        EXPECT_EQ(editor.state().store.lines[0], c.after) << c.line;
    }
    load("abc\r\nnext\r\n");
    // At column 3, the end of "abc", there is no word to delete.
    caretAt(0, 3);
    editor.deleteWord();
    const auto* self = host.last("self");
    ASSERT_TRUE(self);
    EXPECT_EQ(self->a, MessageKeyDown) << "at the end of the line it acts as the Delete key";
    // The editor sends itself a key-down for Delete, which joins the next line.
    EXPECT_EQ(self->b, KeyDelete);
}

TEST_F(EditTest, DuplicateLineAndItsLimit)
{
    load("one\r\ntwo\r\n");
    // The copy goes below the original, and the caret moves onto it at column 3, the end of "one".
    caretAt(0, 2);
    EXPECT_EQ(editor.duplicateLine(), -1);
    EXPECT_EQ(text(), "one\r\none\r\ntwo\r\n");
    EXPECT_EQ(editor.caretLine(), 1);
    EXPECT_EQ(editor.caretColumn(), 3);
    editor.undo();
    EXPECT_EQ(text(), "one\r\ntwo\r\n");

    std::string full;
    for (int i = 0; i < MaxLines; ++i)
        full += "x\r\n";
    load(full);
    // At the line limit, duplicating returns 0 and the count stays at MaxLines.
    EXPECT_EQ(editor.duplicateLine(), 0);
    EXPECT_EQ(editor.state().store.lineCount, MaxLines);
}

TEST_F(EditTest, ThirtyThreeActionsKeepOnlyThirtyTwoAndTheTextStaysModified)
{
    load("x\r\nlast\r\n");
    // Thirty-three separate one-character pastes, each at column 0.
    for (int i = 0; i < 33; ++i) {
        caretAt(0, 0);
        editor.pasteText(std::string("a"));
    }
    EXPECT_EQ(editor.state().store.lines[0], std::string(33, 'a') + "x");
    // Only 32 entries are kept, so after the undos one 'a' is still there, and the last undo call
    // changes nothing.
    for (int i = 0; i < 33; ++i)
        editor.undo();
    EXPECT_EQ(editor.state().store.lines[0], "ax");
    // The text cannot return to its loaded state, so it stays marked modified.
    EXPECT_TRUE(editor.state().store.modified) << "the oldest action could not be taken back";
}

TEST_F(EditTest, UndoJoinsASplitLineAndTakesBackAReplacement)
{
    load("    if a then b\r\n");
    // What Enter does at column 13 with an indentation of 8 for the new line.
    caretAt(0, 13);
    editor.recordUndo(UndoKind::LineSplit, 8);
    editor.insertLines(1, 1, "         b"); // the tail " b" behind 8 blanks
    editor.state().store.lines[0] = "    if a then";
    // Undo joins the lines again and drops the eight indentation blanks, giving back the single
    // original line.
    editor.undo();
    EXPECT_EQ(text(), "    if a then b\r\n");

    load("x = old + old\r\n");
    caretAt(0, 10);
    // The "old" at column 10 is overwritten by hand, and then a replacement record holds the new
    // text, a NUL, and the old text.
    editor.state().store.lines[0] = "x = old + brand new";
    editor.recordReplacement(std::string("brand new") + '\0' + "old", 0, 0, 10);
    // Undo puts "old" back at column 10.
    editor.undo();
    EXPECT_EQ(text(), "x = old + old\r\n");
}

TEST_F(EditTest, EmptyingTheHistoryReportsNoUndo)
{
    load("x\r\n");
    editor.pasteText(std::string("y"));
    // Emptying the history with true posts the undo state, with 0 meaning nothing is left to undo.
    editor.emptyUndo(true);
    EXPECT_TRUE(editor.undoHistory().empty());
    const auto* post = host.last("post");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->a, EDN_UNDOSTATE);
    EXPECT_EQ(post->b, 0);
}

} // namespace

namespace {

TEST_F(EditTest, HugeAndBinaryPastesLeaveTheStoreConsistent)
{
    // 70,000 pasted lines are more than the line limit, so the paste is refused as a whole, and no
    // history entry is left behind.
    load("keep\r\nthis\r\n");
    std::string huge;
    for (int i = 0; i < 70000; ++i)
        huge += "line\r\n";
    host.clipboard = huge;
    caretAt(1, 0);
    EXPECT_EQ(editor.pasteText(std::nullopt), 0);
    EXPECT_EQ(text(), "keep\r\nthis\r\n");
    EXPECT_TRUE(editor.undoHistory().empty());

    // Every byte but NUL, several times over: control characters and all.
    std::string binary;
    // Bytes 1 to 255, three rounds, so the paste includes line breaks, tabs and other control
    // characters.
    for (int round = 0; round < 3; ++round)
        for (int b = 1; b < 256; ++b)
            binary += static_cast<char>(b);
    host.clipboard = binary;
    caretAt(0, 2);
    EXPECT_EQ(editor.pasteText(std::nullopt), -1);
    const EditState& s = editor.state();
    // The check covers every line plus the slot past the last one and one more, and never goes
    // past index MaxLines.
    for (int l = 0; l <= MaxLines && l < s.store.lineCount + 2; ++l) {
        const std::string& line = s.store.lines[static_cast<std::size_t>(l)];
        // No stored line may hold a CR, an LF or a tab after the paste.
        EXPECT_EQ(line.find_first_of("\r\n\t"), std::string::npos) << l;
        EXPECT_LE(line.size(), static_cast<std::size_t>(MaxLineLength)) << l;
    }
    // The whole binary paste must undo back to the two original lines.
    undoAll();
    EXPECT_EQ(text(), "keep\r\nthis\r\n");
}

} // namespace
