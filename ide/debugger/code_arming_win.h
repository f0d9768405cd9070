// The program's line stops as the debugger keeps them live or silent during a debug run, written
// through the process handle. The user-interface thread and the debug thread both reach it; one
// lock orders them.
#pragma once

#include <windows.h>

#include "debugger/line_patches.h"

#include <cstdint>
#include <vector>

namespace qxdebug {

// The program has been created (debug thread): its lines come from the loaded symbols. With the
// environment variable QX_DEBUG_ALL_LINES set to 1 every line stop stays live for the whole run.
void armingBeginRun(HANDLE process, DWORD processId, std::uint32_t imageBase);

// A resuming command has set the run mode and the program is still held at its stop: only the
// line stops that can stop it in that mode stay live.
void armingBeforeResume();

// Stop was given while the program runs: every line stop is live again, so the next line stops.
// Many stops change with the program's threads suspended for the moment; a few, byte by byte.
void armingStopGiven();

// A breakpoint or the run-to-cursor target has changed, the program running or stopped.
void armingStopsChanged();

// The program is about to be let go without the debugger (Program Reset, the window closed):
// every line stop is live again. paused: it is held at a debug event.
void armingRelease(bool paused);

// For tests: called right after every release, with every line stop back and the program still
// alive; 0 for none.
using ReleaseProbe = void (*)();
void setArmingReleaseProbe(ReleaseProbe probe);

// The run is over: the process is forgotten.
void armingEndRun();

// What the debugger keeps of the line stops: their addresses and states, for the tests and the
// benchmark.
struct ArmingView {
    bool allLines = false; // the switch that keeps every line live
    std::vector<std::uint32_t> addresses;
    std::vector<LineStopState> states;
};
ArmingView armingView();

} // namespace qxdebug
