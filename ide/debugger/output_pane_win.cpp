// The output pane: the debug run's log and the program's debug output, newest at the bottom.
// The lines live in the session's output list; the pane keeps only its view of them.
#include "common/win32_helpers_win.h"
#include "common/window_guard_win.h"
#include "debugger/debug_protocol.h"
#include "debugger/debug_session.h"
#include "debugger/debugger_windows_win.h"
#include "debugger/pane_rules.h"

#include <algorithm>

namespace qxdebug {

namespace {

// Rows are never narrower than this many characters, so rowText pads or cuts every line to at
// least 256 columns; onSize raises it only when the client area holds more characters than that.
constexpr int MinColumns = 256;

// The pane's view, in its window's user data.
struct OutputPane {
    // 1-based index into the session's output list of the line at the top of the view;
    // outputLineAtRow counts the rows up from it.
    int topLine = 1;           // 1-based
    int rows = 0;              // whole visible rows
    int columns = MinColumns;  // characters drawn per row
    int count = 0;             // lines the view knows of
    int wheelPending = 0;      // wheel units turned but not yet scrolled
};

// Null before WM_CREATE stores the pane and after WM_DESTROY clears it; outputPaneMessage then
// passes the message to DefWindowProcA.
OutputPane* paneOf(HWND window) { return reinterpret_cast<OutputPane*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

void updateBar(HWND window, const OutputPane& p)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 1;
    // With no whole row, or fewer lines than rows, the range shrinks to the single position 1 and
    // the page to 0; a list exactly one page long (count 10, rows 10) still gets range 1..10 with
    // page 10.
    const bool fits = p.rows < 1 || p.count < p.rows;
    info.nMax = fits ? 1 : p.count;
    info.nPage = fits ? 0 : UINT(p.rows);
    info.nPos = p.topLine;
    SetScrollInfo(window, SB_VERT, &info, TRUE);
}

// Lines were appended (by any thread): follow the end once it passes the last visible row.
void onOutputAdded(HWND window, OutputPane& p)
{
    const int now = int(debugSession().output.size());
    // The output list can only shrink by being emptied, so a smaller size starts the view again
    // from the first line.
    if (now < p.count)
        p.topLine = 1; // the list was emptied for a new run
    p.count = now;
    p.topLine = std::max(1, outputTopAfterAppend(p.topLine, p.rows, p.count));
    updateBar(window, p);
    InvalidateRect(window, nullptr, FALSE);
}

void onSize(HWND window, OutputPane& p, int width, int height)
{
    const DebuggerLook& look = debuggerLook();
    p.rows = std::max(0, height / look.lineHeight);
    // The extra column takes in a character only partly visible at the right edge.
    p.columns = std::max(MinColumns, width / look.charWidth + 1);
    updateBar(window, p);
}

void onPaint(HWND window, const OutputPane& p)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    const DebuggerLook& look = debuggerLook();
    HGDIOBJ oldFont = look.font ? SelectObject(dc, look.font) : nullptr;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    RECT client{};
    GetClientRect(window, &client);
    const std::vector<std::string> lines =
        debugSession().output.lines(std::size_t(std::max(0, p.topLine - 1)), std::size_t(p.rows + 1));
    // Rows go from the bottom edge upward, one more than the whole rows so the partial row at the
    // top is painted too; together they cover the whole client height, which is why WM_ERASEBKGND
    // skips erasing.
    for (int k = 0; k <= p.rows; ++k) {
        const int index = outputLineAtRow(k, p.topLine, p.rows, int(debugSession().output.size()));
        const int at = index - p.topLine; // into `lines`
        const std::string_view line = index != 0 && at >= 0 && at < int(lines.size()) ? std::string_view(lines[at]) : "";
        const std::string shown = rowText(line, 1, p.columns);
        const int y = client.bottom - (k + 1) * look.lineHeight;
        const RECT cell{0, y, client.right, y + look.lineHeight};
        ExtTextOutA(dc, 0, y, ETO_OPAQUE, &cell, shown.c_str(), UINT(shown.size()), nullptr);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(window, &ps);
}

void onScroll(HWND window, OutputPane& p, WPARAM wParam)
{
    const int request = LOWORD(wParam);
    // HIWORD holds only 16 bits, so for thumb requests the 32-bit track position is read from the
    // scroll bar instead.
    int thumb = HIWORD(wParam);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    if ((request == SB_THUMBTRACK || request == SB_THUMBPOSITION) && GetScrollInfo(window, SB_VERT, &info))
        thumb = info.nTrackPos;
    p.topLine = std::max(1, scrollTopLine(request, thumb, p.topLine, p.rows, p.count));
    SetScrollPos(window, SB_VERT, p.topLine, TRUE);
    InvalidateRect(window, nullptr, FALSE);
}

void onMouseWheel(HWND window, OutputPane& p, WPARAM wParam)
{
    const int top = wheelTopLine(p.wheelPending, GET_WHEEL_DELTA_WPARAM(wParam), qxcommon::wheelLinesPerNotch(),
                                 p.topLine, p.rows, p.count);
    // An unfinished notch leaves the top line alone, and the pane is then neither moved nor
    // repainted.
    if (top == p.topLine)
        return;
    p.topLine = top;
    SetScrollPos(window, SB_VERT, p.topLine, TRUE);
    InvalidateRect(window, nullptr, FALSE);
}

LRESULT outputPaneMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        auto* p = new OutputPane;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(p));
        // Starts from the list's current size; rows stays 0 until the first WM_SIZE, so nothing is
        // drawn or followed before then.
        p->count = int(debugSession().output.size());
        return 0;
    }
    OutputPane* p = paneOf(window);
    if (!p)
        return DefWindowProcA(window, msg, wParam, lParam);
    switch (msg) {
    case DBGM_OUTPUTADDED: onOutputAdded(window, *p); return 0;
    case WM_SIZE: onSize(window, *p, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_VSCROLL: onScroll(window, *p, wParam); return 0;
    case WM_MOUSEWHEEL: onMouseWheel(window, *p, wParam); return 0;
    case WM_PAINT: onPaint(window, *p); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_KEYDOWN:
        // Keys go to the parent window, so its keyboard commands work while the pane has the
        // focus.
        if (HWND main = GetParent(window))
            return SendMessageA(main, msg, wParam, lParam);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are used by the system, so they are masked off
        // before comparing; only keyboard menu activation is forwarded.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            if (HWND main = GetParent(window))
                return SendMessageA(main, msg, wParam, lParam);
        return DefWindowProcA(window, msg, wParam, lParam);
    case WM_DESTROY:
        // The user data is cleared before the delete so any later message finds no pane and goes
        // to DefWindowProcA.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete p;
        return 0;
    default: return DefWindowProcA(window, msg, wParam, lParam);
    }
}

LRESULT CALLBACK outputPaneProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return qxcommon::guardedMessage(window, msg, 0, [&] { return outputPaneMessage(window, msg, wParam, lParam); });
}

} // namespace

bool registerOutputPaneClass(HINSTANCE instance)
{
    // Both redraw styles are needed because the rows are anchored to the bottom edge: any change
    // of size moves every row.
    return qxcommon::registerWindowClass(instance, OutputPaneClass, outputPaneProc, CS_HREDRAW | CS_VREDRAW, COLOR_WINDOW);
}

} // namespace qxdebug
