// Live and silent line stops written into the debugged program with WriteProcessMemory, the
// instruction cache flushed after every write.
#include "debugger/code_arming_win.h"

#include "debugger/debug_session.h"
#include "debugger/debug_target_win.h"
#include "debugger/debug_thread_win.h"
#include "debugger/live_lines.h"

#include <tlhelp32.h>

#include <mutex>

namespace qxdebug {

namespace {

// The program's code through the process handle; every write is followed by a flush of the
// instruction cache over the bytes written.
class CodeTarget : public ProcessTarget {
public:
    CodeTarget(HANDLE process, const CONTEXT& context) : ProcessTarget(process, context), process_(process) {}

    bool writeBytes(std::uint32_t address, const std::uint8_t* bytes, std::size_t count) override
    {
        const bool written = ProcessTarget::writeBytes(address, bytes, count);
        FlushInstructionCache(process_, reinterpret_cast<LPCVOID>(std::uintptr_t(address)), count);
        return written;
    }

private:
    HANDLE process_;
};

// Changes to more line stops than this while the program runs are made with its threads
// suspended, a block of pages at a time; fewer are written byte by byte as it runs.
constexpr std::size_t FewChanges = 64;

// Every thread of the program suspended for the life of this object, so that whole pages of its
// code can be read and written back without racing its own writes.
class SuspendedProgram {
public:
    explicit SuspendedProgram(DWORD processId)
    {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        if (snapshot == INVALID_HANDLE_VALUE) {
            complete_ = false;
            return;
        }
        THREADENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
            if (entry.th32OwnerProcessID != processId)
                continue;
            HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
            if (thread && SuspendThread(thread) != DWORD(-1)) {
                threads_.push_back(thread);
            } else {
                complete_ = false;
                if (thread)
                    CloseHandle(thread);
            }
        }
        CloseHandle(snapshot);
        complete_ = complete_ && !threads_.empty();
    }
    ~SuspendedProgram()
    {
        for (HANDLE thread : threads_) {
            ResumeThread(thread);
            CloseHandle(thread);
        }
    }
    SuspendedProgram(const SuspendedProgram&) = delete;
    SuspendedProgram& operator=(const SuspendedProgram&) = delete;

    // Every thread the system listed for the program is held.
    bool complete() const { return complete_; }

private:
    std::vector<HANDLE> threads_;
    bool complete_ = true;
};

struct Arming {
    std::mutex lock;                // everything below is read and written under it
    HANDLE process = nullptr;       // the run's process handle; 0 outside a run
    DWORD processId = 0;
    std::uint32_t imageBase = 0;
    bool allLines = false;          // QX_DEBUG_ALL_LINES=1: nothing is ever silenced
    ProgramLines lines;
    LinePatcher patcher;
    CallScan calls;
    LiveBase base;                  // what the run mode last asked for; every line at first
    ReleaseProbe releaseProbe = nullptr;
};

Arming& arming()
{
    static Arming a;
    return a;
}

bool allLinesSwitch()
{
    char value[8] = {};
    const DWORD n = GetEnvironmentVariableA("QX_DEBUG_ALL_LINES", value, sizeof value);
    return n == 1 && value[0] == '1';
}

std::vector<std::uint32_t> stopValues()
{
    const StopTable& stops = debugSession().stopper.stops;
    std::vector<std::uint32_t> values;
    for (int slot = CursorSlot; slot < StopSlotCount; ++slot)
        values.push_back(stops.value(slot));
    return values;
}

// Writes the live lines the base and the stop table give. Held by the lock.
void applyLocked(Arming& a, bool paused)
{
    if (!a.process || a.allLines || WaitForSingleObject(a.process, 0) == WAIT_OBJECT_0)
        return;
    CodeTarget code(a.process, lastContext());
    if (!a.patcher.originalsTaken())
        a.patcher.takeOriginals(code);
    const std::vector<bool> live = liveLines(a.lines, a.base, stopValues(), a.imageBase);
    if (!paused && a.patcher.changesFor(live) > FewChanges) {
        // Byte by byte, restoring a large program's stops while it runs would take seconds.
        SuspendedProgram held(a.processId);
        if (held.complete()) {
            a.patcher.apply(live, code, true);
            return;
        }
    }
    a.patcher.apply(live, code, paused);
}

} // namespace

void armingBeginRun(HANDLE process, DWORD processId, std::uint32_t imageBase)
{
    Arming& a = arming();
    std::lock_guard<std::mutex> hold(a.lock);
    a.process = process;
    a.processId = processId;
    a.imageBase = imageBase;
    a.allLines = allLinesSwitch();
    a.lines.build(debugSession().symbols, imageBase);
    a.patcher.reset(a.lines.addresses());
    a.calls.clear();
    a.base = LiveBase{};
}

void armingBeforeResume()
{
    Arming& a = arming();
    std::lock_guard<std::mutex> hold(a.lock);
    if (!a.process || a.allLines)
        return;
    const CONTEXT& context = lastContext();
    CodeTarget memory(a.process, context);
    // The context is that of the stop: Eip is one past the line's breakpoint instruction.
    a.base = liveBaseFor(debugSession().stopper.runMode.load(), a.lines, memory, a.calls, context.Eip - 1, context.Ebp);
    applyLocked(a, true);
}

void armingStopGiven()
{
    Arming& a = arming();
    std::lock_guard<std::mutex> hold(a.lock);
    a.base = LiveBase{};
    applyLocked(a, false);
}

void armingStopsChanged()
{
    Arming& a = arming();
    std::lock_guard<std::mutex> hold(a.lock);
    applyLocked(a, false);
}

void armingRelease(bool paused)
{
    Arming& a = arming();
    std::lock_guard<std::mutex> hold(a.lock);
    a.base = LiveBase{};
    applyLocked(a, paused);
    if (a.releaseProbe)
        a.releaseProbe();
}

void setArmingReleaseProbe(ReleaseProbe probe)
{
    Arming& a = arming();
    std::lock_guard<std::mutex> hold(a.lock);
    a.releaseProbe = probe;
}

void armingEndRun()
{
    Arming& a = arming();
    std::lock_guard<std::mutex> hold(a.lock);
    a.process = nullptr;
    a.base = LiveBase{};
}

ArmingView armingView()
{
    Arming& a = arming();
    std::lock_guard<std::mutex> hold(a.lock);
    return {a.allLines, a.patcher.addresses(), a.patcher.states()};
}

} // namespace qxdebug
