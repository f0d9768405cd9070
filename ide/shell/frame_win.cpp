// The main frame window: toolbar, status bar, procedure finder list, MDI client, menu help,
// tooltips, the frame's private messages and closing.
#include "shell/frame_win.h"

#include "common/win32_helpers_win.h"
#include "common/window_guard_win.h"
#include "editor/edit_protocol.h"
#include "editor/edit_window_win.h"
#include "resources/resource_ids.h"
#include "settings/settings_store_win.h"
#include "shell/document_win.h"
#include "shell/file_commands_win.h"
#include "shell/frame_texts.h"
#include "shell/shell_state_win.h"

#include <commctrl.h>

using namespace qxedit;

namespace qxshell {

namespace {

constexpr int ToolbarImages = 27;
constexpr int ToolbarImageSize = 24; // pixels
// The index in ToolButtons of its last entry (help contents). The procedure list is placed to the
// right of that button.
constexpr int LastButtonIndex = 16;
constexpr int StringBufferSize = 260; // characters of a tooltip text
constexpr int MenuTextSize = 256;     // bytes of a window-list item's text
constexpr DWORD StatusNoHighlight = 0x10; // common control style CCS_NOHILITE, missing from the headers

// The toolbar's buttons: image index and command; separators have command 0.
struct ToolButton {
    int image;
    int command;
};
// The order here is the order on the toolbar. LastButtonIndex must stay the index of the final
// entry.
constexpr ToolButton ToolButtons[] = {
    {0, 0},  {0, IDM_FILE_NEW},        {1, IDM_FILE_OPEN},       {2, IDM_FILE_SAVE},
    {0, 0},  {7, IDM_EDIT_CUT_MAIN},   {8, IDM_EDIT_COPY_MAIN},  {9, IDM_EDIT_PASTE_MAIN},
    {0, 0},  {10, IDM_SEARCH_FIND},    {11, IDM_SEARCH_REPLACE}, {0, 0},
    {17, IDM_RUN_COMPILE}, {16, IDM_RUN_BUILDEXECUTE}, {26, IDM_RUN_DEBUG}, {0, 0},
    {15, IDM_HELP_CONTENTS},
};

HWND createToolbar(HWND frame)
{
    ShellState& s = shell();
    // Sized from ToolButtons, so the two arrays always have the same length.
    TBBUTTON buttons[std::size(ToolButtons)] = {};
    for (std::size_t i = 0; i < std::size(ToolButtons); ++i) {
        buttons[i].iBitmap = ToolButtons[i].image;
        buttons[i].idCommand = ToolButtons[i].command;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = ToolButtons[i].command ? BTNS_BUTTON : BTNS_SEP;
    }
    // Mapped, so the picture's greys follow the current colour scheme.
    HBITMAP picture = CreateMappedBitmap(s.instance, IDB_TOOLBAR, 0, nullptr, 0);
    return CreateToolbarEx(frame, WS_CHILD | TBSTYLE_TOOLTIPS, IDC_TOOLBAR, ToolbarImages, nullptr,
                           reinterpret_cast<UINT_PTR>(picture), buttons, static_cast<int>(std::size(buttons)), 0, 0,
                           ToolbarImageSize, ToolbarImageSize, sizeof(TBBUTTON));
}

// The procedure finder list sits on the toolbar right of its last button, with a tooltip.
void createProcList(HWND toolbar)
{
    ShellState& s = shell();
    RECT button{};
    // The button rectangle is in toolbar coordinates, which is where the combo box is placed as
    // the toolbar's child.
    SendMessageA(toolbar, TB_GETITEMRECT, LastButtonIndex, reinterpret_cast<LPARAM>(&button));
    s.procList = CreateWindowA("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_SORT | CBS_DROPDOWNLIST,
                               button.right + 10, button.top + 3, 200, 200, toolbar,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PROCLIST)), s.instance, nullptr);
    HWND tooltip = reinterpret_cast<HWND>(SendMessageA(toolbar, TB_GETTOOLTIPS, 0, 0));
    if (!tooltip || !s.procList)
        return;
    // The combo box and its first child each get a tool. TTF_SUBCLASS makes the tooltip watch
    // their mouse messages itself, and LPSTR_TEXTCALLBACKA makes it ask for the text through
    // TTN_NEEDTEXTA, which onNotify answers. A missing child is skipped.
    for (HWND tool : {s.procList, GetWindow(s.procList, GW_CHILD)}) {
        if (!tool)
            continue;
        TOOLINFOA info{};
        info.cbSize = sizeof info;
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = toolbar;
        info.uId = reinterpret_cast<UINT_PTR>(tool);
        info.lpszText = LPSTR_TEXTCALLBACKA;
        SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
}

int windowHeight(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r.bottom - r.top;
}

LRESULT onCreate(HWND frame)
{
    ShellState& s = shell();
    s.frame = frame;
    // The order matters: the procedure list needs the toolbar's button rectangles, and the heights
    // onSize lays out with are read only after TB_AUTOSIZE and showing the toolbar.
    s.toolbar = createToolbar(frame);
    s.statusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | StatusNoHighlight, "", frame, IDC_STATUSBAR);
    createProcList(s.toolbar);
    SendMessageA(s.toolbar, TB_AUTOSIZE, 0, 0);
    ShowWindow(s.toolbar, SW_SHOW);
    s.toolbarHeight = windowHeight(s.toolbar);
    s.statusBarHeight = windowHeight(s.statusBar);

    CLIENTCREATESTRUCT client{};
    // The MDI client lists the open windows in submenu 3 of the main menu, starting from
    // IDM_WINDOW_FIRSTCHILD.
    client.hWindowMenu = GetSubMenu(s.mainMenu, 3);
    client.idFirstChild = IDM_WINDOW_FIRSTCHILD;
    s.mdiClient = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                  WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0, frame,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_MDICLIENT)), s.instance, &client);

    HDC dc = GetDC(frame);
    // Measures an 11-character sample caret text, blanks included. onSize uses its width to size
    // the status bar's caret part.
    GetTextExtentPoint32A(dc, " 99999:999 ", 11, &s.statusTextSize);
    ReleaseDC(frame, dc);
    // Posted rather than done here, so the recent files and menus are set up after creation
    // finishes and the message loop is running.
    PostMessageA(frame, IDEM_STARTED, 0, 0);
    return 0;
}

LRESULT onSize(HWND frame, WPARAM wParam, LPARAM lParam)
{
    ShellState& s = shell();
    SendMessageA(s.statusBar, WM_SIZE, wParam, lParam);
    SendMessageA(s.toolbar, WM_SIZE, wParam, lParam);
    // The bars always get WM_SIZE so they can lay themselves out. The MDI client and the status
    // parts are left alone while minimized.
    if (wParam == SIZE_MINIMIZED)
        return 0;
    RECT client{};
    GetClientRect(frame, &client);
    // The MDI client fills the space between the toolbar and the status bar.
    MoveWindow(s.mdiClient, 0, s.toolbarHeight, client.right, client.bottom - s.toolbarHeight - s.statusBarHeight,
               TRUE);
    s.statusParts[1] = client.right;
    // Part 0 ends where the caret field begins. With an 800-pixel client and a 70-pixel text, the
    // parts end at 722 and 800.
    s.statusParts[0] = client.right - (s.statusTextSize.cx + 8);
    SendMessageA(s.statusBar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(s.statusParts));
    return 0;
}

std::string loadString(UINT id) { return qxcommon::loadString(shell().instance, id, StringBufferSize); }

void onMenuSelect(WPARAM wParam, LPARAM lParam)
{
    // The help text is cleared first, so closing the menu leaves it empty.
    setStatusText(0, "");
    const UINT id = LOWORD(wParam);
    HMENU menu = reinterpret_cast<HMENU>(lParam);
    // A HIWORD of 0xFFFF with no menu means the menu was closed.
    if (HIWORD(wParam) == 0xFFFF && !menu)
        return;
    HWND edit = activeEditControl();
    HMENU popup = edit ? reinterpret_cast<HMENU>(SendMessageA(edit, EDM_GETPOPUPMENU, 0, 0)) : nullptr;
    std::string text;
    // Items of the editor's context menu get their help text from the edit control itself.
    if (popup && menu == popup && id != 0) {
        char buffer[StringBufferSize + 1] = {};
        SendMessageA(edit, EDM_LOADSTRING, id, reinterpret_cast<LPARAM>(buffer));
        text = buffer;
    } else if (id > IDM_WINDOW_TILEVERT && id < IDM_HELP_CONTENTS) {
        char item[MenuTextSize] = {};
        GetMenuStringA(menu, id, item, sizeof item, MF_BYCOMMAND);
        text = windowListHelp(item);
    } else if (id >= IDM_FILE_RECENT_FIRST && id <= IDM_FILE_RECENT_LAST) {
        text = "Open this document";
    } else {
        // Any other item uses the string resource with the same ID.
        text = loadString(id);
    }
    setStatusText(0, text);
}

LRESULT onNotify(LPARAM lParam)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Only tooltip text requests are answered; every other notification returns 0.
    if (header->code != TTN_NEEDTEXTA)
        return 0;
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    UINT_PTR id = header->idFrom;
    const ShellState& s = shell();
    if (info->uFlags & TTF_IDISHWND) {
        HWND tool = reinterpret_cast<HWND>(id);
        // Tools registered by window handle map to IDS_PROC_FINDER, so the procedure list and its
        // child share one text. For toolbar buttons idFrom is the command, so the command's string
        // resource becomes the tooltip.
        if (tool && (tool == s.procList || tool == GetWindow(s.procList, GW_CHILD)))
            id = IDS_PROC_FINDER;
    }
    // The buffer is static because the tooltip reads lpszText after this function returns.
    static char text[StringBufferSize + 1];
    text[0] = '\0';
    LoadStringA(s.instance, static_cast<UINT>(id), text, sizeof text);
    info->lpszText = text;
    return 0;
}

void onFontChanged()
{
    ShellState& s = shell();
    // The old font is deleted only after every editor has the new one, and only when the shell
    // owned it.
    HFONT old = s.editorFont;
    const bool oldOwned = s.editorFontOwned;
    s.editorFont = qxsettings::createEditorFont(s.pixelsPerInch, s.editorFontOwned);
    for (HWND document : s.DocumentList) {
        if (HWND edit = editOf(document)) {
            SendMessageA(edit, EDM_SETFONT, reinterpret_cast<WPARAM>(s.editorFont), 0);
            InvalidateRect(edit, nullptr, TRUE);
            UpdateWindow(edit);
        }
    }
    if (oldOwned && old)
        DeleteObject(old);
}

// The frame's placement for the next start: the normal rectangle and whether it was maximized.
void saveLastPosition(HWND frame)
{
    qxsettings::WindowPlacement p;
    p.maximized = IsZoomed(frame) ? 1 : 0;
    // Whether the frame is maximized is recorded first. The window is then restored, so
    // GetWindowRect gives the normal rectangle and not the maximized or minimized one.
    if (IsIconic(frame) || IsZoomed(frame))
        ShowWindow(frame, SW_SHOWNORMAL);
    RECT r{};
    GetWindowRect(frame, &r);
    p.left = r.left;
    p.top = r.top;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    qxsettings::putEditorString("IDELastPos", qxsettings::encodeLastPos(p));
}

// Returns false to keep the frame open, when the user declines the question or a document refuses
// to close. The placement is saved only when IDEState is 2.
bool onClose(HWND frame)
{
    if (qxsettings::editorBool("AskExit") &&
        messageBox("Are you sure?", "Exit IDE", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (!closeAllDocuments())
        return false;
    if (qxsettings::editorNumber("IDEState") == 2)
        saveLastPosition(frame);
    return true;
}

LRESULT frameMessage(HWND frame, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ShellState& s = shell();
    switch (msg) {
    case WM_CREATE:
        return onCreate(frame);
    case WM_SIZE:
        return onSize(frame, wParam, lParam);
    case WM_MENUSELECT:
        onMenuSelect(wParam, lParam);
        return 0;
    case WM_NOTIFY:
        return onNotify(lParam);
    case WM_COMMAND:
        // Commands that are not handled fall through to DefFrameProcA.
        if (onFrameCommand(frame, wParam, lParam))
            return 0;
        break;
    case IDEM_STARTED:
        LoadRecentFiles();
        updateMenusForDocumentCount();
        SetFocus(frame);
        return 0;
    case IDEM_SAVESTATE:
        // Save is enabled only while the active editor reports unsaved changes. With no active
        // editor, nothing changes.
        if (HWND edit = activeEditControl())
            enableCommand(IDM_FILE_SAVE, SendMessageA(edit, EDM_GETMODIFY, 0, 0) != 0);
        return 0;
    case IDEM_OPENCMDLINE:
        // wParam carries a pointer to the command-line text.
        openCommandLineFile(reinterpret_cast<const char*>(wParam));
        return 0;
    case IDEM_FONTCHANGED:
        onFontChanged();
        return 0;
    case WM_HELP:
        showHelpContents();
        return TRUE;
    case WM_CLOSE:
        // Returning 0 cancels the close. Otherwise DefFrameProcA goes on to destroy the window.
        if (!onClose(frame))
            return 0;
        break;
    case WM_DESTROY:
        // The help window is closed before the message loop is told to end.
        WinHelpA(frame, helpFile().c_str(), HELP_QUIT, 0);
        PostQuitMessage(0);
        return 0;
    case WM_SETTINGCHANGE:
        qxedit::readHighContrast();
        break;
    default:
        break;
    }
    return DefFrameProcA(frame, s.mdiClient, msg, wParam, lParam);
}

LRESULT CALLBACK frameWindowProc(HWND frame, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // frameMessage runs inside qxcommon::guardedMessage, which also receives the default result
    // that windowSafeDefault gives for this message.
    return qxcommon::guardedMessage(frame, msg, qxcommon::windowSafeDefault(msg),
                                    [&] { return frameMessage(frame, msg, wParam, lParam); });
}

} // namespace

bool registerFrameClass(HINSTANCE instance)
{
    return qxcommon::registerWindowClass(instance, FrameClassName, frameWindowProc, CS_HREDRAW | CS_VREDRAW,
                                         COLOR_APPWORKSPACE);
}

HWND createFrame()
{
    ShellState& s = shell();
    // The main menu is attached at creation, before WM_CREATE, where onCreate takes submenu 3 of
    // it for the window list.
    return CreateWindowExA(WS_EX_WINDOWEDGE, FrameClassName, s.productCaption.c_str(),
                           WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr, s.mainMenu, s.instance, nullptr);
}

} // namespace qxshell
