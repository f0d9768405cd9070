// The stops a user sees do not depend on which of the program's line stops are live. The same
// programs, compiled by the stand-in compiler with /D and driven by the same commands, are
// debugged twice: once with every line raising its breakpoint exception (the test-only switch
// QX_DEBUG_ALL_LINES=1) and once with the debugger deciding which lines can stop the program in
// the current run mode. Every stop is recorded as the user sees it (file, line, frame base, next
// instruction, variables' values and the error number, evaluated in the stopped program), with
// the messages shown, the program's end and its fault. The two records must be identical.
#include "debugger_run_fixture_win.h"

#include "debugger/cached_target.h"
#include "debugger/code_arming_win.h"
#include "debugger/debug_target_win.h"
#include "debugger/evaluator.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>

using namespace qxtest;

namespace {

// ---- The programs ----------------------------------------------------------------------------

struct SourceFile {
    const char* name;
    const char* text;
};

struct Program {
    const char* name;                 // the main source is name + ".bas", the program name + ".exe"
    std::vector<SourceFile> sources;  // the main source first
    std::vector<const char*> values;  // variables recorded at every stop
};

// Calls three deep, each procedure with locals and parameters.
const Program nested{
    "ss_nested",
    {{"ss_nested.bas",
      "#COMPILE EXE\r\n"                           // 1
      "#DIM ALL\r\n"                               // 2
      "GLOBAL gTotal AS LONG\r\n"                  // 3
      "FUNCTION Leaf(BYVAL x AS LONG) AS LONG\r\n" // 4
      "  LOCAL y AS LONG\r\n"                      // 5
      "  y = x * 3\r\n"                            // 6
      "  gTotal = gTotal + y\r\n"                  // 7
      "  FUNCTION = y + 1\r\n"                     // 8
      "END FUNCTION\r\n"                           // 9
      "SUB Middle(BYVAL a AS LONG)\r\n"            // 10
      "  LOCAL r AS LONG\r\n"                      // 11
      "  r = Leaf(a)\r\n"                          // 12
      "  r = r + Leaf(a + 1)\r\n"                  // 13
      "  gTotal = gTotal + r\r\n"                  // 14
      "END SUB\r\n"                                // 15
      "SUB Outer(BYVAL k AS LONG)\r\n"             // 16
      "  LOCAL j AS LONG\r\n"                      // 17
      "  FOR j = 1 TO k\r\n"                       // 18
      "    Middle j\r\n"                           // 19
      "  NEXT\r\n"                                 // 20
      "END SUB\r\n"                                // 21
      "FUNCTION QxMain () AS LONG\r\n"             // 22
      "  LOCAL i AS LONG\r\n"                      // 23
      "  FOR i = 1 TO 3\r\n"                       // 24
      "    Outer i\r\n"                            // 25
      "    gTotal = gTotal + 1\r\n"                // 26
      "  NEXT\r\n"                                 // 27
      "  #DEBUG PRINT STR$(gTotal)\r\n"            // 28
      "END FUNCTION\r\n"}},                        // 29
    {"i", "j", "k", "a", "r", "x", "y", "gTotal"}};

// A procedure that calls itself: the frames of one procedure differ only in their frame base.
const Program recursion{
    "ss_recursion",
    {{"ss_recursion.bas",
      "#COMPILE EXE\r\n"                           // 1
      "#DIM ALL\r\n"                               // 2
      "GLOBAL gCalls AS LONG\r\n"                  // 3
      "FUNCTION Fact(BYVAL n AS LONG) AS LONG\r\n" // 4
      "  LOCAL r AS LONG\r\n"                      // 5
      "  gCalls = gCalls + 1\r\n"                  // 6
      "  IF n <= 1 THEN\r\n"                       // 7
      "    r = 1\r\n"                              // 8
      "  ELSE\r\n"                                 // 9
      "    r = n * Fact(n - 1)\r\n"                // 10
      "  END IF\r\n"                               // 11
      "  FUNCTION = r\r\n"                         // 12
      "END FUNCTION\r\n"                           // 13
      "FUNCTION QxMain () AS LONG\r\n"             // 14
      "  LOCAL i AS LONG, f AS LONG\r\n"           // 15
      "  FOR i = 1 TO 3\r\n"                       // 16
      "    f = Fact(i + 2)\r\n"                    // 17
      "  NEXT\r\n"                                 // 18
      "  #DEBUG PRINT STR$(f)\r\n"                 // 19
      "END FUNCTION\r\n"}},                        // 20
    {"i", "f", "n", "r", "gCalls"}};

// A loop calling a procedure whose breakpoint line runs on every fourth pass only.
const Program loopBreak{
    "ss_loop",
    {{"ss_loop.bas",
      "#COMPILE EXE\r\n"                  // 1
      "#DIM ALL\r\n"                      // 2
      "GLOBAL gHits AS LONG\r\n"          // 3
      "SUB Check(BYVAL v AS LONG)\r\n"    // 4
      "  LOCAL m AS LONG\r\n"             // 5
      "  m = v MOD 4\r\n"                 // 6
      "  IF m = 0 THEN\r\n"               // 7
      "    gHits = gHits + 1\r\n"         // 8
      "  END IF\r\n"                      // 9
      "END SUB\r\n"                       // 10
      "FUNCTION QxMain () AS LONG\r\n"    // 11
      "  LOCAL i AS LONG\r\n"             // 12
      "  FOR i = 1 TO 18\r\n"             // 13
      "    Check i\r\n"                   // 14
      "  NEXT\r\n"                        // 15
      "  #DEBUG PRINT STR$(gHits)\r\n"    // 16
      "END FUNCTION\r\n"}},               // 17
    {"i", "v", "m", "gHits"}};

// A procedure that lives in an include file.
const Program included{
    "ss_include",
    {{"ss_include.bas",
      "#COMPILE EXE\r\n"                  // 1
      "#DIM ALL\r\n"                      // 2
      "GLOBAL gSum AS LONG\r\n"           // 3
      "#INCLUDE \"ss_helper.inc\"\r\n"    // 4
      "FUNCTION QxMain () AS LONG\r\n"    // 5
      "  LOCAL i AS LONG\r\n"             // 6
      "  FOR i = 1 TO 4\r\n"              // 7
      "    Helper i\r\n"                  // 8
      "    gSum = gSum + 1\r\n"           // 9
      "  NEXT\r\n"                        // 10
      "  #DEBUG PRINT STR$(gSum)\r\n"     // 11
      "END FUNCTION\r\n"},                // 12
     {"ss_helper.inc",
      "SUB Helper(BYVAL q AS LONG)\r\n"   // 1
      "  LOCAL h AS LONG\r\n"             // 2
      "  h = q + 100\r\n"                 // 3
      "  gSum = gSum + h\r\n"             // 4
      "END SUB\r\n"}},                    // 5
    {"i", "q", "h", "gSum"}};

// Three levels of procedures, each running a loop around the next.
const Program deep{
    "ss_deep",
    {{"ss_deep.bas",
      "#COMPILE EXE\r\n"                  // 1
      "#DIM ALL\r\n"                      // 2
      "GLOBAL gWork AS LONG\r\n"          // 3
      "SUB Level3(BYVAL n AS LONG)\r\n"   // 4
      "  LOCAL c AS LONG\r\n"             // 5
      "  FOR c = 1 TO n\r\n"              // 6
      "    gWork = gWork + c\r\n"         // 7
      "  NEXT\r\n"                        // 8
      "END SUB\r\n"                       // 9
      "SUB Level2(BYVAL n AS LONG)\r\n"   // 10
      "  LOCAL b AS LONG\r\n"             // 11
      "  FOR b = 1 TO 3\r\n"              // 12
      "    Level3 n + b\r\n"              // 13
      "  NEXT\r\n"                        // 14
      "END SUB\r\n"                       // 15
      "SUB Level1(BYVAL n AS LONG)\r\n"   // 16
      "  LOCAL a AS LONG\r\n"             // 17
      "  FOR a = 1 TO 2\r\n"              // 18
      "    Level2 n\r\n"                  // 19
      "  NEXT\r\n"                        // 20
      "END SUB\r\n"                       // 21
      "FUNCTION QxMain () AS LONG\r\n"    // 22
      "  Level1 3\r\n"                    // 23
      "  Level1 1\r\n"                    // 24
      "  #DEBUG PRINT STR$(gWork)\r\n"    // 25
      "END FUNCTION\r\n"}},               // 26
    {"a", "b", "c", "n", "gWork"}};

// A callee that writes through a pointer to an address nobody owns.
const Program faulting{
    "ss_fault",
    {{"ss_fault.bas",
      "#COMPILE EXE\r\n"                  // 1
      "#DIM ALL\r\n"                      // 2
      "GLOBAL gStep AS LONG\r\n"          // 3
      "SUB Scribble(BYVAL target AS LONG)\r\n"// 4
      "  LOCAL p AS LONG PTR\r\n"         // 5
      "  gStep = gStep + 1\r\n"           // 6
      "  p = target\r\n"                  // 7
      "  @p = 5\r\n"                      // 8
      "END SUB\r\n"                       // 9
      "SUB Caller(BYVAL target AS LONG)\r\n" // 10
      "  LOCAL k AS LONG\r\n"             // 11
      "  FOR k = 1 TO 3\r\n"              // 12
      "    gStep = gStep + k\r\n"         // 13
      "  NEXT\r\n"                        // 14
      "  Scribble target\r\n"             // 15
      "END SUB\r\n"                       // 16
      "FUNCTION QxMain () AS LONG\r\n"    // 17
      "  Caller 16\r\n"                   // 18
      "  PRINT \"never\"\r\n"             // 19
      "END FUNCTION\r\n"}},               // 20
    {"k", "target", "p", "gStep"}};

// A loop whose procedure spends its time asleep, so that a command given while the program runs
// arrives at a known place: gPhase says which pass has begun.
const Program sleeper{
    "ss_sleep",
    {{"ss_sleep.bas",
      "#COMPILE EXE\r\n"                  // 1
      "#DIM ALL\r\n"                      // 2
      "GLOBAL gTicks AS LONG\r\n"         // 3
      "GLOBAL gPhase AS LONG\r\n"         // 4
      "SUB Tick(BYVAL t AS LONG)\r\n"     // 5
      "  gTicks = gTicks + t\r\n"         // 6
      "END SUB\r\n"                       // 7
      "SUB Nap(BYVAL k AS LONG)\r\n"      // 8
      "  gPhase = k\r\n"                  // 9
      "  SLEEP 500\r\n"                   // 10
      "  Tick k\r\n"                      // 11
      "END SUB\r\n"                       // 12
      "FUNCTION QxMain () AS LONG\r\n"    // 13
      "  LOCAL i AS LONG\r\n"             // 14
      "  FOR i = 1 TO 4\r\n"              // 15
      "    Nap i\r\n"                     // 16
      "    gTicks = gTicks + 100\r\n"     // 17
      "  NEXT\r\n"                        // 18
      "  #DEBUG PRINT STR$(gTicks)\r\n"   // 19
      "END FUNCTION\r\n"}},               // 20
    {"i", "k", "t", "gTicks", "gPhase"}};

// Two calls on one line: on line 15 nothing is kept on the stack between them, so the second
// callee's frame lies exactly where the first one's did; on line 16 the first is called with a
// value kept on the stack, so the second one's frame lies above the first one's.
const Program siblings{
    "ss_siblings",
    {{"ss_siblings.bas",
      "#COMPILE EXE\r\n"                              // 1
      "#DIM ALL\r\n"                                  // 2
      "GLOBAL gLog AS LONG\r\n"                       // 3
      "FUNCTION Left1(BYVAL v AS LONG) AS LONG\r\n"   // 4
      "  LOCAL w AS LONG\r\n"                         // 5
      "  w = v + 1\r\n"                               // 6
      "  FUNCTION = w\r\n"                            // 7
      "END FUNCTION\r\n"                              // 8
      "SUB Right1(BYVAL v AS LONG)\r\n"               // 9
      "  LOCAL w AS LONG\r\n"                         // 10
      "  w = v * 2\r\n"                               // 11
      "  gLog = gLog + w\r\n"                         // 12
      "END SUB\r\n"                                   // 13
      "SUB Pair(BYVAL v AS LONG)\r\n"                 // 14
      "  IF Left1(v) > 0 THEN Right1 v\r\n"           // 15
      "  IF v + Left1(v) > 0 THEN Right1 v\r\n"       // 16
      "  gLog = gLog + v\r\n"                         // 17
      "END SUB\r\n"                                   // 18
      "FUNCTION QxMain () AS LONG\r\n"                // 19
      "  LOCAL i AS LONG\r\n"                         // 20
      "  FOR i = 1 TO 3\r\n"                          // 21
      "    Pair i\r\n"                                // 22
      "  NEXT\r\n"                                    // 23
      "  #DEBUG PRINT STR$(gLog)\r\n"                 // 24
      "END FUNCTION\r\n"}},                           // 25
    {"i", "v", "w", "gLog"}};

// ---- The commands ----------------------------------------------------------------------------

enum class Do {
    StepInto,
    StepOver,
    StepOut,
    Run,
    Animate,
    RunToCursor,       // at `line` of the displayed file
    Toggle,            // breakpoint at `line` of the displayed file
    ClearBreakpoints,
    Reset,             // Program Reset
    StopWhileRunning,   // Run, then Stop once the program sleeps
    ToggleWhileRunning, // Run, then a breakpoint at `line` once the program sleeps
    StepOverThenStop,   // Step Over, then Stop once the program sleeps
    StepOutThenToggle,  // Step Out, then a breakpoint at `line` once the program sleeps
    CursorWhileRunning, // Run, then Run to Cursor at `line` once the program sleeps
    ResetWhileRunning   // Run, then Program Reset once the program sleeps
};

struct Step {
    Do what;
    int line = 0;
};

const char* nameOf(Do what)
{
    switch (what) {
    case Do::StepInto: return "Step Into";
    case Do::StepOver: return "Step Over";
    case Do::StepOut: return "Step Out";
    case Do::Run: return "Run";
    case Do::Animate: return "Animate";
    case Do::RunToCursor: return "Run to Cursor";
    case Do::Toggle: return "Toggle Breakpoint";
    case Do::ClearBreakpoints: return "Clear all Breakpoints";
    case Do::Reset: return "Program Reset";
    case Do::StopWhileRunning: return "Run, then Stop";
    case Do::ToggleWhileRunning: return "Run, then Toggle Breakpoint";
    case Do::StepOverThenStop: return "Step Over, then Stop";
    case Do::StepOutThenToggle: return "Step Out, then Toggle Breakpoint";
    case Do::CursorWhileRunning: return "Run, then Run to Cursor";
    case Do::ResetWhileRunning: return "Run, then Program Reset";
    }
    return "?";
}

std::string describe(const Step& step)
{
    std::string text = nameOf(step.what);
    if (step.what == Do::RunToCursor || step.what == Do::Toggle || step.what == Do::ToggleWhileRunning ||
        step.what == Do::StepOutThenToggle || step.what == Do::CursorWhileRunning)
        text += " at line " + std::to_string(step.line);
    return text;
}

// A fixed pseudo-random sequence (32-bit xorshift): the same start value gives the same commands
// on every machine.
class Xorshift {
public:
    explicit Xorshift(std::uint32_t start) : state_(start ? start : 1) {}
    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    int below(int n) { return int(next() % std::uint32_t(n)); }

private:
    std::uint32_t state_;
};

// ---- What a debug run gave ----------------------------------------------------------------------

struct Event {
    int step = -1;     // the command that led here; -1 for the start of the debug run
    std::string text;  // what the user saw
    int line = 0;      // the line shown, for stops and faults
};

using Record = std::vector<Event>;

std::string toText(const Record& record, std::size_t from = 0, std::size_t count = 8)
{
    std::ostringstream out;
    for (std::size_t i = from; i < record.size() && i < from + count; ++i)
        out << "    [" << i << "] after step " << record[i].step << ": " << record[i].text << "\n";
    return out.str();
}

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", unsigned(value));
    return text;
}

std::string nameOnly(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The test-only switch that keeps every line of the program live.
void setAllLinesLive(bool on)
{
    SetEnvironmentVariableA("QX_DEBUG_ALL_LINES", on ? "1" : nullptr);
}

class SameStops : public DebuggerRun {
protected:
    SameStops()
    {
        checkedProgram = "ss_none.exe";
        pumpWait = 2;
    }

    void TearDown() override
    {
        closeDebugger();
        setAllLinesLive(false);
        DebuggerRun::TearDown();
    }

    void compile(const Program& subject)
    {
        for (const SourceFile& source : subject.sources)
            writeFile(dir, source.name, source.text);
        const Compiled compiled = compileWithQxcon(dir, subject.sources.front().name, " /D");
        ASSERT_TRUE(compiled.ok) << compiled.log;
        program = compiled.program;
        checkedProgram = std::string(subject.name) + ".exe";
        values = subject.values;
    }

    void closeDebugger()
    {
        if (HWND main = qxdebug::debuggerWindow())
            SendMessageA(main, WM_CLOSE, 0, 0);
        closeProgramHandle();
        pumpUntil([this] { return programsRunning(checkedProgram) == 0; }, 5000);
    }

    // ---- The stopped program, as the test reads it ----

    // A handle of the program of the current debug run, for reading its memory.
    HANDLE programHandle()
    {
        const std::uint32_t run = debugSession().runNumber.load();
        if (process && openedRun == run)
            return process;
        closeProgramHandle();
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32First(snapshot, &entry); more && !process; more = Process32Next(snapshot, &entry)) {
            if (lstrcmpiA(entry.szExeFile, checkedProgram.c_str()) != 0)
                continue;
            HANDLE h = OpenProcess(PROCESS_VM_READ | PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE,
                                   entry.th32ProcessID);
            if (h && WaitForSingleObject(h, 0) == WAIT_TIMEOUT)
                process = h;
            else if (h)
                CloseHandle(h);
        }
        CloseHandle(snapshot);
        openedRun = run;
        return process;
    }
    void closeProgramHandle()
    {
        if (process)
            CloseHandle(process);
        process = nullptr;
        openedRun = 0;
    }

    // A variable's value in the program now (globals can be read while it runs).
    std::string valueNow(const char* name)
    {
        HANDLE h = programHandle();
        if (!h)
            return "";
        qxdebug::ProcessTarget target(h, qxdebug::lastContext());
        qxdebug::Evaluator evaluator(debugSession().symbols, target);
        return evaluator.evaluate(name);
    }

    // What the user sees at the stop: the file and line in the code pane, the frame base and the
    // next instruction of the stopped thread, the variables' values and the error number.
    std::string stopText(const char* kind)
    {
        qxdebug::DebugSession& session = debugSession();
        const int file = session.stopper.displayedFile.load();
        const CONTEXT& context = qxdebug::lastContext();
        std::string text = std::string(kind) + " " + nameOnly(file >= 0 ? session.symbols.fileName(file) : "") + ":" +
                           std::to_string(executionLine()) + " ebp=" + hex(context.Ebp) +
                           " eip=+" + hex(context.Eip - session.imageBase.load());
        if (HANDLE h = programHandle()) {
            qxdebug::ProcessTarget program(h, context);
            qxdebug::CachedTarget target(program); // the values' small reads fall in a few pages
            qxdebug::Evaluator evaluator(session.symbols, target);
            for (const char* name : values)
                text += std::string(" ") + name + "=" + evaluator.evaluate(name);
            text += " ERR=" + std::to_string(int(evaluator.errorCode()));
        } else {
            text += " (the program cannot be read)";
        }
        return text;
    }

    std::string breakpointsText() const
    {
        const qxdebug::StopTable& stops = debugSession().stopper.stops;
        std::string text = "breakpoints:";
        for (int i = 0; i < stops.breakpointCount(); ++i)
            text += " " + std::to_string(stops.position(qxdebug::FirstBreakpointSlot + i).line);
        return text;
    }

    int faultCount() const
    {
        const std::vector<std::string> log = debugSession().output.all();
        return int(std::count(log.begin(), log.end(), std::string("General Protection Fault!")));
    }

    // ---- One recorded debug run ----

    struct RunState {
        Record record;
        bool ended = false;    // the program ran to its end
        bool faulted = false;  // the program is held at its fault
        bool silenced = false; // some line stop was silenced at some time
    };

    // Whether the debugger has silenced any of the program's line stops now.
    static bool anySilenced()
    {
        const qxdebug::ArmingView view = qxdebug::armingView();
        return std::count(view.states.begin(), view.states.end(), qxdebug::LineStopState::Silenced) > 0;
    }

    void note(RunState& run, int step, std::string text, int line = 0)
    {
        run.record.push_back({step, std::move(text), line});
    }

    // Waits for what a command led to: a stop, a fault or the end, and records it with the
    // messages shown meanwhile. `starting`: a new debug run begins, so only a stop counts.
    void awaitOutcome(RunState& run, int step, int faultsBefore, std::size_t boxesBefore, std::size_t seenBefore,
                      bool starting, bool wasDebugging = true)
    {
        if (!starting) // the arming of a run that is starting is not known yet
            run.silenced = run.silenced || anySilenced();
        const bool came = pumpUntil(
            [starting] { return stopped() || (!starting && !qxdebug::debugging()); }, OutcomeTimeout);
        if (came && qxdebug::debugging())
            run.silenced = run.silenced || anySilenced();
        for (std::size_t i = seenBefore; i < answerer.seen.size(); ++i)
            note(run, step, "message: " + answerer.seen[i].text);
        if (!came) {
            note(run, step, "no stop and no end in time");
            return;
        }
        if (!qxdebug::debugging() && !starting) {
            if (wasDebugging) // the end's own box
                pumpUntil([&] { return boxes.texts.size() > boxesBefore; }, 2000);
            for (std::size_t i = boxesBefore; i < boxes.texts.size(); ++i)
                note(run, step, "box: " + boxes.texts[i]);
            note(run, step, "the program ended");
            run.ended = true;
            return;
        }
        if (faultCount() > faultsBefore) {
            note(run, step, stopText("fault"), executionLine());
            run.faulted = true;
            return;
        }
        note(run, step, stopText("stop"), executionLine());
    }

    // Whether every thread of the program is outside the program's own code now (in the
    // run-time library or the system, as while it sleeps), each stopped a moment to be read.
    bool outsideOwnCode()
    {
        HANDLE h = programHandle();
        const std::uint32_t base = debugSession().imageBase.load();
        std::uint32_t header = 0, size = 0;
        SIZE_T got = 0;
        if (!h || !ReadProcessMemory(h, reinterpret_cast<LPCVOID>(std::uintptr_t(base + 0x3C)), &header, 4, &got) ||
            !ReadProcessMemory(h, reinterpret_cast<LPCVOID>(std::uintptr_t(base + header + 0x50)), &size, 4, &got))
            return false; // SizeOfImage, from the program's PE header
        const DWORD pid = GetProcessId(h);
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        THREADENTRY32 entry{};
        entry.dwSize = sizeof entry;
        int outside = 0, inside = 0;
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
            if (entry.th32OwnerProcessID != pid)
                continue;
            HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, entry.th32ThreadID);
            if (!thread)
                continue;
            CONTEXT context{};
            context.ContextFlags = CONTEXT_CONTROL;
            bool read = false;
            if (SuspendThread(thread) != DWORD(-1)) {
                read = GetThreadContext(thread, &context) != 0;
                ResumeThread(thread);
            }
            CloseHandle(thread);
            if (!read || context.Eip - base < size)
                ++inside;
            else
                ++outside;
        }
        CloseHandle(snapshot);
        return outside > 0 && inside == 0;
    }

    // Waits until the sleeping program has begun its next pass (gPhase changed) and sleeps in it
    // (it has left its own code for the system's), or has ended. A fixed wait after the change
    // could still find it short of its sleep on a busy machine, where a command lands a line early.
    void awaitSleep(const std::string& phaseBefore)
    {
        pumpUntil([&] {
            return !qxdebug::debugging() || (valueNow("gPhase") != phaseBefore && outsideOwnCode());
        });
    }

    void perform(RunState& run, int index, const Step& step)
    {
        const int faults = faultCount();
        const std::size_t boxesBefore = boxes.texts.size();
        const std::size_t seen = answerer.seen.size();
        const bool wasDebugging = qxdebug::debugging();
        bool resumes = true;
        switch (step.what) {
        case Do::StepInto: key(VK_F8); break;
        case Do::StepOver: key(VK_F8, false, true); break;
        case Do::StepOut: key(VK_F8, true, true); break;
        case Do::Run: key(VK_F5); break;
        case Do::Animate: command(IDM_DEBUG_ANIMATE); break;
        case Do::RunToCursor:
            caretTo(step.line);
            key(VK_F8, true);
            break;
        case Do::Toggle:
            caretTo(step.line);
            key(VK_F9);
            resumes = false;
            break;
        case Do::ClearBreakpoints:
            command(IDM_DEBUG_CLEARBREAKS);
            resumes = false;
            break;
        case Do::Reset: {
            key(VK_F5, false, true);
            run.ended = run.faulted = false;
            awaitOutcome(run, index, faults, boxesBefore, seen, true);
            return;
        }
        case Do::StopWhileRunning:
        case Do::ToggleWhileRunning:
        case Do::StepOverThenStop:
        case Do::StepOutThenToggle:
        case Do::CursorWhileRunning:
        case Do::ResetWhileRunning: {
            const std::string phase = valueNow("gPhase");
            if (step.what == Do::StepOverThenStop)
                key(VK_F8, false, true);
            else if (step.what == Do::StepOutThenToggle)
                key(VK_F8, true, true);
            else
                key(VK_F5);
            awaitSleep(phase);
            if (qxdebug::debugging()) {
                if (step.what == Do::StopWhileRunning || step.what == Do::StepOverThenStop) {
                    command(IDM_DEBUG_STOP);
                } else if (step.what == Do::ResetWhileRunning) {
                    key(VK_F5, false, true);
                    run.ended = run.faulted = false;
                    awaitOutcome(run, index, faults, boxesBefore, seen, true);
                    return;
                } else if (step.what == Do::CursorWhileRunning) {
                    caretTo(step.line); // the key sets the target whether or not the program is stopped
                    key(VK_F8, true);
                } else {
                    caretTo(step.line);
                    key(VK_F9);
                }
            }
            break;
        }
        }
        if (resumes) {
            awaitOutcome(run, index, faults, boxesBefore, seen, false, wasDebugging);
        } else {
            for (std::size_t i = seen; i < answerer.seen.size(); ++i)
                note(run, index, "message: " + answerer.seen[i].text);
            note(run, index, breakpointsText());
        }
    }

    // A debug run of the compiled program from its first stop; `next` gives the command for each
    // step (or false to end), knowing whether the program has ended or faulted.
    Record record(bool allLinesLive, const std::function<bool(int, const RunState&, Step&)>& next)
    {
        // Every run starts alike: no breakpoints, no run-to-cursor target left from the last.
        debugSession().stopper.stops.clearBreakpoints();
        qxdebug::LocatedStop none;
        none.executable = true;
        debugSession().stopper.stops.setCursorTarget(none);
        boxes = ForeignBoxes{};
        answerer.clear();
        setAllLinesLive(allLinesLive);

        RunState run;
        debugFile();
        if (!qxdebug::debuggerWindow()) {
            note(run, -1, "the debugger window did not open");
            return run.record;
        }
        awaitOutcome(run, -1, faultCount(), 0, 0, true);
        EXPECT_EQ(qxdebug::armingView().allLines, allLinesLive) << "the debugger read the switch";
        debugSession().stopper.animateDelay = 1;
        Step step{Do::StepInto};
        for (int i = 0; next(i, run, step); ++i)
            perform(run, i, step);
        closeDebugger();
        if (allLinesLive)
            EXPECT_FALSE(run.silenced) << "with every line live no line stop is ever silenced";
        else
            EXPECT_TRUE(run.silenced) << "without the switch the program ran with line stops silenced";
        return run.record;
    }

    // The record with every line live and the record without: they must be the same. Returns
    // the first (for the scripted cases' own checks). `label` names the sequence in a failure.
    Record compare(const std::string& label, const std::function<bool(int, const RunState&, Step&)>& next,
                   const std::function<std::string(int)>& stepText)
    {
        const Record everyLine = record(true, next);
        const Record chosen = record(false, next);
        const std::size_t common = std::min(everyLine.size(), chosen.size());
        std::size_t differ = common;
        for (std::size_t i = 0; i < common; ++i)
            if (everyLine[i].text != chosen[i].text || everyLine[i].step != chosen[i].step) {
                differ = i;
                break;
            }
        if (differ != common || everyLine.size() != chosen.size()) {
            const int step = differ < everyLine.size() ? everyLine[differ].step
                                                       : (differ < chosen.size() ? chosen[differ].step : -1);
            const std::size_t from = differ >= 3 ? differ - 3 : 0;
            ADD_FAILURE() << label << ": the stops differ at entry " << differ << ", after step " << step << " ("
                          << (step >= 0 ? stepText(step) : std::string("the start")) << ")\n"
                          << "  with every line live:\n"
                          << toText(everyLine, from) << "  with the lines the run mode needs:\n"
                          << toText(chosen, from);
        }
        return everyLine;
    }

    // A fixed script: its steps one after the other.
    Record compareScript(const std::vector<Step>& script)
    {
        return compare(
            checkedProgram + " script",
            [&](int i, const RunState&, Step& step) {
                if (i >= int(script.size()))
                    return false;
                step = script[std::size_t(i)];
                return true;
            },
            [&](int i) { return describe(script[std::size_t(i)]); });
    }

    static constexpr DWORD OutcomeTimeout = 60000; // ms: the longest a command may run

    // Whether a record ends with the program's end (the fixture's ended() waits for it instead).
    static bool ended(const Record& record)
    {
        return !record.empty() && record.back().text == "the program ended";
    }

    std::vector<const char*> values;
    HANDLE process = nullptr;
    std::uint32_t openedRun = 0;
};

// The lines of the stops and faults in a record, in order.
std::vector<int> linesOf(const Record& record)
{
    std::vector<int> lines;
    for (const Event& event : record)
        if (event.line > 0)
            lines.push_back(event.line);
    return lines;
}

using D = Do;

TEST_F(SameStops, NestedCallsStepIntoOverAndOut)
{
    ASSERT_NO_FATAL_FAILURE(compile(nested));
    const Record r = compareScript({
        {D::StepInto}, {D::StepInto}, {D::StepInto}, {D::StepInto}, {D::StepInto}, // into Middle, Leaf
        {D::StepOver}, {D::StepOut}, {D::StepOver}, {D::StepOver},                // out of Leaf
        {D::StepOut}, {D::StepOut}, {D::StepOver}, {D::StepOver}, {D::StepOver},  // back in QxMain
        {D::Toggle, 7}, {D::Animate}, {D::Toggle, 7}, {D::Run},
    });
    EXPECT_EQ(linesOf(r), (std::vector<int>{24, 25, 18, 19, 12, 6, 7, 13, 14, 15, 20, 26, 27, 25, 26, 7}));
    EXPECT_TRUE(ended(r));
}

TEST_F(SameStops, RecursionStepOverAndOutKeepTheirFrame)
{
    ASSERT_NO_FATAL_FAILURE(compile(recursion));
    const Record r = compareScript({
        {D::StepInto}, {D::StepInto}, {D::StepInto},                  // into Fact(3)
        {D::StepOver}, {D::StepOver}, {D::StepOver},                 // over the recursive call
        {D::RunToCursor, 8}, {D::StepOut}, {D::StepOut}, {D::StepOut}, // Fact(1), then up frame by frame
        {D::Toggle, 8}, {D::Run}, {D::StepOut}, {D::Run}, {D::Run},
    });
    EXPECT_EQ(linesOf(r), (std::vector<int>{16, 17, 6, 7, 10, 12, 13, 8, 12, 12, 12, 8, 12}));
    EXPECT_TRUE(ended(r));
}

TEST_F(SameStops, ALoopCallingAProcedureWithABreakpointStopsOnlyWhereItRuns)
{
    ASSERT_NO_FATAL_FAILURE(compile(loopBreak));
    const Record r = compareScript({
        {D::Toggle, 8}, {D::Run}, {D::Run}, {D::StepOver}, {D::StepOver}, {D::StepOver}, // over the call into
        {D::StepOver}, {D::StepOver}, {D::Run}, {D::Toggle, 8}, {D::Run},                // the breakpoint
    });
    EXPECT_EQ(linesOf(r), (std::vector<int>{13, 8, 8, 10, 15, 14, 15, 14, 8}));
    EXPECT_TRUE(ended(r));
}

TEST_F(SameStops, AProcedureInAnIncludeFile)
{
    ASSERT_NO_FATAL_FAILURE(compile(included));
    const Record r = compareScript({
        {D::StepInto}, {D::StepInto}, {D::Toggle, 4}, {D::StepOut}, {D::Run}, // a breakpoint in the include file
        {D::StepOver}, {D::StepOver}, {D::StepOver}, {D::ClearBreakpoints}, {D::Run},
    });
    EXPECT_EQ(linesOf(r), (std::vector<int>{7, 8, 3, 4, 4, 5, 9, 10}));
    ASSERT_GE(r.size(), 3u);
    EXPECT_NE(r[2].text.find("stop ss_helper.inc:3 "), std::string::npos) << toText(r);
    EXPECT_TRUE(ended(r));
}

TEST_F(SameStops, StepOutFromDepthThree)
{
    ASSERT_NO_FATAL_FAILURE(compile(deep));
    const Record r = compareScript({
        {D::RunToCursor, 7}, {D::StepOut},                   // from Level3 to Level2
        {D::Toggle, 7}, {D::StepOut}, {D::Toggle, 7},         // the breakpoint in the next Level3 comes first
        {D::StepOut}, {D::StepOut}, {D::StepOut},             // up to QxMain
        {D::RunToCursor, 7}, {D::StepOver}, {D::StepOut}, {D::StepOut}, {D::StepOut}, {D::Run},
    });
    EXPECT_EQ(linesOf(r), (std::vector<int>{23, 7, 14, 7, 14, 20, 24, 7, 8, 14, 20, 25}));
    EXPECT_TRUE(ended(r));
}

TEST_F(SameStops, RunToCursorBehindABreakpoint)
{
    ASSERT_NO_FATAL_FAILURE(compile(nested));
    const Record r = compareScript({
        {D::Toggle, 14}, {D::RunToCursor, 28}, {D::Run}, {D::ClearBreakpoints}, {D::Run}, {D::Run},
    });
    EXPECT_EQ(linesOf(r), (std::vector<int>{24, 14, 14, 28}));
    EXPECT_TRUE(ended(r));
}

TEST_F(SameStops, AFaultInsideACallee)
{
    ASSERT_NO_FATAL_FAILURE(compile(faulting));
    for (const std::vector<Step>& script : std::vector<std::vector<Step>>{
             {{D::Run}},
             {{D::StepOver}},
             {{D::StepInto}, {D::StepInto}, {D::StepOut}},
             {{D::Toggle, 13}, {D::Run}, {D::StepOut}, {D::Reset}, {D::Run}, {D::Run}, {D::Run}, {D::Run}},
         }) {
        const Record r = compareScript(script);
        ASSERT_FALSE(r.empty());
        EXPECT_NE(r.back().text.find("fault ss_fault.bas:8 "), std::string::npos) << toText(r);
    }
}

TEST_F(SameStops, StopBreakpointsAndTargetsGivenWhileTheProgramRuns)
{
    ASSERT_NO_FATAL_FAILURE(compile(sleeper));
    const Record r = compareScript({
        {D::ResetWhileRunning},                                     // Program Reset while it runs
        {D::StopWhileRunning}, {D::StepOut}, {D::RunToCursor, 16},  // Stop in Run mode, inside Nap
        {D::StepOverThenStop}, {D::RunToCursor, 16}, {D::StepInto}, // Stop in Step Over mode, inside Nap
        {D::StepOutThenToggle, 6}, {D::Toggle, 6},                  // a breakpoint deeper than Step Out's frame
        {D::CursorWhileRunning, 11}, {D::Run},                      // a run-to-cursor target set while it runs
    });
    EXPECT_EQ(linesOf(r), (std::vector<int>{15, 15, 11, 17, 16, 11, 16, 9, 6, 11}));
    EXPECT_TRUE(ended(r));
}

TEST_F(SameStops, TwoCallsOnOneLineStepOverIntoTheSecondAndStepOutPastIt)
{
    ASSERT_NO_FATAL_FAILURE(compile(siblings));
    const Record r = compareScript({
        {D::RunToCursor, 7}, {D::StepOver}, {D::StepOver}, {D::StepOver}, {D::StepOver}, // from Left1's end
        {D::StepOver},                                                                  // into Right1
        {D::StepInto}, {D::StepOver}, {D::StepOver}, {D::StepOver},                     // line 16: the same
        {D::RunToCursor, 6}, {D::StepOut},                                              // Step Out passes Right1 by
        {D::StepInto}, {D::StepOut},                                                    // but stops in it on 16
        {D::RunToCursor, 12}, {D::StepOut}, {D::StepOver}, {D::Run},
    });
    EXPECT_EQ(linesOf(r), (std::vector<int>{21, 7, 8, 11, 12, 13, 16, 6, 7, 8, 11, 6, 16, 6, 11, 12, 17, 18}));
    EXPECT_TRUE(ended(r));
}

// ---- Random command sequences ----------------------------------------------------------------------

// A random command: mostly steps, some Run, Animate and Run to Cursor, breakpoints toggled on any line of
// the displayed file (lines without code included), now and then Clear or Program Reset.
Step randomStep(Xorshift& random, int lines)
{
    const int pick = random.below(100);
    const int line = 1 + random.below(lines);
    if (pick < 24)
        return {Do::StepInto};
    if (pick < 48)
        return {Do::StepOver};
    if (pick < 62)
        return {Do::StepOut};
    if (pick < 70)
        return {Do::Run};
    if (pick < 72)
        return {Do::Animate};
    if (pick < 80)
        return {Do::RunToCursor, line};
    if (pick < 95)
        return {Do::Toggle, line};
    if (pick < 98)
        return {Do::ClearBreakpoints};
    return {Do::Reset};
}

struct RandomCase {
    const Program* program;
    std::uint32_t start; // the generator's start value
    int steps;
};

TEST_F(SameStops, RandomCommandSequences)
{
    for (const RandomCase& c : {RandomCase{&nested, 0x5EED0001u, 150}, RandomCase{&recursion, 0x5EED0002u, 150},
                                RandomCase{&loopBreak, 0x5EED0003u, 150}, RandomCase{&included, 0x5EED0004u, 150},
                                RandomCase{&deep, 0x5EED0005u, 150}, RandomCase{&siblings, 0x5EED0007u, 150},
                                RandomCase{&faulting, 0x5EED0006u, 100}}) {
        ASSERT_NO_FATAL_FAILURE(compile(*c.program));
        std::vector<Step> drawn; // the commands given, for the failure message
        Xorshift random(c.start);
        const auto next = [&](int i, const RunState& run, Step& step) {
            if (i == 0) {
                drawn.clear();
                random = Xorshift(c.start);
            }
            if (i >= c.steps)
                return false;
            const int lines = std::max(1, int(SendMessageA(code(), qxdebug::DBGM_LINECOUNT, 0, 0)));
            step = randomStep(random, lines);
            // A program that has ended or is held at its fault can only be started again.
            if (run.ended || run.faulted)
                step = {Do::Reset};
            drawn.push_back(step);
            return true;
        };
        char label[96];
        std::snprintf(label, sizeof label, "%s, start value 0x%08X", c.program->name, unsigned(c.start));
        compare(label, next, [&](int i) {
            return i < int(drawn.size()) ? describe(drawn[std::size_t(i)]) : std::string("?");
        });
    }
}

} // namespace
