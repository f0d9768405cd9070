// The modeless Replace dialog: Find Next, Replace of the selected occurrence, and Replace All
// inside the active edit control.
#include "common/win32_helpers_win.h"
#include "editor/edit_protocol.h"
#include "editor/editor.h"
#include "resources/resource_ids.h"
#include "search/search_dialogs_win.h"
#include "shell/shell_services_win.h"

#include <cstdint>
#include <exception>
#include <string>

namespace qxsearch {

namespace {



// Copies the two check boxes into the shared options. searchUp is not touched here, so the
// downward direction set when the dialog opened stays in force.
void readOptions(HWND dialog)
{
    FindFlags& flags = findFlags();
    flags.wholeWord = qxcommon::checked(dialog, IDC_FIND_WHOLEWORD) ? -1 : 0;
    flags.matchCase = qxcommon::checked(dialog, IDC_FIND_MATCHCASE) ? -1 : 0;
}

// A non-empty selection in the active control replaces the remembered find text with its first
// line. Without one, the box shows the text of the last search, whichever command ran it.
INT_PTR onInitDialog(HWND dialog)
{
    HWND edit = qxshell::activeEditControl();
    const std::string selected = selectedText(edit);
    if (!selected.empty())
        lastFindText() = firstLineOf(selected);
    SetDlgItemTextA(dialog, IDC_FIND_WHAT, lastFindText().c_str());
    FindFlags& flags = findFlags();
    CheckDlgButton(dialog, IDC_FIND_WHOLEWORD, flags.wholeWord ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_FIND_MATCHCASE, flags.matchCase ? BST_CHECKED : BST_UNCHECKED);
    // The flag is shared, so after this a Find Next through the Replace dialog, and F3, search
    // down until Shift+F3 or the Find dialog sets it again.
    flags.searchUp = 0; // Replace always searches down
    setReplaceDialog(dialog);
    enableToolbarButton(IDM_SEARCH_FIND, false);
    // onClose turns find mode off again, or clears it in the settings when no control is left.
    if (edit)
        SendMessageA(edit, qxedit::EDM_SETFINDMODE, static_cast<WPARAM>(qxedit::TrueFlag), 0);
    return TRUE;
}

void onFindNext(HWND dialog)
{
    readOptions(dialog);
    // The box text is stored before searching, so it becomes the text F3 repeats after the dialog
    // is gone.
    lastFindText() = boxText(dialog, IDC_FIND_WHAT);
    const bool found = FindInControl(qxshell::activeEditControl(), lastFindText(), findFlags()) != 0;
    // Replace stays usable only while a search has just selected an occurrence.
    EnableWindow(GetDlgItem(dialog, IDC_REPLACE_ONE), found);
    if (!found)
        reportNotFound(dialog, "Match not found", "Replace");
}

// Replaces the selection when it is the text to find, then finds the next occurrence.
void onReplace(HWND dialog)
{
    const std::string what = boxText(dialog, IDC_FIND_WHAT);
    readOptions(dialog);
    HWND edit = qxshell::activeEditControl();
    const std::string selected = selectedText(edit);
    // The selection is replaced only when it equals the find text under the current Match Case
    // rule. Pressing Replace over some other selection only moves on to the next occurrence.
    if (edit && selectionMatches(selected, what, findFlags().matchCase != 0, lineCaseOf(edit))) {
        const std::string with = boxText(dialog, IDC_REPLACE_WITH);
        // The control gets the address of a local string, which lives only as long as this
        // synchronous send.
        SendMessageA(edit, qxedit::EDM_REPLACESEL, reinterpret_cast<WPARAM>(&with), 0);
    }
    // The OK click is posted, not sent, so onFindNext runs after this handler returns. It selects
    // the next occurrence after the replacement and updates the Replace button.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void onReplaceAll(HWND dialog)
{
    const std::string what = boxText(dialog, IDC_FIND_WHAT);
    const std::string with = boxText(dialog, IDC_REPLACE_WITH);
    readOptions(dialog);
    // The find and replacement texts travel as one string with a NUL between them. Neither can
    // contain a NUL, because both were read as C strings.
    std::string text = what + '\0' + with;
    qxedit::ReplaceRequest request{0, 0, 0, findFlags().matchCase, findFlags().wholeWord, &text};
    HWND edit = qxshell::activeEditControl();
    const LRESULT replaced = edit ? SendMessageA(edit, qxedit::EDM_REPLACEALL, reinterpret_cast<WPARAM>(&request), 0) : 0;
    if (!replaced)
        reportNotFound(dialog, "Matches not found", "Replace");
    // The dialog closes after Replace All, whether anything was replaced or not.
    SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Closing ends find mode and gives the Find button back.
void onClose(HWND dialog)
{
    // By the time the control is looked up, WM_DESTROY has run forgetDialog, so the dialog is no
    // longer current.
    DestroyWindow(dialog);
    HWND edit = qxshell::activeEditControl();
    if (edit)
        SendMessageA(edit, qxedit::EDM_SETFINDMODE, 0, 0);
    else
        qxedit::editorSettings().findMode = false; // no control is left to tell
    setReplaceDialog(nullptr);
    // The Find button is enabled again only when a control is still open.
    if (edit)
        enableToolbarButton(IDM_SEARCH_FIND, true);
}

INT_PTR onCommand(HWND dialog, int id, int code)
{
    // Any notification other than a click answers FALSE and is left to default dialog processing.
    if (code != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDOK:
        onFindNext(dialog);
        return TRUE;
    case IDC_REPLACE_ONE:
        onReplace(dialog);
        return TRUE;
    case IDC_REPLACE_ALL:
        onReplaceAll(dialog);
        return TRUE;
    case IDCANCEL:
        SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
    case IDC_FIND_HELP:
        showHelpKeyword(dialog, "Replace dialog");
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// Every message goes through the shared dispatcher with this dialog's three handlers.
INT_PTR CALLBACK REPLACE_DLGWNDPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    return dispatchSearchDialog(dialog, msg, wParam, {onInitDialog, onCommand, onClose});
}

} // namespace qxsearch
