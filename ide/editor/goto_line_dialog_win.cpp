// The "Goto Line" dialog: the last line and the caret's line, a box taking up to six digits,
// and OK only while the number names a line of the text.
#include "editor/goto_line_dialog_win.h"

#include "common/window_guard_win.h"
#include "editor/edit_window_win.h"
#include "resources/resource_ids.h"

namespace qxedit {

namespace {

constexpr char GotoLineTemplate[] = "GOTOLINE_DLG";
constexpr int MaxDigits = 6;

// The number of lines the open dialog showed; OK is enabled from 1 to it.
int shownLineCount = 0;
// The edit control the open dialog was asked for (the window manager owns the dialog by the
// control's top-level window, but it is shown over the control itself).
HWND askingControl = nullptr;

void centreOverOwner(HWND dialog)
{
    HWND owner = askingControl ? askingControl : GetWindow(dialog, GW_OWNER);
    RECT ownerRect{};
    RECT dialogRect{};
    if (!owner || !GetWindowRect(owner, &ownerRect) || !GetWindowRect(dialog, &dialogRect))
        return;
    const int x = ownerRect.left + ((ownerRect.right - ownerRect.left) - (dialogRect.right - dialogRect.left)) / 2;
    const int y = ownerRect.top + ((ownerRect.bottom - ownerRect.top) - (dialogRect.bottom - dialogRect.top)) / 2;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

INT_PTR onInitDialog(HWND dialog, const EditState& state)
{
    shownLineCount = state.store.lineCount;
    SetDlgItemInt(dialog, IDC_GOTO_LASTLINE, static_cast<UINT>(shownLineCount), TRUE);
    SetDlgItemInt(dialog, IDC_GOTO_CURRENTLINE, static_cast<UINT>(state.topLine + state.caretRow + 1), TRUE);
    SendDlgItemMessageA(dialog, IDC_GOTO_LINE, EM_LIMITTEXT, MaxDigits, 0);
    EnableWindow(GetDlgItem(dialog, IDC_GOTO_OK), FALSE);
    centreOverOwner(dialog);
    return TRUE;
}

// The number typed so far, or 0 when the box holds none.
int typedLine(HWND dialog)
{
    BOOL ok = FALSE;
    const int value = static_cast<int>(GetDlgItemInt(dialog, IDC_GOTO_LINE, &ok, TRUE));
    return ok ? value : 0;
}

INT_PTR onCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_GOTO_LINE:
        if (code == EN_CHANGE) {
            const int line = typedLine(dialog);
            EnableWindow(GetDlgItem(dialog, IDC_GOTO_OK), line >= 1 && line <= shownLineCount);
        }
        return TRUE;
    case IDC_GOTO_OK:
        if (code == BN_CLICKED)
            EndDialog(dialog, typedLine(dialog));
        return TRUE;
    case IDCANCEL:
        if (code == BN_CLICKED)
            EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR gotoLineMessage(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return onInitDialog(dialog, *reinterpret_cast<const EditState*>(lParam));
    case WM_COMMAND:
        return onCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK GOTOLINE_DLGWNDPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return qxcommon::guardedMessage(dialog, msg, FALSE, [&] { return gotoLineMessage(dialog, msg, wParam, lParam); });
}

int askGotoLine(HWND control, const EditState& state)
{
    HINSTANCE instance = editClassShared().instance ? editClassShared().instance : GetModuleHandleA(nullptr);
    askingControl = control;
    const INT_PTR result =
        DialogBoxParamA(instance, GotoLineTemplate, control, GOTOLINE_DLGWNDPROC, reinterpret_cast<LPARAM>(&state));
    askingControl = nullptr;
    return result > 0 ? static_cast<int>(result) : 0;
}

} // namespace qxedit
