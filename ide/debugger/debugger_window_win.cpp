// The debugger window: Debug File, its class, toolbar and pane layout, and its command table,
// which carries the stepping commands to the stepping state and the debug run.
#include "common/win32_helpers_win.h"
#include "common/window_guard_win.h"
#include "debugger/code_arming_win.h"
#include "debugger/debug_protocol.h"
#include "debugger/debug_session.h"
#include "debugger/debug_thread_win.h"
#include "debugger/debugger_entry_win.h"
#include "debugger/debugger_windows_win.h"
#include "resources/resource_ids.h"
#include "settings/settings_store_win.h"

#include <commctrl.h>

#include <iterator>

namespace qxdebug {

namespace {

constexpr int ToolbarId = 3239;
constexpr int ToolbarImages = 27;
constexpr int ToolbarImageSize = 24; // pixels
constexpr int GapSize = 3;           // pixels of button face between the panes
constexpr int TooltipLength = 32;    // characters of a tooltip text

struct ToolButton {
    int image;
    int command; // 0 for a separator
};
constexpr ToolButton ToolButtons[] = {
    {16, IDM_DEBUG_RUN},      {21, IDM_DEBUG_STEPOVER}, {20, IDM_DEBUG_STEPINTO}, {19, IDM_DEBUG_STEPOUT},
    {22, IDM_DEBUG_STOP},     {0, 0},                   {10, IDM_DEBUG_EVALUATE}, {23, IDM_DEBUG_WATCH},
    {0, 0},                   {24, IDM_DEBUG_CONSOLE},  {25, IDM_DEBUG_CPU},
};

// The debugger window's own record.
struct DebuggerState {
    HWND toolbar = nullptr;
    int watchWidth = 0;   // pixels
    int outputHeight = 0; // pixels
    HWND frame = nullptr; // the IDE's frame, restored when the debugger closes
    DWORD consoleWatchEnd = 0; // tick count at which the watch for the program's console ends
};

DebuggerState& state()
{
    static DebuggerState s;
    return s;
}

bool& cpuDisplay()
{
    static bool on = false;
    return on;
}

void measure(HWND window)
{
    DebuggerLook& look = debuggerLook();
    HDC dc = GetDC(window);
    HGDIOBJ old = look.font ? SelectObject(dc, look.font) : nullptr;
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc, &tm)) {
        look.lineHeight = tm.tmHeight + tm.tmExternalLeading;
        look.charWidth = tm.tmAveCharWidth;
    }
    if (old)
        SelectObject(dc, old);
    ReleaseDC(window, dc);
    if (look.lineHeight < 1)
        look.lineHeight = 1;
    if (look.charWidth < 1)
        look.charWidth = 1;
    state().watchWidth = 30 * look.charWidth + 4;
    state().outputHeight = 4 * look.lineHeight + 4;
}

HWND createToolbar(HWND window)
{
    TBBUTTON buttons[std::size(ToolButtons)] = {};
    for (std::size_t i = 0; i < std::size(ToolButtons); ++i) {
        buttons[i].iBitmap = ToolButtons[i].image;
        buttons[i].idCommand = ToolButtons[i].command;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = ToolButtons[i].command ? BTNS_BUTTON : BTNS_SEP;
    }
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HBITMAP picture = CreateMappedBitmap(instance, IDB_TOOLBAR, 0, nullptr, 0);
    HWND toolbar = CreateToolbarEx(window, WS_CHILD | TBSTYLE_TOOLTIPS, ToolbarId, ToolbarImages, nullptr,
                                   reinterpret_cast<UINT_PTR>(picture), buttons, int(std::size(buttons)), 0, 0,
                                   ToolbarImageSize, ToolbarImageSize, sizeof(TBBUTTON));
    if (toolbar) {
        SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
        ShowWindow(toolbar, SW_SHOW);
    }
    return toolbar;
}

HWND createPane(HWND parent, const char* className, DWORD style)
{
    return CreateWindowExA(WS_EX_CLIENTEDGE, className, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

int toolbarHeight()
{
    RECT r{};
    if (!state().toolbar || !GetWindowRect(state().toolbar, &r))
        return 0;
    return r.bottom - r.top;
}

LRESULT onCreate(HWND window)
{
    DebuggerWindows& w = debuggerWindows();
    w.main = window;
    measure(window);
    state().toolbar = createToolbar(window);
    w.code = createPane(window, CodePaneClass, WS_VSCROLL | WS_HSCROLL);
    w.watch = createPane(window, WatchPaneClass, 0);
    w.output = createPane(window, OutputPaneClass, 0);
    const bool onTop = qxsettings::editorBool("ConsoleOnTop");
    CheckMenuItem(GetMenu(window), IDM_DEBUG_CONSOLEONTOP, MF_BYCOMMAND | (onTop ? MF_CHECKED : MF_UNCHECKED));
    return 0;
}

void onSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    if (state().toolbar)
        SendMessageA(state().toolbar, TB_AUTOSIZE, 0, 0);
    const int W = client.right, H = client.bottom, T = toolbarHeight();
    const int V = state().watchWidth, O = state().outputHeight;
    const DebuggerWindows& w = debuggerWindows();
    HDWP defer = BeginDeferWindowPos(3);
    if (defer && w.code)
        defer = DeferWindowPos(defer, w.code, nullptr, 0, T, W - V - 2, H - O - T - 2, SWP_NOZORDER);
    if (defer && w.watch)
        defer = DeferWindowPos(defer, w.watch, nullptr, W - V, T, V, H - O - T - 2, SWP_NOZORDER);
    if (defer && w.output)
        defer = DeferWindowPos(defer, w.output, nullptr, 0, H - O, W, O, SWP_NOZORDER);
    if (defer)
        EndDeferWindowPos(defer);
}

// Only the gaps between the panes: the panes paint themselves.
LRESULT onEraseBackground(HWND window, HDC dc)
{
    RECT client{};
    GetClientRect(window, &client);
    const int W = client.right, H = client.bottom, T = toolbarHeight();
    const int V = state().watchWidth, O = state().outputHeight;
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    const RECT toolbar{0, 0, W, T}; // a toolbar leaves its background to its parent
    FillRect(dc, &toolbar, face);
    const RECT above{0, H - O - GapSize, W, H - O};
    const RECT left{W - V - GapSize, T, W - V, H - O - GapSize};
    FillRect(dc, &above, face);
    FillRect(dc, &left, face);
    return TRUE;
}

LRESULT onNotify(LPARAM lParam)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code != TTN_NEEDTEXTA)
        return 0;
    auto* text = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    static char buffer[TooltipLength + 1];
    buffer[0] = '\0';
    LoadStringA(GetModuleHandleA(nullptr), UINT(header->idFrom), buffer, sizeof buffer);
    text->lpszText = buffer;
    return 0;
}

// Carries out a stepping command's answer.
void stepCommand(HWND window, StepCommand command)
{
    DebugSession& session = debugSession();
    const CommandAnswer answer = session.stopper.command(command, debugging(), lastContext().Ebp);
    if (answer.message)
        MessageBoxA(window, answer.message, DebugMessageCaption, MB_ICONINFORMATION);
    HWND code = debuggerWindows().code;
    if (answer.setCursorTarget && code) {
        SendMessageA(code, WM_COMMAND, IDM_DEBUG_RUNTOCURSOR, 0);
        return;
    }
    if (answer.clearExecutionLine && code)
        SendMessageA(code, DBGM_SHOWLINE, 0, -1);
    if (answer.repaint && code)
        InvalidateRect(code, nullptr, TRUE);
    if (answer.signal) {
        armingBeforeResume(); // only the line stops that can stop the program in its new mode
        signalContinue();
    } else if (command == StepCommand::Stop && debugging() && !session.stopper.stopped.load()) {
        armingStopGiven();
    }
}

void gotoLine(HWND window)
{
    HWND code = debuggerWindows().code;
    if (!code)
        return;
    const int last = int(SendMessageA(code, DBGM_LINECOUNT, 0, 0));
    const int current = int(SendMessageA(code, DBGM_EXECLINE, 0, 0)) + 1;
    const int line = debugGotoLineDialog(window, last, current);
    if (line != 0)
        SendMessageA(code, DBGM_GOTOLINE, WPARAM(line), 0);
}

void toggleConsoleOnTop(HWND window)
{
    HWND console = consoleWindow();
    if (!console)
        return;
    HMENU menu = GetMenu(window);
    const bool checked = GetMenuState(menu, IDM_DEBUG_CONSOLEONTOP, MF_BYCOMMAND) & MF_CHECKED;
    CheckMenuItem(menu, IDM_DEBUG_CONSOLEONTOP, MF_BYCOMMAND | (checked ? MF_UNCHECKED : MF_CHECKED));
    SetWindowPos(console, checked ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The Watch and Evaluate dialogs read the registers of a stopped program first, the floating-point
// ones with them.
void readStoppedContext()
{
    if (debugSession().stopper.stopped.load())
        readFullContext();
}

void onCommand(HWND window, int id)
{
    switch (id) {
    case IDM_SEARCH_GOTOLINE: gotoLine(window); break;
    case IDM_DEBUG_RUN:
    case IDM_DEBUG_STEPOVER:
    case IDM_DEBUG_STEPINTO:
    case IDM_DEBUG_ANIMATE:
    case IDM_DEBUG_STEPOUT:
    case IDM_DEBUG_STOP:
    case IDM_DEBUG_RUNTOCURSOR:
    case IDM_DEBUG_CLEARBREAKS: stepCommand(window, static_cast<StepCommand>(id)); break;
    case IDM_DEBUG_TOGGLEBREAK:
        if (HWND code = debuggerWindows().code)
            SendMessageA(code, WM_COMMAND, IDM_DEBUG_TOGGLEBREAK, 0);
        break;
    case IDM_DEBUG_WATCH:
        readStoppedContext();
        debugWatchDialog(window);
        break;
    case IDM_DEBUG_EVALUATE:
        readStoppedContext();
        debugEvaluateDialog(window);
        break;
    case IDM_DEBUG_CPU:
        cpuDisplay() = !cpuDisplay();
        if (HWND watch = debuggerWindows().watch)
            InvalidateRect(watch, nullptr, TRUE);
        break;
    case IDM_DEBUG_CONSOLE:
        if (HWND console = consoleWindow())
            BringWindowToTop(console);
        break;
    case IDM_DEBUG_CONSOLEONTOP: toggleConsoleOnTop(window); break;
    case IDM_DEBUG_RESET:
        stepCommand(window, StepCommand::Stop);
        startRun();
        break;
    case IDM_FILE_EXIT: PostMessageA(window, WM_CLOSE, 0, 0); break;
    default: break;
    }
}

// The program's console window can appear after the program has stopped at its first line, and
// it takes the keyboard as it appears. A stopped program wants the keys in the code pane, so for
// a while after a stop the debugger looks out for the console and comes forward again.
constexpr UINT_PTR ConsoleWatchTimer = 1;
constexpr UINT ConsoleWatchInterval = 50;  // ms between looks
constexpr DWORD ConsoleWatchTime = 5000;   // ms to look for a console that has not appeared
constexpr DWORD ConsoleSettleTime = 1000;  // ms to keep looking once it has appeared

void comeForward(HWND window)
{
    // Ahead of the program's console too, which another process owns.
    SetForegroundWindow(window);
    BringWindowToTop(window);
    SetFocus(window);
}

void onStopped(HWND window)
{
    comeForward(window);
    if (consoleWindow())
        return; // this run's console has been seen: it does not take the keyboard again
    state().consoleWatchEnd = GetTickCount() + ConsoleWatchTime;
    SetTimer(window, ConsoleWatchTimer, ConsoleWatchInterval, nullptr);
}

void onConsoleWatch(HWND window)
{
    HWND console = FindWindowA(nullptr, ConsoleTitle);
    const DWORD now = GetTickCount();
    if (console && IsWindowVisible(console)) {
        const DWORD settled = now + ConsoleSettleTime;
        if (LONG(state().consoleWatchEnd - settled) > 0)
            state().consoleWatchEnd = settled;
        // Another process's window in front (the console, or none as the keyboard passes
        // between the two processes) loses to the stopped program's debugger.
        HWND front = GetForegroundWindow();
        if (debugSession().stopper.stopped.load() &&
            (!front || GetWindowThreadProcessId(front, nullptr) != GetCurrentThreadId()))
            comeForward(window);
    }
    if (LONG(now - state().consoleWatchEnd) >= 0)
        KillTimer(window, ConsoleWatchTimer);
}

void onEndSession(WPARAM run)
{
    if (run != debugSession().runNumber.load())
        return; // the end of a run that a newer one has replaced
    if (HWND code = debuggerWindows().code) {
        SendMessageA(code, DBGM_SHOWLINE, 0, -1);
        PostMessageA(code, WM_COMMAND, IDC_DEBUG_PROGRAMIDLE, 0);
    }
    resetProgram();
    debugSession().stopper.runMode.store(RunModeStop);
    if (HWND watch = debuggerWindows().watch)
        InvalidateRect(watch, nullptr, FALSE); // an ended program has no registers to show
}

void onClose(HWND window)
{
    const bool checked = GetMenuState(GetMenu(window), IDM_DEBUG_CONSOLEONTOP, MF_BYCOMMAND) & MF_CHECKED;
    qxsettings::putEditorString("ConsoleOnTop", checked ? "Yes" : "No");
    resetProgram();
    DestroyWindow(window);
}

// Leaving the debugger: the run's paths and source gone, the user's breakpoints cleared (the
// run-to-cursor target stays armed), the panes ended and the IDE's frame back.
void onDestroy()
{
    // Destroyed without WM_CLOSE: the program and its thread must not outlive the window.
    resetProgram();
    DebugSession& session = debugSession();
    session.programPath.clear();
    session.symbolPath.clear();
    session.stopper.stops.clearBreakpoints();
    DebuggerWindows& w = debuggerWindows();
    if (w.code)
        SendMessageA(w.code, DBGM_LOADFILE, 0, 0); // no path: the pane holds no line
    for (HWND pane : {w.output, w.watch})
        if (pane)
            SendMessageA(pane, WM_CLOSE, 0, 0);
    w = DebuggerWindows{};
    state().toolbar = nullptr;
    closeContinueEvent();
    HWND frame = state().frame;
    if (frame && IsIconic(frame)) {
        awaitConsoleGone();
        ShowWindow(frame, SW_RESTORE);
        // Made the foreground window, not only focused: the ended program's console may still be
        // the foreground one, and its going away must not leave the IDE without the keyboard.
        SetForegroundWindow(frame);
        SetFocus(frame);
    }
}

LRESULT CALLBACK debuggerWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return qxcommon::guardedMessage(window, msg, 0, [&]() -> LRESULT {
        switch (msg) {
        case WM_CREATE: return onCreate(window);
        case WM_SIZE: onSize(window); return 0;
        case WM_ERASEBKGND: return onEraseBackground(window, reinterpret_cast<HDC>(wParam));
        case WM_SETFOCUS:
            if (HWND code = debuggerWindows().code)
                SetFocus(code);
            return 0;
        case WM_NOTIFY: return onNotify(lParam);
        case WM_COMMAND: onCommand(window, LOWORD(wParam)); return 0;
        case DBGM_STOPPED: onStopped(window); return 0;
        case WM_TIMER:
            if (wParam == ConsoleWatchTimer)
                onConsoleWatch(window);
            return 0;
        case DBGM_ENDSESSION: onEndSession(wParam); return 0;
        case WM_CLOSE: onClose(window); return 0;
        case WM_DESTROY: onDestroy(); return 0;
        default: return DefWindowProcA(window, msg, wParam, lParam);
        }
    });
}

void errorBox(HWND owner, const std::string& text, const std::string& caption, UINT style)
{
    MessageBoxA(owner, text.c_str(), caption.c_str(), style);
}

} // namespace

bool cpuDisplayOn() { return cpuDisplay(); }

void applyConsoleOnTop()
{
    HWND console = consoleWindow();
    if (!console || consoleOnTopApplied())
        return;
    consoleOnTopApplied() = true;
    HWND main = debuggerWindows().main;
    if (main && (GetMenuState(GetMenu(main), IDM_DEBUG_CONSOLEONTOP, MF_BYCOMMAND) & MF_CHECKED))
        SetWindowPos(console, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

HWND debuggerWindow() { return debuggerWindows().main; }

bool registerDebuggerClasses(HINSTANCE instance)
{
    cpuDisplay() = false;
    return qxcommon::registerWindowClass(instance, DebuggerWindowClass, debuggerWindowProc, CS_HREDRAW | CS_VREDRAW, COLOR_BTNFACE) && registerPaneClasses(instance);
}

void debugCurrentFile(const DebugRequest& request)
{
    DebugSession& session = debugSession();
    HWND existing = debuggerWindows().main;
    if (debugging() && existing) {
        // A minimised window takes no focus: it comes back to its place first.
        ShowWindow(existing, IsIconic(existing) ? SW_RESTORE : SW_SHOW);
        SetFocus(existing);
        return;
    }
    if (!request.build || !request.build())
        return;
    const std::string target = request.target ? request.target() : std::string();
    const char* const launchCaption = "Program Execution Error!";
    if (target.empty()) {
        errorBox(existing, "Program not found", launchCaption, MB_ICONEXCLAMATION);
        return;
    }
    if (!isExecutableName(target)) {
        errorBox(existing, "Program is not an executable (.EXE) file:\r\n" + target, launchCaption, MB_ICONEXCLAMATION);
        return;
    }
    session.programPath = programPathFor(target);
    session.symbolPath = symbolPathFor(session.programPath);
    if (GetFileAttributesA(session.symbolPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
        errorBox(existing, "Debugger symbol file not found", "Error> " + session.symbolPath, MB_OK);
        return;
    }
    if (GetFileAttributesA(session.programPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
        errorBox(existing, "Program file not found", "Error> " + session.programPath, MB_OK);
        return;
    }
    session.commandArgs = request.commandArgs;
    session.stopper.animateDelay = std::uint32_t(qxsettings::animateDelay());
    session.output.clear();
    if (HWND output = debuggerWindows().output)
        PostMessageA(output, DBGM_OUTPUTADDED, 0, 0);
    debuggerLook().font = request.editorFont;
    state().frame = request.frame;

    HWND window = existing;
    if (!window) {
        HMENU menu = LoadMenuA(request.instance, "DEBUGMENU");
        const int width = GetSystemMetrics(SM_CXSCREEN) - 9;
        const int height = GetSystemMetrics(SM_CYFULLSCREEN) - 10;
        window = CreateWindowExA(0, DebuggerWindowClass, "Code Window", WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS, 5, 5,
                                 width, height, nullptr, menu, request.instance, nullptr);
        if (!window) {
            if (menu)
                DestroyMenu(menu);
            return;
        }
    }
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetFocus(window);
    if (request.frame && qxsettings::compilerBool("MinimizeIde"))
        ShowWindow(request.frame, SW_MINIMIZE);
    startRun();
}

} // namespace qxdebug
