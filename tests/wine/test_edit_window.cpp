// The QXEDIT32 control as a real window: messages in, notifications and pixels out.
#include "editor/edit_protocol.h"
#include "editor/edit_window_win.h"
#include "resources/resource_ids.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using namespace qxedit;

namespace {

// One record per notification the parent window receives: the message code and both parameters
// exactly as the control sent them.
struct Notification {
    UINT code;
    WPARAM wParam;
    LPARAM lParam;
};
// Shared by every test. SetUp clears it after the control is created, so only notifications caused
// by the test's own messages remain. Some tests clear it again just before a step to see only what
// that step sent.
std::vector<Notification> received;

// Treats every message from EDN_CANPASTE through EDN_UNDOSTATE as a control notification: it
// records it and answers 0. This relies on the EDN codes forming one contiguous range. All other
// messages get default handling.
LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg >= EDN_CANPASTE && msg <= EDN_UNDOSTATE) {
        received.push_back({msg, wParam, lParam});
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class EditWindowTest : public testing::Test {
protected:
    // Runs once per suite, because registering the same class name a second time fails. The edit
    // class and the parent class both live for the whole program.
    static void SetUpTestSuite()
    {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        ASSERT_NE(registerEditControl(instance), 0);
        WNDCLASSA wc{};
        wc.lpfnWndProc = parentProc;
        wc.hInstance = instance;
        wc.lpszClassName = "QXTESTPARENT";
        // COLOR_WINDOW + 1 follows the Win32 convention of passing a system colour index plus one
        // in place of a brush handle.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        ASSERT_NE(RegisterClassA(&wc), 0);
    }

    void SetUp() override
    {
        // Resets the global settings so that highlight, keyword case or high contrast set by one
        // test cannot change what the next test sees.
        editorSettings() = EditorSettings{};
        parent_ = CreateWindowA("QXTESTPARENT", "test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
        // The control is a visible child with ID 300 that owns both scroll bars, so
        // GetScrollPos(edit_, SB_VERT) reads its own vertical bar.
        edit_ = CreateWindowA(EditClassName, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 600, 400, parent_,
                              reinterpret_cast<HMENU>(300), GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(edit_, nullptr);
        received.clear();
    }

    void TearDown() override { DestroyWindow(parent_); }

    // SendMessageA is synchronous, so the control has handled the message, and sent any
    // notifications, before this returns.
    LRESULT send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessageA(edit_, msg, wParam, lParam); }

    // EDM_SETTEXT takes the address of a std::string in lParam. This works only within one
    // process, and the string needs to live only until the send returns.
    LRESULT load(const std::string& text) { return send(EDM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text)); }

    // EDM_GETTEXT fills the string whose address is in wParam and answers -1 on success. A nonzero
    // keywordCase asks for keywords in upper case: text(1) turns "print" into "PRINT", while
    // text() returns the lines as stored.
    std::string text(LPARAM keywordCase = 0)
    {
        std::string out;
        EXPECT_EQ(send(EDM_GETTEXT, reinterpret_cast<WPARAM>(&out), keywordCase), -1);
        return out;
    }

    // The last caret position reported: 1-based line in the low word, column in the high word.
    LPARAM lastCaretPos() const
    {
        // Walks backwards so the newest EDN_CARETPOS wins. It returns -1 when none arrived since
        // received was last cleared.
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->code == EDN_CARETPOS)
                return it->lParam;
        return -1;
    }

    // True when any recorded notification matches both code and wParam; order and repeats do not
    // matter.
    bool notified(UINT code, WPARAM wParam) const
    {
        for (const auto& n : received)
            if (n.code == code && n.wParam == wParam)
                return true;
        return false;
    }

    // Paints the control now (or reads what it last painted) and tells whether any pixel of
    // the cell range has the colour.
    bool hasColour(int row, int firstCol, int lastCol, COLORREF colour, bool paintFirst = true)
    {
        // RDW_UPDATENOW paints synchronously before the pixels are read. With paintFirst false the
        // screen keeps whatever the control last painted, which shows whether a message repainted
        // it by itself.
        if (paintFirst)
            RedrawWindow(edit_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        // The EditWindow pointer sits in GWLP_USERDATA; only its cell size is needed here.
        const EditState& s = reinterpret_cast<EditWindow*>(GetWindowLongPtrA(edit_, GWLP_USERDATA))->editor().state();
        HDC dc = GetDC(edit_);
        bool found = false;
        // Scans each pixel of the cells and stops at the first match. Row r covers y from
        // r*charHeight to (r+1)*charHeight-1. With charWidth 8, columns 0..4 cover x 0..39. Text
        // is assumed to start at the client origin.
        for (int y = row * s.charHeight; y < (row + 1) * s.charHeight && !found; ++y)
            for (int x = firstCol * s.charWidth; x < (lastCol + 1) * s.charWidth && !found; ++x)
                found = GetPixel(dc, x, y) == colour;
        ReleaseDC(edit_, dc);
        return found;
    }

    HWND parent_ = nullptr;
    HWND edit_ = nullptr;
};

TEST_F(EditWindowTest, ClassIsGlobalWithDoubleClicksAndAnIBeam)
{
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), EditClassName, &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_GLOBALCLASS));
    EXPECT_EQ(wc.hCursor, LoadCursor(nullptr, IDC_IBEAM));
    EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // No extra window bytes: the object pointer is reached through GWLP_USERDATA instead.
    EXPECT_EQ(wc.cbWndExtra, 0);
}

TEST_F(EditWindowTest, StartsWithOneEmptyLineAndSurvivesWmClose)
{
    EXPECT_EQ(send(EDM_GETLINECOUNT), 1);
    EXPECT_TRUE(GetWindowLongA(edit_, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // The control answers WM_CLOSE with 0 and stays alive; only destroying its parent ends it.
    EXPECT_EQ(send(WM_CLOSE), 0);
    EXPECT_TRUE(IsWindow(edit_));
    EXPECT_EQ(send(0x482), 0) << "a private number without a meaning answers 0";
    // A new control starts in source mode, which reads back as -1.
    EXPECT_EQ(send(EDM_GETSOURCEMODE), -1);
}

TEST_F(EditWindowTest, LoadsAndCollectsTheTextAndReportsTheCaret)
{
    // The three stored lines are "print x", "\tIF a THEN   " and "". On output the tab becomes
    // four blanks (the default tab size), trailing blanks are dropped, and the final empty line
    // adds nothing. Loading answers 0.
    EXPECT_EQ(load("print x\r\n\tIF a THEN   \r\n\r\n"), 0);
    EXPECT_EQ(send(EDM_GETLINECOUNT), 3);
    EXPECT_TRUE(notified(EDN_CARETPOS, 0));
    EXPECT_EQ(received.back().lParam, MAKELONG(1, 1));
    EXPECT_EQ(text(), "print x\r\n    IF a THEN\r\n");
    EXPECT_EQ(text(1), "PRINT x\r\n    IF a THEN\r\n");
    EXPECT_EQ(send(EDM_GETMODIFY), 0);
    // -1 sets the modify flag, and EDM_GETMODIFY reports a set flag as -1. Loading left it clear.
    send(EDM_SETMODIFY, static_cast<WPARAM>(-1));
    EXPECT_EQ(send(EDM_GETMODIFY), -1);
}

TEST_F(EditWindowTest, TabSizeTakesOneToEight)
{
    // Sizes 0 and 9 fall outside 1..8 and are not taken: a tab still expands to four blanks.
    for (WPARAM size : {0u, 9u}) {
        send(EDM_SETTABSIZE, size);
        load("\tx");
        EXPECT_EQ(text(), "    x\r\n") << size;
    }
    for (WPARAM size : {1u, 8u}) {
        send(EDM_SETTABSIZE, size);
        load("\tx");
        EXPECT_EQ(text(), std::string(size, ' ') + "x\r\n") << size;
    }
    // Tab size 1, as the Options sheet offers it: Tab puts one blank.
    send(EDM_SETTABSIZE, 1);
    load("");
    // With tab size 1, a typed tab reaches the next stop at column 1, so "y" follows a single
    // blank.
    send(WM_CHAR, '\t');
    send(WM_CHAR, 'y');
    EXPECT_EQ(text(), " y\r\n");
}

TEST_F(EditWindowTest, SelectionIsReportedAndAnEmptyRangeRemovesIt)
{
    load("first line\r\nsecond line\r\nthird line\r\n");
    EXPECT_EQ(send(EDM_SETSEL, MAKEWPARAM(2, 4), MAKELPARAM(0, 2)), -1);
    EXPECT_EQ(send(EDM_HASSELECTION), -1);
    EXPECT_TRUE(notified(EDN_SELCHANGE, static_cast<WPARAM>(-1)));
    EXPECT_EQ(send(EDM_GETCARETLINE), 0) << "the selection's start line, not the caret's";
    EXPECT_EQ(send(EDM_GETCARETCOL), 2);

    // The sentinels show which fields the message writes. item3 keeps 77, so EDM_GETRANGEINFO does
    // not touch it. lines receives the address of the control's own line array.
    RangeInfo info{-5, -5, 0, 77, 88, 0};
    send(EDM_GETRANGEINFO, reinterpret_cast<WPARAM>(&info));
    EXPECT_EQ(info.selStartLine, 0);
    EXPECT_EQ(info.selEndLine, 2);
    EXPECT_EQ(info.lineCount, 3);
    EXPECT_EQ(info.item3, 77);
    EXPECT_EQ(reinterpret_cast<const std::string*>(info.lines)[1], "second line");

    received.clear();
    // Equal start and end remove the selection and the message answers 0. The caret does not move
    // to the given point.
    EXPECT_EQ(send(EDM_SETSEL, MAKEWPARAM(1, 1), MAKELPARAM(1, 1)), 0);
    EXPECT_EQ(send(EDM_HASSELECTION), 0);
    EXPECT_TRUE(notified(EDN_SELCHANGE, 0));
    EXPECT_EQ(send(EDM_GETCARETLINE), 2) << "the caret stayed at the removed selection's end";
}

TEST_F(EditWindowTest, ContextMenuItemsFollowTheStateOnlyWhenAsked)
{
    load("abc\r\n");
    // wParam 1 updates enabled and checked states from the current editor state before returning
    // the menu. Without a selection Cut is grayed, and Highlight is checked because the reset
    // settings have highlighting on.
    HMENU menu = reinterpret_cast<HMENU>(send(EDM_GETPOPUPMENU, 1));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(GetMenuState(menu, IDM_EDIT_CUT, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, IDM_EDIT_DELETETOEOL, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, IDM_EDIT_HIGHLIGHT, MF_BYCOMMAND) & MF_CHECKED);

    send(EDM_SETSEL, MAKEWPARAM(0, 2), MAKELPARAM(0, 0));
    // The same menu handle comes back on every request.
    EXPECT_EQ(reinterpret_cast<HMENU>(send(EDM_GETPOPUPMENU, 0)), menu);
    EXPECT_TRUE(GetMenuState(menu, IDM_EDIT_CUT, MF_BYCOMMAND) & MF_GRAYED) << "wParam 0 leaves the items alone";
    send(EDM_GETPOPUPMENU, 1);
    EXPECT_FALSE(GetMenuState(menu, IDM_EDIT_CUT, MF_BYCOMMAND) & MF_GRAYED);

    char buffer[63] = {};
    // The text loaded for a menu command's ID is a descriptive line for that command.
    send(EDM_LOADSTRING, IDM_EDIT_CUT, reinterpret_cast<LPARAM>(buffer));
    EXPECT_STREQ(buffer, "Cut selected text to clipboard");
}

TEST_F(EditWindowTest, SelectingBelowTheWindowScrollsTheCaretIntoView)
{
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "line " + std::to_string(i) + "\r\n";
    load(many);
    // visibleRows counts rows that fit wholly in the client area.
    const int rows = reinterpret_cast<EditWindow*>(GetWindowLongPtrA(edit_, GWLP_USERDATA))->editor().state().visibleRows;
    ASSERT_GT(rows, 4);
    send(EDM_SETSEL, MAKEWPARAM(0, 3), MAKELPARAM(100, 100));
    // Without centring the caret line becomes the partly visible row at the bottom.
    EXPECT_EQ(GetScrollPos(edit_, SB_VERT), 100 - rows);
    send(EDM_SCROLLCARET);
    EXPECT_EQ(GetScrollPos(edit_, SB_VERT), 100 - rows);
    EXPECT_EQ(received.back().code, static_cast<UINT>(EDN_CARETPOS));
    EXPECT_EQ(received.back().lParam, MAKELONG(101, 4));
}

TEST_F(EditWindowTest, PaintsKeywordsCommentsAndAssemblerInTheirColours)
{
    // Expected colours: keywords RGB(0, 0, 192), the remark line RGB(0, 127, 0) and the line
    // starting with "!" RGB(192, 0, 0). Columns 0..4 cover "print".
    editorSettings().keywordCase = KeywordCase::Upper;
    load("print x\r\n' a remark\r\n! mov eax, 1\r\n");
    EXPECT_TRUE(hasColour(0, 0, 4, RGB(0, 0, 192)));
    EXPECT_FALSE(hasColour(0, 6, 6, RGB(0, 0, 192))) << "x is no keyword";
    EXPECT_TRUE(hasColour(1, 0, 9, RGB(0, 127, 0)));
    EXPECT_TRUE(hasColour(2, 0, 11, RGB(192, 0, 0)));
    EXPECT_EQ(text(), "print x\r\n' a remark\r\n! mov eax, 1\r\n") << "the stored line keeps its case";

    // hasColour repaints, so the highlight setting is read at paint time; no message is needed to
    // apply it.
    editorSettings().highlight = false;
    EXPECT_FALSE(hasColour(0, 0, 4, RGB(0, 0, 192)));
    // Mode 0 is plain text. With highlighting back on, nothing is coloured.
    send(EDM_SETSOURCEMODE, 0);
    editorSettings().highlight = true;
    EXPECT_FALSE(hasColour(1, 0, 9, RGB(0, 127, 0))) << "plain text is never coloured";
}

TEST_F(EditWindowTest, ASourceModeChangeShowsAtOnceOnEveryRow)
{
    editorSettings().keywordCase = KeywordCase::Upper;
    // Plain mode is set before loading. Afterwards hasColour is called with paintFirst false, so
    // the pixels show what EDM_SETSOURCEMODE itself repainted, on every row and not just the
    // caret's.
    send(EDM_SETSOURCEMODE, 0);
    load("print 1\r\nx = 2\r\nprint 3\r\n");
    EXPECT_FALSE(hasColour(0, 0, 4, RGB(0, 0, 192)));
    EXPECT_FALSE(hasColour(2, 0, 4, RGB(0, 0, 192)));
    send(EDM_SETSOURCEMODE, static_cast<WPARAM>(-1));
    EXPECT_TRUE(hasColour(0, 0, 4, RGB(0, 0, 192), false)) << "the caret row";
    EXPECT_TRUE(hasColour(2, 0, 4, RGB(0, 0, 192), false)) << "a row the caret never passed";
    send(EDM_SETSOURCEMODE, 0);
    EXPECT_FALSE(hasColour(2, 0, 4, RGB(0, 0, 192), false)) << "and back to plain text at once";
}

TEST_F(EditWindowTest, TheMouseWheelScrollsBySystemLinesPerNotch)
{
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "line " + std::to_string(i) + "\r\n";
    load(many);
    UINT lines = 0;
    // The expected scroll distance follows the system setting. The bound of 10 rules out page
    // scrolling and keeps two notches well inside 200 lines.
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    ASSERT_GT(lines, 0u);
    ASSERT_LT(lines, 10u);
    const int perNotch = static_cast<int>(lines);
    // The signed delta goes in the high word of wParam. -2 * WHEEL_DELTA is two notches down,
    // which gives 2 * perNotch lines, and the message answers 0.
    EXPECT_EQ(send(WM_MOUSEWHEEL, MAKEWPARAM(0, -2 * WHEEL_DELTA), MAKELPARAM(10, 10)), 0);
    EXPECT_EQ(GetScrollPos(edit_, SB_VERT), 2 * perNotch);
    send(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), MAKELPARAM(10, 10));
    EXPECT_EQ(GetScrollPos(edit_, SB_VERT), perNotch) << "Ctrl changes nothing: plain scrolling";
    // Ten notches up would go past the top, so the position stops at 0.
    send(WM_MOUSEWHEEL, MAKEWPARAM(0, 10 * WHEEL_DELTA), MAKELPARAM(10, 10));
    EXPECT_EQ(GetScrollPos(edit_, SB_VERT), 0);
}

TEST_F(EditWindowTest, SelectBlockPostsTheSelectionOfTheWholeBlock)
{
    // After loading, the caret is at the start of "if a then", so Select Block is enabled.
    load("    if a then\r\n        b = 1\r\n    end if\r\nx = 1\r\n");
    HMENU menu = reinterpret_cast<HMENU>(send(EDM_GETPOPUPMENU, 1));
    EXPECT_FALSE(GetMenuState(menu, IDM_EDIT_SELECTBLOCK, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(send(EDM_SELECTBLOCK), 0);
    EXPECT_EQ(send(EDM_HASSELECTION), 0) << "the selection arrives as a posted message";
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(send(EDM_HASSELECTION), -1);
    EXPECT_EQ(received.back().lParam, MAKELONG(3, 11)) << "caret at the end of the closing line";

    send(EDM_SETSEL, MAKEWPARAM(0, 0), MAKELPARAM(3, 3)); // drops the selection; the caret stays on END IF
    send(EDM_GETPOPUPMENU, 1);
    EXPECT_TRUE(GetMenuState(menu, IDM_EDIT_SELECTBLOCK, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(EditWindowTest, CutAndPasteGoThroughTheRealClipboardAndUndo)
{
    load("alpha beta\r\ngamma\r\n");
    send(EDM_SETSEL, MAKEWPARAM(0, 6), MAKELPARAM(0, 0));
    received.clear();
    send(EDM_CUT);
    EXPECT_TRUE(notified(EDN_CANPASTE, static_cast<WPARAM>(-1)));
    EXPECT_EQ(text(), "beta\r\ngamma\r\n");
    ASSERT_TRUE(OpenClipboard(parent_));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "alpha ");
    GlobalUnlock(data);
    CloseClipboard();

    send(EDM_SETSEL, MAKEWPARAM(0, 5), MAKELPARAM(1, 1));
    EXPECT_EQ(send(EDM_PASTE), -1);
    EXPECT_EQ(text(), "beta\r\nalpha\r\n");
    EXPECT_EQ(send(EDM_CANUNDO), -1);
    // Two undo steps take the paste back and a third takes back the cut. Undoing back to the
    // loaded text also clears the modify flag.
    send(EDM_UNDO);
    send(EDM_UNDO);
    EXPECT_EQ(text(), "beta\r\ngamma\r\n");
    send(EDM_UNDO);
    EXPECT_EQ(text(), "alpha beta\r\ngamma\r\n");
    EXPECT_EQ(send(EDM_CANUNDO), 0);
    EXPECT_EQ(send(EDM_GETMODIFY), 0);

    std::string given = "x";
    send(EDM_SETSEL, MAKEWPARAM(0, 5), MAKELPARAM(0, 0));
    // EDM_REPLACESEL takes the address of the new text in wParam and answers -1.
    EXPECT_EQ(send(EDM_REPLACESEL, reinterpret_cast<WPARAM>(&given)), -1);
    std::string selected;
    EXPECT_EQ(text(), "x beta\r\ngamma\r\n");
    send(EDM_SETSEL, MAKEWPARAM(2, 6), MAKELPARAM(0, 0));
    // EDM_GETSELTEXT fills the string whose address is in wParam and answers its length: "beta" is
    // 4.
    EXPECT_EQ(send(EDM_GETSELTEXT, reinterpret_cast<WPARAM>(&selected)), 4);
    EXPECT_EQ(selected, "beta");
}

TEST_F(EditWindowTest, TypingKeysAndTheMouseEditTheTextAndUndoTakesItBack)
{
    load("first\r\nsecond\r\n");
    // Focus gives the control a caret. The typed characters go in at (0, 0), where loading left
    // the caret.
    SetFocus(edit_);
    for (char c : std::string("abc"))
        send(WM_CHAR, static_cast<WPARAM>(c));
    EXPECT_EQ(text(), "abcfirst\r\nsecond\r\n");
    EXPECT_TRUE(notified(EDN_MODIFIED, static_cast<WPARAM>(-1)));
    send(WM_KEYDOWN, VK_END);
    send(WM_CHAR, VK_RETURN);
    send(WM_CHAR, 'x');
    EXPECT_EQ(text(), "abcfirst\r\nx\r\nsecond\r\n");
    EXPECT_EQ(lastCaretPos(), MAKELONG(2, 2)) << "line 2, column 2, 1-based";

    // A click on the second character of "second", then a double click selects the word.
    const EditState& s = reinterpret_cast<EditWindow*>(GetWindowLongPtrA(edit_, GWLP_USERDATA))->editor().state();
    // The point lies inside cell column 1 of row 2, which holds "second". The small offsets keep
    // it clear of cell borders, and no scrolling or margin is assumed.
    const LPARAM point = MAKELPARAM(1 * s.charWidth + 1, 2 * s.charHeight + 2);
    send(WM_LBUTTONDOWN, MK_LBUTTON, point);
    send(WM_LBUTTONUP, 0, point);
    EXPECT_EQ(send(EDM_GETCARETLINE), 2);
    EXPECT_EQ(send(EDM_GETCARETCOL), 1);
    send(WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    std::string word;
    EXPECT_EQ(send(EDM_GETSELTEXT, reinterpret_cast<WPARAM>(&word)), 6);
    EXPECT_EQ(word, "second");
    // Delete removes the selected word. The empty line left behind is not written, just like the
    // empty last line in the loading test.
    send(WM_KEYDOWN, VK_DELETE);
    EXPECT_EQ(text(), "abcfirst\r\nx\r\n");

    // Four undo steps lead back to the loaded text, and the modify flag clears with it.
    for (int i = 0; i < 4; ++i)
        send(EDM_UNDO);
    EXPECT_EQ(text(), "first\r\nsecond\r\n");
    EXPECT_EQ(send(EDM_GETMODIFY), 0);
}

TEST_F(EditWindowTest, AFloodOfQueuedKeysStopsAtTheLineLimitAndUndoesInOneStep)
{
    load("\r\nend\r\n");
    SetFocus(edit_);
    // Posted messages queue up, so all 300 characters are handled in one pump. The line stops
    // growing at 256 characters, and the whole flood undoes in a single step.
    for (int i = 0; i < 300; ++i)
        PostMessageA(edit_, WM_CHAR, 'q', 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(text(), std::string(256, 'q') + "\r\nend\r\n");
    send(EDM_UNDO);
    EXPECT_EQ(text(), "\r\nend\r\n");
    EXPECT_EQ(send(EDM_CANUNDO), 0);
}

TEST_F(EditWindowTest, ReadsTheLinesDirectlyAndLoadsAwkwardTextsWithoutHarm)
{
    // Covers a NUL byte inside a line, a lone CR and a lone LF (each ends a line), bytes above
    // 127, and a 100000-character line.
    std::string awkward = std::string("nul\0byte\r\n", 10) + "lone\rcr\nlf\r\n\xE4\xF6\xFC high\r\n" +
                          std::string(100000, 'w') + "\r\n";
    EXPECT_EQ(load(awkward), 0);
    std::intptr_t lines = 0;
    std::int32_t count = 0;
    // Receives the address of the control's line array and its line count.
    send(EDM_GETLINES, reinterpret_cast<WPARAM>(&lines), reinterpret_cast<LPARAM>(&count));
    const auto* line = reinterpret_cast<const std::string*>(lines);
    EXPECT_EQ(line[0], std::string("nul\0byte", 8));
    EXPECT_EQ(line[1], "lone");
    EXPECT_EQ(line[2], "cr");
    EXPECT_EQ(line[3], "lf");
    EXPECT_EQ(line[4], "\xE4\xF6\xFC high");
    // The long line is cut into 256-character lines, and the first piece gets " _" appended.
    EXPECT_EQ(line[5], std::string(256, 'w') + " _");
    // Five short lines plus the pieces of the long one: (100000 + 255) / 256 = 391, rounding
    // 390.625 up, for 396 in all.
    EXPECT_EQ(count, 5 + (100000 + 255) / 256);
    // Paints once with the long text loaded, so painting runs on these lines too.
    RedrawWindow(edit_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

    std::string many;
    for (int i = 0; i < 70000; ++i)
        many += "x\r\n";
    // 70000 lines exceed MaxLines. The load keeps MaxLines lines and answers 1 instead of 0.
    EXPECT_EQ(load(many), 1) << "the lines past the limit are dropped and reported";
    EXPECT_EQ(send(EDM_GETLINECOUNT), MaxLines);
}

TEST_F(EditWindowTest, HighContrastDrawsOnlyTheSystemTextColour)
{
    // In high contrast, keywords and remarks lose their colours and keywords show in the system
    // window-text colour.
    editorSettings().highContrast = true;
    load("print x ' remark\r\n");
    EXPECT_FALSE(hasColour(0, 0, 4, RGB(0, 0, 192)));
    EXPECT_FALSE(hasColour(0, 8, 15, RGB(0, 127, 0)));
    EXPECT_TRUE(hasColour(0, 0, 4, GetSysColor(COLOR_WINDOWTEXT)));
}

TEST_F(EditWindowTest, ANewFontChangesTheGeometryAndTheCaret)
{
    // s refers to the live state, so it shows the changes EDM_SETFONT makes.
    const EditState& s = reinterpret_cast<EditWindow*>(GetWindowLongPtrA(edit_, GWLP_USERDATA))->editor().state();
    SetFocus(edit_);
    // A negative height asks for a character height of 32 pixels.
    HFONT big = CreateFontA(-32, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
    const int rowsBefore = s.visibleRows;
    send(EDM_SETFONT, reinterpret_cast<WPARAM>(big));
    EXPECT_GE(s.charHeight, 30);
    EXPECT_LT(s.visibleRows, rowsBefore);
    RECT client{};
    GetClientRect(edit_, &client);
    // visibleRows is the whole number of rows in the client height. For example, a 380-pixel
    // client area with 36-pixel cells gives 10.
    EXPECT_EQ(s.visibleRows, client.bottom / s.charHeight);
    POINT caret{-1, -1};
    GetCaretPos(&caret);
    EXPECT_EQ(caret.x, 0);
    EXPECT_EQ(caret.y, 0);
    // The control is destroyed before the font is deleted, so the font is not deleted while the
    // control may still use it. TearDown then destroys only the parent.
    DestroyWindow(edit_);
    DeleteObject(big);
}

TEST_F(EditWindowTest, SelectionIsDrawnInTheHighlightColours)
{
    load("abcdef\r\n");
    // Selects columns 1..3, so cells 1 and 2 are highlighted and cells 4 and 5 are not.
    send(EDM_SETSEL, MAKEWPARAM(1, 3), MAKELPARAM(0, 0));
    EXPECT_TRUE(hasColour(0, 1, 2, GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_FALSE(hasColour(0, 4, 5, GetSysColor(COLOR_HIGHLIGHT)));
}

} // namespace
