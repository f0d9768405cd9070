// The modal "Goto Line" dialog that asks for a line number when EDM_GOTOLINE carries none.
#pragma once

#include "editor/editor.h"

#include <windows.h>

namespace qxedit {

// The dialog procedure; its init parameter is the control's EditState. The dialog ends with
// the chosen 1-based line, or 0 when cancelled.
INT_PTR CALLBACK GOTOLINE_DLGWNDPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Shows the dialog over `control` and returns the chosen line, 0 when cancelled.
int askGotoLine(HWND control, const EditState& state);

} // namespace qxedit
