// The watch pane: the registers of the last stop (Watch CPU Registers), the program's error code
// and the watch list, drawn row by row with the editor font. The rows' text comes from
// watch_rows; this file measures, scrolls and draws them.
#include "common/win32_helpers_win.h"
#include "common/window_guard_win.h"
#include "debugger/debug_session.h"
#include "debugger/debug_thread_win.h"
#include "debugger/debugger_windows_win.h"
#include "debugger/pane_rules.h"
#include "debugger/watch_rows.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qxdebug {

namespace {

constexpr int RowPadding = 4; // pixels added to the font's line height for a row

// The pane's record, in its window's user data.
struct WatchPane {
    HFONT measuredWith = nullptr; // the font the metrics below belong to
    bool measured = false;
    int rowHeight = 20;           // pixels: tmHeight + tmExternalLeading + 4
    int charWidth = 9;            // pixels: tmAveCharWidth + 1, the pane's column
    int glyphWidth = 8;           // pixels: tmAveCharWidth, what a character takes when drawn
    int width = 0, height = 0;    // client pixels
    int firstWatch = 0;           // 0-based watch shown in the first watch row (scroll position)
    int wheelPending = 0;         // wheel units turned but not yet scrolled
    // What the scroll range was last set from.
    int barMaximum = -1;
};

WatchPane* paneOf(HWND window) { return reinterpret_cast<WatchPane*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

// Row height and character width with the editor font selected; again whenever the font changes.
void measure(HWND window, WatchPane& p)
{
    HFONT font = debuggerLook().font;
    if (p.measured && p.measuredWith == font)
        return;
    HDC dc = GetDC(window);
    if (!dc)
        return;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc, &tm)) {
        p.rowHeight = std::max(1, int(tm.tmHeight + tm.tmExternalLeading) + RowPadding);
        p.glyphWidth = std::max(1, int(tm.tmAveCharWidth));
        p.charWidth = p.glyphWidth + 1;
    }
    if (old)
        SelectObject(dc, old);
    ReleaseDC(window, dc);
    p.measured = true;
    p.measuredWith = font;
}

bool showsRegisters() { return cpuDisplayOn() && debugging(); }

WatchPaneLayout layout() { return WatchPaneLayout{showsRegisters()}; }

int wholeRows(const WatchPane& p) { return std::max(0, p.height / p.rowHeight); }

int watchCount() { return int(debugSession().watches.count()); }

// The vertical range: the first watch goes from 0 to where the last watch sits in the last
// whole row. The bar shows only while the list is longer than the pane.
void updateBar(HWND window, WatchPane& p)
{
    const int maximum = layout().scrollMaximum(watchCount(), wholeRows(p));
    p.firstWatch = std::clamp(p.firstWatch, 0, maximum);
    if (maximum == p.barMaximum)
        return;
    p.barMaximum = maximum;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_POS;
    info.nMin = 0;
    info.nMax = maximum;
    info.nPos = p.firstWatch;
    SetScrollInfo(window, SB_VERT, &info, TRUE);
}

// The rows that cover the pane, a partly visible last one included.
std::vector<std::string> rowsOf(const WatchPane& p)
{
    const int rows = p.rowHeight > 0 ? (p.height + p.rowHeight - 1) / p.rowHeight : 0;
    const std::size_t dashes = std::size_t(std::max(0, p.width / p.glyphWidth + 1));
    const ThreadContext registers = stopRegisters();
    return watchPaneRows(showsRegisters() ? &registers : nullptr, dashes, debugSession().errorCode.load(),
                         debugSession().watches.entries(), p.firstWatch, rows);
}

// Every pixel is drawn once, each row as an opaque cell across the pane, so nothing is erased
// first and a refresh at every line does not flicker.
void onPaint(HWND window, WatchPane& p)
{
    measure(window, p);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HFONT font = debuggerLook().font;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    // The characters that reach the right edge; the cell clips the last one.
    const int drawn = std::min(int(WatchRowWidth), p.width / p.glyphWidth + 1);
    const std::vector<std::string> rows = rowsOf(p);
    for (int row = 0; row < int(rows.size()); ++row) {
        const RECT cell{0, row * p.rowHeight, p.width, (row + 1) * p.rowHeight};
        if (cell.bottom <= ps.rcPaint.top || cell.top >= ps.rcPaint.bottom)
            continue;
        ExtTextOutA(dc, 0, cell.top, ETO_OPAQUE | ETO_CLIPPED, &cell, rows[row].c_str(), UINT(drawn), nullptr);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(window, &ps);
    // A refresh may have changed the number of watches, a toggle the rows the registers take.
    updateBar(window, p);
}

void onSize(HWND window, WatchPane& p, int width, int height)
{
    measure(window, p);
    p.width = std::max(0, width);
    p.height = std::max(0, height);
    updateBar(window, p);
}

void scrollTo(HWND window, WatchPane& p, int first)
{
    const int maximum = layout().scrollMaximum(watchCount(), wholeRows(p));
    first = std::clamp(first, 0, maximum);
    if (first == p.firstWatch)
        return;
    p.firstWatch = first;
    SetScrollPos(window, SB_VERT, first, TRUE);
    InvalidateRect(window, nullptr, FALSE);
}

// The scroll rule of the other panes, counted in watches: the top line is the first watch + 1.
void onScroll(HWND window, WatchPane& p, WPARAM wParam)
{
    const int request = LOWORD(wParam);
    int thumb = HIWORD(wParam);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    if ((request == SB_THUMBTRACK || request == SB_THUMBPOSITION) && GetScrollInfo(window, SB_VERT, &info))
        thumb = info.nTrackPos;
    const int page = layout().watchRowsShown(wholeRows(p));
    scrollTo(window, p, scrollTopLine(request, thumb + 1, p.firstWatch + 1, page, watchCount()) - 1);
}

void onMouseWheel(HWND window, WatchPane& p, WPARAM wParam)
{
    const int page = layout().watchRowsShown(wholeRows(p));
    const int top = wheelTopLine(p.wheelPending, GET_WHEEL_DELTA_WPARAM(wParam), qxcommon::wheelLinesPerNotch(),
                                 p.firstWatch + 1, page, watchCount());
    scrollTo(window, p, top - 1);
}

LRESULT watchPaneMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        auto* p = new WatchPane;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(p));
        measure(window, *p);
        return 0;
    }
    WatchPane* p = paneOf(window);
    if (msg == WM_CLOSE && debuggerWindows().watch == window)
        debuggerWindows().watch = nullptr;
    if (!p)
        return DefWindowProcA(window, msg, wParam, lParam);
    switch (msg) {
    case WM_SIZE: onSize(window, *p, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_PAINT: onPaint(window, *p); return 0;
    case WM_ERASEBKGND: return TRUE; // the paint covers the whole pane
    case WM_VSCROLL: onScroll(window, *p, wParam); return 0;
    case WM_MOUSEWHEEL: onMouseWheel(window, *p, wParam); return 0;
    case WM_DESTROY:
        if (debuggerWindows().watch == window)
            debuggerWindows().watch = nullptr;
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete p;
        return 0;
    default: return DefWindowProcA(window, msg, wParam, lParam);
    }
}

LRESULT CALLBACK watchPaneProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return qxcommon::guardedMessage(window, msg, 0, [&] { return watchPaneMessage(window, msg, wParam, lParam); });
}

} // namespace

std::vector<std::string> watchPaneText(HWND pane)
{
    WatchPane* p = pane ? paneOf(pane) : nullptr;
    return p ? rowsOf(*p) : std::vector<std::string>{};
}

bool registerWatchPaneClass(HINSTANCE instance)
{
    return qxcommon::registerWindowClass(instance, WatchPaneClass, watchPaneProc, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW);
}

bool registerPaneClasses(HINSTANCE instance)
{
    return registerCodePaneClass(instance) && registerOutputPaneClass(instance) && registerWatchPaneClass(instance);
}

} // namespace qxdebug
