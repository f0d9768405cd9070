// Build and Execute, the "Command Line" dialog and the "Primary Source File" dialog.
#include "build/launch_win.h"

#include "build/compiler_win.h"
#include "build/launch.h"
#include "common/window_guard_win.h"
#include "resources/resource_ids.h"
#include "shell/file_io_win.h"
#include "shell/file_names.h"
#include "shell/shell_services_win.h"

namespace qxbuild {

namespace {

constexpr int MaxArgumentsLength = 255; // characters the dialog takes
constexpr char ExecutionCaption[] = "Program Execution Error!";

// Cancel and the system menu's Close end either dialog with 0, changing nothing.
bool endedUnchanged(HWND dialog, UINT msg, WPARAM wParam)
{
    const bool cancel = msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDCANCEL;
    // The low four bits of a WM_SYSCOMMAND wParam are used by the system, so they are masked off
    // before comparing with SC_CLOSE.
    const bool close = msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE;
    if (!cancel && !close)
        return false;
    // Only the OK branches write CmdArgs or the primary module, so ending here with 0 leaves both
    // as they were.
    EndDialog(dialog, 0);
    return true;
}

} // namespace

std::string& CmdArgs()
{
    // A function-local static, created empty on the first call and shared by the dialog, which
    // writes it, and launchTarget, which reads it.
    static std::string arguments;
    return arguments;
}

void launchTarget(HWND owner)
{
    const std::string& target = Target();
    if (target.empty()) {
        MessageBoxA(owner, "Program not found", ExecutionCaption, MB_ICONEXCLAMATION);
        return;
    }
    if (!isExecutableName(target)) {
        MessageBoxA(owner, ("Program is not an executable (.EXE) file:\r\n" + target).c_str(), ExecutionCaption,
                    MB_ICONEXCLAMATION);
        return;
    }
    // The program's folder becomes the current directory before it starts, so files it opens by
    // relative name are looked for beside it.
    qxshell::ChangeToDirectory(qxshell::PathPart(target));
    // Not waited for, so the IDE goes on while the program runs; a nonzero code means it did not
    // start and is shown as the system's text.
    const DWORD code = RunProgram(launchCommandLine(target, CmdArgs()), false);
    if (code != 0)
        MessageBoxA(owner, ("Unable to launch program " + target + "\r\n" + SystemErrorText(code)).c_str(),
                    "Program Launch Error!", MB_ICONEXCLAMATION);
}

void BuildAndExecute(HWND owner)
{
    // Without an active document there is nothing to build, so the command only beeps.
    if (!qxshell::activeDocument()) {
        MessageBeep(0);
        return;
    }
    if (!BuildCurrent(false))
        return;
    launchTarget(owner);
}

namespace {

INT_PTR commandLineMessage(HWND dialog, UINT msg, WPARAM wParam)
{
    if (endedUnchanged(dialog, msg, wParam))
        return TRUE;
    switch (msg) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, IDC_CMDLINE_ARGS, EM_LIMITTEXT, MaxArgumentsLength, 0);
        if (!CmdArgs().empty())
            SetDlgItemTextA(dialog, IDC_CMDLINE_ARGS, CmdArgs().c_str());
        SetFocus(GetDlgItem(dialog, IDC_CMDLINE_ARGS));
        // FALSE because the focus was set by hand; returning TRUE would let the system move it to
        // a control of its own choosing.
        return FALSE;
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED)
            break;
        if (LOWORD(wParam) == IDOK) {
            // The zero-filled buffer is one longer than the edit limit, so the longest text the
            // field takes still fits with its terminating zero.
            char text[MaxArgumentsLength + 1] = {};
            GetDlgItemTextA(dialog, IDC_CMDLINE_ARGS, text, sizeof text);
            // Replaces the arguments even when the field was emptied, so OK on an empty field
            // clears them for the next launch.
            CmdArgs() = text;
            EndDialog(dialog, -1);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

INT_PTR primarySourceMessage(HWND dialog, UINT msg, WPARAM wParam)
{
    if (endedUnchanged(dialog, msg, wParam))
        return TRUE;
    HWND list = GetDlgItem(dialog, IDC_PRIMARY_LIST);
    switch (msg) {
    case WM_INITDIALOG: {
        SendMessageA(list, CB_RESETCONTENT, 0, 0);
        // "(none)" carries item data 0, a null window, so choosing it clears the primary module.
        LRESULT item = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("(none)"));
        SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(item), 0);
        // Each open editor is listed by its file name only; its window handle is stored as item
        // data, which the OK handler hands back to setPrimaryModule.
        qxshell::forEachEditor([list](HWND document, HWND) {
            const std::string name = qxshell::NamePart(qxshell::trimmedDocumentPath(document));
            const LRESULT added = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
            SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(added), reinterpret_cast<LPARAM>(document));
        });
        // The entry is found by its item data rather than its position, so it is found whatever
        // order the list keeps; with no primary module the "(none)" entry matches.
        const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            if (reinterpret_cast<HWND>(SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) ==
                qxshell::primaryModule()) {
                SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
                break;
            }
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED)
            break;
        if (LOWORD(wParam) == IDOK) {
            const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
            // With nothing selected CB_GETCURSEL gives CB_ERR and the primary module is left as it
            // was, though the dialog still ends as through OK.
            if (selected != CB_ERR)
                qxshell::setPrimaryModule(
                    reinterpret_cast<HWND>(SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0)));
            EndDialog(dialog, -1);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

INT_PTR CALLBACK CMDLINEDLG_WNDPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    return qxcommon::guardedMessage(dialog, msg, FALSE, [&] { return commandLineMessage(dialog, msg, wParam); });
}

INT_PTR CALLBACK PRIMARYSOURCE_WNDPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    return qxcommon::guardedMessage(dialog, msg, FALSE, [&] { return primarySourceMessage(dialog, msg, wParam); });
}

void showCommandLineDialog(HWND owner)
{
    // Modal: returns only when the dialog ends; its result is not read, since the OK handler has
    // already stored the arguments.
    DialogBoxParamA(GetModuleHandleA(nullptr), "CMDLINE_DLG", owner, CMDLINEDLG_WNDPROC, 0);
}

void showPrimaryModuleDialog(HWND owner)
{
    DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PRIMARY_SOURCE), owner, PRIMARYSOURCE_WNDPROC, 0);
}

} // namespace qxbuild
