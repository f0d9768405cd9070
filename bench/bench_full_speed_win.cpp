// How long the debugged program takes between two stops, through the debugger's own debug thread
// and windows, beside the program run on its own. Prints one figure, in seconds, or "timeout".
// scripts/bench-debug-run runs it; QX_DEBUG_ALL_LINES=1 in its environment keeps every line live.
// Usage:
//   BENCH_FULL_SPEED plain PROGRAM.exe LIMIT        the program alone, from its start to its end
//   BENCH_FULL_SPEED run PROGRAM.exe LIMIT          from the first stop, Run to the end (its box)
//   BENCH_FULL_SPEED stepover PROGRAM.exe LIMIT     from the first stop, Step Over to the next stop
//   BENCH_FULL_SPEED stepout PROGRAM.exe LIMIT LINE at a breakpoint on LINE (taken away), Step Out
// LIMIT: seconds to wait before giving up.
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
#include <cstring>
#include <functional>
#include <string>

using namespace qxdebug;
using namespace qxbench;

namespace {


// Runs the messages (and answers the debug thread's message box) until `done` holds; false
// when the limit passed first.
bool stoppedOrEnded() { return stopped() || !debugging(); }

bool start(const std::string& program)
{
    startDebugging(program);
    return pumpUntil(stopped, 60);
}

// The program on its own: no debugger, its output to nowhere.
bool runPlain(const std::string& program, double& spent)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    PROCESS_INFORMATION created{};
    std::string commandLine = "\"" + program + "\"";
    const auto from = Clock::now();
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &created))
        return false;
    const bool ended = WaitForSingleObject(created.hProcess, DWORD(pumpLimit() * 1000)) == WAIT_OBJECT_0;
    spent = seconds(from);
    if (!ended)
        TerminateProcess(created.hProcess, 1);
    CloseHandle(created.hThread);
    CloseHandle(created.hProcess);
    CloseHandle(nul);
    return ended;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: BENCH_FULL_SPEED plain|run|stepover|stepout PROGRAM.exe LIMIT [LINE]\n", stderr);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string program = argv[2];
    pumpLimit() = std::atof(argv[3]);
    double spent = 0;
    bool done = false;

    if (mode == "plain") {
        done = runPlain(program, spent);
    } else {
        registerDebuggerClasses(GetModuleHandleA(nullptr));
        if (!start(program)) {
            std::fputs("the program did not stop at its first line\n", stderr);
            return 1;
        }
        if (mode == "stepout") {
            if (argc < 5)
                return 2;
            const std::uint32_t line = std::uint32_t(std::atoi(argv[4]));
            toggleBreakpointAtLine(debuggerWindows().code, line);
            command(IDM_DEBUG_RUN);
            if (!pumpUntil(stoppedOrEnded, 60) || executionLine() != int(line)) {
                std::fprintf(stderr, "the breakpoint on line %u was not reached\n", unsigned(line));
                return 1;
            }
            toggleBreakpointAtLine(debuggerWindows().code, line);
        }
        const int from = executionLine();
        const auto begin = Clock::now();
        if (mode == "run") {
            // The run ends when the user learns of it: the "Program Finished!" box is up.
            finishedBoxSeen() = false;
            command(IDM_DEBUG_RUN);
            done = pumpUntil([] { return finishedBoxSeen() || !debugging(); });
        } else if (mode == "stepover" || mode == "stepout") {
            command(mode == "stepover" ? IDM_DEBUG_STEPOVER : IDM_DEBUG_STEPOUT);
            done = pumpUntil([from] { return !debugging() || (stopped() && executionLine() != from); });
        } else {
            std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
            return 2;
        }
        spent = seconds(begin);
        if (mode == "run")
            pumpUntil([] { return !debugging(); }, 10);
        if (HWND main = debuggerWindow())
            SendMessageA(main, WM_CLOSE, 0, 0); // ends a program still running
    }
    if (done)
        std::printf("%.3f\n", spent);
    else
        std::printf("timeout\n");
    return 0;
}
