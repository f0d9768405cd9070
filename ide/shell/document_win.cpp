// Document windows: creation with the file's text, the edit control's notifications turned
// into menu, toolbar and status bar state, the save question on closing, and the list of
// open documents.
#include "shell/document_win.h"

#include "common/window_guard_win.h"
#include "editor/edit_protocol.h"
#include "editor/edit_window_win.h"
#include "editor/line_store.h"
#include "resources/resource_ids.h"
#include "search/search_commands_win.h"
#include "settings/settings_store_win.h"
#include "shell/file_commands_win.h"
#include "shell/file_io_win.h"
#include "shell/file_names.h"
#include "shell/frame_texts.h"
#include "shell/shell_state_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <new>

using namespace qxedit;

namespace qxshell {

namespace {

// The commands whose toolbar buttons and menu items follow the number of open documents.
constexpr int DocumentButtons[] = {IDM_FILE_SAVE,      IDM_EDIT_CUT_MAIN, IDM_EDIT_COPY_MAIN,
                                   IDM_EDIT_PASTE_MAIN, IDM_SEARCH_FIND,   IDM_SEARCH_REPLACE,
                                   IDM_RUN_COMPILE,    IDM_RUN_DEBUG,     IDM_RUN_BUILDEXECUTE};
// Menu-only commands that updateMenusForDocumentCount enables by command id while any document is
// open and greys otherwise; the toolbar buttons in DocumentButtons get their state there
// separately through TB_SETSTATE.
constexpr int DocumentItems[] = {IDM_FILE_INSERT, IDM_FILE_SAVEAS,   IDM_FILE_PRINT,     IDM_FILE_CLOSE,
                                 IDM_WINDOW_CASCADE, IDM_WINDOW_TILEHORZ, IDM_WINDOW_TILEVERT};

// Truncates to fit the fixed Path array and always leaves room for the terminator: a 300-character
// path keeps its first 259 characters with Path[259] set to '\0', and an empty path leaves Path[0]
// as '\0'.
void copyPath(DocumentRecord& record, const std::string& path)
{
    const std::size_t length = std::min(path.size(), sizeof record.Path - 1);
    std::memcpy(record.Path, path.data(), length);
    record.Path[length] = '\0';
}

// During WM_CREATE the title is still the path that OpenDocumentWindow passed as szTitle, which is
// how onCreate learns which file to load; at most 259 characters are read.
std::string windowTitle(HWND hwnd)
{
    char title[260] = {};
    GetWindowTextA(hwnd, title, sizeof title);
    return title;
}

// Returning -1 from WM_CREATE makes window creation fail, so WM_MDICREATE in OpenDocumentWindow
// yields null; every failure path has already told the user why.
LRESULT onCreate(HWND hwnd)
{
    // The wait cursor is restored explicitly before each message box, so no box appears under the
    // hourglass.
    WaitCursor wait;
    auto* record = new (std::nothrow) DocumentRecord{};
    if (!record)
        return -1;
    // The record goes into the user data before anything else can fail, so onDestroy can find and
    // free it on every path.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    ShellState& s = shell();
    // Created at zero size; WM_SIZE stretches it over the whole client area.
    HWND edit = CreateWindowA(EditClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_EDIT)), s.instance, nullptr);
    if (!edit)
        return -1;
    // The edit control gets the shell's shared procedure combo box; onClose empties that same box
    // and asks the next active edit control to refill it.
    SendMessageA(edit, EDM_SETPROCLIST, reinterpret_cast<WPARAM>(s.procList), 0);
    SendMessageA(edit, EDM_SETKEEPLINELENGTH, qxsettings::editorBool("NoLineExtension") ? TrueFlag : 0, 0);
    SendMessageA(edit, EDM_SETTABSIZE, static_cast<WPARAM>(qxsettings::editorNumber("TabSize")), 0);
    SendMessageA(edit, EDM_SETFONT, reinterpret_cast<WPARAM>(s.editorFont), 0);
    record->Edit = edit;
    const std::string path = windowTitle(hwnd);
    copyPath(*record, path);

    // A new, unnamed document stays in source mode; a loaded file is in source mode only when
    // isSourceName accepts its path.
    bool sourceMode = true;
    LRESULT cut = 0;
    // Only a title whose first six characters are "NoName" skips loading. The test looks at the
    // start of the whole title, so a full path on disk is always loaded.
    if (path.compare(0, 6, "NoName") != 0) {
        std::string text;
        const int code = readWholeFile(path, text);
        if (code != 0) {
            wait.restore();
            messageBox("Unable to load file " + path + "\r\n" + FileErrorText(code), "Load File", MB_ICONINFORMATION);
            return -1;
        }
        // A result of 1 is taken to mean the text was cut short; it is handled only after the wait
        // cursor is back.
        cut = SendMessageA(edit, EDM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text));
        sourceMode = isSourceName(path);
    }
    wait.restore();
    if (cut == 1) {
        // A sent message, so the too-many-lines box is shown right away by documentMessage;
        // creation then fails, and the document is never opened.
        SendMessageA(hwnd, IDEM_TOOMANYLINES, 0, 0);
        return -1;
    }
    // Only a fully created document joins DocumentList, so a failed creation never reaches the
    // list and onDestroy only frees its record.
    SetFocus(edit);
    s.DocumentList.push_back(hwnd);
    SendMessageA(edit, EDM_SETSOURCEMODE, sourceMode ? TrueFlag : 0, 0);
    // Runs after the push_back so that the count it sees includes this document.
    updateMenusForDocumentCount();
    return 0;
}

void onTooManyLines()
{
    // The limit shown comes from MaxLines, the same value the edit control's cut-short result
    // refers to.
    MessageBeep(0);
    messageBox("Loaded file has too many lines\r\nMax " + std::to_string(MaxLines) + " lines allowed !", "Load File Error",
               MB_ICONINFORMATION);
}

// Enables a toolbar button and a menu item together.
void enableBy(int id, WPARAM flag) { enableCommand(id, flag != 0); }

// wParam carries the edit control that wants the menu; only the active document's control gets
// one. lParam holds client coordinates, cast through short so negative values survive, then
// converted to screen coordinates for TrackPopupMenu. Menu commands are sent to the frame window.
LRESULT onContextMenu(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    HWND edit = reinterpret_cast<HWND>(wParam);
    if (!edit || edit != activeEditControl())
        return DefMDIChildProcA(hwnd, EDN_CONTEXTMENU, wParam, lParam);
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(edit, &point);
    HMENU menu = reinterpret_cast<HMENU>(SendMessageA(edit, EDM_GETPOPUPMENU, static_cast<WPARAM>(-1), 0));
    if (menu)
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, point.x, point.y, 0, shell().frame, nullptr);
    return -1;
}

// A zero lParam clears status pane 1; otherwise its low and high words are formatted by
// caretPositionText.
void onCaretPos(LPARAM lParam)
{
    if (lParam == 0) {
        setStatusText(1, "");
        return;
    }
    setStatusText(1, caretPositionText(LOWORD(lParam), HIWORD(lParam)));
}

// The edit control's state read afresh whenever the document gets the focus.
void onSetFocus(HWND hwnd)
{
    // Notifications only report changes as they happen, so on focus the state is read afresh from
    // this document: paste from the clipboard, undo (a menu item with no toolbar button), cut and
    // copy from the selection, and save from the modified flag.
    HWND edit = editOf(hwnd);
    if (!edit)
        return;
    SetFocus(edit);
    // Any pending paint of the edit control is flushed at once.
    if (GetUpdateRect(edit, nullptr, FALSE))
        UpdateWindow(edit);
    enableCommand(IDM_EDIT_PASTE_MAIN, IsClipboardFormatAvailable(CF_TEXT));
    EnableMenuItem(shell().mainMenu, IDM_EDIT_UNDO_MAIN,
                   MF_BYCOMMAND | (SendMessageA(edit, EDM_CANUNDO, 0, 0) ? MF_ENABLED : MF_GRAYED));
    const bool selection = SendMessageA(edit, EDM_HASSELECTION, 0, 0) != 0;
    enableCommand(IDM_EDIT_CUT_MAIN, selection);
    enableCommand(IDM_EDIT_COPY_MAIN, selection);
    enableCommand(IDM_FILE_SAVE, SendMessageA(edit, EDM_GETMODIFY, 0, 0) != 0);
}

// Returns -1 to keep the window open (Cancel, or Yes followed by a failed or cancelled save) and 0
// once it is closed; closeAllDocuments treats any nonzero result as a refusal.
LRESULT onClose(HWND hwnd)
{
    ShellState& s = shell();
    HWND edit = editOf(hwnd);
    if (edit && SendMessageA(edit, EDM_GETMODIFY, 0, 0)) {
        // The document is activated first, so the user can see which window the question is about.
        if (activeDocument() != hwnd)
            SendMessageA(s.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
        const int answer = messageBox("Save current changes? ", "Velbrook - " + NamePart(windowTitle(hwnd)),
                                      MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        if (answer == IDCANCEL)
            return -1;
        if (answer == IDYES && !SaveDocument(hwnd, false))
            return -1;
    }
    // PrimaryModule is cleared so it never points at a destroyed window.
    if (s.PrimaryModule == hwnd)
        s.PrimaryModule = nullptr;
    // The procedure list showed this document's procedures, so it is emptied before the window
    // goes.
    SendMessageA(s.procList, CB_RESETCONTENT, 0, 0);
    // The default handler destroys the window here, so onDestroy has run before the next statement
    // and activeEditControl already sees the next document.
    DefMDIChildProcA(hwnd, WM_CLOSE, 0, 0);
    if (HWND edit = activeEditControl()) {
        // The document left active may have kept the focus, so nothing else refills the list.
        SendMessageA(edit, EDM_PROCLIST, 0, 0);
    } else {
        // When no document is left, the caret pane is cleared and the frame takes the focus.
        setStatusText(1, "");
        SetFocus(s.frame);
    }
    return 0;
}

// When the last document is gone, the search dialogs are destroyed as well. The user data is
// zeroed after the delete, so any later documentRecord call for this handle returns null.
void onDestroy(HWND hwnd)
{
    ShellState& s = shell();
    auto& list = s.DocumentList;
    const auto found = std::find(list.begin(), list.end(), hwnd);
    if (found != list.end()) {
        list.erase(found);
        if (list.empty())
            qxsearch::destroySearchDialogs();
        updateMenusForDocumentCount();
    }
    // documentRecord returns null for a foreign window, and deleting null does nothing.
    delete documentRecord(hwnd);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
}

// Cases that return skip DefMDIChildProcA; WM_HELP, WM_DESTROY and WM_SIZE break out and still
// reach it. WM_SIZE has to reach it because the MDI default procedure needs it to handle maximized
// children.
LRESULT documentMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return onCreate(hwnd);
    case IDEM_TOOMANYLINES:
        onTooManyLines();
        return 0;
    case EDN_CONTEXTMENU:
        return onContextMenu(hwnd, wParam, lParam);
    case EDN_CANPASTE:
        enableBy(IDM_EDIT_PASTE_MAIN, wParam);
        return 0;
    case EDN_CARETPOS:
        onCaretPos(lParam);
        return 0;
    case EDN_MODIFIED:
        enableBy(IDM_FILE_SAVE, wParam);
        return 0;
    case EDN_SELCHANGE:
        enableBy(IDM_EDIT_CUT_MAIN, wParam);
        enableBy(IDM_EDIT_COPY_MAIN, wParam);
        return 0;
    case EDN_UNDOSTATE:
        EnableMenuItem(shell().mainMenu, IDM_EDIT_UNDO_MAIN, MF_BYCOMMAND | (wParam ? MF_ENABLED : MF_GRAYED));
        return 0;
    case WM_CLOSE:
        return onClose(hwnd);
    case WM_HELP:
        showHelpContents();
        break;
    case WM_DESTROY:
        onDestroy(hwnd);
        break;
    case WM_ERASEBKGND:
        // A nonzero result says the background is handled; the edit control covers the whole
        // client area anyway.
        return -1;
    case WM_SIZE:
        if (HWND edit = editOf(hwnd))
            MoveWindow(edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    case WM_SETFOCUS:
        onSetFocus(hwnd);
        return 0;
    default:
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// Each message is handled inside qxcommon::guardedMessage, with windowSafeDefault(msg) giving that
// message's fallback result.
LRESULT CALLBACK documentWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return qxcommon::guardedMessage(hwnd, msg, qxcommon::windowSafeDefault(msg),
                                    [&] { return documentMessage(hwnd, msg, wParam, lParam); });
}

} // namespace

// Icon "SOURCE" comes from the module's resources; COLOR_WINDOW + 1 is the Win32 way to name a
// system colour as a class brush.
ATOM registerDocumentClass(HINSTANCE instance)
{
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = documentWindowProc;
    wc.cbWndExtra = 4;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, "SOURCE");
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = DocumentClassName;
    return RegisterClassA(&wc);
}

// Accepts any handle: it returns null for a null handle, a window of another class, or a document
// whose record was already removed in onDestroy.
DocumentRecord* documentRecord(HWND document)
{
    if (!document)
        return nullptr;
    char className[32] = {};
    GetClassNameA(document, className, sizeof className);
    if (std::strcmp(className, DocumentClassName) != 0)
        return nullptr;
    return reinterpret_cast<DocumentRecord*>(GetWindowLongPtrA(document, GWLP_USERDATA));
}

// The NewFileWindow setting chooses the style: with 0 the new window is maximized when the active
// one is, with 1 it is always maximized, and with any other value the caller's style is used as
// given.
HWND OpenDocumentWindow(const std::string& path, DWORD style, bool addToRecent)
{
    ShellState& s = shell();
    if (static_cast<int>(s.DocumentList.size()) >= MaxDocuments) {
        MessageBeep(0);
        messageBox("Unable to open " + path + "\r\nAt most " + std::to_string(MaxDocuments) +
                       " documents can be open at one time. Please close one first.",
                   "Open File", MB_ICONINFORMATION);
        return nullptr;
    }
    switch (qxsettings::editorNumber("NewFileWindow")) {
    case 0: {
        BOOL maximized = FALSE;
        // WM_MDIGETACTIVE returns the active child and writes its maximized flag through lParam;
        // with no active document the flag stays FALSE.
        if (SendMessageA(s.mdiClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)) && maximized)
            style |= WS_MAXIMIZE;
        break;
    }
    case 1:
        style |= WS_MAXIMIZE;
        break;
    default:
        break;
    }
    MDICREATESTRUCTA create{};
    create.szClass = DocumentClassName;
    // The path travels as the window title; onCreate reads it back to load the file.
    create.szTitle = path.c_str();
    create.hOwner = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(s.mdiClient, GWLP_HINSTANCE));
    create.x = CW_USEDEFAULT;
    create.y = CW_USEDEFAULT;
    create.cx = CW_USEDEFAULT;
    create.cy = CW_USEDEFAULT;
    create.style = style;
    // Null here means onCreate returned -1, and it has already told the user why.
    HWND document = reinterpret_cast<HWND>(SendMessageA(s.mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    if (!document)
        return nullptr;
    // The recent list is updated only once the window exists.
    if (addToRecent)
        AddRecentFile(path);
    return document;
}

// The counter goes up before the open is tried, so a new document refused by the limit still uses
// up a number.
HWND NewFile()
{
    ShellState& s = shell();
    ++s.newDocumentCounter;
    return OpenDocumentWindow(newDocumentName(s.newDocumentCounter), 0, false);
}

// Strips leading and trailing spaces; a path that is empty or all spaces gives an empty string.
// For "  C:\a.bas " first is 2 and last is 9, so substr(2, 8) gives "C:\a.bas".
std::string trimmedDocumentPath(HWND document)
{
    const std::string path = documentPath(document);
    const auto first = path.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return path.substr(first, path.find_last_not_of(' ') - first + 1);
}

// Returns the first match in list order; windows without a record are skipped.
HWND findOpenDocument(const std::string& name, bool ignoreCase)
{
    for (HWND document : shell().DocumentList) {
        const DocumentRecord* record = documentRecord(document);
        if (!record)
            continue;
        const std::string path = trimmedDocumentPath(document);
        if (ignoreCase ? sameNameNoCase(path, name) : path == name)
            return document;
    }
    return nullptr;
}

void showDocument(HWND document)
{
    if (document && activeDocument() != document)
        SendMessageA(shell().mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(document), 0);
}

// The title is set from the record rather than from path, so both hold the same truncated text.
void renameDocument(HWND document, const std::string& path)
{
    DocumentRecord* record = documentRecord(document);
    if (!record)
        return;
    copyPath(*record, path);
    SetWindowTextA(document, record->Path);
}

// The toolbar button and the menu item share the command id.
void enableCommand(int id, bool enabled)
{
    ShellState& s = shell();
    SendMessageA(s.toolbar, TB_ENABLEBUTTON, static_cast<WPARAM>(id), MAKELPARAM(enabled ? TRUE : FALSE, 0));
    EnableMenuItem(s.mainMenu, static_cast<UINT>(id), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// With documents open, every button in DocumentButtons is set enabled, and the Save item is left
// as it was; edit notifications and onSetFocus then set the per-document commands. With none open,
// the buttons become indeterminate and Save is greyed.
void updateMenusForDocumentCount()
{
    ShellState& s = shell();
    const bool any = !s.DocumentList.empty();
    // A maximized document puts its system menu in front of the menu bar's entries.
    BOOL maximized = FALSE;
    if (s.mdiClient)
        SendMessageA(s.mdiClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
    // The two top-level menus after File are enabled by position: they are at positions 1 and 2
    // normally, and at 2 and 3 when a maximized child's system menu takes position 0.
    const UINT first = maximized ? 2 : 1;
    const UINT state = any ? MF_ENABLED : MF_GRAYED;
    EnableMenuItem(s.mainMenu, first, MF_BYPOSITION | state);
    EnableMenuItem(s.mainMenu, first + 1, MF_BYPOSITION | state);
    for (int id : DocumentItems)
        EnableMenuItem(s.mainMenu, static_cast<UINT>(id), MF_BYCOMMAND | state);
    if (!any)
        EnableMenuItem(s.mainMenu, IDM_FILE_SAVE, MF_BYCOMMAND | MF_GRAYED);
    for (int id : DocumentButtons)
        SendMessageA(s.toolbar, TB_SETSTATE, static_cast<WPARAM>(id),
                     MAKELPARAM(any ? TBSTATE_ENABLED : TBSTATE_INDETERMINATE, 0));
    DrawMenuBar(s.frame);
    if (HWND active = activeDocument())
        SetFocus(active);
}

// Documents are closed from the back of the list. It stops with false at the first one that
// refuses, and those already closed stay closed. If a close succeeds but leaves the list no
// shorter, the loop ends instead of sending the same window WM_CLOSE again.
bool closeAllDocuments()
{
    ShellState& s = shell();
    while (!s.DocumentList.empty()) {
        const std::size_t before = s.DocumentList.size();
        if (SendMessageA(s.DocumentList.back(), WM_CLOSE, 0, 0) != 0)
            return false;
        if (s.DocumentList.size() >= before)
            return true;
    }
    return true;
}

} // namespace qxshell
