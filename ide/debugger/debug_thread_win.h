// A debug run: starting the program under the debugging interface on a thread of its own, that
// thread's event loop, and resetting the program. Everything here but the event loop runs on the
// user-interface thread.
#pragma once

#include <windows.h>

#include "debugger/debug_target.h"

#include <cstdint>

namespace qxdebug {

// True while a program is being debugged (its process handle is held).
bool debugging();

// Start run: resets a program still being debugged, loads the symbol file named by the
// session's symbol path and starts the debug thread on the session's program path. False, with
// the message, when the symbol file is rejected (the debugger window is then told to close).
bool startRun();

// Resets the program: it runs its own termination code, then is ended; every handle of the run
// is closed and the debug thread has ended (or was given up after its time). While it waits it
// answers the messages the debug thread sends, so it never blocks against that thread.
void resetProgram();

// Waits up to 2 s for the ended program's console to go, answering what other threads send
// meanwhile. Where no window manager hands the keyboard on, the console's going takes the
// keyboard from whichever window was made the foreground one before it.
void awaitConsoleGone();

// Lets a stopped program go on (the continue event).
void signalContinue();

// The program's process handle while it is being debugged (0 otherwise): its memory is read and
// written through a ProcessTarget over lastContext() while it is stopped.
HANDLE debuggedProcess();

// The thread context of the last stop (CONTEXT_FULL): user-interface thread, while stopped.
const CONTEXT& lastContext();
// Reads the context again with the floating-point registers (before the Watch and Evaluate
// dialogs); false when no program is being debugged.
bool readFullContext();

// Evaluates the error code and every watch again in the stopped program, with the last context
// read, and repaints the watch pane. The debug thread calls it at a stop or fault before it
// waits; the user-interface thread after Add, Delete, Evaluate and Modify. Does nothing when no
// program is being debugged.
void refreshWatchValues();

// The registers of the last stop or fault, as the watch pane shows them: taken when the watches
// were last refreshed, all zero before the run's first stop. Any thread.
ThreadContext stopRegisters();

// The program's console window (0 until found) and whether "Console on top" has been applied
// to it in this run.
HWND consoleWindow();
bool& consoleOnTopApplied();

// Closes the continue event (the debugger window is destroyed).
void closeContinueEvent();

} // namespace qxdebug
