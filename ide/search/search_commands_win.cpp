// The commands the frame routes to find and replace, the dialogs' handles, the current
// modeless dialog, and the helpers both dialogs use.
#include "search/search_commands_win.h"

#include "common/win32_helpers_win.h"
#include "common/window_guard_win.h"
#include "editor/edit_protocol.h"
#include "editor/editor_settings.h"
#include "resources/resource_ids.h"
#include "search/search_dialogs_win.h"
#include "shell/shell_services_win.h"

#include <commctrl.h>

#include <cstdint>
#include <exception>

namespace qxsearch {

namespace {

// 258 characters plus the terminating NUL, the same limit as MaxFindTextLength.
constexpr int DialogTextBufferSize = 259; // bytes an edit box is read into

// Both handles are null while their dialog is closed. forgetDialog clears them on WM_DESTROY, and
// the Replace dialog also records its own handle during WM_INITDIALOG.
HWND findDialogHandle = nullptr;
HWND replaceDialogHandle = nullptr;
// The dialog to pass to IsDialogMessage; it is null while neither dialog is active.
HWND currentDialog = nullptr;

// Focuses an open dialog, or creates the modeless dialog from its template and shows it.
void openDialog(HWND& handle, int templateId, DLGPROC procedure)
{
    // A second Find or Replace command brings the open dialog forward instead of creating another.
    if (handle) {
        SetFocus(handle);
        return;
    }
    // The handle is not stored here. It reaches the handle variable only if the dialog's init
    // handler records it, as the Replace dialog does.
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), qxshell::frameWindow(),
                                     procedure, 0);
    if (dialog)
        ShowWindow(dialog, SW_RESTORE);
}

} // namespace

HWND findDialog() { return findDialogHandle; }
HWND replaceDialog() { return replaceDialogHandle; }
void setFindDialog(HWND dialog) { findDialogHandle = dialog; }
void setReplaceDialog(HWND dialog) { replaceDialogHandle = dialog; }

// Both WA_ACTIVE and WA_CLICKACTIVE make the dialog current; deactivation clears it even if
// another dialog became current meanwhile.
void onDialogActivate(HWND dialog, WPARAM wParam) { currentDialog = LOWORD(wParam) == WA_INACTIVE ? nullptr : dialog; }

// Every global that still holds this handle is cleared, so a destroyed dialog is never focused
// again or handed to IsDialogMessage.
void forgetDialog(HWND dialog)
{
    if (currentDialog == dialog)
        currentDialog = nullptr;
    if (findDialogHandle == dialog)
        findDialogHandle = nullptr;
    if (replaceDialogHandle == dialog)
        replaceDialogHandle = nullptr;
}

INT_PTR dispatchSearchDialog(HWND dialog, UINT msg, WPARAM wParam, const SearchDialogHandlers& handlers)
{
    // The switch runs inside the guard, with FALSE as the fallback answer the guard is given.
    return qxcommon::guardedMessage(dialog, msg, FALSE, [&]() -> INT_PTR {
        switch (msg) {
        case WM_INITDIALOG:
            return handlers.initDialog(dialog);
        case WM_ACTIVATE:
            onDialogActivate(dialog, wParam);
            return FALSE;
        case WM_COMMAND:
            return handlers.command(dialog, LOWORD(wParam), HIWORD(wParam));
        case WM_SYSCOMMAND:
            // The system uses the low four bits of a system command, so they are masked off before
            // the comparison with SC_CLOSE.
            if ((wParam & 0xFFF0) != SC_CLOSE)
                return FALSE;
            handlers.close(dialog);
            // The close handler destroys the dialog itself, so the message is reported as handled.
            return TRUE;
        case WM_DESTROY:
            forgetDialog(dialog);
            return FALSE;
        default:
            return FALSE;
        }
    });
}

HWND currentModelessDialog() { return currentDialog; }

void onFindCommand() { openDialog(findDialogHandle, IDD_FIND, FIND_DLGWNDPROC); }

void onReplaceCommand() { openDialog(replaceDialogHandle, IDD_REPLACE, REPLACE_DLGWNDPROC); }

void onFindNextCommand(bool up)
{
    // With no text searched yet, F3 and Shift+F3 open the Find dialog instead.
    if (lastFindText().empty()) {
        onFindCommand();
        return;
    }
    // The direction stays set for later searches and for the Find dialog's buttons.
    findFlags().searchUp = up ? -1 : 0;
    // With no edit control open, FindInControl answers 0, so the beep and message box appear in
    // that case too.
    if (!FindInControl(qxshell::activeEditControl(), lastFindText(), findFlags()))
        reportNotFound(qxshell::frameWindow(), "Match not found", "Find");
}

void destroySearchDialogs()
{
    // Each dialog is closed through SC_CLOSE rather than destroyed directly, so its close handler
    // ends find mode and restores the toolbar button.
    if (findDialogHandle)
        SendMessageA(findDialogHandle, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (replaceDialogHandle)
        SendMessageA(replaceDialogHandle, WM_SYSCOMMAND, SC_CLOSE, 0);
}

int FindInControl(HWND edit, const std::string& text, const FindFlags& flags)
{
    if (!edit)
        return 0;
    // The control writes the address of its line array and the line count through the two
    // pointers; a null address means there is nothing to search.
    std::intptr_t lines = 0;
    std::int32_t lineCount = 0;
    SendMessageA(edit, qxedit::EDM_GETLINES, reinterpret_cast<WPARAM>(&lines), reinterpret_cast<LPARAM>(&lineCount));
    if (!lines)
        return 0;
    FindStart start;
    start.line = static_cast<int>(SendMessageA(edit, qxedit::EDM_GETCARETLINE, 0, 0));
    start.column = static_cast<int>(SendMessageA(edit, qxedit::EDM_GETCARETCOL, 0, 0));
    // A selection makes the downward search start one column past the caret, so the occurrence
    // already selected is not found again.
    start.hasSelection = SendMessageA(edit, qxedit::EDM_HASSELECTION, 0, 0) != 0;
    // The address is reinterpreted as an array of std::string, which findInLines reads at up to
    // lineCount + 1 entries.
    const auto match = findInLines(reinterpret_cast<const std::string*>(lines), lineCount, start, text, flags, lineCaseOf(edit));
    if (!match)
        return 0;
    // For example, "abc" found at column 4 gives end 7, so columns 4 to 7 are selected.
    const int end = match->column + static_cast<int>(text.size());
    // The columns go in wParam and the line goes in both halves of lParam, so the selection starts
    // and ends on the match's line.
    SendMessageA(edit, qxedit::EDM_SETSEL, MAKEWPARAM(match->column, end), MAKELPARAM(match->line, match->line));
    return qxedit::TrueFlag;
}

qxedit::KeywordCase lineCaseOf(HWND edit)
{
    // Only controls in source mode compare in the configured keyword case; any other control, or
    // no control, compares Unchanged.
    const bool source = edit && SendMessageA(edit, qxedit::EDM_GETSOURCEMODE, 0, 0) != 0;
    return source ? qxedit::editorSettings().keywordCase : qxedit::KeywordCase::Unchanged;
}

std::string selectedText(HWND edit)
{
    std::string text;
    // Only a positive answer counts as text having been written into the string.
    if (edit && SendMessageA(edit, qxedit::EDM_GETSELTEXT, reinterpret_cast<WPARAM>(&text), 0) > 0)
        return text;
    return {};
}

std::string boxText(HWND dialog, int id)
{
    // The buffer starts zeroed, and GetDlgItemTextA cuts longer text at 258 characters plus a NUL.
    char text[DialogTextBufferSize] = {};
    GetDlgItemTextA(dialog, id, text, DialogTextBufferSize);
    return text;
}

void enableToolbarButton(int command, bool enabled)
{
    // Without a toolbar on the frame, nothing happens.
    if (HWND toolbar = GetDlgItem(qxshell::frameWindow(), IDC_TOOLBAR))
        SendMessageA(toolbar, TB_ENABLEBUTTON, static_cast<WPARAM>(command), MAKELPARAM(enabled ? TRUE : FALSE, 0));
}

void showHelpKeyword(HWND owner, const char* keyword)
{
    const std::string file = qxcommon::productHelpFile();
    // Nothing is shown when the help file is not available.
    if (!qxcommon::helpFileAvailable(owner, file))
        return;
    qxcommon::showHelpKeyword(owner, file, keyword);
}

void reportNotFound(HWND owner, const char* text, const char* caption)
{
    MessageBeep(0);
    MessageBoxA(owner, text, caption, MB_ICONINFORMATION);
}

} // namespace qxsearch
