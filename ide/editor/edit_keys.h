// Virtual keys, scroll-bar codes and window messages the portable editor speaks of, with the
// values the window system gives them.
#pragma once

namespace qxedit {

// Virtual keys.
constexpr int KeyShift = 0x10;
constexpr int KeyControl = 0x11;
constexpr int KeyPageUp = 0x21;
constexpr int KeyPageDown = 0x22;
constexpr int KeyEnd = 0x23;
constexpr int KeyHome = 0x24;
constexpr int KeyLeft = 0x25;
constexpr int KeyUp = 0x26;
constexpr int KeyRight = 0x27;
constexpr int KeyDown = 0x28;
constexpr int KeyInsert = 0x2D;
constexpr int KeyDelete = 0x2E;

// Scroll-bar codes.
constexpr int ScrollLineUp = 0;    // also one column left
constexpr int ScrollLineDown = 1;  // also one column right
constexpr int ScrollPageUp = 2;    // also a page left
constexpr int ScrollPageDown = 3;  // also a page right
constexpr int ScrollThumbPosition = 4;
constexpr int ScrollThumbTrack = 5;

// Window messages the editor sends to itself.
constexpr unsigned MessageKeyDown = 0x100;
constexpr unsigned MessageHScroll = 0x114;
constexpr unsigned MessageVScroll = 0x115;

// The identifier of the timer that scrolls while the mouse drags a selection outside the window.
constexpr unsigned DragTimerId = 0xDEADBEEF;
constexpr unsigned DragTimerPeriod = 50; // milliseconds

} // namespace qxedit
