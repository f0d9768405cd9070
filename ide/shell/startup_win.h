// Start-up, the message loop and the end of the program.
#pragma once

#include <windows.h>

namespace qxshell {

// Everything before the message loop, in its fixed order: settings, keyword table, the edit
// control's class, menus and accelerators, the shell's classes, the frame at its start-up size,
// the editor flags, and the command-line file. False when the program cannot run; `exitCode`
// is then what it ends with.
bool startIde(HINSTANCE instance, const char* commandLine, int& exitCode);

// Shows the frame as `IDEState` says: normal, maximized, or where the last session left it.
void showFrameAtStart(HWND frame);

// Runs until WM_QUIT; returns its wParam.
int messageLoop();

// Releases what start-up made.
void endIde();

} // namespace qxshell
