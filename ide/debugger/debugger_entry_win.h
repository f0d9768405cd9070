// The debugger as the rest of the IDE calls it: its window classes at start-up, "Debug File",
// and whether its window exists (the IDE does not compile while it does).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace qxdebug {

// Registers the debugger window and its three panes. False, with the class named, on failure.
bool registerDebuggerClasses(HINSTANCE instance);

// What Debug File needs from the IDE.
struct DebugRequest {
    HINSTANCE instance = nullptr;
    HWND frame = nullptr;             // minimised while debugging when MinimizeIde is set
    HFONT editorFont = nullptr;       // the panes draw with it; it stays the IDE's
    std::function<bool()> build;      // compiles the current program for debugging
    std::function<std::string()> target; // the program the build produced
    std::string commandArgs;          // the program's arguments
};

// "Debug File": brings the debugger forward when a program is being debugged; else builds,
// checks the program and its symbol file, opens the debugger window and starts the run.
void debugCurrentFile(const DebugRequest& request);

// The debugger window, 0 when it does not exist.
HWND debuggerWindow();

} // namespace qxdebug
