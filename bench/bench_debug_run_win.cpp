// The debugger's own speed under Wine, through its real debug thread and windows: line stops per
// second while running and while stepping over a long procedure, and the time from a step to
// the execution line painted in a long source. scripts/bench-debug-run runs it.
// Usage: BENCH_DEBUG_RUN loop.exe big.exe
//   loop.exe: QxMain's first line calls a procedure of 10,000 executed lines, its next line ends.
//   big.exe:  a program of a 65,520-line source whose code is at its end.
#include "debug_bench_win.h"
#include "debugger/debug_protocol.h"
#include "debugger/debug_session.h"
#include "debugger/debug_thread_win.h"
#include "debugger/debugger_entry_win.h"
#include "debugger/debugger_windows_win.h"
#include "resources/resource_ids.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

using namespace qxdebug;
using namespace qxbench;

namespace {


void closeDebugger()
{
    if (HWND main = debuggerWindow())
        SendMessageA(main, WM_CLOSE, 0, 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: BENCH_DEBUG_RUN loop.exe big.exe\n", stderr);
        return 2;
    }
    registerDebuggerClasses(GetModuleHandleA(nullptr));
    constexpr double LineStops = 10000;

    // Run: from the first stop to the program's end, no breakpoint.
    startDebugging(argv[1]);
    if (!pumpUntil(stopped)) {
        std::fputs("the program did not stop at its first line\n", stderr);
        return 1;
    }
    auto from = Clock::now();
    command(IDM_DEBUG_RUN);
    // The end's message box is the debug thread's; it is answered here.
    pumpUntil([] {
        if (HWND box = FindWindowA("#32770", DebugMessageCaption))
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        return !debugging();
    });
    const double run = seconds(from);
    std::printf("Run mode, %.0f line stops without a breakpoint:  %.3f s, %.0f stops/s\n", LineStops, run,
                LineStops / run);

    // Step Over: the procedure's 10,000 lines each read the thread's frame base.
    command(IDM_DEBUG_RESET);
    pumpUntil(stopped);
    from = Clock::now();
    command(IDM_DEBUG_STEPOVER);
    pumpUntil([] { return stopped() && executionLine() != 0; });
    const double over = seconds(from);
    std::printf("Step Over across %.0f executed lines:            %.3f s, %.0f stops/s\n", LineStops, over,
                LineStops / over);
    closeDebugger();

    // A long source: the first stop loads it; the next one only moves the execution line.
    from = Clock::now();
    startDebugging(argv[2]);
    pumpUntil(stopped);
    UpdateWindow(debuggerWindows().code);
    const double first = seconds(from);
    const int lines = int(SendMessageA(debuggerWindows().code, DBGM_LINECOUNT, 0, 0));
    const int firstLine = executionLine();
    from = Clock::now();
    command(IDM_DEBUG_STEPINTO);
    pumpUntil([firstLine] { return stopped() && executionLine() != firstLine; });
    UpdateWindow(debuggerWindows().code);
    const double next = seconds(from);
    std::printf("Source of %d lines: debug start to the first line painted %.1f ms; a step to line %d painted "
                "%.1f ms\n",
                lines, first * 1000, executionLine(), next * 1000);
    closeDebugger();
    return 0;
}
