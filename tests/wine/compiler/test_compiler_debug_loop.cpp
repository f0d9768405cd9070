// A program compiled with /D run under the debugging API as the IDE runs it: a line stop at
// every line, the error number in the frame, variables read through the debugger's evaluator,
// debug output, and the reset address ending the program.
#include "process_win.h"

#include "debugger/debug_target.h"
#include "debugger/evaluator.h"
#include "debugger/symbol_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace qxtest;

namespace {

const char* const program =
    "#COMPILE EXE\r\n"                        // 1
    "#DIM ALL\r\n"                            // 2
    "TYPE Pt\r\n"                             // 3
    "  x AS LONG\r\n"                         // 4
    "  y AS LONG\r\n"                         // 5
    "END TYPE\r\n"                            // 6
    "GLOBAL gCount AS LONG\r\n"               // 7
    "SUB Work(BYVAL n AS LONG)\r\n"           // 8
    "  LOCAL t AS LONG\r\n"                   // 9
    "  t = n * 2\r\n"                         // 10
    "  gCount = gCount + t\r\n"               // 11
    "END SUB\r\n"                             // 12
    "FUNCTION QxMain () AS LONG\r\n"          // 13
    "  LOCAL i AS LONG, s AS STRING, p AS Pt\r\n" // 14
    "  DIM a(1 TO 3) AS LONG\r\n"             // 15
    "  s = \"hello\"\r\n"                     // 16
    "  p.y = 77\r\n"                          // 17
    "  FOR i = 1 TO 3\r\n"                    // 18
    "    a(i) = i * 10\r\n"                   // 19
    "    Work i\r\n"                          // 20
    "  NEXT\r\n"                              // 21
    "  ERROR 5\r\n"                           // 22
    "  #DEBUG PRINT \"done \" + s\r\n"        // 23
    "  PRINT \"end\"\r\n"                     // 24
    "END FUNCTION\r\n";                       // 25

// The stopped program's memory and registers through the debugging API.
class ProcessTarget : public qxdebug::DebugTarget {
public:
    // Handle of the debugged process, used for every memory access.
    HANDLE process = nullptr;
    // Registers of the current stop, set by the debug loop before each callback.
    qxdebug::ThreadContext ctx;

    bool readBytes(std::uint32_t address, std::uint8_t* out, std::size_t count) override
    {
        SIZE_T done = 0;
        // Succeeds only when the whole range was read; a partial read counts as failure.
        return ReadProcessMemory(process, reinterpret_cast<LPCVOID>(static_cast<std::uintptr_t>(address)), out, count, &done) && done == count;
    }
    bool writeBytes(std::uint32_t address, const std::uint8_t* bytes, std::size_t count) override
    {
        SIZE_T done = 0;
        return WriteProcessMemory(process, reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(address)), bytes, count, &done) && done == count;
    }
    // Returns the registers copied at the latest stop, not a fresh read from the thread.
    qxdebug::ThreadContext context() const override { return ctx; }
};

struct Stop {
    qxdebug::SourcePosition pos;
    CONTEXT context;
};

struct DebugRun {
    std::vector<int> lines;                 // line of every stop in the program's code
    std::vector<std::string> debugStrings;
    DWORD exitCode = 0;
    bool ended = false;
    std::string output;
};

// Runs the program under a debug loop like the IDE's; onStop sees every line stop and may
// change the thread's context (returned true: write it back).
DebugRun debugRun(const TempDir& dir, const qxdebug::SymbolFile& symbols,
                  const std::function<bool(const Stop&, ProcessTarget&, CONTEXT&)>& onStop)
{
    DebugRun run;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    const std::string outPath = windowsPath(dir.path("debug_out.txt"));
    // Standard output and error share one inheritable file, which the child writes and the test
    // reads after the run.
    HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = out;
    si.hStdInput = nullptr;
    PROCESS_INFORMATION pi{};
    std::string cmd = "\"" + windowsPath(dir.path("prog.exe")) + "\"";
    // DEBUG_ONLY_THIS_PROCESS makes this thread the debugger of the new process alone, so its
    // breakpoints and output strings arrive here as debug events.
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                        windowsPath(dir.path("")).c_str(), &si, &pi)) {
        CloseHandle(out);
        return run;
    }
    ProcessTarget target;
    target.process = pi.hProcess;
    std::uint32_t imageBase = 0;
    // The event cap and the wait timeout keep a runaway or hung program from holding the test
    // forever.
    for (int events = 0; events < 100000; ++events) {
        DEBUG_EVENT ev{};
        if (!WaitForDebugEvent(&ev, 120000)) // only a hung program takes this long
            break;
        DWORD status = DBG_CONTINUE;
        if (ev.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT) {
            // The image base is kept so that breakpoint addresses can be turned into offsets for
            // the symbol file. The file handle delivered with this event is closed here.
            imageBase = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(ev.u.CreateProcessInfo.lpBaseOfImage));
            if (ev.u.CreateProcessInfo.hFile)
                CloseHandle(ev.u.CreateProcessInfo.hFile);
        } else if (ev.dwDebugEventCode == EXCEPTION_DEBUG_EVENT) {
            const EXCEPTION_RECORD& rec = ev.u.Exception.ExceptionRecord;
            if (rec.ExceptionCode == EXCEPTION_BREAKPOINT) {
                // The offset is the address less the base, plus one. Unsigned wraparound makes any
                // address below the base huge, so the check keeps addresses from the base up to
                // twice the base minus one; with a base of 0x400000 that means below 0x800000.
                // Breakpoints outside that range are continued with no stop recorded.
                const std::uint32_t v = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(rec.ExceptionAddress)) - imageBase + 1;
                if (v <= imageBase) {
                    Stop stop{};
                    stop.pos = symbols.addressToLine(v);
                    // CONTEXT_FULL must be set before GetThreadContext so that the control and
                    // integer registers are filled.
                    stop.context.ContextFlags = CONTEXT_FULL;
                    GetThreadContext(pi.hThread, &stop.context);
                    run.lines.push_back(static_cast<int>(stop.pos.line));
                    // The evaluator's context is cleared, then given EIP, EBP and ESP from this
                    // stop.
                    target.ctx = {};
                    target.ctx.eip = stop.context.Eip;
                    target.ctx.ebp = stop.context.Ebp;
                    target.ctx.esp = stop.context.Esp;
                    // The callback edits a copy, and the thread's context is written back only
                    // when the callback returns true.
                    CONTEXT changed = stop.context;
                    if (onStop(stop, target, changed))
                        SetThreadContext(pi.hThread, &changed);
                }
            } else {
                // Exceptions other than breakpoints are passed on unhandled, so the program's own
                // handling sees them.
                status = DBG_EXCEPTION_NOT_HANDLED;
            }
        } else if (ev.dwDebugEventCode == OUTPUT_DEBUG_STRING_EVENT) {
            const auto& info = ev.u.DebugString;
            // The string is read from the program's memory at its full reported length and cut at
            // the first NUL.
            std::string text(info.nDebugStringLength, '\0');
            SIZE_T done = 0;
            ReadProcessMemory(pi.hProcess, info.lpDebugStringData, text.data(), text.size(), &done);
            run.debugStrings.push_back(text.substr(0, text.find('\0')));
        } else if (ev.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
            run.exitCode = ev.u.ExitProcess.dwExitCode;
            run.ended = true;
            // The exit event is continued here before the loop is left, so the continue call after
            // the branches is not reached for it.
            ContinueDebugEvent(ev.dwProcessId, ev.dwThreadId, DBG_CONTINUE);
            break;
        }
        ContinueDebugEvent(ev.dwProcessId, ev.dwThreadId, status);
    }
    // A program still running after the loop is killed, then given a short wait to end before its
    // handles are closed and its output is read.
    if (!run.ended)
        TerminateProcess(pi.hProcess, 99);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(out);
    run.output = readFile(outPath);
    return run;
}

class DebugLoop : public ::testing::Test {
protected:
    // Each test compiles the program with /D into a fresh folder and loads the symbol file written
    // beside the executable; a failure in either stops the test.
    void SetUp() override
    {
        writeFile(dir, "prog.bas", program);
        const Compiled compiled = compileWithQxcon(dir, "prog.bas", " /D");
        ASSERT_TRUE(compiled.ok) << compiled.log;
        ASSERT_EQ(symbols.loadFile(windowsPath(dir.path("prog.exe.QXD"))), qxdebug::SymbolLoadOk);
    }
    TempDir dir;
    qxdebug::SymbolFile symbols;
};

TEST_F(DebugLoop, StopsAtEveryLineAndShowsVariablesAndTheErrorNumber)
{
    std::vector<std::string> inWork, atEnd;
    int errAtStart = -1, errByteAtEnd = -1;
    const DebugRun run = debugRun(dir, symbols, [&](const Stop& stop, ProcessTarget& target, CONTEXT&) {
        qxdebug::Evaluator eval(symbols, target);
        if (stop.pos.line == 16 && errAtStart < 0)
            errAtStart = eval.errorCode();
        if (stop.pos.line == 11 && inWork.empty())
            inWork = {eval.evaluate("t"), eval.evaluate("n"), eval.evaluate("gCount")};
        if (stop.pos.line == 24) {
            // The byte read straight from the frame is checked against the same error number, 5,
            // that the evaluator reports.
            errByteAtEnd = target.readMemory(stop.context.Ebp - 116, 1)[0];
            atEnd = {std::to_string(eval.errorCode()), eval.evaluate("gCount"), eval.evaluate("i"),
                     eval.evaluate("s"), eval.evaluate("a(2)"), eval.evaluate("p.y"), eval.evaluate("t")};
        }
        return false;
    });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0u);
    // std::min keeps the slice inside the vector if fewer than eight stops were recorded.
    const std::vector<int> firstStops(run.lines.begin(), run.lines.begin() + std::min<std::size_t>(8, run.lines.size()));
    EXPECT_EQ(firstStops, (std::vector<int>{15, 16, 17, 18, 19, 20, 10, 11}));
    EXPECT_EQ(run.lines.size(), 26u) << "4 lines before the loop, 3 x 6 in it, 4 after";
    EXPECT_EQ(errAtStart, 0);
    EXPECT_EQ(inWork, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(errByteAtEnd, 5);
    // After the loop gCount is 2+4+6 = 12 and i is 4, one past the loop's end. t belongs to Work
    // and is out of scope, so the evaluator gives question marks for it.
    EXPECT_EQ(atEnd, (std::vector<std::string>{"5", "12", "4", "\"hello\"", "20", "77", "????"}));
    EXPECT_EQ(run.debugStrings, (std::vector<std::string>{"done hello"}));
    EXPECT_EQ(run.output, "end\r\n");
}

TEST_F(DebugLoop, ResetAddressEndsTheProgramCleanly)
{
    const DebugRun run = debugRun(dir, symbols, [&](const Stop& stop, ProcessTarget&, CONTEXT& ctx) {
        if (stop.pos.line != 19)
            return false;
        ctx.Eip = symbols.resetAddress();
        return true;
    });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.lines, (std::vector<int>{15, 16, 17, 18, 19}));
    EXPECT_EQ(run.output, "");
}

} // namespace
