// The main frame window: its class, its children (toolbar, status bar, procedure finder list,
// MDI client) and its window procedure.
#pragma once

#include <windows.h>

namespace qxshell {

bool registerFrameClass(HINSTANCE instance);

// Creates the frame with the main menu; 0 on failure.
HWND createFrame();

// Routes a command from a menu, the toolbar, an accelerator or the context menu
// (commands_win.cpp). Returns true when the result is final (no default processing).
bool onFrameCommand(HWND frame, WPARAM wParam, LPARAM lParam);

} // namespace qxshell
