// The shell's process-wide state: made during start-up, alive until the process ends, and
// read by the other subsystems' windows.
#pragma once

#include "common/win32_helpers_win.h"
#include "shell/shell_services_win.h"

#include <windows.h>

#include <string>
#include <vector>

namespace qxshell {

// The frame's private messages.
constexpr UINT IDEM_STARTED = WM_USER + 0x63;
constexpr UINT IDEM_SAVESTATE = WM_USER + 0x64;
constexpr UINT IDEM_OPENCMDLINE = WM_USER + 0x65;
constexpr UINT IDEM_FONTCHANGED = WM_USER + 0x66;
// A document window's private message: the loaded file had more lines than the editor holds.
constexpr UINT IDEM_TOOMANYLINES = WM_USER + 0x64;

constexpr char FrameClassName[] = "QXDLL32MAIN";
constexpr char DocumentClassName[] = "QXDLL32CODE";

// Room for open documents.
constexpr int MaxDocuments = 255;

struct ShellState {
    HINSTANCE instance = nullptr;
    std::string programDir;       // the program's folder, with its trailing backslash
    int pixelsPerInch = 96;       // LOGPIXELSY of the screen
    int fullScreenHeight = 0;     // SM_CYCAPTION + SM_CYFULLSCREEN, pixels
    int screenWidth = 0;          // SM_CXSCREEN, pixels
    std::string fileFilter;       // descriptions and patterns separated by '|'
    std::string productCaption;   // the frame's title
    std::string productShortName; // "QX/CON"
    std::string noticeLine;       // the maker's notice
    std::string version;          // "2.10"
    HMENU mainMenu = nullptr;
    HACCEL accelerators = nullptr;
    HWND frame = nullptr;
    HWND mdiClient = nullptr;
    HWND toolbar = nullptr;
    HWND statusBar = nullptr;
    HWND procList = nullptr;
    HFONT editorFont = nullptr;
    bool editorFontOwned = false; // the font is ours to delete, not a stock one
    std::vector<HWND> DocumentList; // open document windows in order of opening, at most 255
    int newDocumentCounter = 0;   // NoName numbers given so far
    HWND PrimaryModule = nullptr; // the document chosen as primary module, or none
    SIZE statusTextSize{};        // " 99999:999 " in the frame's font, pixels
    int toolbarHeight = 0;        // pixels
    int statusBarHeight = 0;      // pixels
    int statusParts[2] = {};      // right edges of the status bar's two parts, pixels
};

ShellState& shell();

// "<program folder>\QXCON.HLP", built afresh each time help is shown.
std::string helpFile();
// Help contents in the product help file, owned by the frame.
void showHelpContents();


// A status bar part's text.
void setStatusText(int part, const std::string& text);

// The wait cursor while something slow runs.
using qxcommon::WaitCursor;

} // namespace qxshell
