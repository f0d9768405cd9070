// Goto line inside the edit control: which line ends at the top, where the caret stands, and
// how far the view moves sideways.
#include "editor/editor.h"
#include "recording_host.h"

#include <gtest/gtest.h>

#include <string>

using namespace qxedit;

namespace {

class GotoLineTest : public testing::Test {
protected:
    // host and settings are declared before editor, so they are built first and are ready for the
    // editor's constructor.
    GotoLineTest() : editor(host, settings)
    {
        editor.setFontMetrics(8, 16);
        editor.resize(80 * 8, 20 * 16); // 80 columns, 20 rows
    }

    void loadLines(int count, const std::string& third = "")
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i == 2 && !third.empty() ? third : "line " + std::to_string(i + 1)) + "\r\n";
        editor.loadText(text);
        host.calls.clear();
    }

    RecordingHost host;
    EditorSettings settings;
    Editor editor;
};

TEST_F(GotoLineTest, LinesAndColumns)
{
    struct Case {
        const char* what;
        int lines;
        int lineLength; // of line 3, 0 for the plain lines
        int line;
        int column;
        int expectTop;
        int expectRow;
        int expectLeft;
        int expectCol;
    };
    const Case cases[] = {
        {"the target line becomes the first row", 100, 0, 50, 0, 49, 0, 0, 0},
        {"near the end the last page is shown", 100, 0, 95, 0, 80, 14, 0, 0},
        {"the last line on the last full row", 100, 0, 100, 0, 80, 19, 0, 0},
        {"beyond the text: the line below the last", 100, 0, 5000, 0, 80, 20, 0, 0},
        {"a short text does not scroll", 10, 0, 7, 0, 0, 6, 0, 0},
        {"a column beyond the text stops after it", 10, 40, 3, 200, 0, 2, 0, 40},
        {"a far column is shown in the middle", 10, 200, 3, 150, 0, 2, 109, 40},
        {"a column within the window", 10, 200, 3, 20, 0, 2, 0, 19},
    };
    for (const Case& c : cases) {
        loadLines(c.lines, c.lineLength ? std::string(static_cast<std::size_t>(c.lineLength), 'x') : "");
        editor.gotoLine(c.line, c.column);
        const EditState& s = editor.state();
        EXPECT_EQ(s.topLine, c.expectTop) << c.what;
        EXPECT_EQ(s.caretRow, c.expectRow) << c.what;
        EXPECT_EQ(s.leftColumn, c.expectLeft) << c.what;
        EXPECT_EQ(s.caretCol, c.expectCol) << c.what;
    }
}

TEST_F(GotoLineTest, ALineOnlyKeepsTheHorizontalViewAndPutsTheCaretAtTheWindowsLeft)
{
    loadLines(100, std::string(200, 'x'));
    editor.gotoLine(3, 150);
    ASSERT_EQ(editor.state().leftColumn, 109);
    // Given only a line (column 0), the view keeps left column 109 and the caret goes to the
    // window's left edge.
    editor.gotoLine(60, 0);
    EXPECT_EQ(editor.state().leftColumn, 109);
    EXPECT_EQ(editor.state().caretCol, 0);
    EXPECT_EQ(editor.caretLine(), 59);
}

TEST_F(GotoLineTest, ItRemovesTheSelectionAndReportsTheCaret)
{
    loadLines(100);
    editor.setSelection(0, 4, 10, 10);
    host.calls.clear();
    editor.gotoLine(42, 3);
    EXPECT_FALSE(editor.state().hasSelection);
    EXPECT_EQ(editor.caretLine(), 41);
    EXPECT_EQ(editor.caretColumn(), 2);
    EXPECT_EQ(host.count("hideCaret"), 1);
    EXPECT_EQ(host.count("showCaret"), 1);

    host.calls.clear();
    editor.gotoLine(0, 5);
    editor.gotoLine(-3, 5);
    EXPECT_TRUE(host.calls.empty()) << "no line: nothing happens, the caret is not even hidden";
}

TEST_F(GotoLineTest, AShortTextScrolledDownIsShownFromItsFirstLine)
{
    loadLines(10);
    editor.scrollToLine(4);
    editor.gotoLine(7, 0);
    EXPECT_EQ(editor.state().topLine, 0);
    EXPECT_EQ(editor.caretLine(), 6) << "the caret lands on line 7, not 7 rows below the top";
}

} // namespace
