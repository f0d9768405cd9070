// The editor's rules in rows and columns, with a host that records what the window would do.
#include "editor/edit_protocol.h"
#include "editor/editor.h"
#include "recording_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qxedit;

namespace {

std::intptr_t caretPosParam(int line1, int col1) { return (static_cast<std::intptr_t>(col1) << 16) | line1; }

// The members are declared host, settings, editor, and C++ initialises them in that order, so the
// recording host and the settings exist before the editor's constructor receives them.
class EditorTest : public testing::Test {
protected:
    EditorTest() : editor(host, settings)
    {
        editor.setFontMetrics(8, 16);
        // 640 / 8 gives 80 columns; 325 / 16 gives 20 rows with 5 pixels left over, which form the
        // partly visible row 20.
        editor.resize(80 * 8, 20 * 16 + 5); // 80 columns, 20 full rows and a partial one
        // The calls made while setting up are dropped so each test sees only the calls its own
        // steps cause.
        host.calls.clear();
    }

    // Builds count lines of the form "line i" each ended by CR LF, loads them, and drops the calls
    // the load made so they are not counted by the test.
    void loadLines(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "line " + std::to_string(i) + "\r\n";
        editor.loadText(text);
        host.calls.clear();
    }

    // Writes the caret straight into the state as a row and column relative to the current view,
    // without scrolling or notifying; the caret can end up outside the window, which several tests
    // rely on.
    void placeCaret(int line, int col)
    {
        editor.state().caretRow = line - editor.state().topLine;
        editor.state().caretCol = col - editor.state().leftColumn;
    }

    RecordingHost host;
    EditorSettings settings;
    Editor editor;
};

// The fixture's 640 by 325 pixels give 20 rows and 80 columns; a negative width and a height below
// one row of 16 pixels must both come out as zero, not as negative counts.
TEST_F(EditorTest, GeometryFollowsTheClientAreaAndSetsBothScrollRanges)
{
    EXPECT_EQ(editor.state().visibleRows, 20);
    EXPECT_EQ(editor.state().visibleCols, 80);
    editor.resize(-5, 10);
    EXPECT_EQ(editor.state().visibleRows, 0);
    EXPECT_EQ(editor.state().visibleCols, 0);
    const auto* v = host.last("vinfo");
    const auto* h = host.last("hinfo");
    ASSERT_TRUE(v && h);
    // With no text loaded, the vertical range is expected to be 1.
    EXPECT_EQ(v->a, 1); // lines 0..lineCount
    // The horizontal range is expected to be 256, the maximum line length that the paste error
    // message names.
    EXPECT_EQ(h->a, 256);
}

TEST_F(EditorTest, GrowingAtTheEndOfTheTextShowsMoreOfItAbove)
{
    loadLines(100);
    editor.scrollToLine(90);
    placeCaret(95, 0);
    editor.resize(80 * 8, 30 * 16); // ten rows more
    EXPECT_EQ(editor.state().topLine, 80);
    EXPECT_EQ(editor.caretLine(), 95) << "the caret stays on its line";
}

TEST_F(EditorTest, LoadingResetsTheViewAndReportsTheCaret)
{
    loadLines(50);
    editor.scrollToLine(10);
    // A selection is faked directly in the state, so the test can check that loading clears both
    // the flag and its coordinates.
    editor.state().hasSelection = true;
    editor.state().selEndLine = 7;
    host.calls.clear();
    // A return of 0 is expected from a successful load.
    EXPECT_EQ(editor.loadText("a\r\nb\r\nc"), 0);
    const EditState& s = editor.state();
    EXPECT_EQ(s.store.lineCount, 3);
    EXPECT_FALSE(s.hasSelection);
    // The selection coordinates are reset too, not just the hasSelection flag.
    EXPECT_EQ(s.selEndLine, 0);
    EXPECT_EQ(s.topLine, 0);
    const auto* v = host.last("vinfo");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->a, 2); // 0 .. lineCount - 1
    EXPECT_EQ(v->c, 0);
    const auto* n = host.last("notify");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->a, EDN_CARETPOS);
    EXPECT_EQ(n->c, caretPosParam(1, 1));
    EXPECT_EQ(host.count("repaintAll"), 0) << "a freshly loaded control paints when shown";
}

// Keyword case applies to the keyword outside quotes only; the same word inside the string literal
// keeps its case in both results.
TEST_F(EditorTest, CollectsWithTheRequestedKeywordCase)
{
    editor.loadText("print \"print\"\r\n");
    EXPECT_EQ(editor.collectText(KeywordCase::Unchanged), "print \"print\"\r\n");
    EXPECT_EQ(editor.collectText(KeywordCase::Upper), "PRINT \"print\"\r\n");
}

// One row of the caret-visibility table: the top line before the call, the caret's absolute line
// and column, whether centring is turned off, and the expected top line and left column
// afterwards.
struct CaretCase {
    const char* what;
    int top;
    int line;
    int col;
    bool noCentring;
    int expectTop;
    int expectLeft;
};

TEST_F(EditorTest, MakingTheCaretVisible)
{
    // 200 lines, 20 full rows, 80 columns.
    const CaretCase cases[] = {
        {"already visible", 10, 15, 5, false, 10, 0},
        {"the partly visible row counts", 10, 30, 5, false, 10, 0},
        {"near the start goes to the top", 50, 8, 0, false, 0, 0},
        {"below, centred", 0, 100, 0, false, 90, 0},
        {"below, not centred: the caret line ends the window", 0, 100, 0, true, 80, 0},
        {"above, not centred: the caret line starts the window", 150, 100, 0, true, 100, 0},
        {"last page, centred", 0, 195, 0, false, 180, 0},
        {"last page, not centred: no vertical scroll", 0, 195, 0, true, 0, 0},
        {"far right keeps ten columns to the edge", 0, 3, 150, false, 0, 80},
        {"back left of the window", 0, 3, 30, false, 0, 0},
    };
    for (const auto& c : cases) {
        // The text is reloaded for every case so one case's scroll position cannot carry over into
        // the next.
        loadLines(200);
        editor.scrollToLine(c.top);
        // This is the only case that needs the view scrolled sideways first, so the caret at
        // column 30 lies left of the window.
        if (c.what == std::string("back left of the window"))
            editor.scrollToColumn(100);
        placeCaret(c.line, c.col);
        // Clearing here makes the scroll count below reflect makeCaretVisible alone.
        host.calls.clear();
        const bool scrolled = editor.makeCaretVisible(c.noCentring);
        EXPECT_EQ(editor.state().topLine, c.expectTop) << c.what;
        EXPECT_EQ(editor.state().leftColumn, c.expectLeft) << c.what;
        EXPECT_EQ(editor.caretLine(), c.line) << c.what;
        EXPECT_EQ(editor.caretColumn(), c.col) << c.what;
        // The return value must be true exactly when the host was asked to scroll the content.
        EXPECT_EQ(scrolled, host.count("scroll") > 0) << c.what;
        const auto* n = host.last("notify");
        ASSERT_TRUE(n) << c.what;
        // A caret-position notification is expected in every case, including those that need no
        // scroll, one-based.
        EXPECT_EQ(n->c, caretPosParam(c.line + 1, c.col + 1)) << c.what;
    }
}

TEST_F(EditorTest, ThumbScrollKeepsTheCaretOnItsLineWhileInView)
{
    loadLines(200);
    placeCaret(10, 3);
    editor.scrollToLine(5);
    EXPECT_EQ(editor.caretLine(), 10);
    const auto* s = host.last("scroll");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->b, -5 * 16);
    editor.scrollToLine(50); // the caret would leave the window: it is held at the top row
    EXPECT_EQ(editor.state().caretRow, 0);
    host.calls.clear();
    // Scrolling to the line already at the top returns false and makes no host call at all.
    EXPECT_FALSE(editor.scrollToLine(50));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(EditorTest, SettingASelectionPutsTheCaretAtItsEnd)
{
    loadLines(30);
    EXPECT_TRUE(editor.setSelection(4, 2, 3, 1));
    const EditState& s = editor.state();
    EXPECT_TRUE(s.hasSelection);
    EXPECT_EQ(editor.caretLine(), 1);
    EXPECT_EQ(editor.caretColumn(), 2);
    EXPECT_EQ(editor.reportedCaretLine(), 3);
    const OrderedSelection o = editor.orderedSelection();
    EXPECT_EQ(o.firstLine, 1);
    EXPECT_EQ(o.firstCol, 2);
    EXPECT_EQ(o.lastLine, 3);
    const auto* n = host.last("notify");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->a, EDN_CARETPOS) << "the caret update comes last";
    EXPECT_EQ(host.count("self"), 0) << "no goto line outside find mode";

    host.calls.clear();
    // Equal start and end make an empty selection; the call returns false and clears the flag.
    EXPECT_FALSE(editor.setSelection(1, 1, 2, 2));
    EXPECT_FALSE(s.hasSelection);
    // Dropping a selection that spanned several lines is expected to repaint the whole window
    // rather than a range of rows.
    EXPECT_EQ(host.count("repaintAll"), 1) << "the old selection covered three lines";
}

TEST_F(EditorTest, FindModeShowsAOneLineMatchNearTheTop)
{
    loadLines(300);
    settings.findMode = true;
    editor.setSelection(2, 6, 120, 120);
    const auto* self = host.last("self");
    ASSERT_TRUE(self);
    EXPECT_EQ(self->a, EDM_GOTOLINE);
    EXPECT_EQ(self->b, 118);
    host.calls.clear();
    editor.setSelection(0, 0, 1, 2);
    EXPECT_EQ(host.count("self"), 0) << "only a selection on one line";
}

// The second paint of an unchanged selection draws no rows but still sends the selection-change
// notification.
TEST_F(EditorTest, RepaintingTheSameSelectionTwiceDrawsOnce)
{
    loadLines(30);
    editor.setSelection(0, 4, 2, 2);
    const int paints = host.count("paintRows");
    editor.paintSelectionChange();
    EXPECT_EQ(host.count("paintRows"), paints);
    EXPECT_EQ(host.last("notify")->a, EDN_SELCHANGE);
}

// Pixel rows divide by the row height of 16: y 40 falls in row 2 and y 100 in row 6. The caret
// mode paints only the caret's row. All rows include the partly visible row 20.
TEST_F(EditorTest, RowsToPaintFollowModeAndTheOneLineScrollHint)
{
    EXPECT_EQ(editor.rowsToPaint(PaintMode::UpdateRect, 40, 100).first, 2);
    EXPECT_EQ(editor.rowsToPaint(PaintMode::UpdateRect, 40, 100).last, 6);
    editor.state().caretRow = 7;
    EXPECT_EQ(editor.rowsToPaint(PaintMode::CaretRow).first, 7);
    EXPECT_EQ(editor.rowsToPaint(PaintMode::AllRows).last, 20) << "the partly visible row too";
    // Hint 1 limits the paint to the bottom two rows (19 and 20). Hint 2 limits it to the top two
    // (0 and 1). The next call without a hint paints everything again.
    editor.state().paintHint = 1;
    const RowRange bottom = editor.rowsToPaint(PaintMode::AllRows);
    EXPECT_EQ(bottom.first, 19);
    EXPECT_EQ(bottom.last, 20);
    editor.state().paintHint = 2;
    EXPECT_EQ(editor.rowsToPaint(PaintMode::AllRows).last, 1);
    EXPECT_EQ(editor.rowsToPaint(PaintMode::AllRows).last, 20) << "the hint lasts one call";
}

TEST_F(EditorTest, RepaintAfterEditDrawsOneVisibleLineOrEverything)
{
    loadLines(100);
    editor.repaintAfterEdit(false, 5);
    const auto* p = host.last("paintRows");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->a, 5);
    host.calls.clear();
    editor.repaintAfterEdit(false, 60);
    EXPECT_EQ(host.count("paintRows"), 0);
    EXPECT_EQ(host.last("notify")->a, EDN_SELCHANGE);
    editor.repaintAfterEdit(true, 60);
    EXPECT_EQ(host.count("repaintAll"), 1);
}

// The first call switching to false causes a repaint, which shows the editor starts in source
// mode.
TEST_F(EditorTest, ChangingTheSourceModeRepaintsEveryRow)
{
    editor.setSourceMode(false);
    ASSERT_TRUE(host.last("repaintAll"));
    EXPECT_FALSE(editor.state().sourceMode);
    host.calls.clear();
    editor.setSourceMode(false);
    EXPECT_FALSE(host.last("repaintAll")) << "the same mode again draws nothing";
    editor.setSourceMode(true);
    EXPECT_TRUE(host.last("repaintAll"));
    EXPECT_TRUE(editor.state().sourceMode);
}

// In "a = x$(1)", position 5 is the '$'. Source mode stops the word at the parenthesis (4 to 6,
// "x$"). Plain mode runs to the end of the line at 9.
TEST(WordAround, UsesTheDelimitersOfTheMode)
{
    EXPECT_EQ(wordAround("a = x$(1)", 5, true).start, 4);
    EXPECT_EQ(wordAround("a = x$(1)", 5, true).end, 6);
    EXPECT_EQ(wordAround("a = x$(1)", 5, false).end, 9);
    // Position 5 in "print x" is the blank just after "print", and it still yields the word 0 to
    // 5.
    EXPECT_EQ(wordAround("print x", 5, true).start, 0) << "just after a word";
    // A position between two blanks, or past the end of the text, gives an empty span with start
    // equal to end.
    const WordSpan none = wordAround("a  b", 2, true);
    EXPECT_EQ(none.start, none.end);
    const WordSpan beyond = wordAround("abc", 10, true);
    EXPECT_EQ(beyond.start, beyond.end);
}

TEST_F(EditorTest, ContextHelpChoosesTheFileAndTheKey)
{
    // Mixed case shapes the help key, so the key for "print" comes out as "Print".
    settings.keywordCase = KeywordCase::Mixed;
    editor.loadText("  print x\r\n%WM_USER\r\n\r\n");
    placeCaret(0, 4);
    HelpRequest r = editor.contextHelp();
    EXPECT_EQ(r.file, HelpRequest::File::Product);
    EXPECT_EQ(r.key, "Print");

    editor.setSelection(0, 8, 1, 1);
    r = editor.contextHelp();
    EXPECT_EQ(r.file, HelpRequest::File::Win32);
    EXPECT_EQ(r.key, "WM_USER");

    editor.state().sourceMode = false;
    r = editor.contextHelp();
    EXPECT_EQ(r.key, "%WM_USER");

    editor.removeSelection();
    // With no selection and the caret on the empty line, help falls back to the finder in the
    // product file.
    placeCaret(2, 0);
    r = editor.contextHelp();
    EXPECT_TRUE(r.finder);
    EXPECT_EQ(r.file, HelpRequest::File::Product);
}

} // namespace

namespace {

TEST_F(EditorTest, SelectLineTakesTheWholeLineUnlessItIsBlank)
{
    // The first line has three trailing blanks, the second holds only blanks.
    editor.loadText("abc   \r\n    \r\nx\r\n");
    editor.selectLine();
    const EditState& s = editor.state();
    EXPECT_TRUE(s.hasSelection);
    // The selection ends at column 6, after the line's trailing blanks, and the caret goes there
    // too.
    EXPECT_EQ(s.selEndCol, 6) << "trailing blanks included";
    EXPECT_EQ(editor.caretColumn(), 6);
    EXPECT_EQ(host.last("notify")->a, EDN_SELCHANGE);

    editor.removeSelection();
    // On a line of blanks alone, selectLine selects nothing.
    placeCaret(1, 0);
    editor.selectLine();
    EXPECT_FALSE(s.hasSelection);
}

TEST_F(EditorTest, SelectAllEndsAfterTheLastCharacterOfTheLastLine)
{
    // The last line is "x" with three blanks, and the selection is expected to end at column 1,
    // after the "x".
    editor.loadText("one\r\ntwo\r\nx   \r\n");
    editor.selectAll();
    const EditState& s = editor.state();
    EXPECT_EQ(s.selStartLine, 0);
    EXPECT_EQ(s.selStartCol, 0);
    EXPECT_EQ(s.selEndLine, 2);
    EXPECT_EQ(s.selEndCol, 1);
    EXPECT_EQ(editor.caretLine(), 2);

    // A text without a final line break, with the caret below its only line, is still selected as
    // a whole, ending at column 7.
    editor.loadText("only   ");
    placeCaret(1, 0); // below the only line
    editor.selectAll();
    EXPECT_TRUE(s.hasSelection);
    EXPECT_EQ(s.selEndCol, 7);

    // An empty text leaves nothing to select.
    editor.loadText("");
    editor.selectAll();
    EXPECT_FALSE(s.hasSelection);
}

TEST_F(EditorTest, BlockAtTheCaretRunsToTheFullClosingLine)
{
    // "  NEXT i" plus three blanks is 11 characters long, which gives the expected end column of
    // 11.
    editor.loadText("x\r\n  FOR i = 1 TO 3\r\n    y\r\n  NEXT i   \r\n");
    placeCaret(1, 5);
    EXPECT_TRUE(editor.caretOnBlockStart());
    Editor::BlockRange block;
    ASSERT_TRUE(editor.blockAtCaret(block));
    EXPECT_EQ(block.startLine, 1);
    EXPECT_EQ(block.endLine, 3);
    EXPECT_EQ(block.endColumn, 11) << "indentation and trailing blanks included";
    placeCaret(2, 0);
    EXPECT_FALSE(editor.blockAtCaret(block));
}

} // namespace
