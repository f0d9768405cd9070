// What the Find and Replace dialogs share: their procedures, their handles, the search of an
// edit control through its messages, and the frame's toolbar and help.
#pragma once

#include "search/find_engine.h"

#include <windows.h>

#include <string>

namespace qxsearch {

INT_PTR CALLBACK FIND_DLGWNDPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK REPLACE_DLGWNDPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The open dialogs, 0 while closed.
HWND findDialog();
HWND replaceDialog();
void setFindDialog(HWND dialog);
void setReplaceDialog(HWND dialog);
// WM_ACTIVATE of either dialog: it is the current modeless dialog while it is active.
void onDialogActivate(HWND dialog, WPARAM wParam);
// WM_DESTROY of either dialog: it stops being current.
void forgetDialog(HWND dialog);

// The handlers a modeless search dialog's procedure dispatches to.
struct SearchDialogHandlers {
    INT_PTR (*initDialog)(HWND dialog);
    INT_PTR (*command)(HWND dialog, int id, int code);
    void (*close)(HWND dialog); // the system menu's Close
};
// The window procedure both dialogs share: activation, commands, Close and destruction; no
// exception leaves it.
INT_PTR dispatchSearchDialog(HWND dialog, UINT msg, WPARAM wParam, const SearchDialogHandlers& handlers);

// FindInControl: searches the edit control from its caret for `text` and selects the first
// match; -1 when a match was selected, 0 otherwise (also without a control).
int FindInControl(HWND edit, const std::string& text, const FindFlags& flags);

// The keyword case the control's lines compare in with Match Case.
qxedit::KeywordCase lineCaseOf(HWND edit);

// The selected text of the edit control; empty without a selection or a control.
std::string selectedText(HWND edit);

// The text of a dialog's edit box as the dialogs read it: at most 258 characters.
std::string boxText(HWND dialog, int id);

// Enables or disables the frame's toolbar button of `command`.
void enableToolbarButton(int command, bool enabled);

// Shows `keyword` in the product help file, owned by `owner`.
void showHelpKeyword(HWND owner, const char* keyword);

// The beep and information box of a search that found nothing.
void reportNotFound(HWND owner, const char* text, const char* caption);

} // namespace qxsearch
