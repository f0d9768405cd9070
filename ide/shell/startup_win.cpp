// Start-up in its fixed order, the class registrations and the message loop.
#include "shell/startup_win.h"

#include "debugger/debugger_entry_win.h"
#include "editor/edit_window_win.h"
#include "editor/editor_settings.h"
#include "editor/keyword_table.h"
#include "resources/resource_ids.h"
#include "search/search_commands_win.h"
#include "settings/options_sheet_win.h"
#include "settings/settings_store_win.h"
#include "shell/document_win.h"
#include "shell/frame_texts.h"
#include "shell/frame_win.h"
#include "shell/shell_state_win.h"

#include <commctrl.h>

#include <string>

namespace qxshell {

namespace {

constexpr int ShortStringSize = 64; // characters of the product strings, NUL included

std::string loadShortString(HINSTANCE instance, UINT id)
{
    // 63 characters at most, leaving room for the NUL within ShortStringSize.
    return qxcommon::loadString(instance, id, ShortStringSize - 1);
}

// Process-wide values read once: screen metrics, the program's folder, the product strings.
void prepareProcess(HINSTANCE instance)
{
    ShellState& s = shell();
    s.instance = instance;
    // The screen DC is used only for LOGPIXELSY and released at once.
    HDC screen = GetDC(nullptr);
    s.pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // One character larger than the size passed and zero-filled, so the name stays NUL-terminated
    // even when truncated.
    char module[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    const std::string programPath = module;
    // The folder ends at the last backslash or colon, which is kept: "C:\QX\QXIDE.EXE" gives
    // "C:\QX\". A name with neither gives an empty folder.
    const auto separator = programPath.find_last_of("\\:");
    s.programDir = separator == std::string::npos ? std::string() : programPath.substr(0, separator + 1);
    s.fullScreenHeight = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFULLSCREEN);
    s.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    s.fileFilter = fileFilter();
    s.productCaption = loadShortString(instance, IDS_PRODUCT_CAPTION);
    s.productShortName = loadShortString(instance, IDS_PRODUCT_SHORT);
    s.noticeLine = loadShortString(instance, IDS_NOTICE);
    // The version is cut to seven characters at most.
    s.version = loadShortString(instance, IDS_VERSION).substr(0, 7);
    // Needs the version and the full program path, so it runs after both are read.
    // writeStartupDefaults in startIde runs only after this.
    qxsettings::initSettingsPlace(s.version, programPath);
}

// The shell's classes, after the common controls, the help file setting and the editor font.
bool registerShellClasses(HINSTANCE instance)
{
    ShellState& s = shell();
    // Initialised here, before createFrame, which makes the frame's toolbar and status bar.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    qxedit::editorSettings().win32HelpFile = qxsettings::editorString("OpenPath");
    // Uses pixelsPerInch, so prepareProcess must have run first. The owned flag decides whether
    // endIde deletes the font.
    s.editorFont = qxsettings::createEditorFont(s.pixelsPerInch, s.editorFontOwned);
    // Each failing registration names its class in a box and stops; classes after it are not
    // registered.
    if (!registerFrameClass(instance)) {
        MessageBoxA(nullptr, (std::string(FrameClassName) + " Error").c_str(), "", MB_OK);
        return false;
    }
    if (!registerDocumentClass(instance)) {
        MessageBoxA(nullptr, (std::string(DocumentClassName) + " Error").c_str(), "", MB_OK);
        return false;
    }
    if (!qxdebug::registerDebuggerClasses(instance)) {
        MessageBoxA(nullptr, "QXDLL32DBGMAIN Error", "", MB_OK);
        return false;
    }
    if (!qxsettings::registerFontSampleClass(instance)) {
        MessageBoxA(nullptr, (std::string(qxsettings::FontSampleClassName) + " Error").c_str(), "", MB_OK);
        return false;
    }
    return true;
}

} // namespace

// The frame at its start-up size: normal, maximized, or where the last session left it.
void showFrameAtStart(HWND frame)
{
    // IDEState 2 restores the last session's placement, and its maximized flag then decides the
    // show state. Any other nonzero value maximizes, and 0 shows the frame normal.
    int state = qxsettings::editorNumber("IDEState");
    if (state == 2) {
        const qxsettings::WindowPlacement last = qxsettings::ideLastPos();
        // A placement never saved ("0,0,0,0,0") would make the frame invisibly small.
        if (last.width > 0 && last.height > 0)
            MoveWindow(frame, last.left, last.top, last.width, last.height, TRUE);
        state = last.maximized;
    }
    ShowWindow(frame, state != 0 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

bool startIde(HINSTANCE instance, const char* commandLine, int& exitCode)
{
    // Sets the system's default error handling for the process.
    SetErrorMode(0);
    prepareProcess(instance);
    qxsettings::writeStartupDefaults();
    // Called for its effect only; the instance it returns is not kept.
    qxedit::KeywordTable::instance();
    if (!qxedit::registerEditControl(instance)) {
        MessageBoxA(nullptr, "Could not init Edit Control", "Error", MB_OK);
        // The only failure that yields exit code 1; every later failure returns with exitCode
        // reset to 0.
        exitCode = 1;
        return false;
    }
    ShellState& s = shell();
    s.mainMenu = LoadMenuA(instance, "MAINMENU");
    s.accelerators = LoadAcceleratorsA(instance, "QXACCEL");
    exitCode = 0;
    if (!registerShellClasses(instance))
        return false;
    HWND frame = createFrame();
    if (!frame)
        return false;
    UpdateWindow(frame);
    showFrameAtStart(frame);
    qxedit::EditorSettings& editor = qxedit::editorSettings();
    // Editor options are read after the frame is shown and before any document opens from the
    // message below.
    editor.highlight = qxsettings::editorBool("AutoHighLight");
    editor.keywordCase = qxedit::keywordCaseFrom(qxsettings::editorNumber("KeyWordCase"));
    editor.autoIndent = qxsettings::editorBool("AutoIndent");
    static std::string startFile; // lives while the posted message waits
    startFile = commandLine ? commandLine : "";
    // Posted rather than opened here, so the file is opened from within the message loop after
    // startIde has returned.
    if (!startFile.empty())
        PostMessageA(frame, IDEM_OPENCMDLINE, reinterpret_cast<WPARAM>(startFile.c_str()), 0);
    return true;
}

int messageLoop()
{
    const ShellState& s = shell();
    MSG msg;
    // GetMessage returns 0 for WM_QUIT and -1 on error; both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // The open modeless search dialog gets its keyboard messages before any accelerator.
        HWND dialog = qxsearch::currentModelessDialog();
        if (dialog && IsDialogMessageA(dialog, &msg))
            continue;
        // The debugger's window takes its own keys: the frame's accelerators are the frame's.
        const bool forDebugger = msg.hwnd && GetAncestor(msg.hwnd, GA_ROOT) == qxdebug::debuggerWindow();
        // MDI window keys are tried before the frame's own accelerator table.
        if (!forDebugger && TranslateMDISysAccel(s.mdiClient, &msg))
            continue;
        if (!forDebugger && TranslateAcceleratorA(s.frame, s.accelerators, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // For WM_QUIT, wParam carries the code given to PostQuitMessage.
    return static_cast<int>(msg.wParam);
}

void endIde()
{
    ShellState& s = shell();
    // The edit class's shared popup menu is destroyed once here and its pointer cleared.
    if (HMENU popup = qxedit::editClassShared().popupMenu)
        DestroyMenu(popup);
    qxedit::editClassShared().popupMenu = nullptr;
    // Only a font the shell created is deleted; a stock font is left alone.
    if (s.editorFontOwned && s.editorFont)
        DeleteObject(s.editorFont);
    s.editorFont = nullptr;
}

} // namespace qxshell
