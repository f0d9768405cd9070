// The watch pane: the program's error code at the last stop. The watch rows and the registers
// come with the Watch dialog and the CPU view.
#include "common/win32_helpers_win.h"
#include "common/window_guard_win.h"
#include "debugger/debug_session.h"
#include "debugger/debugger_windows_win.h"

#include <algorithm>
#include <string>

namespace qxdebug {

namespace {

constexpr int RowPadding = 4;   // pixels added to a row's height
constexpr int RowWidth = 256;   // characters a row is padded to

void onPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    const DebuggerLook& look = debuggerLook();
    HGDIOBJ oldFont = look.font ? SelectObject(dc, look.font) : nullptr;
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int charWidth = tm.tmAveCharWidth + 1;
    RECT client{};
    GetClientRect(window, &client);
    const int columns = charWidth > 0 ? client.right / charWidth : 0;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    std::string row = "ERR = " + std::to_string(debugSession().errorCode.load());
    row.resize(RowWidth, ' ');
    TextOutA(dc, 0, 0, row.c_str(), std::min(columns + 1, RowWidth));
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(window, &ps);
}

LRESULT watchPaneMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: onPaint(window); return 0;
    case WM_CLOSE:
        if (debuggerWindows().watch == window)
            debuggerWindows().watch = nullptr;
        return DefWindowProcA(window, msg, wParam, lParam);
    default: return DefWindowProcA(window, msg, wParam, lParam);
    }
}

LRESULT CALLBACK watchPaneProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return qxcommon::guardedMessage(window, msg, 0, [&] { return watchPaneMessage(window, msg, wParam, lParam); });
}

} // namespace

bool registerWatchPaneClass(HINSTANCE instance)
{
    return qxcommon::registerWindowClass(instance, WatchPaneClass, watchPaneProc, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW);
}

bool registerPaneClasses(HINSTANCE instance)
{
    return registerCodePaneClass(instance) && registerOutputPaneClass(instance) && registerWatchPaneClass(instance);
}

} // namespace qxdebug
