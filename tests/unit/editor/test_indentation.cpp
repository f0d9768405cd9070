// Automatic indentation: the indentation Enter gives a new line, and how far Backspace steps
// back on a line of blanks.
#include "editor/indentation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qxedit::EditorSettings;
using qxedit::LineStore;

namespace {

using Lines = std::vector<std::string>;

struct IndentationTest : ::testing::Test {
    LineStore store;
    EditorSettings settings; // auto-indent on, tab size 4

    void fill(const Lines& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        store.loadText(text, settings.tabSize);
        ASSERT_EQ(store.lineCount, static_cast<int>(lines.size()));
    }
};

TEST_F(IndentationTest, LinesThatOpenABlockIndentTheNextOne)
{
    struct Case {
        const char* textBefore;
        int expected;
    };
    const Case cases[] = {
        {"    FOR i = 1 TO 10", 4},
        {"for i = 1 to 10", 4},
        {"SELECT CASE k", 4},
        {"  Case 1, 2", 4},
        {"DO WHILE x < 3", 4},
        {"ELSE", 4},
        {"WHILE x", 4},
        {"SUB Main", 4},
        {"TYPE Point", 4},
        {"UNION Value", 4},
        {"FINALLY", 4},
        {"IF x THEN", 4},
        {"ElseIf y Then", 4},
        {"IF x THEN ' the usual case", 4},
        {"IF x THEN'no blank before the remark", 4},
        {"IF x THEN _", 4},
        {"IF x THEN   ", 4},
        {"FUNCTION Area(BYVAL r AS DOUBLE) AS DOUBLE", 4},
        // A statement after THEN completes the IF on its own line.
        {"IF x THEN PRINT x", 0},
        {"IF x THEN PRINT x ' remark after THEN", 0},
        // A condition that goes on in the next line is not yet a block IF.
        {"IF a AND _", 0},
        {"IFTHEN", 0},
        // Assigning the function result.
        {"FUNCTION = r * r", 0},
        {"  function=0", 0},
        // Only the whole first word counts.
        {"FORMAT$(x)", 0},
        {"DOIT", 0},
        {"END IF", 0},
        {"PRINT \"FOR\"", 0},
        {"x = 1 ' FOR", 0},
    };
    fill({"SUB Main", "    x = 1"});
    for (const Case& c : cases)
        EXPECT_EQ(qxedit::newLineIndent(c.textBefore, store, 1, settings), c.expected) << c.textBefore;
}

TEST_F(IndentationTest, OneLevelIsTheTabSizeAndNothingWhenOff)
{
    fill({"x"});
    settings.tabSize = 2;
    EXPECT_EQ(qxedit::newLineIndent("  FOR i = 1 TO 3", store, 0, settings), 2);
    settings.autoIndent = false;
    EXPECT_EQ(qxedit::newLineIndent("  FOR i = 1 TO 3", store, 0, settings), 0);
    EXPECT_EQ(qxedit::newLineIndent("      ", store, 0, settings), 0);
}

TEST_F(IndentationTest, BlankLineTakesTheNearestIndentationAbove)
{
    // Caret on line 4, a line of 6 blanks: the blank and empty lines above are passed over.
    fill({"SUB Main", "    x = 1", "", "  ", "      "});
    EXPECT_EQ(qxedit::newLineIndent("      ", store, 4, settings), -4);
    // Only lines above the caret line count.
    EXPECT_EQ(qxedit::newLineIndent("   ", store, 1, settings), 0);
    // No line above holds text.
    fill({"", "   ", "      "});
    EXPECT_EQ(qxedit::newLineIndent("      ", store, 2, settings), 0);
}

TEST_F(IndentationTest, BackspaceStepsBackToAnEnclosingLine)
{
    struct Case {
        Lines lines;    // the caret is on the last one
        int caretColumn;
        int expected;
    };
    const Case cases[] = {
        {{"    x = 1", "        "}, 8, 4},
        {{"SUB Main", "    IF a THEN", "        PRINT a", "        "}, 8, 4},
        {{"SUB Main", "    IF a THEN", "        PRINT a", "        "}, 4, 4},
        {{"SUB Main", "    IF a THEN", "        PRINT a", "        "}, 6, 2},
        // A line of blanks counts with its full length, an empty line with 0.
        {{"  ", "        "}, 8, 6},
        {{"    x", "", "        "}, 8, 8},
        // No line above starts left of the caret.
        {{"        x", "        "}, 8, 0},
        {{"x", "        "}, 0, 0},
        // The caret line holds text.
        {{"    x = 1", "        y"}, 8, 0},
    };
    for (const Case& c : cases) {
        fill(c.lines);
        const int caretLine = static_cast<int>(c.lines.size()) - 1;
        EXPECT_EQ(qxedit::backspaceCount(store, caretLine, c.caretColumn, settings), c.expected)
            << "caret column " << c.caretColumn << " after \"" << c.lines[caretLine - 1] << '"';
    }
}

TEST_F(IndentationTest, BackspaceCountsNothingOnTheFirstLineOrWhenOff)
{
    fill({"        ", "        "});
    EXPECT_EQ(qxedit::backspaceCount(store, 0, 8, settings), 0);
    fill({"    x", "        "});
    settings.autoIndent = false;
    EXPECT_EQ(qxedit::backspaceCount(store, 1, 8, settings), 0);
}

} // namespace
