// What silencing and restoring the line stops costs the debugger under Wine, through its real
// debug thread and windows: the time a stepping command takes before it lets the program go,
// in a program of a 65,520-line source whose code is spread over hundreds of procedures.
// scripts/bench-debug-run runs it.
// Usage: BENCH_ARMING big.exe
//   big.exe: QxMain's loop calls every procedure in turn; each procedure is a run of lines.
#include "debugger/code_arming_win.h"
#include "debug_bench_win.h"
#include "debugger/debug_protocol.h"
#include "debugger/debug_session.h"
#include "debugger/debug_thread_win.h"
#include "debugger/debugger_entry_win.h"
#include "debugger/debugger_windows_win.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace qxdebug;
using namespace qxbench;

namespace {


// The time the command takes on the user-interface thread (the re-arming happens there, before
// the program is let go), then waits for the next stop.
double timed(int id)
{
    const auto from = Clock::now();
    SendMessageA(debuggerWindow(), WM_COMMAND, WPARAM(id), 0);
    const double ms = milliseconds(from);
    pumpUntil(stopped);
    return ms;
}

std::size_t silencedCount()
{
    const ArmingView view = armingView();
    return std::size_t(std::count(view.states.begin(), view.states.end(), LineStopState::Silenced));
}

struct Figures {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double mean() const
    {
        double sum = 0;
        for (double v : ms)
            sum += v;
        return ms.empty() ? 0 : sum / double(ms.size());
    }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double median() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: BENCH_ARMING big.exe\n", stderr);
        return 2;
    }
    registerDebuggerClasses(GetModuleHandleA(nullptr));
    startDebugging(argv[1]);
    if (!pumpUntil(stopped)) {
        std::fputs("the program did not stop at its first line\n", stderr);
        return 1;
    }
    const std::size_t lines = armingView().addresses.size();

    // Step Into enters the first procedure; Step Over there keeps that procedure, QxMain and the
    // first line of each procedure QxMain calls, and silences the rest; Step Into restores them.
    Figures silencing, restoring, steady;
    std::size_t silenced = 0;
    timed(IDM_DEBUG_STEPINTO);
    for (int round = 0; round < 10; ++round) {
        silencing.add(timed(IDM_DEBUG_STEPOVER));
        silenced = std::max(silenced, silencedCount());
        steady.add(timed(IDM_DEBUG_STEPOVER));
        restoring.add(timed(IDM_DEBUG_STEPINTO));
    }
    std::printf("Program of %zu line stops; Step Over silences %zu of them\n", lines, silenced);
    auto report = [](const char* what, const Figures& f) {
        std::printf("%-34s median %6.2f ms, mean %6.2f ms, max %6.2f ms per command\n", what, f.median(), f.mean(),
                    f.max());
    };
    report("Step Over, silencing them:", silencing);
    report("Step Over again, nothing to write:", steady);
    report("Step Into, restoring them:", restoring);

    // Run silences every line; Stop restores them all while the program runs.
    SendMessageA(debuggerWindow(), WM_COMMAND, IDM_DEBUG_RUN, 0);
    pumpUntil([] { return false; }, 1);
    Sleep(300);
    auto from = Clock::now();
    SendMessageA(debuggerWindow(), WM_COMMAND, IDM_DEBUG_STOP, 0);
    const double stopCommand = milliseconds(from);
    pumpUntil(stopped);
    const double stopToLine = milliseconds(from);
    std::printf("Stop while running: restoring every line %.1f ms, stopped at line %d after %.1f ms\n", stopCommand,
                executionLine(), stopToLine);

    if (HWND main = debuggerWindow())
        SendMessageA(main, WM_CLOSE, 0, 0);
    return 0;
}
