// What the shell offers the other subsystems' windows: the frame and the active document's
// edit control. Defined by the shell; test programs that host one subsystem define their own.
#pragma once

#include <windows.h>

namespace qxshell {

// The main frame window (owner of message boxes and modeless dialogs); 0 before it exists.
HWND frameWindow();

// The edit control of the active document window; 0 when no document is open.
HWND activeEditControl();

} // namespace qxshell
