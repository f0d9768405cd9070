// The debug run's shared state and texts, and the debugger panes' arithmetic: the output list
// under concurrent appends, the program's command line and paths, the time stamps, debug
// strings, the scroll, show-line and goto rules, and the code pane's lines.
#include "debugger/debug_session.h"
#include "debugger/pane_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace qxdebug;

namespace {

TEST(OutputList, KeepsTheLast500Lines)
{
    OutputList list;
    for (int i = 1; i <= 501; ++i)
        list.append("line " + std::to_string(i));
    EXPECT_EQ(list.size(), 500u);
    EXPECT_EQ(list.line(0), "line 2");
    EXPECT_EQ(list.line(499), "line 501");
    EXPECT_EQ(list.line(500), "");
    EXPECT_EQ(list.appendedCount(), 501u);
    EXPECT_EQ(list.lines(498, 5), (std::vector<std::string>{"line 500", "line 501"}));
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.appendedCount(), 0u);
}

TEST(OutputList, ReadsStayWholeWhileAnotherThreadAppends)
{
    OutputList list;
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i)
            list.append("appended by the debug thread " + std::to_string(i));
    });
    std::size_t reads = 0;
    while (list.appendedCount() < 20000) {
        const std::vector<std::string> lines = list.all();
        ASSERT_LE(lines.size(), OutputList::MaxLines);
        for (const std::string& line : lines)
            ASSERT_EQ(line.rfind("appended by the debug thread ", 0), 0u);
        ++reads;
    }
    writer.join();
    EXPECT_EQ(list.line(499), "appended by the debug thread 19999");
    EXPECT_GT(reads, 0u);
}

TEST(DebugRunTexts, CommandLineQuotesThePathOnlyWithArguments)
{
    EXPECT_EQ(programCommandLine("C:\\My Progs\\a.exe", ""), "C:\\My Progs\\a.exe");
    EXPECT_EQ(programCommandLine("C:\\p\\a.exe", "one two"), "\"C:\\p\\a.exe\" one two");
    const std::string longArgs(400, 'x');
    const std::string line = programCommandLine("C:\\a.exe", longArgs);
    EXPECT_EQ(line.size(), 259u);
    EXPECT_EQ(line.substr(0, 11), "\"C:\\a.exe\" ");
}

TEST(DebugRunTexts, PathsFitTheirBuffers)
{
    EXPECT_EQ(symbolPathFor("C:\\p\\a.exe"), "C:\\p\\a.exe.QXD");
    const std::string long259 = "C:\\" + std::string(252, 'd') + ".exe";
    ASSERT_EQ(long259.size(), 259u);
    EXPECT_EQ(programPathFor(long259), long259);
    EXPECT_EQ(symbolPathFor(long259), long259 + ".QXD") << "never cut back to the program's own name";
    EXPECT_EQ(programPathFor(long259 + "zz").size(), 259u);
    EXPECT_TRUE(isExecutableName("C:\\p\\a.Exe"));
    EXPECT_FALSE(isExecutableName("C:\\p\\a.com"));
    EXPECT_FALSE(isExecutableName("exe"));
}

TEST(DebugRunTexts, StampsAndClosingLines)
{
    const LocalStamp when{2026, 3, 7, 9, 5, 4};
    EXPECT_EQ(beginDebugLine(when), "Begin Debug at 09:05:04 on 03-07-2026");
    EXPECT_EQ(closingLines(when), (std::vector<std::string>{"End Debug at 09:05:04 on 03-07-2026",
                                                            "Press Shift+F5 to reset program", "-----", ""}));
}

TEST(DebugRunTexts, DebugStringsEndAtTheirZeroOrTheBytesRead)
{
    const std::uint8_t withZero[] = {'a', 'b', 0, 'c'};
    EXPECT_EQ(debugStringText(withZero, 4), "ab");
    const std::uint8_t noZero[] = {'x', 'y', 'z'};
    EXPECT_EQ(debugStringText(noZero, 3), "xyz");
    const std::string big(2000, 'q');
    EXPECT_EQ(debugStringText(reinterpret_cast<const std::uint8_t*>(big.data()), big.size()).size(), 1023u);
}

TEST(PaneRules, ScrollRule)
{
    struct Case {
        int request, thumb, top, expected;
    };
    // 100 lines, a page of 20.
    const Case cases[] = {
        {ScrollThumbTrack, 37, 1, 37}, {ScrollThumbPosition, 5, 50, 5}, {ScrollTop, 0, 50, 1},
        {ScrollBottom, 0, 1, 81},      {ScrollPageUp, 0, 15, 1},        {ScrollPageUp, 0, 50, 30},
        {ScrollPageDown, 0, 70, 81},   {ScrollPageDown, 0, 10, 30},     {ScrollLineUp, 0, 1, 1},
        {ScrollLineUp, 0, 9, 8},       {ScrollLineDown, 0, 81, 81},     {ScrollLineDown, 0, 80, 81},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrollTopLine(c.request, c.thumb, c.top, 20, 100), c.expected)
            << "request " << c.request << " from " << c.top;
}

TEST(PaneRules, MouseWheel)
{
    struct Case {
        int delta, perNotch, top, expectedTop, expectedPending;
    };
    // 100 lines, a page of 20 (line-down stops at top line 81); pending starts at 0.
    const Case cases[] = {
        {-120, 3, 1, 4, 0},          // a notch towards the user scrolls down
        {120, 3, 10, 7, 0},          // a notch away scrolls up
        {120, 3, 2, 1, 0},           // never above the first line
        {-240, 3, 79, 81, 0},        // never below where line-down stops
        {-60, 3, 10, 10, -60},       // half a notch waits
        {-360, 0x7FFFFFFF, 1, 58, 0}, // "a page": a page less one line per notch
        {-120, 0, 10, 10, 0},        // the wheel set to scroll nothing
    };
    for (const Case& c : cases) {
        int pending = 0;
        EXPECT_EQ(wheelTopLine(pending, c.delta, c.perNotch, c.top, 20, 100), c.expectedTop)
            << c.delta << " from " << c.top;
        EXPECT_EQ(pending, c.expectedPending);
    }
    // Two half notches make one; turning back drops what was pending.
    int pending = 0;
    EXPECT_EQ(wheelTopLine(pending, -60, 3, 10, 20, 100), 10);
    EXPECT_EQ(wheelTopLine(pending, -60, 3, 10, 20, 100), 13);
    EXPECT_EQ(wheelTopLine(pending, -60, 3, 13, 20, 100), 13);
    EXPECT_EQ(wheelTopLine(pending, 60, 3, 13, 20, 100), 13);
    EXPECT_EQ(pending, 60);
    // A pane that grew past the end is not pushed further down.
    pending = 0;
    EXPECT_EQ(wheelTopLine(pending, -120, 3, 95, 20, 100), 95);
}

TEST(PaneRules, ShowLineBringsTheExecutionLineIntoView)
{
    // Line 500 of 520 in 30 rows from the top: top line 485, row 15.
    PaneView v = showLineView(499, 1, 30, 520);
    EXPECT_EQ(v.topLine, 485);
    EXPECT_EQ(v.caretRow, 15);
    // Already visible and not near the bottom: nothing moves.
    v = showLineView(10, 1, 30, 520);
    EXPECT_EQ(v.topLine, 1);
    EXPECT_EQ(v.caretRow, 10);
    // In the last visible row: half a pane further.
    v = showLineView(29, 1, 30, 520);
    EXPECT_EQ(v.topLine, 16);
    EXPECT_EQ(v.caretRow, 14);
    // Above the view.
    v = showLineView(3, 200, 30, 520);
    EXPECT_EQ(v.topLine, 1);
    EXPECT_EQ(v.caretRow, 3);
}

TEST(PaneRules, GotoLineAndOutputRows)
{
    EXPECT_EQ(gotoLineView(2).topLine, 1);
    EXPECT_EQ(gotoLineView(2).caretRow, 1);
    EXPECT_EQ(gotoLineView(100).topLine, 97);
    EXPECT_EQ(gotoLineView(100).caretRow, 3);
    // Four rows, three lines, top 1: the lowest row is empty, the top row shows line 1.
    EXPECT_EQ(outputLineAtRow(0, 1, 4, 3), 0);
    EXPECT_EQ(outputLineAtRow(3, 1, 4, 3), 1);
    EXPECT_EQ(outputTopAfterAppend(1, 4, 4), 1);
    EXPECT_EQ(outputTopAfterAppend(1, 4, 5), 2);
    EXPECT_EQ(outputTopAfterAppend(2, 4, 6), 3);
}

TEST(PaneRules, RowsAndSourceLines)
{
    EXPECT_EQ(rowText("PRINT x", 1, 10), "PRINT x   ");
    EXPECT_EQ(rowText("PRINT x", 3, 3), "INT");
    EXPECT_EQ(rowText("ab", 5, 2), "  ");
    bool truncated = true;
    EXPECT_EQ(paneLines("a\tb\r\nc\nd\re", truncated), (std::vector<std::string>{"a    b", "c", "d", "e"}));
    EXPECT_FALSE(truncated);
    EXPECT_EQ(paneLines("a\r\n\r\n", truncated), (std::vector<std::string>{"a", ""}));
    std::string big;
    for (int i = 0; i < 65522; ++i)
        big += "x\r\n";
    EXPECT_EQ(paneLines(big, truncated).size(), MaxPaneLines);
    EXPECT_TRUE(truncated);
    big.resize(65520 * 3);
    EXPECT_EQ(paneLines(big, truncated).size(), MaxPaneLines);
    EXPECT_FALSE(truncated);
}

} // namespace
