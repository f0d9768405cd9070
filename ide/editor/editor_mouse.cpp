// The edit control's mouse: placing the caret, selecting by dragging (with automatic
// scrolling outside the window), word selection, the context-menu click and the wheel.
#include "editor/editor.h"

#include "editor/edit_keys.h"
#include "editor/edit_protocol.h"

#include <algorithm>
#include <cstdint>

namespace qxedit {

namespace {

// Length without trailing blanks; 0 for a blank line.
int textLength(const std::string& text)
{
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

// Mouse coordinates come as 16-bit signed values; a point above or left of the window is negative.
int signed16(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

} // namespace

int Editor::cellColumn(int x) const
{
    return x / s_.charWidth + (x % s_.charWidth > s_.charWidth / 2 ? 1 : 0);
}

void Editor::keepCaretInText()
{
    if (!settings_.keepLineLength)
        return;
    const int length = textLength(lineText(caretLine()));
    if (length > 0) // on a blank line the caret stays where it was put
        s_.caretCol = std::min(s_.caretCol, length - s_.leftColumn);
}

void Editor::leftButtonDown(int x, int y, bool shift)
{
    commitPendingUndo();
    const int count = s_.store.lineCount;
    // Below the line after the last: that line (or the bottom row) is meant.
    if (y / s_.charHeight + s_.topLine > count)
        y = std::max(std::min(s_.visibleRows - 1, count - s_.topLine), 0) * s_.charHeight;
    host_.setCapture();
    host_.setTimer(DragTimerId, DragTimerPeriod);
    if (shift)
        beginSelection(true); // the old caret becomes the anchor
    s_.caretCol = cellColumn(x);
    s_.caretRow = y / s_.charHeight;
    if (s_.caretRow >= s_.visibleRows && caretLine() < count)
        verticalScroll(ScrollLineDown, 0);
    if (!s_.hasSelection) {
        // The click is the anchor of a drag that may follow.
        s_.hasSelection = true;
        s_.selStartLine = s_.selEndLine = std::min(caretLine(), MaxLines);
        s_.selStartCol = s_.selEndCol = caretColumn();
    }
    followSelection(shift);
    host_.hideCaret(); // until the button comes up
    keepCaretInText();
    caretUpdate();
}

void Editor::mouseMove(int x, int y)
{
    if (!host_.hasCapture())
        return;
    x = signed16(x);
    y = signed16(y);
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    int row = 0;
    if (y < 0) {
        up = true;
    } else {
        row = y / s_.charHeight;
        if (row >= s_.visibleRows) {
            row = s_.visibleRows;
            down = true;
        }
    }
    int column = 0;
    if (x < 0) {
        left = true;
    } else {
        column = cellColumn(x);
        if (column >= s_.visibleCols) {
            column = s_.visibleCols - 1;
            right = true;
        }
    }
    if (up)
        verticalScroll(ScrollLineUp, 0);
    if (left)
        horizontalScroll(ScrollLineUp, 0);
    if (right)
        horizontalScroll(ScrollLineDown, 0);
    if (down && caretLine() < s_.store.lineCount)
        verticalScroll(ScrollLineDown, 0);
    s_.caretCol = column;
    s_.caretRow = row;
    caretUpdate();
    followSelection(true);
}

void Editor::dragTimer(int x, int y)
{
    if (!host_.hasCapture())
        return;
    // A mouse held outside the window scrolls one line or column per tick.
    const int column = x / s_.charWidth;
    const int row = y / s_.charHeight;
    if (row > s_.visibleRows || (row < 0 && s_.topLine > 0) ||
        (column > s_.visibleCols && s_.leftColumn < s_.store.columnLimit - s_.visibleCols) ||
        (column < 0 && s_.leftColumn > 0))
        mouseMove(x, y);
}

void Editor::leftButtonUp()
{
    host_.releaseCapture();
    host_.killTimer(DragTimerId);
    if (s_.selStartLine == s_.selEndLine && s_.selStartCol == s_.selEndCol) {
        s_.hasSelection = false;
        keepCaretInText();
    }
    caretUpdate();
    host_.showCaret();
    notifySelection();
}

void Editor::doubleClick()
{
    const int line = caretLine();
    const WordSpan word = wordAround(lineText(line), caretColumn(), s_.sourceMode);
    if (word.start == word.end)
        return;
    s_.selStartLine = s_.selEndLine = std::min(line, MaxLines);
    s_.selStartCol = word.start;
    s_.selEndCol = word.end;
    s_.hasSelection = true;
    s_.caretCol = word.end - s_.leftColumn;
    caretUpdate();
    makeCaretVisible(false);
    followSelection(true);
}

void Editor::rightButtonDown(int x, int y)
{
    commitPendingUndo();
    s_.caretCol = cellColumn(x);
    s_.caretRow = y / s_.charHeight;
    if (s_.caretRow >= s_.visibleRows)
        verticalScroll(ScrollLineDown, 0);
    // A click below the text makes it grow by empty lines down to the clicked one.
    const int line = caretLine();
    if (line > s_.store.lineCount) {
        s_.store.lineCount = std::min(line + 1, MaxLines);
        if (line + 1 > MaxLines)
            s_.caretRow = MaxLines - s_.topLine;
        updateScrollRanges();
    }
    host_.hideCaret(); // until the button comes up
    keepCaretInText();
    caretUpdate();
}

void Editor::rightButtonUp(std::intptr_t pointParam)
{
    if (!s_.hasSelection || (s_.selStartLine == s_.selEndLine && s_.selStartCol == s_.selEndCol))
        keepCaretInText();
    caretUpdate();
    host_.showCaret();
    // The window puts its own handle in wParam.
    host_.notifyParent(EDN_CONTEXTMENU, 0, pointParam);
}

bool Editor::mouseWheel(int delta, int linesPerNotch)
{
    constexpr int Notch = 120;
    if ((wheelDelta_ > 0 && delta < 0) || (wheelDelta_ < 0 && delta > 0))
        wheelDelta_ = 0; // turning back starts afresh
    wheelDelta_ += delta;
    const int notches = wheelDelta_ / Notch;
    wheelDelta_ -= notches * Notch;
    if (notches == 0 || linesPerNotch <= 0)
        return false;
    const int page = std::max(s_.visibleRows - 1, 1);
    const int lines = notches * std::min(linesPerNotch, page);
    int newTop = s_.topLine;
    if (lines > 0) {
        newTop = std::max(s_.topLine - lines, 0);
    } else if (s_.visibleRows < s_.store.lineCount) {
        // Down as far as the scroll bar's line steps go: the last line one row above the bottom.
        const int lastTop = s_.store.lineCount - s_.visibleRows + 1;
        newTop = std::max(s_.topLine, std::min(s_.topLine - lines, lastTop));
    }
    return scrollToLine(newTop);
}

} // namespace qxedit
