// The command table: every menu item, toolbar button, accelerator and context menu command
// arrives here at the frame and goes to the part that carries it out.
#include "build/compiler_win.h"
#include "build/launch_win.h"
#include "common/window_guard_win.h"
#include "debugger/debugger_entry_win.h"
#include "editor/edit_protocol.h"
#include "editor/editor_settings.h"
#include "print/print_win.h"
#include "resources/resource_ids.h"
#include "search/search_commands_win.h"
#include "settings/options_sheet_win.h"
#include "shell/document_win.h"
#include "shell/file_commands_win.h"
#include "shell/frame_win.h"
#include "shell/shell_state_win.h"

#include <shellapi.h>

using namespace qxedit;

namespace qxshell {

namespace {

constexpr char WebAddress[] = "https://www.velbrook.example/";

// Edit commands that become one private message to the active edit control.
struct EditCommand {
    int id;
    UINT message;
};
// The menu and context-menu IDs of one action share a message. This table is checked before the
// switch, so these IDs never reach it.
constexpr EditCommand EditCommands[] = {
    {IDM_EDIT_DELETEWORD, EDM_DELETEWORD},   {IDM_EDIT_CUT_MAIN, EDM_CUT},
    {IDM_EDIT_CUT, EDM_CUT},                 {IDM_EDIT_COPY_MAIN, EDM_COPY},
    {IDM_EDIT_COPY, EDM_COPY},               {IDM_EDIT_PASTE_MAIN, EDM_PASTE},
    {IDM_EDIT_PASTE, EDM_PASTE},             {IDM_EDIT_SELECTALL_MAIN, EDM_SELECTALL},
    {IDM_EDIT_SELECTALL, EDM_SELECTALL},     {IDM_EDIT_DUPLICATELINE, EDM_DUPLICATELINE},
    {IDM_EDIT_CLEAR, EDM_CLEAR},             {IDM_EDIT_DELETELINE, EDM_DELETELINE},
    {IDM_EDIT_DELETETOEOL, EDM_DELETETOEOL}, {IDM_EDIT_SELECTLINE, EDM_SELECTLINE},
    {IDM_EDIT_SELECTBLOCK, EDM_SELECTBLOCK},
};

// Debug File: the debugger builds through the compiler and runs the produced program.
void debugFile(HWND frame)
{
    qxdebug::DebugRequest request;
    request.instance = shell().instance;
    request.frame = frame;
    request.editorFont = shell().editorFont;
    // Build and target are passed as callables for the debugger to run when it needs them. The
    // command arguments are read now.
    request.build = [] { return qxbuild::BuildCurrent(true); };
    request.target = [] { return qxbuild::Target(); };
    request.commandArgs = qxbuild::CmdArgs();
    qxdebug::debugCurrentFile(request);
}

// With no active edit control, nothing is sent and 0 is returned.
LRESULT toActiveEdit(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    HWND edit = activeEditControl();
    return edit ? SendMessageA(edit, message, wParam, lParam) : 0;
}

INT_PTR aboutDialogMessage(HWND dialog, UINT msg, WPARAM wParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, ("Version " + shell().version).c_str());
        // The frame stays disabled while the box is open.
        EnableWindow(shell().frame, FALSE);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // The frame is re-enabled before EndDialog so it can take activation back as the box
            // closes. OK ends with 1 and Cancel with 0.
            EnableWindow(shell().frame, TRUE);
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    return qxcommon::guardedMessage(dialog, msg, FALSE, [&] { return aboutDialogMessage(dialog, msg, wParam); });
}

// The command interpreter named by COMSPEC in a window of its own; the IDE does not wait.
void startCommandPrompt()
{
    char comspec[MAX_PATH] = {};
    // Without a COMSPEC value, the command only beeps.
    if (!GetEnvironmentVariableA("COMSPEC", comspec, sizeof comspec)) {
        MessageBeep(0);
        return;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    // CreateProcessA may write into its command line, so a writable local array is passed.
    // CREATE_NEW_CONSOLE gives the interpreter its own window.
    if (!CreateProcessA(nullptr, comspec, nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr, &startup,
                        &process)) {
        MessageBeep(0);
        return;
    }
    // Both handles are closed at once because the IDE does not wait; the child keeps running.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

void repaintAllDocuments()
{
    // RDW_ALLCHILDREN reaches the edit controls inside each document window and RDW_UPDATENOW
    // paints at once, so a highlight toggle shows immediately.
    for (HWND document : shell().DocumentList)
        RedrawWindow(document, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The options sheet; a newly stored editor font reaches the windows once the sheet is gone.
void onOptions(HWND frame)
{
    if (qxsettings::ShowOptions(frame).fontChanged)
        PostMessageA(frame, IDEM_FONTCHANGED, 0, 0);
}

void onProcList(WPARAM wParam)
{
    const int code = HIWORD(wParam);
    // Only a combo box close-up and a confirmed selection are handled; other notifications are
    // ignored.
    if (code != CBN_CLOSEUP && code != CBN_SELENDOK)
        return;
    HWND document = activeDocument();
    // Focus goes back to the document in both cases, so closing the list without a choice also
    // returns to editing.
    if (document)
        SetFocus(document);
    if (code == CBN_SELENDOK)
        toActiveEdit(EDM_PROCLIST, static_cast<WPARAM>(-1));
}

void saveActive(bool saveAs)
{
    // Save is disabled only when SaveDocument reports success; otherwise it stays available.
    if (SaveDocument(nullptr, saveAs))
        enableCommand(IDM_FILE_SAVE, false);
}

} // namespace

// Returns true only for a procedure-list notification from s.procList. Every other path returns
// false, handled edit commands included.
bool onFrameCommand(HWND frame, WPARAM wParam, LPARAM lParam)
{
    ShellState& s = shell();
    const int id = LOWORD(wParam);
    for (const EditCommand& command : EditCommands) {
        if (command.id == id) {
            toActiveEdit(command.message);
            return false;
        }
    }
    // Computed once before the switch. Insert and Print do nothing without a document, while
    // Compile and Debug beep instead.
    const bool documentOpen = activeDocument() != nullptr;
    switch (id) {
    case IDM_FILE_OPEN:
        onOpenFile();
        break;
    case IDM_FILE_INSERT:
        if (documentOpen)
            onInsertFile();
        break;
    case IDM_FILE_NEW:
        NewFile();
        break;
    case IDM_FILE_SAVE:
        saveActive(false);
        break;
    case IDM_FILE_SAVEAS:
        saveActive(true);
        break;
    case IDM_FILE_CLOSE:
        if (HWND document = activeDocument())
            SendMessageA(document, WM_CLOSE, 0, 0);
        break;
    case IDM_FILE_PRINT:
        if (documentOpen)
            qxprint::PrintDocument(activeEditControl());
        break;
    case IDM_FILE_EXIT:
        SendMessageA(frame, WM_CLOSE, 0, 0);
        break;
    case IDM_FILE_DOSPROMPT:
        startCommandPrompt();
        break;
    case IDM_EDIT_UNDO_MAIN:
    case IDM_EDIT_UNDO:
        toActiveEdit(EDM_UNDO);
        // Posted rather than sent, so the frame handles the save-state message after the undo has
        // run and this command has returned.
        PostMessageA(frame, IDEM_SAVESTATE, 0, 0);
        break;
    case IDM_SEARCH_FIND:
        qxsearch::onFindCommand();
        break;
    case IDM_SEARCH_FINDNEXT:
        qxsearch::onFindNextCommand(false);
        break;
    case IDM_SEARCH_FINDPREV:
        qxsearch::onFindNextCommand(true);
        break;
    case IDM_SEARCH_REPLACE:
        qxsearch::onReplaceCommand();
        break;
    case IDM_SEARCH_GOTOLINE:
    // Both Go To Line IDs send the same message to the active edit control.
    case IDM_EDIT_GOTOLINE:
        toActiveEdit(EDM_GOTOLINE, 0, 0);
        break;
    case IDM_RUN_COMPILE:
        if (!documentOpen)
            MessageBeep(0);
        else
            qxbuild::BuildCurrent(false);
        break;
    case IDM_RUN_DEBUG:
        if (!documentOpen)
            MessageBeep(0);
        else
            debugFile(frame);
        break;
    case IDM_RUN_BUILDEXECUTE:
        qxbuild::BuildAndExecute(frame);
        break;
    case IDM_RUN_PRIMARY:
        qxbuild::showPrimaryModuleDialog(frame);
        break;
    case IDM_RUN_COMMANDLINE:
        qxbuild::showCommandLineDialog(frame);
        break;
    case IDM_WINDOW_OPTIONS:
        onOptions(frame);
        break;
    case IDM_WINDOW_CASCADE:
        SendMessageA(s.mdiClient, WM_MDICASCADE, 0, 0);
        break;
    case IDM_WINDOW_TILEHORZ:
        SendMessageA(s.mdiClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
        break;
    case IDM_WINDOW_TILEVERT:
        SendMessageA(s.mdiClient, WM_MDITILE, MDITILE_VERTICAL, 0);
        break;
    case IDM_HELP_CONTENTS:
        showHelpContents();
        break;
    case IDM_HELP_WEB:
        ShellExecuteA(frame, "open", WebAddress, nullptr, nullptr, SW_SHOW);
        break;
    case IDM_HELP_ABOUT:
        DialogBoxParamA(s.instance, "ABOUTBOX", frame, aboutDialogProc, 0);
        break;
    case IDM_EDIT_HIGHLIGHT:
        editorSettings().highlight = !editorSettings().highlight;
        repaintAllDocuments();
        break;
    case IDM_EDIT_AUTOINDENT:
        editorSettings().autoIndent = !editorSettings().autoIndent;
        break;
    case IDC_PROCLIST:
        // IDC_PROCLIST is accepted only from the procedure list combo. The same ID from any other
        // control is dropped without being forwarded.
        if (reinterpret_cast<HWND>(lParam) == s.procList) {
            onProcList(wParam);
            return true;
        }
        break;
    default:
        // The recent-file range is checked first. Any other ID goes to the active document with
        // its original wParam and lParam, and is dropped when no document is open.
        if (id >= IDM_FILE_RECENT_FIRST && id <= IDM_FILE_RECENT_LAST)
            onRecentFile(id);
        else if (HWND document = activeDocument())
            SendMessageA(document, WM_COMMAND, wParam, lParam);
        break;
    }
    return false;
}

} // namespace qxshell
