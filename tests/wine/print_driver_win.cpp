// Prints one document through the real print dialog and the real printer, as Print File does,
// and reports what the job returned and how it left the windows. The print dialog and the
// "Printing" dialog are answered from a timer, as a user's clicks would answer them.
//
//   PRINTDRIVER.EXE PATH SCENARIO [FIRST LAST]
//     ok              print everything (the source's keywords in upper case)
//     plain           print everything, the document is plain text
//     selection       select lines FIRST to LAST (0-based, to the start of LAST) and print them
//     cancel-dialog   cancel the print dialog
//     cancel-job      press Cancel in the "Printing" dialog as soon as it shows
//     deleted         delete the file after opening it, then print
//     long-title      the document's caption runs past 300 characters
// Prints what the dialogs showed ("print: ...", "printing: ..."), then one line: result=1|0 owner-enabled=1|0 abort-dialog-gone=1|0 text-kept=1|0, and on
// stderr the job's time from the print dialog to the last page handed to the spooler, and the
// part of it after the dialog was answered.
#include "editor/edit_protocol.h"
#include "editor/edit_window_win.h"
#include "editor/editor_settings.h"
#include "print/print_win.h"
#include "resources/resource_ids.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

HWND frame = nullptr;
HWND document = nullptr;
HWND edit = nullptr;
std::string scenario;
bool selectionChosen = false;
DWORD dialogAnswered = 0; // tick count when OK went to the print dialog
std::string dialogsSeen;   // what the dialogs looked like when they showed

// The print dialog's "Selection" choice as the job set it up.
void notePrintDialog(HWND print)
{
    if (dialogsSeen.find("print:") != std::string::npos)
        return;
    const HWND selection = GetDlgItem(print, 0x421);
    dialogsSeen += "print: selection-enabled=" + std::to_string(IsWindowEnabled(selection) ? 1 : 0) +
                   " selection-checked=" + std::to_string(IsDlgButtonChecked(print, 0x421) == BST_CHECKED ? 1 : 0) + "\n";
}

// The "Printing" dialog: its texts, its system menu's Close, and the owner it keeps disabled.
void notePrintingDialog(HWND printing)
{
    if (dialogsSeen.find("printing:") != std::string::npos)
        return;
    char text[128] = {};
    char button[32] = {};
    GetDlgItemTextA(printing, IDC_ABORT_TEXT, text, sizeof text);
    GetDlgItemTextA(printing, IDCANCEL, button, sizeof button);
    const UINT close = GetMenuState(GetSystemMenu(printing, FALSE), SC_CLOSE, MF_BYCOMMAND);
    dialogsSeen += std::string("printing: text=") + text + " button=" + button +
                   " close-grayed=" + std::to_string(close != UINT(-1) && (close & MF_GRAYED) ? 1 : 0) +
                   " owner-enabled=" + std::to_string(IsWindowEnabled(frame) ? 1 : 0) + "\n";
}

} // namespace

namespace qxshell {
HWND frameWindow() { return frame; }
HWND activeEditControl() { return edit; }
int messageBox(HWND owner, const std::string& text, const std::string& caption, UINT style)
{
    std::printf("message: %s\n", text.c_str());
    return MessageBoxA(owner, text.c_str(), caption.c_str(), style);
}
} // namespace qxshell

namespace {

// Answers the dialogs the job shows, a tick after they appear.
void CALLBACK answerDialogs(HWND, UINT, UINT_PTR, DWORD)
{
    if (HWND print = FindWindowA("#32770", "Print")) {
        notePrintDialog(print);
        if (scenario == "cancel-dialog") {
            PostMessageA(print, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        if (scenario == "selection" && !selectionChosen) {
            selectionChosen = true;
            SendDlgItemMessageA(print, 0x421, BM_CLICK, 0, 0); // "Selection"
        }
        PostMessageA(print, WM_COMMAND, IDOK, 0);
        dialogAnswered = GetTickCount();
        return;
    }
    if (HWND printing = FindWindowA("#32770", "Printing")) {
        notePrintingDialog(printing);
        if (scenario == "cancel-job")
            PostMessageA(printing, WM_COMMAND, IDCANCEL, 0);
    }
}

std::string editText()
{
    std::string text;
    SendMessageA(edit, qxedit::EDM_GETTEXT, reinterpret_cast<WPARAM>(&text), 0);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: PRINTDRIVER PATH SCENARIO [FIRST LAST]\n");
        return 2;
    }
    const std::string path = argv[1];
    scenario = argv[2];
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        text = content.str();
    }

    const HINSTANCE instance = GetModuleHandleA(nullptr);
    qxedit::registerEditControl(instance);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "QXPRINTTESTFRAME";
    RegisterClassA(&wc);
    frame = CreateWindowA("QXPRINTTESTFRAME", "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 800,
                          600, nullptr, nullptr, instance, nullptr);
    // The long caption keeps the file's name in front, so the job can be told from others.
    const std::string name = path.substr(path.find_last_of('\\') + 1);
    const std::string caption =
        scenario == "long-title" ? "Z:\\" + name.substr(0, name.find('.')) + std::string(300, 'q') + ".bas" : path;
    document = CreateWindowA("QXPRINTTESTFRAME", caption.c_str(), WS_CHILD | WS_VISIBLE | WS_CAPTION, 10, 10, 700, 500,
                             frame, nullptr, instance, nullptr);
    edit = CreateWindowA(qxedit::EditClassName, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 680, 460,
                         document, reinterpret_cast<HMENU>(300), instance, nullptr);
    qxedit::editorSettings().keywordCase = qxedit::KeywordCase::Upper;
    SendMessageA(edit, qxedit::EDM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text));
    SendMessageA(edit, qxedit::EDM_SETSOURCEMODE, scenario == "plain" ? 0 : 1, 0);
    if (scenario == "selection" && argc >= 5) {
        const int first = std::atoi(argv[3]);
        const int last = std::atoi(argv[4]);
        SendMessageA(edit, qxedit::EDM_SETSEL, MAKEWPARAM(0, 0), MAKELPARAM(first, last));
    }
    if (scenario == "deleted" && !DeleteFileA(path.c_str()))
        std::printf("could not delete %s\n", path.c_str());
    const std::string before = editText();

    SetTimer(nullptr, 0, 20, answerDialogs);
    const DWORD start = GetTickCount();
    const bool result = qxprint::PrintDocument(edit);
    const DWORD end = GetTickCount();
    std::fprintf(stderr, "job-ms=%lu\npages-ms=%lu\n", static_cast<unsigned long>(end - start),
                 static_cast<unsigned long>(dialogAnswered ? end - dialogAnswered : 0));

    std::printf("%s", dialogsSeen.c_str());
    std::printf("result=%d owner-enabled=%d abort-dialog-gone=%d text-kept=%d\n", result ? 1 : 0,
                IsWindowEnabled(frame) ? 1 : 0, FindWindowA("#32770", "Printing") ? 0 : 1,
                editText() == before ? 1 : 0);
    std::fflush(stdout);
    DestroyWindow(frame);
    return 0;
}
