// The debugger's dialogs: Goto Line over the code pane, Watch (add or delete a watch) and
// Evaluate (show a variable's value and change it).
#include "common/window_guard_win.h"
#include "debugger/debug_session.h"
#include "debugger/debug_target_win.h"
#include "debugger/debug_thread_win.h"
#include "debugger/debugger_windows_win.h"
#include "debugger/evaluator.h"
#include "debugger/variable_dialogs.h"
#include "debugger/watch_list.h"
#include "resources/debugger_ids.h"
#include "resources/search_ids.h"

#include <string>

namespace qxdebug {

namespace {

// EM_LIMITTEXT caps the line box at this many characters and typedLine reads no further, so the
// largest line that can be typed is 999999.
constexpr int LineDigits = 6; // characters the line field takes

// Passed by address as the Goto Line dialog's init parameter. It lives in debugGotoLineDialog's
// frame for the dialog's whole modal run, but the handler reads it only at WM_INITDIALOG.
struct GotoLimits {
    int lastLine;
    int currentLine;
};

// Keeps the dialog's size and moves only its position. With no parent, or a parent whose rectangle
// cannot be read, the dialog stays where it was. Example: parent spans x 100..900 and the dialog
// is 300 wide, so x = 100 + (800 - 300) / 2 = 350.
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

// The number typed (at most six digits). Not cut to 16 bits: 65547 is past every last line,
// not line 11.
int typedLine(HWND dialog)
{
    char text[16] = "";
    GetDlgItemTextA(dialog, IDC_GOTO_LINE, text, sizeof text);
    int value = 0;
    // Stops at the first non-digit or after six characters, so "12a" gives 12 and "" or " 5" gives
    // 0. Zero always fails the 1..last check. Example: "123" gives 1, then 12, then 123.
    for (const char* c = text; *c >= '0' && *c <= '9' && c < text + LineDigits; ++c)
        value = value * 10 + (*c - '0');
    return value;
}

INT_PTR gotoLineMessage(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        const auto* limits = reinterpret_cast<const GotoLimits*>(lParam);
        // The limits pointer is only used here, so the last line is copied into the window's user
        // data for the EN_CHANGE checks that come later.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, limits->lastLine);
        SetDlgItemInt(dialog, IDC_GOTO_LASTLINE, UINT(limits->lastLine), FALSE);
        SetDlgItemInt(dialog, IDC_GOTO_CURRENTLINE, UINT(limits->currentLine), FALSE);
        SendDlgItemMessageA(dialog, IDC_GOTO_LINE, EM_LIMITTEXT, LineDigits, 0);
        // The box starts empty, which reads as 0 and is out of range, so OK stays off until a
        // valid number is typed.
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
            // Enter arrives as IDOK even while the OK button is disabled. Checking the button
            // keeps the dialog's result within 1..last; any other result comes from a close path
            // and is 0.
            if (IsWindowEnabled(GetDlgItem(dialog, IDC_GOTO_OK)))
                EndDialog(dialog, typedLine(dialog));
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
        }
    case WM_SYSCOMMAND:
        // The low four bits of a WM_SYSCOMMAND code are used by the system, so they are masked off
        // before comparing with SC_CLOSE.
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

// Watch and Evaluate keep the debugger window and the output pane disabled while they are open.
void holdDebuggerWindows(bool hold)
{
    const DebuggerWindows& w = debuggerWindows();
    // A debugger window that is not open has a null handle and is skipped.
    if (w.main)
        EnableWindow(w.main, !hold);
    if (w.output)
        EnableWindow(w.output, !hold);
}

void endVariableDialog(HWND dialog, INT_PTR result)
{
    // Re-enables the windows before EndDialog so they are usable as soon as the modal loop
    // returns. WM_DESTROY and the callers enable them again, which changes nothing.
    holdDebuggerWindows(false);
    EndDialog(dialog, result);
}

// A name or value box's text, cut to the dialogs' length.
std::string itemText(HWND dialog, int id)
{
    // The extra byte holds the terminator. GetDlgItemTextA truncates to the buffer, matching the
    // EM_LIMITTEXT set on the boxes.
    char text[MaxDialogText + 1] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Runs use(evaluator) on the stopped program; false, without running it, while no program is
// stopped (a running program's memory and registers are on the move).
template <typename Use>
bool withStoppedProgram(Use use)
{
    HANDLE process = debuggedProcess();
    // A missing process handle or a program that is still running means use is never called, and
    // the caller's defaults stand.
    if (!process || !debugSession().stopper.stopped.load())
        return false;
    // Memory is read live through the process handle, and the registers come from the context the
    // debug thread read at the last stop.
    ProcessTarget target(process, lastContext());
    Evaluator evaluator(debugSession().symbols, target);
    use(evaluator);
    return true;
}

// The watches' values again, or, with no program stopped, only the names repainted.
void refreshWatches()
{
    if (debuggedProcess() && debugSession().stopper.stopped.load())
        refreshWatchValues();
    else if (HWND watch = debuggerWindows().watch)
        InvalidateRect(watch, nullptr, FALSE);
}

// What the Watch dialog was closed with.
struct WatchRequest {
    int button = 0;   // IDC_WATCH_ADD, IDC_WATCH_DELETE, or 0 for Cancel
    std::string name; // the name box's text
};

INT_PTR watchMessage(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        // lParam is debugWatchDialog's WatchRequest. It is kept so the button handler can fill it
        // in before the dialog ends.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        holdDebuggerWindows(true);
        SendDlgItemMessageA(dialog, IDC_WATCH_NAME, EM_LIMITTEXT, MaxDialogText, 0);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDC_WATCH_ADD || id == IDC_WATCH_DELETE) {
            auto* request = reinterpret_cast<WatchRequest*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
            request->button = id;
            // The name is read before EndDialog, while the box still exists. debugWatchDialog acts
            // on it only after the modal loop returns.
            request->name = itemText(dialog, IDC_WATCH_NAME);
            endVariableDialog(dialog, id);
            return TRUE;
        }
        if (id == IDC_WATCH_CANCEL || id == IDCANCEL) {
            endVariableDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    // Covers any way the dialog goes away other than the buttons handled above.
    case WM_DESTROY: holdDebuggerWindows(false); return FALSE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK WATCH_DLGWNDPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return qxcommon::guardedMessage(dialog, msg, FALSE, [&] { return LRESULT(watchMessage(dialog, msg, wParam, lParam)); });
}

// Evaluate: the value of the name typed into the value box, the name selected for the next one,
// and the watches refreshed.
void evaluateName(HWND dialog)
{
    const std::string name = itemText(dialog, IDC_EVAL_NAME);
    // Stays UnknownValue when no program is stopped, because the lambda then never runs.
    std::string value(UnknownValue);
    withStoppedProgram([&](Evaluator& evaluator) { value = dialogValue(evaluator, name); });
    SetDlgItemTextA(dialog, IDC_EVAL_VALUE, value.c_str());
    // Selects the whole name so the next typed name replaces it.
    SendDlgItemMessageA(dialog, IDC_EVAL_NAME, EM_SETSEL, 0, -1);
    refreshWatches();
    SetFocus(GetDlgItem(dialog, IDC_EVAL_NAME));
}

// Modify, then Evaluate; a numeric variable refuses a text that is no number and keeps it
// selected for correcting.
void modifyName(HWND dialog)
{
    const std::string name = itemText(dialog, IDC_EVAL_NAME);
    const std::string value = itemText(dialog, IDC_EVAL_VALUE);
    // Stays NotFound when no program is stopped. Every outcome except NotANumber goes on to
    // evaluateName, which then shows the current value.
    ModifyOutcome outcome = ModifyOutcome::NotFound;
    withStoppedProgram([&](Evaluator& evaluator) { outcome = modifyVariable(evaluator, name, value); });
    if (outcome == ModifyOutcome::NotANumber) {
        MessageBoxA(dialog, ("The value is not a number:\r\n" + value).c_str(), DebugMessageCaption,
                    MB_ICONEXCLAMATION);
        SendDlgItemMessageA(dialog, IDC_EVAL_VALUE, EM_SETSEL, 0, -1);
        SetFocus(GetDlgItem(dialog, IDC_EVAL_VALUE));
        return;
    }
    evaluateName(dialog);
}

// The name box has the focus: Enter evaluates.
void makeEvaluateDefault(HWND dialog)
{
    // DM_SETDEFID makes Enter send IDC_EVAL_EVALUATE. The two BM_SETSTYLE calls move the
    // default-button outline from Cancel to Evaluate and repaint both buttons.
    SendMessageA(dialog, DM_SETDEFID, IDC_EVAL_EVALUATE, 0);
    SendDlgItemMessageA(dialog, IDC_EVAL_EVALUATE, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    SendDlgItemMessageA(dialog, IDC_EVAL_CANCEL, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

INT_PTR evaluateMessage(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        holdDebuggerWindows(true);
        SendDlgItemMessageA(dialog, IDC_EVAL_NAME, EM_LIMITTEXT, MaxDialogText, 0);
        SendDlgItemMessageA(dialog, IDC_EVAL_VALUE, EM_LIMITTEXT, MaxDialogText, 0);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_EVAL_NAME:
            if (HIWORD(wParam) == EN_SETFOCUS)
                makeEvaluateDefault(dialog);
            return TRUE;
        case IDC_EVAL_EVALUATE: evaluateName(dialog); return TRUE;
        case IDC_EVAL_MODIFY: modifyName(dialog); return TRUE;
        case IDC_EVAL_CANCEL:
        case IDCANCEL: endVariableDialog(dialog, 0); return TRUE;
        default: return FALSE;
        }
    case WM_DESTROY: holdDebuggerWindows(false); return FALSE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK EVALUATE_DLGWNDPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return qxcommon::guardedMessage(dialog, msg, FALSE,
                                    [&] { return LRESULT(evaluateMessage(dialog, msg, wParam, lParam)); });
}

} // namespace

void debugWatchDialog(HWND owner)
{
    // button stays 0 when the dialog closes by Cancel, Escape or any path other than Add or
    // Delete, so nothing is changed.
    WatchRequest request;
    DialogBoxParamA(GetModuleHandleA(nullptr), "WATCH", owner, WATCH_DLGWNDPROC, reinterpret_cast<LPARAM>(&request));
    // Re-enables the debugger windows however the dialog ended.
    holdDebuggerWindows(false);
    WatchList& watches = debugSession().watches;
    if (request.button == IDC_WATCH_ADD) {
        switch (addWatch(watches, request.name)) {
        case WatchAddOutcome::Added: refreshWatches(); break;
        // An Ignored add changes nothing and shows nothing.
        case WatchAddOutcome::Ignored: break;
        case WatchAddOutcome::Full:
            MessageBoxA(owner, ("The watch list is full: it holds " + std::to_string(MaxWatches) + " variables.").c_str(),
                        DebugMessageCaption, MB_ICONEXCLAMATION);
            break;
        }
    } else if (request.button == IDC_WATCH_DELETE && watches.remove(request.name)) {
        refreshWatches();
    }
}

void debugEvaluateDialog(HWND owner)
{
    DialogBoxParamA(GetModuleHandleA(nullptr), "EVALUATE", owner, EVALUATE_DLGWNDPROC, 0);
    holdDebuggerWindows(false);
}

int debugGotoLineDialog(HWND owner, int lastLine, int currentLine)
{
    GotoLimits limits{lastLine, currentLine};
    const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), "GOTOLINE_DLG", owner, GOTOLINE_DLGWNDPROC,
                                           reinterpret_cast<LPARAM>(&limits));
    // Cancel and close give 0, and a failed DialogBoxParamA gives -1, which is also turned into 0.
    // Any positive result is a line already checked to lie in 1..lastLine.
    return result > 0 ? int(result) : 0;
}

} // namespace qxdebug
