// Line by line stopping: the run modes, the decision taken at the breakpoint exception every
// source line raises, and the answers of the stepping commands by the state of the program.
// The debug thread supplies the event, the thread's frame base, the windows' side of a stop
// and a way to wait, through LineStopHost; tests supply a recorder.
#pragma once

#include "debugger/stop_table.h"
#include "debugger/symbol_file.h"
#include "resources/resource_ids.h"

#include <atomic>
#include <cstdint>

namespace qxdebug {

// What the debug thread does after a line: the program goes on.
constexpr std::uint32_t DbgContinue = 0x00010002;

enum RunMode : std::uint16_t {
    RunModeStop = 0,     // stop at the next line
    RunModeStepOver = 1, // stop at the next line of this frame or a shallower one
    RunModeRun = 2,      // stop only at a breakpoint or the run-to-cursor target
    RunModeAnimate = 3,  // show every line and pause
    RunModeStepOut = 4,  // stop at the first line of a shallower frame
    RunModeReset = 5,    // the program is being reset
};

constexpr const char* DebugMessageCaption = "Velbrook";
constexpr const char* FinishedMessage =
    "Program Finished.  You must reset the program before you can run it again.";
constexpr const char* TerminatedMessage = "Program Terminated!";

// The stepping commands, by their command identifiers.
enum class StepCommand {
    Run = IDM_DEBUG_RUN,
    StepOver = IDM_DEBUG_STEPOVER,
    StepInto = IDM_DEBUG_STEPINTO,
    ClearBreakpoints = IDM_DEBUG_CLEARBREAKS,
    Stop = IDM_DEBUG_STOP,
    Animate = IDM_DEBUG_ANIMATE,
    StepOut = IDM_DEBUG_STEPOUT,
    RunToCursor = IDM_DEBUG_RUNTOCURSOR,
};

// What the user-interface thread carries out for a command, in this order.
struct CommandAnswer {
    const char* message = nullptr;   // information box (caption DebugMessageCaption), or none
    bool setCursorTarget = false;    // the code pane arms the target at its caret row, then gives Run
    bool clearExecutionLine = false; // DBGM_SHOWLINE (0, -1) to the code pane
    bool repaint = false;            // repaint the code pane
    bool signal = false;             // set the continue event
};

// The debug thread's side of a line stop.
class LineStopHost {
public:
    virtual ~LineStopHost() = default;
    // Reads the thread context (CONTEXT_FULL), keeps it as the last context, returns its EBP.
    virtual std::uint32_t readFrameBase() = 0;
    // The code pane loads source file `file` (its name from the symbol file).
    virtual void loadSourceFile(std::uint16_t file) = 0;
    // Shows the execution line (1-based) in the code pane, when the pane exists.
    virtual void showExecutionLine(std::uint32_t line) = 0;
    // Re-evaluates the watches.
    virtual void refreshWatches() = 0;
    // DBGM_STOPPED to the debugger window.
    virtual void notifyStopped() = 0;
    // Lines the code pane holds (0 when it could not read the file).
    virtual int codePaneLineCount() = 0;
    // WM_COMMAND IDC_DEBUG_PROGRAMIDLE to the code pane, then waits for the continue event without time limit.
    virtual void waitForContinue() = 0;
    // Sleeps while animating.
    virtual void pause(std::uint32_t milliseconds) = 0;
};

// The stepping state of the debugger, shared by the two threads.
class LineStopper {
public:
    std::atomic<std::uint16_t> runMode{RunModeStop};
    std::atomic<bool> stopped{false};              // the debug thread waits for the user
    std::atomic<std::uint32_t> savedFrameBase{0};  // EBP when Step Over or Step Out was given
    StopTable stops;                               // survives Program Reset
    std::atomic<int> displayedFile{-1};            // file shown in the code pane, -1 for none
    SourcePosition current;                        // position of the last stop
    std::uint32_t animateDelay = 0;                // milliseconds per line while animating

    // A new debug run: no file shown, stop at the first line, not stopped.
    void startRun();

    // The breakpoint exception of a line at exceptionAddress, in a program whose image starts
    // at imageBase. Stops there (waiting through the host) or lets it run on; always answers
    // DbgContinue.
    std::uint32_t onBreakpoint(std::uint32_t exceptionAddress, std::uint32_t imageBase,
                               const SymbolFile& symbols, LineStopHost& host);

    // The first half of the decision: false when the line runs on without its position being
    // looked up (outside the program, running, or a frame Step Over or Step Out lets go).
    // Disarms a reached run-to-cursor target and turns a reached stop into a stop.
    bool wantsLine(std::uint32_t exceptionAddress, std::uint32_t imageBase, LineStopHost& host);

    // A stepping command. `debugging`: a program is being debugged (its process handle is
    // held); the program is stopped when `stopped` is set. lastFrameBase is the EBP of the last
    // context read. The mode and flags are changed here; the caller carries out the answer.
    CommandAnswer command(StepCommand command, bool debugging, std::uint32_t lastFrameBase);
};

} // namespace qxdebug
