// The debugger's dialogs: Goto Line over the code pane.
#include "common/window_guard_win.h"
#include "debugger/debugger_windows_win.h"
#include "resources/search_ids.h"

#include <string>

namespace qxdebug {

namespace {

constexpr int LineDigits = 6; // characters the line field takes

struct GotoLimits {
    int lastLine;
    int currentLine;
};

void centreOver(HWND dialog, HWND parent)
{
    RECT d{}, p{};
    GetWindowRect(dialog, &d);
    if (!parent || !GetWindowRect(parent, &p))
        return;
    const int x = p.left + ((p.right - p.left) - (d.right - d.left)) / 2;
    const int y = p.top + ((p.bottom - p.top) - (d.bottom - d.top)) / 2;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The number typed, as an unsigned 16-bit value.
int typedLine(HWND dialog)
{
    char text[16] = "";
    GetDlgItemTextA(dialog, IDC_GOTO_LINE, text, sizeof text);
    unsigned value = 0;
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c)
        value = value * 10 + unsigned(*c - '0');
    return int(value & 0xFFFF);
}

INT_PTR gotoLineMessage(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        const auto* limits = reinterpret_cast<const GotoLimits*>(lParam);
        SetWindowLongPtrA(dialog, GWLP_USERDATA, limits->lastLine);
        SetDlgItemInt(dialog, IDC_GOTO_LASTLINE, UINT(limits->lastLine), FALSE);
        SetDlgItemInt(dialog, IDC_GOTO_CURRENTLINE, UINT(limits->currentLine), FALSE);
        SendDlgItemMessageA(dialog, IDC_GOTO_LINE, EM_LIMITTEXT, LineDigits, 0);
        EnableWindow(GetDlgItem(dialog, IDC_GOTO_OK), FALSE);
        centreOver(dialog, GetParent(dialog));
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_GOTO_LINE:
            if (HIWORD(wParam) == EN_CHANGE) {
                const int line = typedLine(dialog);
                const int last = int(GetWindowLongPtrA(dialog, GWLP_USERDATA));
                EnableWindow(GetDlgItem(dialog, IDC_GOTO_OK), line >= 1 && line <= last);
            }
            return TRUE;
        case IDC_GOTO_OK:
        case IDOK:
            if (IsWindowEnabled(GetDlgItem(dialog, IDC_GOTO_OK)))
                EndDialog(dialog, typedLine(dialog));
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
        }
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK GOTOLINE_DLGWNDPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return qxcommon::guardedMessage(dialog, msg, FALSE, [&] { return LRESULT(gotoLineMessage(dialog, msg, wParam, lParam)); });
}

} // namespace

int debugGotoLineDialog(HWND owner, int lastLine, int currentLine)
{
    GotoLimits limits{lastLine, currentLine};
    const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), "GOTOLINE_DLG", owner, GOTOLINE_DLGWNDPROC,
                                           reinterpret_cast<LPARAM>(&limits));
    return result > 0 ? int(result) : 0;
}

} // namespace qxdebug
