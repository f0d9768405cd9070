// The debug run: the program started under the debugging interface on the debug thread, the
// event loop with one handler per event code, the line stops handed to the stepping rules, the
// fault handler, and the reset that ends the program from the user-interface thread.
#include "debugger/debug_thread_win.h"

#include "debugger/cached_target.h"
#include "debugger/code_arming_win.h"
#include "debugger/debug_protocol.h"
#include "debugger/debug_session.h"
#include "debugger/debug_target_win.h"
#include "debugger/debugger_windows_win.h"
#include "debugger/evaluator.h"

#include <atomic>
#include <mutex>
#include <string>

namespace qxdebug {

namespace {

constexpr DWORD ContextWithFloats = CONTEXT_FULL | CONTEXT_FLOATING_POINT;
constexpr DWORD ResetRunTime = 500;        // ms the program gets to run its termination code
constexpr DWORD EndWaitTime = 5000;        // ms to wait for the ended program, and for the thread
constexpr DWORD ConsoleSearchInterval = 200; // ms between looks for the program's console

// The handles of one debug run.
struct Runtime {
    std::mutex lock;                          // the thread publishes the process under it; Reset reads it
    std::atomic<HANDLE> process{nullptr};     // the second handle: "being debugged" while not 0
    PROCESS_INFORMATION created{};            // from CreateProcessA (debug thread writes, under lock)
    HANDLE programThread = nullptr;           // the thread whose context is read (create-process info)
    HANDLE imageFile = nullptr;               // the file handle of the create-process info
    bool resetRequested = false;              // under lock: Reset came before the process was published
    CONTEXT context{};                        // last context read; debug thread at a stop, UI while stopped
    HANDLE continueEvent = nullptr;           // auto-reset; the only hand-over from a stop
    HANDLE thread = nullptr;                  // the debug thread (user-interface thread)
    std::atomic<HWND> console{nullptr};       // the program's console window, once found
    bool consoleApplied = false;              // user-interface thread
    DWORD lastConsoleSearch = 0;              // debug thread: tick count of the last look
    std::mutex registersLock;                 // guards `registers`
    ThreadContext registers;                  // the context of the last refresh, for the watch pane
};

Runtime& rt()
{
    static Runtime runtime;
    return runtime;
}

LocalStamp now()
{
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

std::uint32_t address32(const void* p)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// Waits up to `milliseconds` for `object` (or only the time when it is 0), answering the
// messages other threads send to this thread's windows meanwhile. True when the object came.
bool waitAnsweringSends(HANDLE object, DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= milliseconds)
            return object && WaitForSingleObject(object, 0) == WAIT_OBJECT_0;
        const DWORD count = object ? 1 : 0;
        const DWORD r = MsgWaitForMultipleObjects(count, &object, FALSE, milliseconds - spent, QS_SENDMESSAGE);
        if (object && r == WAIT_OBJECT_0)
            return true;
        if (r == WAIT_OBJECT_0 + count) {
            MSG m;
            PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE); // answers the sends
            continue;
        }
        if (r == WAIT_FAILED)
            return false;
    }
}

// The debug thread's side of the windows and the stopped program.
class ThreadHost : public LineStopHost {
public:
    std::uint32_t readFrameBase() override
    {
        Runtime& r = rt();
        r.context.ContextFlags = CONTEXT_FULL;
        GetThreadContext(r.programThread, &r.context);
        return r.context.Ebp;
    }

    void loadSourceFile(std::uint16_t file) override
    {
        const std::string path = debugSession().symbols.fileName(file);
        if (HWND code = debuggerWindows().code)
            SendMessageA(code, DBGM_LOADFILE, 0, reinterpret_cast<LPARAM>(path.c_str()));
    }

    void showExecutionLine(std::uint32_t line) override
    {
        if (HWND code = debuggerWindows().code)
            SendMessageA(code, DBGM_SHOWLINE, WPARAM(-1), LPARAM(line) - 1);
    }

    void refreshWatches() override { refreshWatchValues(); }

    void notifyStopped() override
    {
        if (HWND main = debuggerWindows().main)
            SendMessageA(main, DBGM_STOPPED, 0, 0);
    }

    int codePaneLineCount() override
    {
        HWND code = debuggerWindows().code;
        return code ? int(SendMessageA(code, DBGM_LINECOUNT, 0, 0)) : 0;
    }

    void waitForContinue() override
    {
        if (HWND code = debuggerWindows().code)
            SendMessageA(code, WM_COMMAND, IDC_DEBUG_PROGRAMIDLE, 0);
        WaitForSingleObject(rt().continueEvent, INFINITE);
    }

    void pause(std::uint32_t milliseconds) override { Sleep(milliseconds); }
};

// Start the program: the console title, the command line, the debugging flag; then the second
// process handle, published for Reset.
bool startProgram()
{
    DebugSession& session = debugSession();
    Runtime& r = rt();
    // The stepping state was set for this run before the thread began; setting it again here
    // would undo a Reset (or Stop) given while the program was being started.
    char title[32];
    lstrcpynA(title, ConsoleTitle, sizeof title);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.lpTitle = title;
    std::string commandLine = programCommandLine(session.programPath, session.commandArgs);
    PROCESS_INFORMATION created{};
    const UINT previousMode = SetErrorMode(0);
    // Only this process: the helper processes the system starts for it (its console host under
    // Wine, for one) would otherwise be debugged too and taken for the program.
    const BOOL ok = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                                   nullptr, &startup, &created);
    SetErrorMode(previousMode);
    if (!ok)
        return false;
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, created.dwProcessId);
    bool resetCame;
    {
        std::lock_guard<std::mutex> hold(r.lock);
        r.created = created;
        r.process.store(process ? process : created.hProcess);
        resetCame = r.resetRequested;
    }
    if (resetCame) // the window closed while the program was being started
        TerminateProcess(created.hProcess, 1);
    if (HWND main = debuggerWindows().main)
        PostMessageA(main, DBGM_STOPPED, 0, 0); // on top, shown and focused by its own thread
    return true;
}

void findConsole()
{
    Runtime& r = rt();
    if (r.console.load())
        return;
    const DWORD tick = GetTickCount();
    if (r.lastConsoleSearch != 0 && tick - r.lastConsoleSearch < ConsoleSearchInterval)
        return;
    r.lastConsoleSearch = tick;
    HWND console = FindWindowA(nullptr, ConsoleTitle);
    if (!console)
        return;
    r.console.store(console);
    if (HMENU menu = GetSystemMenu(console, FALSE))
        DeleteMenu(menu, SC_CLOSE, MF_BYCOMMAND);
}

// Access violation: the faulting line shown, the output pane told, and the program halted
// until it is reset.
DWORD onFault(const EXCEPTION_DEBUG_INFO& info, ThreadHost& host)
{
    DebugSession& session = debugSession();
    Runtime& r = rt();
    // A fault after Reset (its termination code, at an address a wrong symbol file gave) has
    // nobody left to continue it: left unhandled, it ends the program at once.
    if (session.stopper.runMode.load() == RunModeReset)
        return DBG_EXCEPTION_NOT_HANDLED;
    r.context.ContextFlags = ContextWithFloats;
    GetThreadContext(r.programThread, &r.context);
    host.refreshWatches();
    const std::uint32_t fault = address32(info.ExceptionRecord.ExceptionAddress);
    const std::uint32_t imageBase = session.imageBase.load();
    if (session.symbols.procedureAt(fault) != 0) {
        SourcePosition where = session.symbols.addressToLine(fault - imageBase + 1);
        if (where.file == 0)
            where = session.stopper.current;
        if (where.file != 0) {
            if (session.stopper.displayedFile.load() != where.file) {
                session.stopper.displayedFile.store(where.file);
                host.loadSourceFile(where.file);
            }
            host.showExecutionLine(where.line);
        }
    }
    appendOutput("General Protection Fault!");
    MessageBeep(MB_ICONHAND);
    // Run and the steps cannot take a faulting program further: it waits again until Reset.
    do {
        session.stopper.stopped.store(true);
        host.waitForContinue();
    } while (session.stopper.runMode.load() != RunModeReset);
    return DBG_CONTINUE; // Reset has moved it to its termination code
}

DWORD onException(const EXCEPTION_DEBUG_INFO& info, ThreadHost& host)
{
    findConsole();
    DebugSession& session = debugSession();
    switch (info.ExceptionRecord.ExceptionCode) {
    case EXCEPTION_BREAKPOINT:
        return session.stopper.onBreakpoint(address32(info.ExceptionRecord.ExceptionAddress),
                                            session.imageBase.load(), session.symbols, host);
    case EXCEPTION_ACCESS_VIOLATION: return onFault(info, host);
    default: return DBG_EXCEPTION_NOT_HANDLED;
    }
}

DWORD onCreateProcess(const CREATE_PROCESS_DEBUG_INFO& info)
{
    Runtime& r = rt();
    r.programThread = info.hThread;
    r.imageFile = info.hFile;
    debugSession().imageBase.store(address32(info.lpBaseOfImage));
    armingBeginRun(r.process.load(), r.created.dwProcessId, address32(info.lpBaseOfImage));
    return DBG_CONTINUE;
}

DWORD onDebugString(const OUTPUT_DEBUG_STRING_INFO& info)
{
    std::uint8_t buffer[MaxDebugString + 1] = {};
    const std::size_t wanted = info.nDebugStringLength < MaxDebugString ? info.nDebugStringLength : MaxDebugString;
    SIZE_T got = 0;
    if (wanted != 0 && !ReadProcessMemory(rt().process.load(), info.lpDebugStringData, buffer, wanted, &got))
        got = 0;
    appendOutput(debugStringText(buffer, got).c_str());
    return DBG_CONTINUE;
}

// Events of any other process than the program (a child it started) are let go unexamined.
DWORD otherProcessEvent(const DEBUG_EVENT& event)
{
    if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT && event.u.CreateProcessInfo.hFile)
        CloseHandle(event.u.CreateProcessInfo.hFile);
    if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && event.u.LoadDll.hFile)
        CloseHandle(event.u.LoadDll.hFile);
    if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
        event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
        return DBG_EXCEPTION_NOT_HANDLED;
    return DBG_CONTINUE;
}

bool isProgram(const DEBUG_EVENT& event) { return event.dwProcessId == rt().created.dwProcessId; }

DWORD handleEvent(const DEBUG_EVENT& event, ThreadHost& host)
{
    if (!isProgram(event))
        return otherProcessEvent(event);
    switch (event.dwDebugEventCode) {
    case CREATE_PROCESS_DEBUG_EVENT: return onCreateProcess(event.u.CreateProcessInfo);
    case EXCEPTION_DEBUG_EVENT: return onException(event.u.Exception, host);
    case OUTPUT_DEBUG_STRING_EVENT: return onDebugString(event.u.DebugString);
    case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile)
            CloseHandle(event.u.LoadDll.hFile); // the debugger owns it and never reads it
        return DBG_CONTINUE;
    default: return DBG_CONTINUE;
    }
}

// The one place the program is let go after an event.
void resumeProgram(const DEBUG_EVENT& event, DWORD status)
{
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
}

DWORD WINAPI debugThreadMain(LPVOID parameter)
{
    const auto run = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(parameter));
    DebugSession& session = debugSession();
    HWND main = debuggerWindows().main;
    if (!startProgram()) {
        MessageBoxA(main, "Unable to load program!", DebugMessageCaption, MB_ICONHAND);
        return 0;
    }
    appendOutput(beginDebugLine(now()).c_str());
    ThreadHost host;
    for (;;) {
        DEBUG_EVENT event{};
        if (!WaitForDebugEvent(&event, INFINITE))
            break;
        const DWORD status = handleEvent(event, host);
        resumeProgram(event, status);
        if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT && isProgram(event))
            break;
    }
    for (const std::string& line : closingLines(now()))
        appendOutput(line.c_str());
    main = debuggerWindows().main;
    bool resetCame;
    {
        std::lock_guard<std::mutex> hold(rt().lock);
        resetCame = rt().resetRequested;
    }
    // An ended or reset program says nothing: the box would hold this thread while the window
    // that closed gives up waiting for it.
    if (!resetCame && session.stopper.runMode.load() != RunModeReset && main)
        MessageBoxA(main, "Program Finished!", DebugMessageCaption, MB_ICONINFORMATION);
    session.stopper.stopped.store(false);
    if (main)
        PostMessageA(main, DBGM_ENDSESSION, WPARAM(run), 0);
    return 0;
}

void closeHandle(HANDLE& handle)
{
    if (handle)
        CloseHandle(handle);
    handle = nullptr;
}

} // namespace

bool debugging() { return rt().process.load() != nullptr; }

HANDLE debuggedProcess() { return rt().process.load(); }

const CONTEXT& lastContext() { return rt().context; }

bool readFullContext()
{
    Runtime& r = rt();
    if (!debugging() || !r.programThread)
        return false;
    r.context.ContextFlags = ContextWithFloats;
    return GetThreadContext(r.programThread, &r.context) != 0;
}

void refreshWatchValues()
{
    Runtime& r = rt();
    HANDLE process = r.process.load();
    if (!process)
        return;
    {
        std::lock_guard<std::mutex> hold(r.registersLock);
        r.registers = toThreadContext(r.context);
    }
    ProcessTarget program(process, r.context);
    CachedTarget target(program); // the watches' many small reads fall in a few pages
    Evaluator evaluator(debugSession().symbols, target);
    debugSession().errorCode.store(evaluator.errorCode());
    debugSession().watches.refresh(evaluator);
    if (HWND watch = debuggerWindows().watch)
        InvalidateRect(watch, nullptr, FALSE);
}

ThreadContext stopRegisters()
{
    std::lock_guard<std::mutex> hold(rt().registersLock);
    return rt().registers;
}

HWND consoleWindow() { return rt().console.load(); }
bool& consoleOnTopApplied() { return rt().consoleApplied; }

void awaitConsoleGone()
{
    constexpr DWORD ConsoleGoneTime = 2000; // ms
    const DWORD start = GetTickCount();
    while (FindWindowA(nullptr, ConsoleTitle) && GetTickCount() - start < ConsoleGoneTime)
        waitAnsweringSends(nullptr, 20);
}

void signalContinue()
{
    if (rt().continueEvent)
        SetEvent(rt().continueEvent);
}

void closeContinueEvent() { closeHandle(rt().continueEvent); }

void resetProgram()
{
    DebugSession& session = debugSession();
    Runtime& r = rt();
    HANDLE process;
    {
        std::lock_guard<std::mutex> hold(r.lock);
        r.resetRequested = true;
        process = r.process.load();
    }
    // Reset also when the thread has not yet published the process (the window closed at
    // once): otherwise the thread would end the program it is starting, then wait in its
    // "Program Finished!" box while this thread gives up on it and leaves it running.
    if (process || r.thread)
        session.stopper.runMode.store(RunModeReset);
    if (process) {
        const bool wasStopped = session.stopper.stopped.load();
        // Only a program held at an event has a context that can be moved: the stopped one runs
        // its own termination code; a running one is simply ended.
        if (wasStopped && r.programThread) {
            CONTEXT context{};
            context.ContextFlags = CONTEXT_FULL;
            if (GetThreadContext(r.programThread, &context)) {
                context.Eip = session.symbols.resetAddress();
                SetThreadContext(r.programThread, &context);
            }
        }
        // Whatever the program runs from here on, it runs with every line stop in place.
        armingRelease(wasStopped);
        signalContinue();
        if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0)
            waitAnsweringSends(process, ResetRunTime);
        TerminateProcess(process, 1);
        waitAnsweringSends(process, EndWaitTime);
    }
    // The thread ends once the program's exit event has come; its handles are closed after it.
    if (r.thread) {
        if (!waitAnsweringSends(r.thread, EndWaitTime))
            signalContinue(); // a stop that began after the signal above
        closeHandle(r.thread);
    }
    armingEndRun();
    {
        std::lock_guard<std::mutex> hold(r.lock);
        if (process && process != r.created.hProcess)
            CloseHandle(process);
        r.process.store(nullptr);
        closeHandle(r.created.hThread);
        closeHandle(r.created.hProcess);
        closeHandle(r.imageFile);
        r.programThread = nullptr;
        r.created = {};
    }
    r.console.store(nullptr);
    r.consoleApplied = false;
    session.stopper.stopped.store(false);
}

bool startRun()
{
    DebugSession& session = debugSession();
    Runtime& r = rt();
    if (debugging() || r.thread)
        resetProgram();
    if (r.continueEvent)
        ResetEvent(r.continueEvent);
    else
        r.continueEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    session.symbols.release();
    const int result = session.symbols.loadFile(session.symbolPath);
    if (result != SymbolLoadOk) {
        const std::string text = "InitProcess Fail " + std::to_string(result);
        MessageBoxA(debuggerWindows().main, text.c_str(), DebugMessageCaption, MB_OK);
        if (HWND main = debuggerWindows().main)
            PostMessageA(main, WM_CLOSE, 0, 0);
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(r.lock);
        r.resetRequested = false;
    }
    r.lastConsoleSearch = 0;
    {
        std::lock_guard<std::mutex> hold(r.registersLock);
        r.registers = {};
    }
    session.stopper.startRun();
    const std::uint32_t run = session.runNumber.fetch_add(1) + 1;
    r.thread = CreateThread(nullptr, 0, debugThreadMain, reinterpret_cast<LPVOID>(std::uintptr_t(run)), 0, nullptr);
    return r.thread != nullptr;
}

} // namespace qxdebug
