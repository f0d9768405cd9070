// The cost of a full watch list under Wine, through the debugger's real debug thread and windows:
// one refresh of 201 watches at a stop of a real program (its memory read through the debugging
// interface), and the line stops per second of Animate (no delay) with no watch and with 201.
// scripts/bench-debug-run runs it.
// Usage: BENCH_WATCH_REFRESH watched.exe line
//   watched.exe: QxMain calls Work, a loop of 2,000 executed lines whose body is at `line`, and
//   then ends; it declares the globals g0-g99 (LONG), d0-d49 (DOUBLE), s0-s29 (STRING), arr(0 TO 20)
//   (LONG) and Work the locals i, x and t.
#include "debug_bench_win.h"
#include "debugger/debug_protocol.h"
#include "debugger/debug_session.h"
#include "debugger/debug_thread_win.h"
#include "debugger/debugger_entry_win.h"
#include "debugger/debugger_windows_win.h"
#include "resources/resource_ids.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace qxdebug;
using namespace qxbench;

namespace {

constexpr int AnimatedLines = 2000; // line stops from Work's first line to the program's end, about
constexpr int Refreshes = 100;      // refreshes timed at one stop


// 201 watches over every kind of variable the program has.
void fillWatches()
{
    WatchList& watches = debugSession().watches;
    watches.clear();
    for (int i = 0; i < 100; ++i)
        watches.add("g" + std::to_string(i));
    for (int i = 0; i < 50; ++i)
        watches.add("d" + std::to_string(i));
    for (int i = 0; i < 30; ++i)
        watches.add("s" + std::to_string(i));
    for (int i = 0; i < 18; ++i)
        watches.add("arr(" + std::to_string(i) + ")");
    for (const char* local : {"i", "x", "t"})
        watches.add(local);
}

// Starts the program and steps into Work's loop, to `line`; false when it does not get there.
bool stopInsideWork(const char* program, int line)
{
    if (debuggerWindow())
        command(IDM_DEBUG_RESET);
    else {
        startDebugging(program);
    }
    if (!pumpUntil(stopped))
        return false;
    for (int steps = 0; steps < 1000 && executionLine() != line; ++steps) {
        const int from = executionLine();
        command(IDM_DEBUG_STEPINTO);
        if (!pumpUntil([from] { return stopped() && executionLine() != from; }))
            return false;
    }
    return executionLine() == line;
}

// Line stops per second of Animate from a stop in Work to the program's end.
double animateRate(const char* program, int line)
{
    if (!stopInsideWork(program, line))
        return 0;
    debugSession().stopper.animateDelay = 0;
    const auto from = Clock::now();
    command(IDM_DEBUG_ANIMATE);
    pumpUntil([] { return !debugging(); });
    return AnimatedLines / seconds(from);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: BENCH_WATCH_REFRESH watched.exe line\n", stderr);
        return 2;
    }
    const int line = std::atoi(argv[2]);
    pumpLimit() = 300;
    registerDebuggerClasses(GetModuleHandleA(nullptr));

    // One refresh at a stop, as the debug thread does it at every line that stops.
    fillWatches();
    if (!stopInsideWork(argv[1], line)) {
        std::fputs("the program did not stop inside Work\n", stderr);
        return 1;
    }
    refreshWatchValues();
    auto from = Clock::now();
    for (int k = 0; k < Refreshes; ++k)
        refreshWatchValues();
    const double perRefresh = seconds(from) / Refreshes;
    const WatchList::Entry last = debugSession().watches[debugSession().watches.count() - 1];
    std::printf("Refresh of %zu watches at a stop:  %.3f ms per stop (%s = %s)\n", debugSession().watches.count(),
                perRefresh * 1000, last.name.c_str(), last.value.c_str());

    // Animate without a delay, with no watch and with 201.
    debugSession().watches.clear();
    const double bare = animateRate(argv[1], line);
    fillWatches();
    const double watched = animateRate(argv[1], line);
    if (HWND main = debuggerWindow())
        SendMessageA(main, WM_CLOSE, 0, 0);
    std::printf("Animate, AnimateDelay 0, no watch:    %.0f line stops/s\n", bare);
    std::printf("Animate, AnimateDelay 0, 201 watches: %.0f line stops/s (%.0f%% of the rate without)\n", watched,
                bare > 0 ? 100 * watched / bare : 0.0);
    if (bare <= 0 || watched < bare / 2) {
        std::puts("201 watches take Animate below half its rate without watches");
        return 1;
    }
    return 0;
}
