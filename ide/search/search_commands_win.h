// What the frame calls for find, Find Next, replace and the message loop.
#pragma once

#include <windows.h>

namespace qxsearch {

// "&Find ..." (Ctrl+F): focuses the Find dialog, or creates and shows it.
void onFindCommand();
// Find Next (F3, up = false) and Shift+F3 (up = true): searches the active edit control for the
// last find text, or opens the Find dialog when there is none yet.
void onFindNextCommand(bool up);
// "R&eplace ..." (Ctrl+R): focuses the Replace dialog, or creates and shows it.
void onReplaceCommand();
// Closes whichever of the two dialogs is open (when the last document closed).
void destroySearchDialogs();
// The dialog whose keyboard messages go through IsDialogMessage; 0 when none is active.
HWND currentModelessDialog();

} // namespace qxsearch
