// The modeless Find dialog: the text to find, whole words, case and direction, and Find Next
// on the active edit control.
#include "common/win32_helpers_win.h"
#include "editor/edit_protocol.h"
#include "editor/editor_settings.h"
#include "resources/resource_ids.h"
#include "search/search_dialogs_win.h"
#include "shell/shell_services_win.h"

#include <cstdint>
#include <exception>
#include <string>

namespace qxsearch {

namespace {



// A selection in the active control replaces the remembered find text with its first line; without
// one the last search text is shown. While the dialog is open, the Replace toolbar button is
// disabled and the control is put in find mode, and onClose undoes both.
INT_PTR onInitDialog(HWND dialog)
{
    HWND edit = qxshell::activeEditControl();
    const std::string selected = selectedText(edit);
    if (!selected.empty())
        lastFindText() = firstLineOf(selected);
    SetDlgItemTextA(dialog, IDC_FIND_WHAT, lastFindText().c_str());
    // Find Next starts enabled only when the box holds text; the EN_CHANGE case in onCommand keeps
    // this true as the user types.
    EnableWindow(GetDlgItem(dialog, IDOK), !boxText(dialog, IDC_FIND_WHAT).empty());
    const FindFlags& flags = findFlags();
    CheckDlgButton(dialog, IDC_FIND_WHOLEWORD, flags.wholeWord ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_FIND_MATCHCASE, flags.matchCase ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(dialog, IDC_FIND_DOWN, IDC_FIND_UP, flags.searchUp ? IDC_FIND_UP : IDC_FIND_DOWN);
    setFindDialog(dialog);
    enableToolbarButton(IDM_SEARCH_REPLACE, false);
    if (edit)
        SendMessageA(edit, qxedit::EDM_SETFINDMODE, static_cast<WPARAM>(qxedit::TrueFlag), 0);
    return TRUE;
}

void onFindNext(HWND dialog)
{
    const std::string text = boxText(dialog, IDC_FIND_WHAT);
    if (text.empty()) {
        MessageBeep(0);
        return;
    }
    FindFlags& flags = findFlags();
    // Each flag is stored as -1 when checked and 0 when not; onInitDialog treats any nonzero value
    // as checked.
    flags.searchUp = qxcommon::checked(dialog, IDC_FIND_UP) ? -1 : 0;
    flags.wholeWord = qxcommon::checked(dialog, IDC_FIND_WHOLEWORD) ? -1 : 0;
    flags.matchCase = qxcommon::checked(dialog, IDC_FIND_MATCHCASE) ? -1 : 0;
    // The text is remembered before the search, so the dialog shows it next time even when nothing
    // matched.
    lastFindText() = text;
    // The search runs on whichever control is active at the click, which may not be the one that
    // was active when the dialog opened.
    if (!FindInControl(qxshell::activeEditControl(), text, flags))
        reportNotFound(dialog, "Match not found", "QXIDE Find Text");
}

// Closing ends find mode and gives the Replace button back.
void onClose(HWND dialog)
{
    DestroyWindow(dialog);
    HWND edit = qxshell::activeEditControl();
    // With no active control, find mode is cleared in the settings directly, and the Replace
    // button stays disabled.
    if (edit)
        SendMessageA(edit, qxedit::EDM_SETFINDMODE, 0, 0);
    else
        qxedit::editorSettings().findMode = false; // no control is left to tell
    setFindDialog(nullptr);
    if (edit)
        enableToolbarButton(IDM_SEARCH_REPLACE, true);
}

INT_PTR onCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_FIND_WHAT:
        if (code == EN_CHANGE)
            EnableWindow(GetDlgItem(dialog, IDOK), !boxText(dialog, IDC_FIND_WHAT).empty());
        return TRUE;
    case IDOK:
        if (code == BN_CLICKED)
            onFindNext(dialog);
        return TRUE;
    case IDCANCEL:
        // Cancel sends the same system Close command as the caption's close box.
        if (code == BN_CLICKED)
            SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
    case IDC_FIND_HELP:
        if (code == BN_CLICKED)
            showHelpKeyword(dialog, "Find dialog");
        return TRUE;
    default:
        return FALSE; // the check boxes are read when searching
    }
}

} // namespace

INT_PTR CALLBACK FIND_DLGWNDPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    return dispatchSearchDialog(dialog, msg, wParam, {onInitDialog, onCommand, onClose});
}

} // namespace qxsearch
