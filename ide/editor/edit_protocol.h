// The QXEDIT32 control's private messages and the notifications it sends its parent: the
// one table every part of the program (and the resource script) uses.
#pragma once

namespace qxedit {

constexpr unsigned EditUserBase = 0x400; // WM_USER

// Private messages (wParam, lParam and the result as documented per message in the window code).
constexpr unsigned EDM_SETTABSIZE = 0x478;
constexpr unsigned EDM_GOTOLINE = 0x47B;
constexpr unsigned EDM_GETLINECOUNT = 0x47C;
constexpr unsigned EDM_GETPOPUPMENU = 0x47D;
constexpr unsigned EDM_LOADSTRING = 0x47E;
constexpr unsigned EDM_GETTEXT = 0x47F;
constexpr unsigned EDM_SCROLLCARET = 0x480;
constexpr unsigned EDM_GETMODIFY = 0x481;
constexpr unsigned EDM_SELECTLINE = 0x483;
constexpr unsigned EDM_SELECTALL = 0x484;
constexpr unsigned EDM_CLEAR = 0x485;
constexpr unsigned EDM_DELETELINE = 0x486;
constexpr unsigned EDM_DELETETOEOL = 0x487;
constexpr unsigned EDM_SETSEL = 0x488;
constexpr unsigned EDM_REPLACESEL = 0x489;
constexpr unsigned EDM_GETSELTEXT = 0x48A;
constexpr unsigned EDM_UNDO = 0x48B;
constexpr unsigned EDM_CUT = 0x48C;
constexpr unsigned EDM_PASTE = 0x48D;
constexpr unsigned EDM_COPY = 0x48E;
constexpr unsigned EDM_SETTEXT = 0x48F;
constexpr unsigned EDM_GETLINES = 0x491;
constexpr unsigned EDM_SETMODIFY = 0x492;
constexpr unsigned EDM_SETFONT = 0x493;
constexpr unsigned EDM_DUPLICATELINE = 0x494;
constexpr unsigned EDM_HASSELECTION = 0x498;
constexpr unsigned EDM_GETCARETLINE = 0x499;
constexpr unsigned EDM_GETCARETCOL = 0x49A;
constexpr unsigned EDM_CANUNDO = 0x49B;
constexpr unsigned EDM_EMPTYUNDO = 0x49C;
constexpr unsigned EDM_REPLACEALL = 0x49D;
constexpr unsigned EDM_SELECTBLOCK = 0x49E;
constexpr unsigned EDM_SETPROCLIST = 0x49F;
constexpr unsigned EDM_PROCLIST = 0x4A0;
constexpr unsigned EDM_SETKEEPLINELENGTH = 0x4A2;
constexpr unsigned EDM_GETRANGEINFO = 0x4A4;
constexpr unsigned EDM_DELETEWORD = 0x4A6;
constexpr unsigned EDM_SETFINDMODE = 0x4A7;
constexpr unsigned EDM_REPAINTROWS = 0x4A8;
constexpr unsigned EDM_SETSOURCEMODE = 0x4A9;
constexpr unsigned EDM_GETSOURCEMODE = 0x4AA;

// Notifications to the parent window.
constexpr unsigned EDN_CANPASTE = 0x471;    // sent: text was put on the clipboard
constexpr unsigned EDN_CONTEXTMENU = 0x473; // sent: right button released (control, point)
constexpr unsigned EDN_CARETPOS = 0x474;    // sent: 1-based line (low word), column (high word)
constexpr unsigned EDN_MODIFIED = 0x475;    // sent: the modified flag
constexpr unsigned EDN_SELCHANGE = 0x476;   // sent: a selection appeared or disappeared
constexpr unsigned EDN_UNDOSTATE = 0x477;   // posted: undo available (-1) or not (0)

// A boolean in messages, records and results.
constexpr int TrueFlag = -1;
constexpr int FalseFlag = 0;
constexpr int flag(bool b) { return b ? TrueFlag : FalseFlag; }

} // namespace qxedit
