// The debugger windows' private messages and the command the debug thread sends the code pane:
// the one table the debug thread, the debugger's windows and their tests use.
#pragma once

namespace qxdebug {

constexpr unsigned DebugUserBase = 0x400; // WM_USER

// To the code pane: wParam -1 and lParam a 0-based line show the execution line there;
// wParam 0 and lParam -1 clear it.
constexpr unsigned DBGM_SHOWLINE = DebugUserBase + 0x400;
// Posted to the debugger window when the debug thread ends (wParam 0, lParam 0).
constexpr unsigned DBGM_ENDSESSION = DebugUserBase + 0x401;
// Sent to the debugger window at every stop (wParam 0, lParam 0).
constexpr unsigned DBGM_STOPPED = DebugUserBase + 0x402;
// To the code pane: wParam the 1-based line to go to.
constexpr unsigned DBGM_GOTOLINE = DebugUserBase + 0x403;

// Among the debugger's own windows.
// To the code pane: load the source file at lParam (const char*, a path); answers the number of
// lines loaded. Sent by the debug thread, so the pane's lines change on its own thread.
constexpr unsigned DBGM_LOADFILE = DebugUserBase + 0x404;
// To the code pane: answers the number of lines it holds.
constexpr unsigned DBGM_LINECOUNT = DebugUserBase + 0x405;
// Posted to the output pane after lines were appended to the output list.
constexpr unsigned DBGM_OUTPUTADDED = DebugUserBase + 0x406;
// To the code pane: answers the execution line (0-based), -1 for none.
constexpr unsigned DBGM_EXECLINE = DebugUserBase + 0x407;

// WM_COMMAND id sent to the code pane when the program has stopped or ended.
constexpr unsigned IDC_DEBUG_PROGRAMIDLE = 2050;

} // namespace qxdebug
