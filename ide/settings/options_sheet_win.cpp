// The options property sheet. Each page fills its controls from the registry when it opens and
// writes them back on its apply notification; pages never opened write nothing.
#include "settings/options_sheet_win.h"

#include "common/win32_helpers_win.h"
#include "common/window_guard_win.h"
#include "editor/edit_protocol.h"
#include "editor/editor_settings.h"
#include "resources/resource_ids.h"
#include "settings/settings_store_win.h"
#include "shell/shell_services_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include <array>
#include <string>

namespace qxsettings {

namespace {

// Path fields are limited to 260 characters, and itemText reads into a 261-byte buffer, so a full
// field is read whole along with its NUL.
constexpr int PathLength = 260; // longest text a path field holds and writes
constexpr char SampleText[] = "AaBbCcXxYyZz";
// Scalable fonts offer all of these sizes; raster fonts offer only the sizes they report.
constexpr int TrueTypeSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 32, 36};

// The font the sample window paints with; replaced whenever the face or size changes.
HFONT sampleFont = nullptr;
// The Editor page stored a new face or size since the sheet opened.
bool fontStored = false;
// The user picked a face or a size on the Editor page. Only then are they written: a stored
// face this system does not list shows as the first face, and confirming the page untouched
// must not replace the stored one with it.
bool fontTouched = false;

// Resetting the handle to null keeps the sample from selecting a deleted font, and makes repeated
// calls harmless.
void deleteSampleFont()
{
    if (sampleFont)
        DeleteObject(sampleFont);
    sampleFont = nullptr;
}

std::string itemText(HWND page, int id)
{
    char text[PathLength + 1] = {};
    GetDlgItemTextA(page, id, text, sizeof text);
    return text;
}

// The buffer gets one extra byte for the NUL that CB_GETLBTEXT writes, and resize then drops it.
// An invalid index gives CB_ERR and an empty string.
std::string textAt(HWND list, LRESULT index)
{
    const LRESULT length = SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// The selected item's text of a drop-down list, or empty.
std::string selectedText(HWND page, int id)
{
    HWND list = GetDlgItem(page, id);
    const LRESULT index = SendMessageA(list, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? std::string() : textAt(list, index);
}

// The index of the item whose text is exactly `text` (letter case included), or CB_ERR.
LRESULT findExact(HWND list, const std::string& text)
{
    // Items are compared in a loop rather than with CB_FINDSTRINGEXACT, because that message
    // ignores letter case.
    const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (textAt(list, i) == text)
            return i;
    return CB_ERR;
}

// Selects the item whose text is exactly `text`; false when the list has none.
bool selectExact(HWND page, int id, const std::string& text)
{
    HWND list = GetDlgItem(page, id);
    const LRESULT index = findExact(list, text);
    if (index == CB_ERR)
        return false;
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    return true;
}

// The font callbacks can offer the same text more than once; for example, every scalable font adds
// the whole TrueType size list. Those repeats are kept out of the list.
void addUnique(HWND list, const std::string& text)
{
    if (findExact(list, text) == CB_ERR)
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void setCheck(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }
using qxcommon::checked;

// Index of the first checked radio of `count` from `first`, or -1.
int checkedRadio(HWND page, int first, int count)
{
    // A result of -1, when no radio is checked, lets the apply handlers keep the stored value.
    for (int i = 0; i < count; ++i)
        if (checked(page, first + i))
            return i;
    return -1;
}

void checkRadio(HWND page, int first, int count, int index)
{
    // An index outside 0..count-1, such as a missing or odd stored value, leaves the whole group
    // unchecked. Otherwise CheckRadioButton checks one radio and clears the rest of the range.
    if (index >= 0 && index < count)
        CheckRadioButton(page, first, first + count - 1, first + index);
}

void showOptionsHelp(HWND window)
{
    qxshell::showHelpKeyword(window, "Options dialog");
}

// ---- font lists ----

// The enumeration callbacks run inside the system's font enumeration, which no exception may
// cross: a failure is reported and ends the enumeration (answer 0).
int CALLBACK addFixedFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM list)
{
    // The LPARAM carries the face list's handle.
    HWND control = reinterpret_cast<HWND>(list);
    return static_cast<int>(qxcommon::guardedMessage(control, WM_NULL, 0, [&]() -> LRESULT {
        // Only faces whose pitch bits mark them fixed-pitch are listed.
        if (font->lfPitchAndFamily & FIXED_PITCH)
            addUnique(control, font->lfFaceName);
        // Answering 1 continues the enumeration.
        return 1;
    }));
}

// Carries the list and the screen resolution through the callback's single LPARAM. It lives on
// fillSizes' stack, which is enough because the enumeration is synchronous.
struct SizeEnum {
    HWND list;
    int pixelsPerInch;
};

int CALLBACK addFaceSizes(const LOGFONTA*, const TEXTMETRICA* metric, DWORD type, LPARAM data)
{
    const SizeEnum& sizes = *reinterpret_cast<const SizeEnum*>(data);
    return static_cast<int>(qxcommon::guardedMessage(sizes.list, WM_NULL, 0, [&]() -> LRESULT {
        if (type & RASTER_FONTTYPE) {
            // The character height without internal leading, converted to points. For example, a
            // 16-pixel height with 3 of leading at 96 dots per inch gives MulDiv(13, 72, 96) =
            // 9.75, rounded to 10.
            const int points = MulDiv(metric->tmHeight - metric->tmInternalLeading, 72, sizes.pixelsPerInch);
            addUnique(sizes.list, std::to_string(points));
        } else {
            for (int points : TrueTypeSizes)
                addUnique(sizes.list, std::to_string(points));
        }
        return 1;
    }));
}

void fillFaces(HWND page)
{
    HWND list = GetDlgItem(page, IDC_OPT_FACE);
    // The list is emptied first, so reopening the page does not keep faces from the last time.
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    HWND frame = qxshell::frameWindow();
    HDC dc = GetDC(frame);
    EnumFontsA(dc, nullptr, addFixedFace, reinterpret_cast<LPARAM>(list));
    ReleaseDC(frame, dc);
    // The first face is selected so the sizes and the sample have something to work from; a stored
    // face found later replaces it.
    SendMessageA(list, CB_SETCURSEL, 0, 0);
}

void fillSizes(HWND page, const std::string& face)
{
    HWND list = GetDlgItem(page, IDC_OPT_SIZE);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    // Without a face, the size list stays empty.
    if (!face.empty()) {
        HWND frame = qxshell::frameWindow();
        HDC dc = GetDC(frame);
        SizeEnum sizes{list, GetDeviceCaps(dc, LOGPIXELSY)};
        // A device that reports no resolution is treated as 96 dots per inch.
        if (sizes.pixelsPerInch <= 0)
            sizes.pixelsPerInch = 96;
        // Only fonts of this one face are enumerated.
        EnumFontsA(dc, face.c_str(), addFaceSizes, reinterpret_cast<LPARAM>(&sizes));
        ReleaseDC(frame, dc);
    }
    SendMessageA(list, CB_SETCURSEL, 0, 0);
}

void updateSample(HWND page)
{
    // The old font is always deleted. A new one is created only when a face is selected;
    // otherwise, or if creation fails, the sample paints with the device context's default font.
    deleteSampleFont();
    const std::string face = selectedText(page, IDC_OPT_FACE);
    if (!face.empty()) {
        const int points = decodeNumber(selectedText(page, IDC_OPT_SIZE));
        HDC screen = GetDC(nullptr);
        const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        sampleFont = CreateFontA(fontHeight(points, pixelsPerInch > 0 ? pixelsPerInch : 96), 0, 0, 0, FW_NORMAL, FALSE,
                                 FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 FIXED_PITCH, face.c_str());
    }
    // UpdateWindow after invalidating makes the sample repaint at once, not at the next idle
    // moment.
    InvalidateRect(GetDlgItem(page, IDC_OPT_SAMPLE), nullptr, TRUE);
    UpdateWindow(GetDlgItem(page, IDC_OPT_SAMPLE));
}

// A new face keeps the size shown when the new face has it, else takes its first size.
void onFaceChosen(HWND page)
{
    // The size is read before the list is refilled for the new face.
    const std::string size = selectedText(page, IDC_OPT_SIZE);
    deleteSampleFont();
    fillSizes(page, selectedText(page, IDC_OPT_FACE));
    // For example, "10" stays selected if the new face offers 10; otherwise the first size is
    // selected.
    if (!selectExact(page, IDC_OPT_SIZE, size))
        SendMessageA(GetDlgItem(page, IDC_OPT_SIZE), CB_SETCURSEL, 0, 0);
    updateSample(page);
}

// ---- Editor page ----

void centreOnScreen(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void onEditorInit(HWND page)
{
    // Reset each time the page opens; only the user's own picks in the two lists set it.
    fontTouched = false;
    // The page's parent is the property sheet, which is what gets centred.
    centreOnScreen(GetParent(page));
    fillFaces(page);
    // The sizes are filled for the first face now, so the list has items even when nothing is
    // stored.
    fillSizes(page, selectedText(page, IDC_OPT_FACE));
    HWND tabs = GetDlgItem(page, IDC_OPT_TABSIZE);
    // The tab sizes are the texts "1" to "8", matched exactly against the stored string.
    for (char digit = '1'; digit <= '8'; ++digit)
        SendMessageA(tabs, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::string(1, digit).c_str()));

    // Without the key, the page keeps its defaults: boxes clear, first face and size, no tab size
    // or case selected.
    if (HKEY key = OpenKey(HKEY_CURRENT_USER, settingsPlace().editorKey)) {
        setCheck(page, IDC_OPT_HIGHLIGHT, decodeBool(QueryString(key, "AutoHighLight")));
        setCheck(page, IDC_OPT_KEEPLENGTH, decodeBool(QueryString(key, "NoLineExtension")));
        setCheck(page, IDC_OPT_AUTOINDENT, decodeBool(QueryString(key, "AutoIndent")));
        selectExact(page, IDC_OPT_TABSIZE, QueryString(key, "TabSize"));
        checkRadio(page, IDC_OPT_CASE_NONE, 3, decodeNumber(QueryString(key, "KeyWordCase")));
        // Only a stored face that is listed is selected and has its sizes refilled. An unlisted
        // one leaves the first face showing, and fontTouched keeps that face from being written.
        if (selectExact(page, IDC_OPT_FACE, QueryString(key, "Font")))
            onFaceChosen(page);
        // The stored size is selected only after the sizes of the stored face are in the list.
        selectExact(page, IDC_OPT_SIZE, QueryString(key, "FontSize"));
        RegCloseKey(key);
    }
    updateSample(page);
}

// Brings the open edit controls in step with the page's new values; `repaint` when what they
// show changed (the font, or highlighting switched).
void pushToEditors(bool keepLineLength, int tabSize, bool repaint)
{
    qxshell::forEachEditor([&](HWND, HWND edit) {
        SendMessageA(edit, qxedit::EDM_SETKEEPLINELENGTH, static_cast<WPARAM>(qxedit::flag(keepLineLength)), 0);
        // The tab size goes only to controls in source mode, and only when it is positive.
        if (SendMessageA(edit, qxedit::EDM_GETSOURCEMODE, 0, 0) != 0 && tabSize > 0)
            SendMessageA(edit, qxedit::EDM_SETTABSIZE, static_cast<WPARAM>(tabSize), 0);
        if (repaint) {
            InvalidateRect(edit, nullptr, TRUE);
            UpdateWindow(edit);
        }
    });
}

void onEditorApply(HWND page)
{
    // If the key cannot be created or opened, nothing is written and open editors are not updated.
    HKEY key = CreateKey(HKEY_CURRENT_USER, settingsPlace().editorKey);
    if (!key)
        return;
    const bool keepLineLength = checked(page, IDC_OPT_KEEPLENGTH);
    const bool highlight = checked(page, IDC_OPT_HIGHLIGHT);
    const bool autoIndent = checked(page, IDC_OPT_AUTOINDENT);
    SetString(key, "AutoHighLight", encodeBool(highlight));
    SetString(key, "NoLineExtension", encodeBool(keepLineLength));
    SetString(key, "AutoIndent", encodeBool(autoIndent));
    // With no tab size or case selected (the stored one was none of the list's), the stored
    // value stays as it was rather than being overwritten with nothing.
    const std::string tabText = selectedText(page, IDC_OPT_TABSIZE);
    if (!tabText.empty())
        SetString(key, "TabSize", tabText);
    const int keywordCase = checkedRadio(page, IDC_OPT_CASE_NONE, 3);
    if (keywordCase >= 0)
        SetString(key, "KeyWordCase", std::to_string(keywordCase));

    bool fontChanged = false;
    const std::string face = selectedText(page, IDC_OPT_FACE);
    const std::string size = selectedText(page, IDC_OPT_SIZE);
    // A value is written only when it differs from the stored one. Picking another face and then
    // going back marks the font touched, but leaves fontChanged false and causes no repaint.
    if (fontTouched && face != QueryString(key, "Font")) {
        SetString(key, "Font", face);
        fontChanged = true;
    }
    if (fontTouched && size != QueryString(key, "FontSize")) {
        SetString(key, "FontSize", size);
        fontChanged = true;
    }
    // The case is read back from the registry, so when no radio is checked the stored value is
    // still the one applied.
    const int storedCase = decodeNumber(QueryString(key, "KeyWordCase"));
    RegCloseKey(key);

    qxedit::EditorSettings& editors = qxedit::editorSettings();
    editors.keywordCase = qxedit::keywordCaseFrom(storedCase);
    // Switching highlighting forces a repaint of every editor, just as a font change does.
    const bool highlightSwitched = editors.highlight != highlight;
    editors.highlight = highlight;
    editors.autoIndent = autoIndent;
    // Once set, the flag stays set through later applies while the sheet is open. ShowOptions
    // reads it when the sheet closes.
    if (fontChanged)
        fontStored = true;
    pushToEditors(keepLineLength, decodeNumber(tabText), fontChanged || highlightSwitched);
}

// ---- Compiler page ----

struct PathField {
    int id;
    const char* value;
};
// One table drives both loading and saving, so each control always pairs with the same value name.
constexpr std::array<PathField, 6> CompilerFields{{{IDC_OPT_COMPILER, "Compiler"},
                                                   {IDC_OPT_RCCOMPILER, "RcCompiler"},
                                                   {IDC_OPT_QXRES, "QxRes"},
                                                   {IDC_OPT_INCLUDE, "Include"},
                                                   {IDC_OPT_RCINCLUDE, "RcInclude"},
                                                   {IDC_OPT_ANIMATE, "AnimateDelay"}}};

struct CheckField {
    int id;
    const char* value;
};
constexpr std::array<CheckField, 4> CompilerChecks{{{IDC_OPT_DISPRESULTS, "DispResults"},
                                                   {IDC_OPT_BEEPDONE, "BeepDone"},
                                                   {IDC_OPT_CREATELOG, "CreateLog"},
                                                   {IDC_OPT_MINIMIZE, "MinimizeIde"}}};
constexpr std::array<CheckField, 4> GeneralChecks{{{IDC_OPT_AUTOSAVE, "AutosaveEdit"},
                                                  {IDC_OPT_BAKEDIT, "BakEdit"},
                                                  {IDC_OPT_ASKOVERWRITE, "AskOverwrite"},
                                                  {IDC_OPT_ASKEXIT, "AskExit"}}};

void onCompilerInit(HWND page)
{
    for (const PathField& field : CompilerFields) {
        // The limit matches itemText's buffer, so whatever is typed is written back in full.
        SendDlgItemMessageA(page, field.id, EM_LIMITTEXT, PathLength, 0);
        SetDlgItemTextA(page, field.id, compilerString(field.value).c_str());
    }
    for (const CheckField& check : CompilerChecks)
        setCheck(page, check.id, compilerBool(check.value));
}

void onCompilerApply(HWND page)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, settingsPlace().compilerKey);
    if (!key)
        return;
    // Every field and box is written on apply, whether changed or not.
    for (const PathField& field : CompilerFields)
        SetString(key, field.value, itemText(page, field.id));
    for (const CheckField& check : CompilerChecks)
        SetString(key, check.value, encodeBool(checked(page, check.id)));
    RegCloseKey(key);
}

// ---- General page ----

void onGeneralInit(HWND page)
{
    for (const CheckField& check : GeneralChecks)
        setCheck(page, check.id, editorBool(check.value));
    SendDlgItemMessageA(page, IDC_OPT_HELPFILE, EM_LIMITTEXT, PathLength, 0);
    SetDlgItemTextA(page, IDC_OPT_HELPFILE, editorString("OpenPath").c_str());
    // An out-of-range number leaves the radio group unchecked (see checkRadio).
    checkRadio(page, IDC_OPT_STATE_NORMAL, 3, editorNumber("IDEState"));
    checkRadio(page, IDC_OPT_NEWWIN_DEFAULT, 3, editorNumber("NewFileWindow"));
}

void onBrowse(HWND page)
{
    // The '|' characters become NULs, which gives the NUL-separated pairs OPENFILENAME expects.
    // The trailing '|' and the string's own terminator end the filter with two NULs.
    std::string filter = "Help files (*.hlp)|*.hlp|";
    for (char& c : filter)
        if (c == '|')
            c = '\0';
    char file[PathLength + 1] = {};
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = page;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file;
    // The size includes room for the NUL.
    dialog.nMaxFile = sizeof file;
    dialog.lpstrDefExt = "HLP";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_LONGNAMES;
    // If the user cancels, the field keeps its text.
    if (GetOpenFileNameA(&dialog))
        SetDlgItemTextA(page, IDC_OPT_HELPFILE, file);
    SetFocus(page);
}

void onGeneralApply(HWND page)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, settingsPlace().editorKey);
    if (!key)
        return;
    for (const CheckField& check : GeneralChecks)
        SetString(key, check.value, encodeBool(checked(page, check.id)));
    // The help path is stored and also put into the live settings, so it takes effect without a
    // restart.
    const std::string helpPath = itemText(page, IDC_OPT_HELPFILE);
    SetString(key, "OpenPath", helpPath);
    const int state = checkedRadio(page, IDC_OPT_STATE_NORMAL, 3);
    if (state >= 0)
        SetString(key, "IDEState", std::to_string(state));
    const int newWindow = checkedRadio(page, IDC_OPT_NEWWIN_DEFAULT, 3);
    if (newWindow >= 0)
        SetString(key, "NewFileWindow", std::to_string(newWindow));
    RegCloseKey(key);
    qxedit::editorSettings().win32HelpFile = helpPath;
}

// ---- page procedures ----

using PageHandler = void (*)(HWND);

// What the three pages share: apply and help notifications, and F1.
bool onPageCommon(HWND page, UINT msg, LPARAM lParam, PageHandler apply)
{
    // F1 on a page shows the same help as the Help button.
    if (msg == WM_HELP) {
        showOptionsHelp(page);
        return true;
    }
    if (msg != WM_NOTIFY)
        return false;
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // The sheet sends PSN_APPLY only to pages that were created, so pages never opened do not
    // write.
    if (header->code == PSN_APPLY) {
        apply(page);
        // PSNRET_NOERROR accepts the page's values, so the sheet may close.
        SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return true;
    }
    if (header->code == PSN_HELP) {
        showOptionsHelp(page);
        return true;
    }
    return false;
}

INT_PTR editorPageMessage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        onEditorInit(page);
        return TRUE;
    case WM_COMMAND:
        // Only choices in the face or size list mark the font as touched; choices made in code
        // while loading do not.
        if (HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) == IDC_OPT_FACE) {
            fontTouched = true;
            onFaceChosen(page);
        } else if (HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) == IDC_OPT_SIZE) {
            fontTouched = true;
            updateSample(page);
        }
        return TRUE;
    case WM_DESTROY:
        // The font is freed when the page is destroyed; ShowOptions frees it again after the sheet
        // closes, which the null handle makes harmless.
        deleteSampleFont();
        return FALSE;
    default:
        return onPageCommon(page, msg, lParam, onEditorApply) ? TRUE : FALSE;
    }
}

INT_PTR compilerPageMessage(HWND page, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        onCompilerInit(page);
        return TRUE;
    }
    return onPageCommon(page, msg, lParam, onCompilerApply) ? TRUE : FALSE;
}

INT_PTR generalPageMessage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        onGeneralInit(page);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_OPT_BROWSE && HIWORD(wParam) == BN_CLICKED)
            onBrowse(page);
        return TRUE;
    default:
        return onPageCommon(page, msg, lParam, onGeneralApply) ? TRUE : FALSE;
    }
}

LRESULT fontSampleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client{};
    GetClientRect(hwnd, &client);
    // The sample font is selected only when there is one, and the previous font is put back before
    // EndPaint.
    HGDIOBJ old = sampleFont ? SelectObject(dc, sampleFont) : nullptr;
    // A transparent background lets the window's class brush show behind the text.
    SetBkMode(dc, TRANSPARENT);
    // The text is NUL-terminated (length -1) and drawn as one line centred in the client area.
    DrawTextA(dc, SampleText, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (old)
        SelectObject(dc, old);
    EndPaint(hwnd, &paint);
    return 0;
}

// Each page's procedure and the sample's run their handler inside the boundary guard.
INT_PTR CALLBACK editorPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return qxcommon::guardedMessage(page, msg, FALSE, [&] { return editorPageMessage(page, msg, wParam, lParam); });
}

INT_PTR CALLBACK compilerPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return qxcommon::guardedMessage(page, msg, FALSE, [&] { return compilerPageMessage(page, msg, wParam, lParam); });
}

INT_PTR CALLBACK generalPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return qxcommon::guardedMessage(page, msg, FALSE, [&] { return generalPageMessage(page, msg, wParam, lParam); });
}

LRESULT CALLBACK fontSampleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The sample window's fallback answer depends on the message, unlike the pages, which answer
    // FALSE.
    return qxcommon::guardedMessage(hwnd, msg, qxcommon::windowSafeDefault(msg),
                                    [&] { return fontSampleMessage(hwnd, msg, wParam, lParam); });
}

} // namespace

OptionsResult ShowOptions(HWND owner)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    struct PageSource {
        int templateId;
        DLGPROC procedure;
    };
    // The array order sets the tab order, and start page 0 is the Editor page.
    const PageSource sources[] = {{IDD_OPTIONS_EDITOR, editorPageProc},
                                  {IDD_OPTIONS_COMPILER, compilerPageProc},
                                  {IDD_OPTIONS_GENERAL, generalPageProc}};
    PROPSHEETPAGEA pages[3] = {};
    for (int i = 0; i < 3; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        // Each page shows a Help button, which sends PSN_HELP.
        pages[i].dwFlags = PSP_HASHELP;
        pages[i].hInstance = instance;
        pages[i].pszTemplate = MAKEINTRESOURCEA(sources[i].templateId);
        pages[i].pfnDlgProc = sources[i].procedure;
    }
    char caption[20] = "QX/CON Options";
    PROPSHEETHEADERA sheet{};
    sheet.dwSize = sizeof sheet;
    // With no Apply Now button, pages apply only when the sheet is confirmed.
    sheet.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;
    sheet.hwndParent = owner;
    sheet.hInstance = instance;
    sheet.pszCaption = caption;
    sheet.nPages = 3;
    sheet.nStartPage = 0;
    sheet.ppsp = pages;
    // Cleared before the sheet runs, so only a font stored during this showing is reported.
    fontStored = false;
    OptionsResult result;
    result.sheetResult = PropertySheetA(&sheet);
    // A font change is reported only together with a positive sheet result.
    result.fontChanged = result.sheetResult > 0 && fontStored;
    // Frees any sample font left over from the Editor page.
    deleteSampleFont();
    return result;
}

bool registerFontSampleClass(HINSTANCE instance)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = fontSampleProc;
    wc.cbWndExtra = 8;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour index plus one is the convention for using that colour as a class background
    // brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = FontSampleClassName;
    return RegisterClassA(&wc) != 0;
}

} // namespace qxsettings
