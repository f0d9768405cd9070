// Block edits and their undo: paste with its refusals, copy, delete selection, the line
// commands, and undo taking each back to the exact text.
#include "editor/edit_keys.h"
#include "editor/edit_protocol.h"
#include "editor/editor.h"
#include "recording_host.h"

#include <gtest/gtest.h>

#include <string>

using namespace qxedit;

namespace {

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

    std::string text() const { return editor.collectText(KeywordCase::Unchanged); }

    void caretAt(int line, int col)
    {
        editor.state().caretRow = line - editor.state().topLine;
        editor.state().caretCol = col - editor.state().leftColumn;
    }

    void select(int startLine, int startCol, int endLine, int endCol)
    {
        editor.setSelection(startCol, endCol, startLine, endLine);
    }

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
    EXPECT_EQ(editor.pasteText(std::string("big ")), -1);
    EXPECT_EQ(text(), "say big hello\r\nend\r\n");
    EXPECT_EQ(editor.caretColumn(), 8);
    EXPECT_TRUE(editor.state().store.modified);
    editor.undo();
    EXPECT_EQ(text(), "say hello\r\nend\r\n");
    EXPECT_FALSE(editor.state().store.modified) << "everything since loading was taken back";
    EXPECT_EQ(host.last("post")->b, 0) << "undo state: nothing left";
}

TEST_F(EditTest, PastedLinesEndingInLoneLineFeedsBecomeLines)
{
    load("ab\r\nend\r\n");
    caretAt(0, 1);
    host.clipboard = "1\n2\r3\n\rx";
    EXPECT_EQ(editor.pasteText(std::nullopt), -1);
    EXPECT_EQ(text(), "a1\r\n2\r\n3\r\nxb\r\nend\r\n");
    EXPECT_EQ(editor.caretLine(), 3);
    EXPECT_EQ(editor.caretColumn(), 1);
    undoAll();
    EXPECT_EQ(text(), "ab\r\nend\r\n");

    // On the last line the pasted text is given a line break of its own.
    caretAt(1, 3);
    editor.pasteText(std::string("x"));
    EXPECT_EQ(text(), "ab\r\nendx\r\n");
    EXPECT_EQ(editor.state().store.lineCount, 3);
    undoAll();
    EXPECT_EQ(text(), "ab\r\nend\r\n");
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
    editor.recordUndo(UndoKind::TextInserted, 1); // something in the history to keep
    const std::size_t history = editor.undoHistory().size();
    EXPECT_EQ(editor.pasteText(std::string(254, 'x')), 0);
    EXPECT_EQ(host.lastMessage, "Paste Error: Can't paste\r\nMax line length is 256 chars.");
    EXPECT_EQ(text(), "abc\r\n");
    EXPECT_EQ(editor.undoHistory().size(), history);

    host.clipboard.reset();
    EXPECT_EQ(editor.pasteText(std::nullopt), 0) << "a clipboard without text pastes nothing";
    EXPECT_EQ(editor.pasteText(std::string()), 0);
    EXPECT_EQ(text(), "abc\r\n");
}

TEST_F(EditTest, RefusesAPasteBeyondTheLineLimit)
{
    std::string many;
    for (int i = 0; i < MaxLines - 1; ++i)
        many += "l\r\n";
    load(many);
    caretAt(5, 0);
    EXPECT_EQ(editor.pasteText(std::string("a\r\nb\r\n")), 0);
    EXPECT_EQ(host.count("beep"), 1);
    EXPECT_EQ(host.lastMessage, "Paste Error: Max 65520 lines allowed !");
    EXPECT_EQ(editor.state().store.lineCount, MaxLines - 1);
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
    EXPECT_EQ(editor.copySelection(&out), 12);
    EXPECT_EQ(out, "INT x\r\nIF a ");
    editor.copySelection(nullptr);
    EXPECT_EQ(host.clipboard.value_or(""), "INT x\r\nIF a ");
    EXPECT_EQ(host.last("notify")->a, EDN_CANPASTE);
    editor.state().sourceMode = false;
    editor.copySelection(&out);
    EXPECT_EQ(out, "int x\r\nif a ");
    EXPECT_EQ(text(), "print x\r\nif a then b\r\n") << "copying changes nothing";
}

TEST_F(EditTest, DeleteLinePutsItOnTheClipboardAndUndoRestoresIt)
{
    settings.keywordCase = KeywordCase::Mixed;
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
    EXPECT_EQ(text(), "a\r\nprint b\r\n\r\nc\r\n");
}

TEST_F(EditTest, DeleteToTheEndOfTheLine)
{
    load("keep this   \r\n");
    caretAt(0, 4);
    EXPECT_EQ(editor.deleteToEnd(), -1);
    EXPECT_EQ(editor.state().store.lines[0], "keep");
    caretAt(0, 4);
    EXPECT_EQ(editor.deleteToEnd(), 0) << "nothing but blanks after the caret";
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
    const Case cases[] = {
        {"print  x", 0, true, "x"},
        {"a = x$(1)", 4, true, "a = (1)"},
        {"a = x$(1)", 4, false, "a ="}, // the line loses its trailing blank
        {"a(1)", 1, true, "a1)"},
        {"ab.cd ef", 3, false, "ab.ef"},
    };
    for (const auto& c : cases) {
        load(std::string(c.line) + "\r\n");
        editor.state().sourceMode = c.sourceMode;
        caretAt(0, c.col);
        EXPECT_EQ(editor.deleteWord(), -1);
        EXPECT_EQ(editor.state().store.lines[0], c.after) << c.line;
    }
    load("abc\r\nnext\r\n");
    caretAt(0, 3);
    editor.deleteWord();
    const auto* self = host.last("self");
    ASSERT_TRUE(self);
    EXPECT_EQ(self->a, MessageKeyDown) << "at the end of the line it acts as the Delete key";
    EXPECT_EQ(self->b, KeyDelete);
}

TEST_F(EditTest, DuplicateLineAndItsLimit)
{
    load("one\r\ntwo\r\n");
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
    EXPECT_EQ(editor.duplicateLine(), 0);
    EXPECT_EQ(editor.state().store.lineCount, MaxLines);
}

TEST_F(EditTest, ThirtyThreeActionsKeepOnlyThirtyTwoAndTheTextStaysModified)
{
    load("x\r\nlast\r\n");
    for (int i = 0; i < 33; ++i) {
        caretAt(0, 0);
        editor.pasteText(std::string("a"));
    }
    EXPECT_EQ(editor.state().store.lines[0], std::string(33, 'a') + "x");
    for (int i = 0; i < 33; ++i)
        editor.undo();
    EXPECT_EQ(editor.state().store.lines[0], "ax");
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
    editor.undo();
    EXPECT_EQ(text(), "    if a then b\r\n");

    load("x = old + old\r\n");
    caretAt(0, 10);
    editor.state().store.lines[0] = "x = old + brand new";
    editor.recordReplacement(std::string("brand new") + '\0' + "old", 0, 0, 10);
    editor.undo();
    EXPECT_EQ(text(), "x = old + old\r\n");
}

TEST_F(EditTest, EmptyingTheHistoryReportsNoUndo)
{
    load("x\r\n");
    editor.pasteText(std::string("y"));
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
    for (int round = 0; round < 3; ++round)
        for (int b = 1; b < 256; ++b)
            binary += static_cast<char>(b);
    host.clipboard = binary;
    caretAt(0, 2);
    EXPECT_EQ(editor.pasteText(std::nullopt), -1);
    const EditState& s = editor.state();
    for (int l = 0; l <= MaxLines && l < s.store.lineCount + 2; ++l) {
        const std::string& line = s.store.lines[static_cast<std::size_t>(l)];
        EXPECT_EQ(line.find_first_of("\r\n\t"), std::string::npos) << l;
        EXPECT_LE(line.size(), static_cast<std::size_t>(MaxLineLength)) << l;
    }
    undoAll();
    EXPECT_EQ(text(), "keep\r\nthis\r\n");
}

} // namespace
