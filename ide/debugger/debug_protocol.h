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

// WM_COMMAND id sent to the code pane when the program has stopped or ended.
constexpr unsigned IDC_DEBUG_PROGRAMIDLE = 2050;

} // namespace qxdebug
