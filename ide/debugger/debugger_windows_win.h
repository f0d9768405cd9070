// What the debugger's windows share: their class names, the font and metrics they draw with,
// their handles, and the operations the code pane asks of the debugger (breakpoints, the
// run-to-cursor target). The panes reach the stepping state through debugSession().
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qxdebug {

constexpr char DebuggerWindowClass[] = "QXDLL32DBGMAIN";
constexpr char CodePaneClass[] = "QXDLL32DEBUG";
constexpr char OutputPaneClass[] = "QXDLL32OUTPUT";
constexpr char WatchPaneClass[] = "QXDLL32WATCH";

// The editor font the panes draw with, and its metrics, measured when the debugger window is
// created. The font belongs to the IDE.
struct DebuggerLook {
    HFONT font = nullptr;
    int lineHeight = 16; // pixels: tmHeight + tmExternalLeading
    int charWidth = 8;   // pixels: tmAveCharWidth
};
DebuggerLook& debuggerLook();

// The debugger's windows while they exist (0 otherwise). User-interface thread writes them; the
// debug thread reads them to send and post its messages.
struct DebuggerWindows {
    HWND main = nullptr;
    HWND code = nullptr;
    HWND output = nullptr;
    HWND watch = nullptr;
};
DebuggerWindows& debuggerWindows();

// Whether the watch pane shows the registers (Watch CPU Registers); off at registration.
bool cpuDisplayOn();

// The rows the watch pane draws now, top to bottom, each WatchRowWidth characters (the pane is
// cut at its right edge); empty for a window that is no watch pane.
std::vector<std::string> watchPaneText(HWND pane);

// Registers the three pane classes (icon "QXCONICON", arrow cursor).
bool registerPaneClasses(HINSTANCE instance);
bool registerCodePaneClass(HINSTANCE instance);
bool registerOutputPaneClass(HINSTANCE instance);
bool registerWatchPaneClass(HINSTANCE instance);

// After a paint of the code pane: once per run, when the program's console is known, puts it
// on top if "Console on top" is checked.
void applyConsoleOnTop();

// Called by the code pane for a 1-based line of the displayed file: toggles the breakpoint there
// (with the message when the line holds no executable code), or arms the run-to-cursor target
// (false, with the message, when it cannot). The pane repaints itself afterwards.
void toggleBreakpointAtLine(HWND codePane, std::uint32_t line);
bool setCursorTargetAtLine(HWND codePane, std::uint32_t line);

// Appends one line to the output list and tells the output pane. Any thread.
void appendOutput(const char* text);

// The Watch dialog ("WATCH") over `owner`: adds or deletes a watch, then refreshes the watches.
void debugWatchDialog(HWND owner);
// The Evaluate dialog ("EVALUATE") over `owner`: shows values of the stopped program and changes
// them.
void debugEvaluateDialog(HWND owner);

// The debugger's Goto Line dialog ("GOTOLINE_DLG") over `owner`: the chosen 1-based line, or 0.
int debugGotoLineDialog(HWND owner, int lastLine, int currentLine);

} // namespace qxdebug
