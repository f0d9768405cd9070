// What the debugger's benchmarks under Wine share: running the messages while a debug run goes
// on, the stopped program's line, the debugger's commands, starting a debug run and timing.
#pragma once

#include "debugger/debug_protocol.h"
#include "debugger/debug_session.h"
#include "debugger/debug_thread_win.h"
#include "debugger/debugger_entry_win.h"
#include "debugger/debugger_windows_win.h"
#include "debugger/line_stop.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace qxbench {

using Clock = std::chrono::steady_clock;

// Seconds a wait for the debugger may take before the benchmark gives it up.
inline double& pumpLimit()
{
    static double limit = 120;
    return limit;
}

// Set when the debug thread's message box ("Program Finished!") has been answered.
inline bool& finishedBoxSeen()
{
    static bool seen = false;
    return seen;
}

// Runs the messages, answering the debug thread's message box, until `done` holds; false when
// the time passed first.
inline bool pumpUntil(const std::function<bool()>& done, double seconds = pumpLimit())
{
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        if (HWND box = FindWindowA("#32770", qxdebug::DebugMessageCaption)) {
            finishedBoxSeen() = true;
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
        if (done())
            return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return false;
}

// The code pane's execution line (1-based), 0 for none.
inline int executionLine()
{
    HWND code = qxdebug::debuggerWindows().code;
    return code ? int(SendMessageA(code, qxdebug::DBGM_EXECLINE, 0, 0)) + 1 : 0;
}

inline bool stopped() { return qxdebug::debugSession().stopper.stopped.load() && executionLine() > 0; }

inline void command(int id) { SendMessageA(qxdebug::debuggerWindow(), WM_COMMAND, WPARAM(id), 0); }

// Debug File on a program already compiled with /D.
inline void startDebugging(const std::string& program)
{
    qxdebug::DebugRequest request;
    request.instance = GetModuleHandleA(nullptr);
    request.editorFont = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    request.build = [] { return true; };
    request.target = [program] { return program; };
    qxdebug::debugCurrentFile(request);
}

inline double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }
inline double milliseconds(Clock::time_point from) { return seconds(from) * 1000.0; }

} // namespace qxbench
