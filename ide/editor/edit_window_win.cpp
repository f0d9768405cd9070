// The QXEDIT32 window class: registration, the window procedure that turns messages into
// calls of the portable editor, and the window-system side of the editor host.
#include "editor/edit_window_win.h"

#include "common/win32_helpers_win.h"
#include "common/window_guard_win.h"
#include "editor/edit_keys.h"
#include "editor/edit_protocol.h"
#include "editor/goto_line_dialog_win.h"
#include "editor/keyword_table.h"
#include "editor/procedure_finder.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace qxedit {

// A function-local static, so every control of the class shares one instance, built on the first
// call. It holds the popup menu, the module instance, the procedure list and the last focused
// control.
EditClassShared& editClassShared()
{
    static EditClassShared shared;
    return shared;
}

namespace {

// LoadStringA truncates to this size and writes the NUL itself, so the caller's buffer at lParam
// must hold at least this many characters.
constexpr int LoadStringBufferSize = 63; // characters, terminating NUL included

// The pointer onCreate stores; it is null before WM_CREATE and after onDestroy clears it.
EditWindow* windowOf(HWND hwnd) { return reinterpret_cast<EditWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)); }

// Measures a font in a screen DC: average character width and line height, in pixels.
void measureFont(HFONT font, int& width, int& height)
{
    // A screen DC lets the font be measured without a window DC, so the constructor can call this
    // too. The old font is selected back before release, so the DC goes back as it came.
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The average width serves as the width of every column, which fits the fixed-pitch stock font
    // the control starts with.
    width = metrics.tmAveCharWidth;
    height = metrics.tmHeight;
}

void enableItem(HMENU menu, UINT id, bool enabled)
{
    EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void checkItem(HMENU menu, UINT id, bool checked)
{
    CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// EDM_GETPOPUPMENU: the context menu, its items brought up to date when asked.
LRESULT onGetPopupMenu(EditWindow& w, WPARAM update)
{
    // With wParam 0 the menu is returned as loaded. A null popupMenu gives a null submenu, which
    // is returned as it is.
    HMENU menu = GetSubMenu(editClassShared().popupMenu, 0);
    if (!menu || !update)
        return reinterpret_cast<LRESULT>(menu);
    const Editor& e = w.editor();
    const EditState& s = e.state();
    const bool selection = s.hasSelection;
    // The caret line is capped at MaxLines before it indexes the line array.
    const std::string& caretText = s.store.lines[static_cast<std::size_t>(std::min(e.caretLine(), MaxLines))];
    enableItem(menu, IDM_EDIT_UNDO, !w.editor().undoHistory().empty());
    enableItem(menu, IDM_EDIT_CLEAR, selection);
    enableItem(menu, IDM_EDIT_CUT, selection);
    enableItem(menu, IDM_EDIT_COPY, selection);
    // Paste follows only whether CF_TEXT is on the clipboard; whether the text would fit is
    // decided when pasting.
    enableItem(menu, IDM_EDIT_PASTE, IsClipboardFormatAvailable(CF_TEXT));
    enableItem(menu, IDM_EDIT_DELETELINE, true);
    // Offered only while text lies right of the caret: caret column 5 on a 5-character line greys
    // the item.
    enableItem(menu, IDM_EDIT_DELETETOEOL, e.caretColumn() < static_cast<int>(caretText.size()));
    enableItem(menu, IDM_EDIT_GOTOLINE, true);
    enableItem(menu, IDM_EDIT_SELECTLINE, true);
    enableItem(menu, IDM_EDIT_SELECTBLOCK, e.caretOnBlockStart());
    enableItem(menu, IDM_EDIT_SELECTALL, true);
    checkItem(menu, IDM_EDIT_HIGHLIGHT, w.editor().settings().highlight);
    checkItem(menu, IDM_EDIT_AUTOINDENT, w.editor().settings().autoIndent);
    return reinterpret_cast<LRESULT>(menu);
}

// EDM_SETFONT: measure the new font and rebuild the caret at its size.
void onSetFont(EditWindow& w, HFONT font)
{
    // A null font is ignored, so the current font and its metrics stay.
    if (!font)
        return;
    w.setFont(font);
    int width = 0;
    int height = 0;
    measureFont(font, width, height);
    Editor& e = w.editor();
    e.setFontMetrics(width, height);
    // The caret is rebuilt only while focused; without focus, onSetFocus creates it later at the
    // new size.
    if (w.hasFocus()) {
        w.hideCaret();
        w.destroyCaret();
        e.createCaret();
        e.caretUpdate();
        w.showCaret();
    }
}

// WM_HELP: the product help file for keywords, the Win32 help file for anything else.
void onHelp(EditWindow& w)
{
    const HelpRequest request = w.editor().contextHelp();
    HWND owner = GetAncestor(w.hwnd(), GA_ROOT);
    const std::string file =
        request.file == HelpRequest::File::Product ? qxcommon::productHelpFile() : w.editor().settings().win32HelpFile;
    // When the product help file is not available, nothing is opened.
    if (request.file == HelpRequest::File::Product && !qxcommon::helpFileAvailable(owner, file))
        return;
    // A finder request opens the help file's finder window instead of looking up a key.
    if (request.finder) {
        WinHelpA(owner, file.c_str(), HELP_FINDER, 0);
        return;
    }
    qxcommon::showHelpKeyword(owner, file, request.key.c_str());
}

LRESULT onPaint(EditWindow& w)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w.hwnd(), &ps);
    // The system colours are read again at every paint, so a change of colour scheme shows at the
    // next repaint.
    refreshColours();
    // Only the rows inside the update rectangle are painted.
    paintRows(dc, w, PaintMode::UpdateRect, &ps.rcPaint);
    EndPaint(w.hwnd(), &ps);
    return 0;
}

constexpr int ProcListTextSize = 260; // bytes of an entry read back from the list

// The text of entry `index` of the procedure list, without blanks on either end.
std::string procListEntry(HWND list, int index)
{
    const LRESULT length = SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // The reported length excludes the NUL, so 259 characters still fit the buffer; 260 or more,
    // or an error, give an empty entry.
    if (length == CB_ERR || length >= ProcListTextSize)
        return {};
    char text[ProcListTextSize] = {};
    SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    std::string entry(text);
    const auto first = entry.find_first_not_of(' ');
    // An empty or all-blank entry gives an empty string.
    if (first == std::string::npos)
        return {};
    // For example "  Foo  " gives "Foo".
    return entry.substr(first, entry.find_last_not_of(' ') - first + 1);
}

// Rebuilds the list from the lines and selects the entry selected before, or "(Declarations)".
void refillProcList(EditWindow& w, HWND list)
{
    // The selection is remembered by its text, not its index, because indices shift when
    // procedures are added or removed.
    const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
    const std::string remembered = selected == CB_ERR ? std::string() : procListEntry(list, static_cast<int>(selected));
    // Redraw stays off while the list is emptied and refilled; turning it on and invalidating
    // draws the list once.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    // The declarations entry always sits at index 0, which goToProcedure treats as the top of the
    // text.
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(DeclarationsEntry));
    for (const std::string& name : procedureEntries(w.editor().state().store))
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // The search starts at the beginning and takes the first match, so with duplicate names the
    // first is reselected; a name no longer listed falls back to index 0.
    LRESULT index = SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(remembered.c_str()));
    if (index == CB_ERR)
        index = 0;
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Puts the caret on the header of the selected entry: the k-th of k equal names in the list
// is the k-th header of that name in the text.
void goToProcedure(EditWindow& w, HWND list)
{
    const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR)
        return;
    // gotoLine takes 1-based lines, so 1 is the first line of the text.
    if (selected == 0) {
        w.editor().gotoLine(1, 0);
        return;
    }
    // Every entry up to the selected one is read so the ordinal can be counted. For example, with
    // "(Declarations)", "A", "B", "A" and index 3 selected, the second header named A is wanted.
    std::vector<std::string> texts;
    for (int i = 0; i <= selected; ++i)
        texts.push_back(procListEntry(list, i));
    const int line = procedureLine(w.editor().state().store, texts.back(), procedureOrdinal(texts, static_cast<int>(selected)));
    // The line found is 0-based and becomes 1-based for gotoLine; with -1 the caret does not move.
    if (line >= 0)
        w.editor().gotoLine(line + 1, 0);
}

// EDM_PROCLIST: 0 refills the list, anything else goes to the selected entry.
void onProcList(EditWindow& w, WPARAM go)
{
    HWND list = editClassShared().procList;
    // The handle comes from EDM_SETPROCLIST and may never have been set, or may name a window
    // already destroyed.
    if (!list || !IsWindow(list))
        return;
    if (go)
        goToProcedure(w, list);
    else
        refillProcList(w, list);
}

// EDM_GOTOLINE: without a line the user is asked for one.
void onGotoLine(EditWindow& w, WPARAM line, LPARAM column)
{
    int target = static_cast<int>(line);
    // wParam 0 means no line was given.
    if (target == 0)
        target = askGotoLine(w.hwnd(), w.editor().state());
    w.editor().gotoLine(target, static_cast<int>(column));
}

LRESULT onSetFocus(EditWindow& w)
{
    EditClassShared& shared = editClassShared();
    // The caret is created at every focus gain because WM_KILLFOCUS destroys it.
    w.editor().createCaret();
    // The list is refilled only when focus comes from a different control than last time, so
    // refocusing the same document keeps the list as it stands.
    if (shared.lastFocused != w.hwnd()) {
        shared.lastFocused = w.hwnd();
        onProcList(w, 0); // another document's procedures
    }
    w.editor().caretUpdate();
    w.showCaret();
    return 0;
}

// The private messages whose rules are built; every other one answers 0.
LRESULT onPrivateMessage(EditWindow& w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Editor& e = w.editor();
    EditState& s = e.state();
    EditorSettings& settings = e.settings();
    switch (msg) {
    case EDM_SETTABSIZE:
        // The sizes the Options sheet offers; anything else leaves the size as it was.
        if (wParam >= 1 && wParam <= 8)
            settings.tabSize = static_cast<int>(wParam);
        return 0;
    case EDM_GOTOLINE:
        onGotoLine(w, wParam, lParam);
        return 0;
    case EDM_REPLACEALL:
        // wParam points to the request; 0 answers 0 without replacing anything.
        return wParam ? e.replaceAll(*reinterpret_cast<ReplaceRequest*>(wParam)) : 0;
    case EDM_PROCLIST:
        onProcList(w, wParam);
        return 0;
    case EDM_GETLINECOUNT:
        return s.store.lineCount;
    case EDM_GETPOPUPMENU:
        return onGetPopupMenu(w, wParam);
    case EDM_LOADSTRING:
        // wParam is the string resource identifier and lParam the caller's buffer; the answer is 0
        // whatever length was loaded.
        LoadStringA(editClassShared().instance, static_cast<UINT>(wParam), reinterpret_cast<char*>(lParam),
                    LoadStringBufferSize);
        return 0;
    case EDM_GETTEXT:
        *reinterpret_cast<std::string*>(wParam) = e.collectTextFor(lParam);
        return TrueFlag;
    case EDM_SELECTLINE:
        e.commitPendingUndo();
        e.selectLine();
        return 0;
    case EDM_SELECTALL:
        e.commitPendingUndo();
        e.selectAll();
        return 0;
    case EDM_CLEAR:
        e.deleteSelection();
        return 0;
    case EDM_DELETELINE:
        e.deleteLine();
        return 0;
    case EDM_DELETETOEOL:
        return e.deleteToEnd();
    case EDM_REPLACESEL:
        // wParam points to the text that replaces the selection; EDM_PASTE instead passes no text,
        // leaving pasteText to supply it.
        return e.pasteText(*reinterpret_cast<const std::string*>(wParam));
    case EDM_GETSELTEXT:
        return e.copySelection(reinterpret_cast<std::string*>(wParam));
    case EDM_UNDO:
        e.undoCommand();
        return 0;
    case EDM_CUT:
        e.copySelection(nullptr);
        e.deleteSelection();
        return 0;
    case EDM_PASTE:
        return e.pasteText(std::nullopt);
    case EDM_COPY:
        e.copySelection(nullptr);
        return 0;
    case EDM_DUPLICATELINE:
        return e.duplicateLine();
    case EDM_CANUNDO:
        return flag(!e.undoHistory().empty());
    case EDM_EMPTYUNDO:
        e.emptyUndo(true);
        return 0;
    case EDM_DELETEWORD:
        return e.deleteWord();
    case EDM_SELECTBLOCK:
        e.selectBlock();
        return 0;
    case EDM_SCROLLCARET:
        e.makeCaretVisible(false);
        return 0;
    case EDM_GETMODIFY:
        return flag(s.store.modified);
    case EDM_SETSEL:
        // Four 16-bit values, the low and high words of wParam then of lParam, go to setSelection
        // in that order, so none can exceed 65535.
        return flag(e.setSelection(LOWORD(wParam), HIWORD(wParam), LOWORD(lParam), HIWORD(lParam)));
    case EDM_SETTEXT:
        return e.loadText(*reinterpret_cast<const std::string*>(lParam));
    // The address of the line array is written as an integer at wParam and the line count as a
    // 32-bit integer at lParam.
    case EDM_GETLINES:
        *reinterpret_cast<std::intptr_t*>(wParam) = reinterpret_cast<std::intptr_t>(s.store.lines.data());
        *reinterpret_cast<std::int32_t*>(lParam) = s.store.lineCount;
        return 0;
    case EDM_SETMODIFY:
        // Any non-zero wParam marks the text as modified.
        s.store.modified = wParam != 0;
        return 0;
    case EDM_SETFONT:
        onSetFont(w, reinterpret_cast<HFONT>(wParam));
        return 0;
    case EDM_HASSELECTION:
        return flag(s.hasSelection);
    case EDM_GETCARETLINE:
        return e.reportedCaretLine();
    case EDM_GETCARETCOL:
        return e.reportedCaretColumn();
    case EDM_SETPROCLIST:
        editClassShared().procList = reinterpret_cast<HWND>(wParam);
        return 0;
    case EDM_SETKEEPLINELENGTH:
        settings.keepLineLength = wParam != 0;
        return 0;
    case EDM_GETRANGEINFO:
        e.fillRangeInfo(*reinterpret_cast<RangeInfo*>(wParam));
        return 0;
    case EDM_SETFINDMODE:
        settings.findMode = wParam != 0;
        return 0;
    case EDM_REPAINTROWS: {
        // All rows are painted at once through a window DC, outside WM_PAINT, leaving any invalid
        // region as it was.
        HDC dc = GetDC(w.hwnd());
        paintRows(dc, w, PaintMode::AllRows, nullptr);
        ReleaseDC(w.hwnd(), dc);
        return TrueFlag;
    }
    case EDM_SETSOURCEMODE:
        e.setSourceMode(wParam != 0);
        return 0;
    case EDM_GETSOURCEMODE:
        return flag(s.sourceMode);
    default:
        return 0;
    }
}

Modifiers heldModifiers()
{
    Modifiers m;
    // The high bit of GetKeyState gives the key's state when the message now being handled was
    // queued, not at this instant.
    m.shift = GetKeyState(VK_SHIFT) & 0x8000;
    m.control = GetKeyState(VK_CONTROL) & 0x8000;
    m.alt = GetKeyState(VK_MENU) & 0x8000;
    return m;
}

// WM_KEYDOWN and WM_CHAR; the parent hears the modified flag after each.
LRESULT onKeyboard(EditWindow& w, UINT msg, WPARAM wParam)
{
    Editor& e = w.editor();
    if (msg == WM_KEYDOWN)
        e.keyDown(static_cast<int>(wParam), heldModifiers());
    else
        e.typeChar(static_cast<int>(wParam), heldModifiers());
    // EDN_MODIFIED is sent after every key, whether or not the text changed.
    w.notifyParent(EDN_MODIFIED, flag(e.state().store.modified), 0);
    return 0;
}

LRESULT onMouse(EditWindow& w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Editor& e = w.editor();
    // The cast to short keeps coordinates left of or above the window negative while the mouse is
    // captured.
    const int x = static_cast<short>(LOWORD(lParam)); // signed: a drag reaches beyond the window
    const int y = static_cast<short>(HIWORD(lParam));
    switch (msg) {
    case WM_LBUTTONDOWN:
        e.commitPendingUndo();
        // Shift is read with GetAsyncKeyState, that is, as it is at this instant rather than when
        // the click was queued.
        e.leftButtonDown(x, y, GetAsyncKeyState(VK_SHIFT) & 0x8000);
        break;
    case WM_MOUSEMOVE:
        // Moves count only while this control holds the mouse capture.
        if (w.hasCapture())
            e.mouseMove(x, y);
        break;
    case WM_TIMER:
        // WM_TIMER carries no position, so the cursor is read and converted to client coordinates;
        // this keeps a drag scrolling while the mouse stands still.
        if (wParam == DragTimerId && w.hasCapture()) {
            POINT cursor{};
            GetCursorPos(&cursor);
            ScreenToClient(w.hwnd(), &cursor);
            e.dragTimer(cursor.x, cursor.y);
        }
        break;
    case WM_LBUTTONUP:
        e.leftButtonUp();
        break;
    case WM_LBUTTONDBLCLK:
        e.doubleClick();
        break;
    case WM_RBUTTONDOWN:
        e.commitPendingUndo();
        e.rightButtonDown(x, y);
        break;
    case WM_RBUTTONUP:
        // The packed point in lParam is passed on unchanged.
        e.rightButtonUp(lParam);
        break;
    }
    return 0;
}

// WM_MOUSEWHEEL: the system's lines per notch, a page when it asks for pages.
LRESULT onMouseWheel(EditWindow& w, WPARAM wParam)
{
    // The wheel delta is signed: positive turns away from the user, 120 per notch on standard
    // wheels.
    w.editor().mouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), qxcommon::wheelLinesPerNotch());
    return 0;
}

LRESULT onCreate(HWND hwnd)
{
    // The edge style is added after creation; SWP_FRAMECHANGED makes the system recompute and
    // redraw the frame so the edge appears.
    SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    // Answering -1 to WM_CREATE makes the window's creation fail.
    auto* window = new (std::nothrow) EditWindow(hwnd);
    if (!window)
        return -1;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    RECT client{};
    GetClientRect(hwnd, &client);
    // The client size is passed before the first paint so the editor knows its visible rows and
    // columns; WM_SIZE keeps it current.
    window->editor().resize(client.right, client.bottom);
    return 0;
}

LRESULT onDestroy(HWND hwnd)
{
    EditWindow* window = windowOf(hwnd);
    // The pointer is cleared before the delete, so later messages find null and go to
    // DefWindowProcA.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    // Forgetting this handle makes the next focus gain on any control count as a change, so the
    // list is refilled.
    if (editClassShared().lastFocused == hwnd)
        editClassShared().lastFocused = nullptr;
    delete window;
    return 0;
}

LRESULT dispatch(EditWindow& w, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SIZE:
        w.editor().resize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        return onSetFocus(w);
    case WM_KILLFOCUS:
        w.editor().commitPendingUndo();
        w.destroyCaret();
        return 0;
    case WM_PAINT:
        return onPaint(w);
    case WM_CLOSE:
        // Swallowed, so the default handling never destroys the control.
        return 0; // the control goes only with its parent
    case WM_HELP:
        onHelp(w);
        return TRUE;
    case WM_KEYDOWN:
    case WM_CHAR:
        return onKeyboard(w, msg, wParam);
    case WM_VSCROLL:
        // The low word is the scroll code and the high word the 16-bit thumb position.
        w.editor().verticalScroll(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_HSCROLL:
        w.editor().horizontalScroll(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_TIMER:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return onMouse(w, msg, wParam, lParam);
    case WM_MOUSEWHEEL:
        return onMouseWheel(w, wParam);
    default:
        // Private messages are picked by numeric range; numbers in the range that name no message,
        // such as 0x479, reach the switch's default and answer 0.
        if (msg >= EDM_SETTABSIZE && msg <= EDM_GETSOURCEMODE)
            return onPrivateMessage(w, msg, wParam, lParam);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK editWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A failed allocation leaves the text as it was; the guard reports it and the control goes on.
    return qxcommon::guardedMessage(hwnd, msg, qxcommon::windowSafeDefault(msg), [&]() -> LRESULT {
        // WM_CREATE is handled before the pointer is read because onCreate is what stores it.
        if (msg == WM_CREATE)
            return onCreate(hwnd);
        // Messages that arrive before WM_CREATE, such as WM_NCCREATE, find no pointer and get
        // default handling.
        EditWindow* window = windowOf(hwnd);
        if (msg == WM_DESTROY)
            return onDestroy(hwnd);
        if (!window)
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        return dispatch(*window, hwnd, msg, wParam, lParam);
    });
}

} // namespace

// The control starts with the stock OEM fixed font, measured at once so the editor has metrics
// before any EDM_SETFONT. The editor receives the settings that registerEditControl and
// readHighContrast fill in.
EditWindow::EditWindow(HWND hwnd)
    : hwnd_(hwnd), font_(static_cast<HFONT>(GetStockObject(OEM_FIXED_FONT))), editor_(*this, editorSettings())
{
    int width = 0;
    int height = 0;
    measureFont(font_, width, height);
    editor_.setFontMetrics(width, height);
}

// Only the handle is kept; paintRowRange selects it into the DC at each paint.
void EditWindow::setFont(HFONT font) { font_ = font; }

bool EditWindow::hasFocus() const { return GetFocus() == hwnd_; }

// A null bitmap gives a solid caret of the given size.
void EditWindow::createCaret(int width, int height) { CreateCaret(hwnd_, nullptr, width, height); }

void EditWindow::destroyCaret() { DestroyCaret(); }

// Caret calls act only while focused, so an unfocused control leaves the focused control's caret
// alone; the same holds for hideCaret and setCaretPosition.
void EditWindow::showCaret()
{
    if (hasFocus())
        ShowCaret(hwnd_);
}

void EditWindow::hideCaret()
{
    if (hasFocus())
        HideCaret(hwnd_);
}

void EditWindow::setCaretPosition(int x, int y)
{
    if (hasFocus())
        SetCaretPos(x, y);
}

void EditWindow::setScrollInfo(ScrollBar bar, int max, int page, int position)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // SIF_DISABLENOSCROLL greys the bar instead of hiding it when the whole range fits; a negative
    // page is sent as 0.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = max;
    info.nPage = static_cast<UINT>(page < 0 ? 0 : page);
    info.nPos = position;
    SetScrollInfo(hwnd_, bar == ScrollBar::Vertical ? SB_VERT : SB_HORZ, &info, TRUE);
}

void EditWindow::setScrollPosition(ScrollBar bar, int position)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(hwnd_, bar == ScrollBar::Vertical ? SB_VERT : SB_HORZ, &info, TRUE);
}

void EditWindow::scrollContent(int dx, int dy)
{
    // ScrollWindow moves the pixels and invalidates the strip it uncovers; UpdateWindow paints
    // that strip at once.
    ScrollWindow(hwnd_, dx, dy, nullptr, nullptr);
    UpdateWindow(hwnd_);
}

void EditWindow::repaintAll(bool erase)
{
    InvalidateRect(hwnd_, nullptr, erase ? TRUE : FALSE);
    UpdateWindow(hwnd_);
}

void EditWindow::paintRowsNow(int first, int last)
{
    // The caret is hidden while rows are drawn through a DC outside WM_PAINT, so the drawing does
    // not mix with the caret's inverted image.
    hideCaret();
    HDC dc = GetDC(hwnd_);
    paintRowRange(dc, *this, first, last);
    ReleaseDC(hwnd_, dc);
    showCaret();
}

void EditWindow::notifyParent(unsigned code, std::intptr_t wParam, std::intptr_t lParam)
{
    // Whatever wParam the caller gave, EDN_CONTEXTMENU carries the control's handle.
    if (code == EDN_CONTEXTMENU)
        wParam = reinterpret_cast<std::intptr_t>(hwnd_); // the parent tracks the menu for this control
    if (HWND parent = GetParent(hwnd_))
        SendMessageA(parent, code, static_cast<WPARAM>(wParam), lParam);
}

void EditWindow::postToParent(unsigned code, std::intptr_t wParam, std::intptr_t lParam)
{
    // Posted, so the parent handles the notification later, after the current message returns.
    if (HWND parent = GetParent(hwnd_))
        PostMessageA(parent, code, static_cast<WPARAM>(wParam), lParam);
}

void EditWindow::sendToSelf(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    SendMessageA(hwnd_, message, wParam, lParam);
}

void EditWindow::postToSelf(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    PostMessageA(hwnd_, message, wParam, lParam);
}

void EditWindow::beep() { MessageBeep(0); }

std::optional<std::string> EditWindow::clipboardText()
{
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(hwnd_))
        return std::nullopt;
    std::optional<std::string> text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            // The clipboard promises a NUL; the block's size bounds the read if it lies.
            const SIZE_T size = GlobalSize(data);
            // strnlen caps the length at the block's size, so a missing NUL cannot make the read
            // run past the block.
            text.emplace(p, strnlen(p, size));
            GlobalUnlock(data);
        }
    }
    // The clipboard is closed on every path after it was opened.
    CloseClipboard();
    return text;
}

bool EditWindow::setClipboardText(const std::string& text)
{
    // One byte more than the text, zero-filled, gives the NUL that CF_TEXT needs.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, text.size() + 1);
    if (!block)
        return false;
    if (char* p = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(p, text.data(), text.size());
        GlobalUnlock(block);
    }
    // Until SetClipboardData succeeds, this code owns the block, so every failure frees it.
    if (!OpenClipboard(hwnd_)) {
        GlobalFree(block);
        return false;
    }
    // EmptyClipboard drops every format already there and makes this window the clipboard owner.
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
    // On success the system owns the block and it must not be freed here.
    if (!placed)
        GlobalFree(block);
    return placed;
}

void EditWindow::messageBox(const std::string& text, const std::string& caption)
{
    MessageBoxA(hwnd_, text.c_str(), caption.c_str(), MB_ICONINFORMATION);
}

void EditWindow::setCapture() { SetCapture(hwnd_); }

void EditWindow::releaseCapture() { ReleaseCapture(); }

bool EditWindow::hasCapture() const { return GetCapture() == hwnd_; }

// Calling again with the same identifier replaces that timer's period.
void EditWindow::setTimer(unsigned id, unsigned milliseconds) { SetTimer(hwnd_, id, milliseconds, nullptr); }

void EditWindow::killTimer(unsigned id) { KillTimer(hwnd_, id); }

void readHighContrast()
{
    HIGHCONTRASTA contrast{};
    contrast.cbSize = sizeof contrast;
    // The setting is true only when the query succeeds and the high-contrast flag is set.
    editorSettings().highContrast =
        SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) && (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

ATOM registerEditControl(HINSTANCE instance)
{
    EditClassShared& shared = editClassShared();
    // The tab size is set before any control is created, and every later EDM_SETTABSIZE changes it
    // for all controls alike.
    editorSettings().tabSize = 4;
    shared.popupMenu = LoadMenuA(instance, "POPUPMENU");
    shared.instance = instance;
    readHighContrast();

    WNDCLASSA wc{};
    // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive at all; CS_GLOBALCLASS lets other modules
    // of the process create the control.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = editWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    // A system colour index plus one is the documented way to ask for that colour's brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = EditClassName;
    // RegisterClassA returns 0 when registration fails.
    return RegisterClassA(&wc);
}

} // namespace qxedit
