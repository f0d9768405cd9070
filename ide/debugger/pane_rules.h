// The arithmetic of the debugger's panes in numbers: the scroll rule, where the execution line
// and a goto line put the top line and the caret, which output line a row shows, the text of a
// row, and the source lines as the code pane holds them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qxdebug {

constexpr std::size_t MaxPaneLines = 65520; // source lines the code pane holds

// Scroll bar requests, numbered as the system numbers them.
enum ScrollRequest {
    ScrollLineUp = 0,
    ScrollLineDown = 1,
    ScrollPageUp = 2,
    ScrollPageDown = 3,
    ScrollThumbPosition = 4,
    ScrollThumbTrack = 5,
    ScrollTop = 6,
    ScrollBottom = 7,
};

// The new top line (1-based) after a scroll request, from top line `top`, page `page`, count
// `count`; `thumb` for the thumb requests. Other requests leave the top line.
int scrollTopLine(int request, int thumb, int top, int page, int count);

// The top line after the mouse wheel turned `delta` units (120 a notch, positive away from the
// user) at `linesPerNotch` lines a notch, from top line `top` with page `page` and `count`
// lines. `pending` keeps the part of a notch not yet scrolled; turning back starts afresh.
// A notch never scrolls more than a page less one line; down stops where line-down stops.
int wheelTopLine(int& pending, int delta, int linesPerNotch, int top, int page, int count);

// Where the panes put the view.
struct PaneView {
    int topLine = 1;  // 1-based
    int caretRow = 0; // 0-based
};

// The execution line e (0-based) shown in a pane of `rows` rows holding `count` lines, from top
// line `top`: brought into view, and half a pane further when it would sit in the last rows.
PaneView showLineView(int executionLine, int top, int rows, int count);

// Goto line L (1-based): three lines of context above it.
PaneView gotoLineView(int line);

// The output list index (1-based) shown in row k from the bottom (0 = the lowest row), or 0
// when that row is empty.
int outputLineAtRow(int rowFromBottom, int top, int rows, int count);
// The output pane's top line after an append took the count to `count`: it follows the end
// once the end passes the last visible row.
int outputTopAfterAppend(int top, int rows, int count);

// A row's text: the line from 1-based column `leftColumn`, padded with blanks or cut to
// `width` characters.
std::string rowText(std::string_view line, int leftColumn, int width);

// Source text as the code pane holds it: lines split at CR LF, LF or CR, every tab four blanks,
// at most MaxPaneLines lines; `truncated` tells that more lines were left out.
std::vector<std::string> paneLines(std::string_view text, bool& truncated);

// The output pane's line telling that a source file was too long to be shown whole.
std::string truncatedSourceLine(std::string_view path);

} // namespace qxdebug
