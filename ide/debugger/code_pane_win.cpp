// The code pane: the source file of the current stop with the execution line and the
// breakpoints, its scrolling, keys, mouse, caret and right-click menu.
#include "common/win32_helpers_win.h"
#include "common/window_guard_win.h"
#include "debugger/debug_protocol.h"
#include "debugger/debug_session.h"
#include "debugger/debugger_windows_win.h"
#include "debugger/pane_rules.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qxdebug {

namespace {

constexpr COLORREF ExecutionBack = RGB(0, 255, 255);
constexpr COLORREF BreakpointBack = RGB(192, 0, 0);
constexpr COLORREF BreakpointText = RGB(255, 255, 255);
constexpr int CaretHeight = 2; // pixels

// The pane's record, in its window's user data.
struct CodePane {
    std::vector<std::string> lines; // tabs already four blanks
    int longest = 0;                // characters of the longest line
    int topLine = 1;                // 1-based
    int leftColumn = 1;             // 1-based
    int rows = 0;                   // whole visible rows
    int columns = 0;                // whole visible columns
    int caretRow = 0;               // 0-based
    int executionLine = -1;         // 0-based, -1 for none
    HMENU menu = nullptr;           // the right-click menu's parent
    bool caret = false;             // the caret exists
    int wheelPending = 0;           // wheel units turned but not yet scrolled
};

CodePane* paneOf(HWND window) { return reinterpret_cast<CodePane*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

int count(const CodePane& p) { return int(p.lines.size()); }

// Vertical positions are 1-based lines and horizontal ones 0-based columns. When the text fits,
// the range collapses to nMin with no page, which hides the bar. For example, 100 lines in 30 rows
// gives a range of 1..100 with page 30.
void setBar(HWND window, int bar, int maximum, int page, bool fits)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = bar == SB_VERT ? 1 : 0;
    info.nMax = fits ? info.nMin : maximum;
    info.nPage = fits ? 0 : UINT(page);
    SetScrollInfo(window, bar, &info, TRUE);
}

void updateBars(HWND window, const CodePane& p)
{
    // rows < 1 covers a pane that WM_SIZE has not sized yet.
    setBar(window, SB_VERT, count(p), p.rows, p.rows < 1 || count(p) < p.rows);
    setBar(window, SB_HORZ, p.longest, p.columns, p.columns < 1 || p.longest < p.columns);
    SetScrollPos(window, SB_VERT, p.topLine, TRUE);
    SetScrollPos(window, SB_HORZ, p.leftColumn - 1, TRUE);
}

// The caret is a CaretHeight-pixel bar at the bottom of its row, always at x 0: with lineHeight 16
// and caretRow 3 its top is at y 62.
void placeCaret(const CodePane& p)
{
    if (!p.caret)
        return;
    const DebuggerLook& look = debuggerLook();
    SetCaretPos(0, look.lineHeight * p.caretRow + look.lineHeight - CaretHeight);
}

// Loads a source file; answers the number of lines.
int load(HWND window, CodePane& p, const char* path)
{
    // Every load resets the view and the execution line. A null path, a missing file or a failed
    // read leaves the text empty, and the parent's title shows the path, or nothing when no lines
    // result.
    p.lines.clear();
    p.longest = 0;
    p.topLine = 1;
    p.leftColumn = 1;
    p.executionLine = -1;
    std::string text;
    HANDLE file = path ? CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr)
                       : INVALID_HANDLE_VALUE;
    if (file != INVALID_HANDLE_VALUE) {
        const DWORD size = GetFileSize(file, nullptr);
        if (size != INVALID_FILE_SIZE) {
            text.resize(size);
            DWORD got = 0;
            if (!ReadFile(file, text.data(), size, &got, nullptr))
                got = 0;
            text.resize(got);
        }
        CloseHandle(file);
    }
    bool truncated = false;
    p.lines = paneLines(text, truncated);
    for (const std::string& line : p.lines)
        if (int(line.size()) > p.longest)
            p.longest = int(line.size());
    if (truncated)
        appendOutput(truncatedSourceLine(path).c_str());
    if (HWND main = GetParent(window))
        SetWindowTextA(main, p.lines.empty() ? "" : path);
    updateBars(window, p);
    InvalidateRect(window, nullptr, TRUE);
    return count(p);
}

// lParam is a 0-based line. A negative one only clears the execution mark and leaves the view and
// caret where they are.
void onShowLine(HWND window, CodePane& p, LPARAM line)
{
    p.executionLine = int(line);
    if (line >= 0) {
        const PaneView view = showLineView(int(line), p.topLine, p.rows, count(p));
        p.topLine = view.topLine;
        p.caretRow = view.caretRow;
        SetScrollPos(window, SB_VERT, p.topLine, TRUE);
        placeCaret(p);
    }
    // No erase is requested because onPaint fills every row opaquely.
    InvalidateRect(window, nullptr, FALSE);
}

void onGotoLine(HWND window, CodePane& p, int line)
{
    const PaneView view = gotoLineView(line);
    p.topLine = view.topLine;
    p.caretRow = view.caretRow;
    SetScrollPos(window, SB_VERT, p.topLine, TRUE);
    placeCaret(p);
    InvalidateRect(window, nullptr, FALSE);
}

// Only whole rows and columns count: a height of 250 with lineHeight 16 gives 15 rows, and onPaint
// draws one more to cover the partial row.
void onSize(HWND window, CodePane& p, int width, int height)
{
    const DebuggerLook& look = debuggerLook();
    p.rows = height / look.lineHeight;
    p.columns = width / look.charWidth;
    if (p.columns < 0)
        p.columns = 0;
    updateBars(window, p);
}

// HIWORD carries only 16 bits, so a thumb drag reads the 32-bit track position instead.
void onScroll(HWND window, CodePane& p, int bar, WPARAM wParam)
{
    const int request = LOWORD(wParam);
    int thumb = HIWORD(wParam);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    if ((request == SB_THUMBTRACK || request == SB_THUMBPOSITION) && GetScrollInfo(window, bar, &info))
        thumb = info.nTrackPos;
    if (bar == SB_VERT) {
        p.topLine = std::max(1, scrollTopLine(request, thumb, p.topLine, p.rows, count(p)));
        SetScrollPos(window, SB_VERT, p.topLine, TRUE);
    } else {
        // Horizontal positions are 0-based, hence thumb + 1, and a page moves half the visible
        // width: 80 columns scroll by 40.
        const int half = (p.columns + 1) / 2;
        const int left = scrollTopLine(request, thumb + 1, p.leftColumn, half, p.longest);
        p.leftColumn = std::max(1, left);
        SetScrollPos(window, SB_HORZ, p.leftColumn - 1, TRUE);
    }
    InvalidateRect(window, nullptr, FALSE);
}

std::uint32_t caretLine(const CodePane& p) { return std::uint32_t(p.topLine + p.caretRow); }

void toCommand(HWND window, int id)
{
    if (HWND main = GetParent(window))
        SendMessageA(main, WM_COMMAND, WPARAM(id), 0);
}

void runToCursor(HWND window, const CodePane& p)
{
    // The run command is sent only when the cursor target was set.
    if (setCursorTargetAtLine(window, caretLine(p)))
        toCommand(window, IDM_DEBUG_RUN);
}

// wheelPending goes to wheelTopLine with each delta, and nothing is redrawn when the top line
// stays the same.
void onMouseWheel(HWND window, CodePane& p, WPARAM wParam)
{
    const int top = wheelTopLine(p.wheelPending, GET_WHEEL_DELTA_WPARAM(wParam), qxcommon::wheelLinesPerNotch(),
                                 p.topLine, p.rows, count(p));
    if (top == p.topLine)
        return;
    p.topLine = top;
    SetScrollPos(window, SB_VERT, p.topLine, TRUE);
    InvalidateRect(window, nullptr, FALSE);
}

void scrollLines(HWND window, CodePane& p, int request)
{
    // The request rides in the low word with a zero thumb, as a scroll bar message would carry it.
    onScroll(window, p, SB_VERT, WPARAM(request));
}

// Ctrl+Break or Ctrl+C stops, F5 runs and Shift+F5 resets, F8 steps into, Shift+F8 steps over and
// Ctrl+Shift+F8 steps out; these go to the parent. Ctrl+F8 runs to the caret line and F9 toggles
// its breakpoint here.
void onKeyDown(HWND window, CodePane& p, WPARAM key)
{
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (key) {
    case VK_CANCEL: toCommand(window, IDM_DEBUG_STOP); break;
    case 'C':
        if (ctrl)
            toCommand(window, IDM_DEBUG_STOP);
        break;
    case VK_F5: toCommand(window, shift ? IDM_DEBUG_RESET : IDM_DEBUG_RUN); break;
    case VK_F8:
        if (ctrl && shift)
            toCommand(window, IDM_DEBUG_STEPOUT);
        else if (ctrl)
            runToCursor(window, p);
        else
            toCommand(window, shift ? IDM_DEBUG_STEPOVER : IDM_DEBUG_STEPINTO);
        break;
    case VK_F9: toggleBreakpointAtLine(window, caretLine(p)); break;
    // The caret moves within the visible rows and scrolls the text only at the top or bottom edge.
    case VK_DOWN:
        if (p.caretRow < p.rows - 1)
            ++p.caretRow;
        else
            scrollLines(window, p, SB_LINEDOWN);
        break;
    case VK_UP:
        if (p.caretRow > 0)
            --p.caretRow;
        else
            scrollLines(window, p, SB_LINEUP);
        break;
    case VK_NEXT: scrollLines(window, p, SB_PAGEDOWN); break;
    case VK_PRIOR: scrollLines(window, p, SB_PAGEUP); break;
    // Right and Left pass the request as wParam, so they scroll columns without moving the caret.
    case VK_RIGHT: onScroll(window, p, SB_HORZ, SB_LINEDOWN); break;
    case VK_LEFT: onScroll(window, p, SB_HORZ, SB_LINEUP); break;
    default: break;
    }
    placeCaret(p);
}

// The y coordinate is sign-extended through short and clamped at 0; y 40 with lineHeight 16 is row
// 2.
int rowAt(LPARAM lParam) { return std::max(0, int(short(HIWORD(lParam))) / debuggerLook().lineHeight); }

void onRightButtonUp(HWND window, CodePane& p, LPARAM lParam)
{
    // The caret moves to the clicked row first so the menu's commands act on that line; the chosen
    // command comes back to this window as WM_COMMAND.
    p.caretRow = rowAt(lParam);
    placeCaret(p);
    HMENU popup = p.menu ? GetSubMenu(p.menu, 0) : nullptr;
    if (!popup)
        return;
    POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
    ClientToScreen(window, &at);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
}

// Only run-to-cursor and the breakpoint toggle act on the caret line here. IDC_DEBUG_PROGRAMIDLE
// restores the arrow, and every other id goes to the parent.
void onCommand(HWND window, CodePane& p, int id)
{
    switch (id) {
    case IDM_DEBUG_RUNTOCURSOR: runToCursor(window, p); break;
    case IDM_DEBUG_TOGGLEBREAK: toggleBreakpointAtLine(window, caretLine(p)); break;
    case IDC_DEBUG_PROGRAMIDLE: SetCursor(LoadCursor(nullptr, IDC_ARROW)); break;
    default: toCommand(window, id); break;
    }
}

// A slot whose value is 0 counts as empty; line is 1-based and file is the stopper's displayed
// file.
bool breakpointOn(std::uint32_t line, int file)
{
    const StopTable& stops = debugSession().stopper.stops;
    for (int slot = FirstBreakpointSlot; slot < StopSlotCount; ++slot) {
        const SourcePosition at = stops.position(slot);
        if (stops.value(slot) != 0 && at.file == file && at.line == line)
            return true;
    }
    return false;
}

void onPaint(HWND window, CodePane& p)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!p.lines.empty()) {
        if (p.caret)
            HideCaret(window);
        const DebuggerLook& look = debuggerLook();
        HGDIOBJ oldFont = look.font ? SelectObject(dc, look.font) : nullptr;
        const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), back = GetSysColor(COLOR_WINDOW);
        const int file = debugSession().stopper.displayedFile.load();
        bool executionDrawn = false;
        RECT client{};
        GetClientRect(window, &client);
        // Rows 0..rows inclusive also cover the partly visible last row. Rows past the end are
        // drawn blank but opaque, which wipes old text because the background is not erased.
        for (int row = 0; row <= p.rows; ++row) {
            const int index = p.topLine - 1 + row; // 0-based line
            const std::string_view line = index >= 0 && index < count(p) ? std::string_view(p.lines[index]) : "";
            const std::string shown = rowText(line, p.leftColumn, p.columns + 1);
            // The execution colours win over a breakpoint on the same line.
            if (index == p.executionLine && index < count(p)) {
                SetTextColor(dc, text);
                SetBkColor(dc, ExecutionBack);
                executionDrawn = true;
            } else if (index < count(p) && breakpointOn(std::uint32_t(index + 1), file)) {
                SetTextColor(dc, BreakpointText);
                SetBkColor(dc, BreakpointBack);
            } else {
                SetTextColor(dc, text);
                SetBkColor(dc, back);
            }
            const RECT cell{0, row * look.lineHeight, client.right, (row + 1) * look.lineHeight};
            ExtTextOutA(dc, 0, row * look.lineHeight, ETO_OPAQUE, &cell, shown.c_str(), UINT(shown.size()), nullptr);
        }
        if (oldFont)
            SelectObject(dc, oldFont);
        // When the execution line was drawn, the vertical thumb moves to its 1-based number.
        if (executionDrawn)
            SetScrollPos(window, SB_VERT, p.executionLine + 1, TRUE);
        if (p.caret)
            ShowCaret(window);
    }
    EndPaint(window, &ps);
    // Console on top: applied once per run, after the first paint that knows the console.
    applyConsoleOnTop();
}

LRESULT onCreate(HWND window)
{
    // The record lives in the window's user data until WM_DESTROY. A missing DEBUGMENU leaves menu
    // null, and a right-click then shows nothing.
    auto* p = new CodePane;
    p->menu = LoadMenuA(GetModuleHandleA(nullptr), "DEBUGMENU");
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(p));
    return 0;
}

void onDestroy(HWND window, CodePane* p)
{
    // User data is cleared before the delete so that later messages find no record and go to
    // DefWindowProc.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    if (p && p->menu)
        DestroyMenu(p->menu);
    delete p;
}

LRESULT codePaneMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // WM_CREATE is handled before the lookup because it makes the record; messages before it and
    // after WM_DESTROY have no record and get default handling.
    if (msg == WM_CREATE)
        return onCreate(window);
    CodePane* p = paneOf(window);
    if (!p)
        return DefWindowProcA(window, msg, wParam, lParam);
    switch (msg) {
    // The DBGM_ messages answer through the return value: the line count after a load, the count
    // itself, or the 0-based execution line.
    case DBGM_LOADFILE: return load(window, *p, reinterpret_cast<const char*>(lParam));
    case DBGM_LINECOUNT: return count(*p);
    case DBGM_EXECLINE: return p->executionLine;
    case DBGM_SHOWLINE: onShowLine(window, *p, lParam); return 0;
    case DBGM_GOTOLINE: onGotoLine(window, *p, int(wParam)); return 0;
    case WM_SIZE: onSize(window, *p, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_VSCROLL: onScroll(window, *p, SB_VERT, wParam); return 0;
    case WM_HSCROLL: onScroll(window, *p, SB_HORZ, wParam); return 0;
    case WM_MOUSEWHEEL: onMouseWheel(window, *p, wParam); return 0;
    case WM_KEYDOWN: onKeyDown(window, *p, wParam); return 0;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        p->caretRow = rowAt(lParam);
        placeCaret(*p);
        return 0;
    case WM_LBUTTONDBLCLK:
        p->caretRow = rowAt(lParam);
        placeCaret(*p);
        // Double-clicks arrive only because the class has CS_DBLCLKS.
        toggleBreakpointAtLine(window, caretLine(*p));
        return 0;
    case WM_RBUTTONUP: onRightButtonUp(window, *p, lParam); return 0;
    case WM_COMMAND: onCommand(window, *p, LOWORD(wParam)); return 0;
    case WM_SETFOCUS:
        // The caret exists only while the pane has focus and shows a file, and it is one character
        // wide. It is destroyed on losing focus since a thread has one caret.
        if (!p->lines.empty()) {
            CreateCaret(window, nullptr, debuggerLook().charWidth, CaretHeight);
            p->caret = true;
            placeCaret(*p);
            ShowCaret(window);
        }
        return 0;
    case WM_KILLFOCUS:
        if (p->caret) {
            DestroyCaret();
            p->caret = false;
        }
        return 0;
    case WM_ERASEBKGND:
        // The erase is skipped while text is shown; an empty pane gets the default erase with the
        // class's window colour.
        if (!p->lines.empty())
            return TRUE;
        return DefWindowProcA(window, msg, wParam, lParam);
    case WM_PAINT: onPaint(window, *p); return 0;
    case WM_DESTROY: onDestroy(window, p); return 0;
    default: return DefWindowProcA(window, msg, wParam, lParam);
    }
}

LRESULT CALLBACK codePaneProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // When a handler throws, the failure is reported and the message answers 0.
    return qxcommon::guardedMessage(window, msg, 0, [&] { return codePaneMessage(window, msg, wParam, lParam); });
}

} // namespace

bool registerCodePaneClass(HINSTANCE instance)
{
    // CS_HREDRAW and CS_VREDRAW repaint the whole pane on resize, and CS_DBLCLKS delivers
    // WM_LBUTTONDBLCLK.
    return qxcommon::registerWindowClass(instance, CodePaneClass, codePaneProc, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW);
}

} // namespace qxdebug
