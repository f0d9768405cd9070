// A small window holding one QXEDIT32 control, driven by end-to-end scenarios as a person
// would use it: the usual editing shortcuts (Ctrl+B for Select Block), the control's context
// menu, and F12 to write the text to the file named on the command line and close.
#include "editor/edit_protocol.h"
#include "editor/edit_window_win.h"
#include "resources/resource_ids.h"

#include <windows.h>

#include <cstdio>
#include <string>

using namespace qxedit;

namespace {

constexpr int EditId = 300;
constexpr int SaveAndClose = 9000;
HWND edit = nullptr;
std::string outputFile;

// Asks the control for its text and writes it to outputFile; if the file cannot be opened, nothing
// is written and no error is reported.
void saveText()
{
    std::string text;
    // The control fills the std::string through the pointer in wParam, which only works because
    // SendMessageA to a window on the same thread calls its procedure directly; lParam passes the
    // keyword case that WinMain set to Upper.
    SendMessageA(edit, EDM_GETTEXT, reinterpret_cast<WPARAM>(&text), static_cast<LPARAM>(editorSettings().keywordCase));
    // "wb" writes the bytes unchanged, so the scenario sees the control's line endings without
    // CRLF translation.
    if (FILE* f = std::fopen(outputFile.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

// The editing commands as the IDE's frame turns them into the control's messages.
void onCommand(HWND hwnd, int id)
{
    // Ids not listed here, including ones the control's own popup menu may add, fall to default
    // and do nothing.
    switch (id) {
    case IDM_EDIT_UNDO: SendMessageA(edit, EDM_UNDO, 0, 0); break;
    case IDM_EDIT_CLEAR: SendMessageA(edit, EDM_CLEAR, 0, 0); break;
    case IDM_EDIT_CUT: SendMessageA(edit, EDM_CUT, 0, 0); break;
    case IDM_EDIT_COPY: SendMessageA(edit, EDM_COPY, 0, 0); break;
    case IDM_EDIT_PASTE: SendMessageA(edit, EDM_PASTE, 0, 0); break;
    case IDM_EDIT_DELETELINE: SendMessageA(edit, EDM_DELETELINE, 0, 0); break;
    case IDM_EDIT_DELETETOEOL: SendMessageA(edit, EDM_DELETETOEOL, 0, 0); break;
    case IDM_EDIT_SELECTLINE: SendMessageA(edit, EDM_SELECTLINE, 0, 0); break;
    case IDM_EDIT_SELECTBLOCK: SendMessageA(edit, EDM_SELECTBLOCK, 0, 0); break;
    case IDM_EDIT_SELECTALL: SendMessageA(edit, EDM_SELECTALL, 0, 0); break;
    // The text is taken before DestroyWindow, because destroying the host destroys its child
    // control too.
    case SaveAndClose:
        saveText();
        DestroyWindow(hwnd);
        break;
    default: break;
    }
    // Runs after every command, so focus returns to the control after a menu choice or an
    // accelerator.
    SetFocus(edit);
}

LRESULT CALLBACK hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SIZE:
        // WM_SIZE carries the new client width and height in the low and high words of lParam; the
        // control is stretched to cover the whole client area.
        MoveWindow(edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(edit);
        return 0;
    case WM_COMMAND:
        // LOWORD(wParam) is the command id, whether it comes from a menu item or from an
        // accelerator translated in WinMain's loop.
        onCommand(hwnd, LOWORD(wParam));
        return 0;
    case EDN_CONTEXTMENU: {
        // The casts to short keep negative coordinates negative; the point is in the client
        // coordinates of the window passed in wParam, hence the ClientToScreen.
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(reinterpret_cast<HWND>(wParam), &at);
        HMENU menu = reinterpret_cast<HMENU>(SendMessageA(edit, EDM_GETPOPUPMENU, 1, 0));
        // The host owns the popup, so the chosen item comes back as WM_COMMAND and goes through
        // onCommand like a shortcut.
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr);
        return 0;
    }
    case WM_DESTROY:
        // Makes GetMessageA return 0, which ends the loop in WinMain.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    // The whole command line is used as the output path, without quote parsing.
    outputFile = commandLine;
    if (!registerEditControl(instance))
        return 1;
    // These settings are changed before the control is created.
    editorSettings().keywordCase = KeywordCase::Upper;
    editorSettings().autoIndent = true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = hostProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "QXEDITHOST";
    RegisterClassA(&wc);
    HWND host = CreateWindowA("QXEDITHOST", "QXEDIT32 host", WS_OVERLAPPEDWINDOW, 0, 0, 640, 400, nullptr, nullptr, instance,
                              nullptr);
    edit = CreateWindowA(EditClassName, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 640, 400, host,
                         reinterpret_cast<HMENU>(EditId), instance, nullptr);
    // A negative height asks for a character height of 16 pixels; the font stays alive until after
    // the message loop, when it is deleted.
    HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
    SendMessageA(edit, EDM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    ShowWindow(host, show);
    SetFocus(edit);
    UpdateWindow(host);
    // Tells the scenario that the window is up and listening for keys.
    if (FILE* ready = std::fopen((outputFile + ".ready").c_str(), "wb"))
        std::fclose(ready);

    ACCEL keys[] = {
        {FVIRTKEY | FCONTROL, 'Z', IDM_EDIT_UNDO},    {FVIRTKEY | FCONTROL, 'X', IDM_EDIT_CUT},
        {FVIRTKEY | FCONTROL, 'C', IDM_EDIT_COPY},    {FVIRTKEY | FCONTROL, 'V', IDM_EDIT_PASTE},
        {FVIRTKEY | FCONTROL, 'Y', IDM_EDIT_DELETELINE}, {FVIRTKEY | FCONTROL, 'K', IDM_EDIT_DELETETOEOL},
        {FVIRTKEY | FCONTROL, 'L', IDM_EDIT_SELECTLINE}, {FVIRTKEY | FCONTROL, 'A', IDM_EDIT_SELECTALL},
        {FVIRTKEY | FCONTROL, 'B', IDM_EDIT_SELECTBLOCK},
        {FVIRTKEY, VK_F12, SaveAndClose},
    };
    HACCEL table = CreateAcceleratorTableA(keys, sizeof keys / sizeof keys[0]);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // When TranslateAcceleratorA turns a key into WM_COMMAND for the host, it has already been
        // handled and must not be dispatched again.
        if (!TranslateAcceleratorA(host, table, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    DestroyAcceleratorTable(table);
    DeleteObject(font);
    return 0;
}
