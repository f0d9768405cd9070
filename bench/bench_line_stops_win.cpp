// Line stops per second: runs a program compiled with /D under a debug loop like the IDE's
// (wait for the event, read the thread's registers at each line stop, continue) and prints
// how many line stops it saw and how fast. scripts/bench-compiler runs it under Wine.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: BENCH_LINE_STOPS program.exe\n", stderr);
        return 2;
    }
    std::string cmd = std::string("\"") + argv[1] + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const auto start = std::chrono::steady_clock::now();
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "cannot start %s\n", argv[1]);
        return 1;
    }
    std::uintptr_t imageBase = 0;
    long stops = 0;
    for (;;) {
        DEBUG_EVENT ev{};
        if (!WaitForDebugEvent(&ev, 60000))
            break;
        if (ev.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT) {
            imageBase = reinterpret_cast<std::uintptr_t>(ev.u.CreateProcessInfo.lpBaseOfImage);
            if (ev.u.CreateProcessInfo.hFile)
                CloseHandle(ev.u.CreateProcessInfo.hFile);
        } else if (ev.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
                   ev.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT) {
            const std::uintptr_t v = reinterpret_cast<std::uintptr_t>(ev.u.Exception.ExceptionRecord.ExceptionAddress) - imageBase + 1;
            if (v <= imageBase) {
                CONTEXT ctx{};
                ctx.ContextFlags = CONTEXT_FULL;
                GetThreadContext(pi.hThread, &ctx);
                ++stops;
            }
        } else if (ev.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
            ContinueDebugEvent(ev.dwProcessId, ev.dwThreadId, DBG_CONTINUE);
            break;
        }
        ContinueDebugEvent(ev.dwProcessId, ev.dwThreadId, DBG_CONTINUE);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::printf("%ld line stops in %.2f s: %.0f line stops per second\n", stops, seconds, stops / seconds);
    return 0;
}
