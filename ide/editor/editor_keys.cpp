// The edit control's keyboard and scroll bars: cursor and editing keys, typed characters,
// and the steps of the two scroll bars.
#include "editor/editor.h"

#include "editor/edit_keys.h"
#include "editor/edit_protocol.h"
#include "editor/indentation.h"

#include <algorithm>
#include <cstdint>

namespace qxedit {

namespace {

constexpr char Blank = ' ';
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int LineFeed = 10;
constexpr int Enter = 13;
constexpr int Escape = 27;

// Ctrl+Left and Ctrl+Right stop at these, in program source and plain text alike.
bool isWordDelimiter(char c) { return c == '.' || c == ' ' || c == ','; }

int lengthOf(const std::string& text) { return static_cast<int>(text.size()); }

void padTo(std::string& text, int column)
{
    if (lengthOf(text) < column)
        text.resize(static_cast<std::size_t>(column), Blank);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Selection while moving

void Editor::beginSelection(bool shift)
{
    if (!shift || s_.hasSelection)
        return;
    s_.hasSelection = true;
    s_.selStartLine = s_.selEndLine = std::min(caretLine(), MaxLines);
    s_.selStartCol = s_.selEndCol = caretColumn();
}

void Editor::followSelection(bool shift)
{
    if (!shift) {
        if (s_.hasSelection)
            removeSelection(); // repaints what it covered and reports
        else
            notifySelection();
        return;
    }
    // The start stays where the selection was begun (the anchor of a drag included); a caret
    // that came back to it leaves no selection, only the anchor.
    s_.selEndLine = std::min(caretLine(), MaxLines);
    s_.selEndCol = caretColumn();
    s_.hasSelection = s_.selStartLine != s_.selEndLine || s_.selStartCol != s_.selEndCol;
    paintSelectionChange();
}

void Editor::followSelectionAfterScroll(int endLineBefore)
{
    // The scroll moved the painted rows with the view, so only the lines between the old and
    // the new end changed how much of them is selected.
    s_.selEndLine = std::min(caretLine(), MaxLines);
    s_.selEndCol = caretColumn();
    s_.hasSelection = s_.selStartLine != s_.selEndLine || s_.selStartCol != s_.selEndCol;
    const int first = std::max(std::min(endLineBefore, s_.selEndLine) - s_.topLine, 0);
    const int last = std::min(std::max(endLineBefore, s_.selEndLine) - s_.topLine, s_.visibleRows);
    if (first <= last)
        host_.paintRowsNow(first, last);
    rememberPaintedSelection();
    notifySelection();
}

// ---------------------------------------------------------------------------------------------
// Keys

void Editor::keyDown(int virtualKey, Modifiers modifiers)
{
    const bool control = modifiers.control;
    const bool shift = modifiers.shift;
    switch (virtualKey) {
    case KeyInsert:
        toggleInsertMode();
        return;
    case KeyDelete:
        deleteKey();
        return;
    case KeyHome:
    case KeyEnd:
    case KeyRight:
    case KeyLeft:
    case KeyDown:
    case KeyUp:
    case KeyPageUp:
    case KeyPageDown:
        break;
    default:
        return; // Shift and Ctrl alone, and every key the control does not handle
    }
    commitPendingUndo();
    beginSelection(shift);
    switch (virtualKey) {
    case KeyHome: homeKey(control, shift); break;
    case KeyEnd: endKey(control, shift); break;
    case KeyRight: rightKey(control, shift); break;
    case KeyLeft: leftKey(control, shift); break;
    case KeyDown: downKey(control, shift); break;
    case KeyUp: upKey(control, shift); break;
    case KeyPageUp: pageUpKey(control, shift); break;
    case KeyPageDown: pageDownKey(control, shift); break;
    default: break;
    }
}

void Editor::keyTail()
{
    caretUpdate();
    host_.setScrollPosition(ScrollBar::Vertical, s_.topLine);
    host_.setScrollPosition(ScrollBar::Horizontal, s_.leftColumn);
}

void Editor::toggleInsertMode()
{
    s_.insertMode = !s_.insertMode;
    // The caret's shape tells the mode: a thin bar inserts, a whole cell overwrites.
    if (host_.hasFocus()) {
        host_.destroyCaret();
        createCaret();
        host_.setCaretPosition(s_.caretCol * s_.charWidth, s_.caretRow * s_.charHeight);
        host_.showCaret();
    }
    commitPendingUndo();
}

void Editor::deleteKey()
{
    if (s_.hasSelection) {
        deleteSelection();
        makeCaretVisible(false);
        return;
    }
    // Ending another kind of action trims the lines, so it must happen before the caret line
    // is measured.
    if (undo_.pendingKind() != UndoKind::ForwardDelete)
        commitPendingUndo();
    const int line = caretLine();
    const int col = caretColumn();
    const int count = s_.store.lineCount;
    if (line < count && col < lengthOf(lineText(line))) {
        std::string& text = s_.store.lines[static_cast<std::size_t>(line)];
        recordUndo(UndoKind::ForwardDelete, static_cast<unsigned char>(text[static_cast<std::size_t>(col)]));
        text.erase(static_cast<std::size_t>(col), 1);
        // The row is drawn with a blank after its text, which wipes the vacated cell.
        host_.paintRowsNow(s_.caretRow, s_.caretRow);
        s_.store.modified = true;
    } else if (line + 1 < count) {
        recordUndo(UndoKind::ForwardDelete, UndoHistory::LineBreakValue);
        std::string& text = s_.store.lines[static_cast<std::size_t>(line)];
        padTo(text, col);
        text += lineText(line + 1);
        deleteLines(line + 1, 1);
        setVerticalRangeToLastLine();
        host_.repaintAll(true);
        s_.store.modified = true;
    }
    keyTail();
}

void Editor::homeKey(bool control, bool shift)
{
    const bool leftChanged = s_.leftColumn != 0;
    s_.caretCol = 0;
    s_.leftColumn = 0;
    if (control) {
        s_.topLine = 0;
        s_.caretRow = 0;
    }
    makeCaretVisible(false);
    followSelection(shift);
    if (control || leftChanged)
        host_.repaintAll(true);
    keyTail();
}

void Editor::showLastPage()
{
    const int count = s_.store.lineCount;
    s_.topLine = std::max(count - s_.visibleRows + 1, 0);
    // The line below the last line when it fits in the window, else the bottom row.
    s_.caretRow = std::max(std::min(s_.visibleRows - 1, count - s_.topLine), 0);
    host_.repaintAll(true);
}

void Editor::endKey(bool control, bool shift)
{
    if (control) {
        showLastPage();
    } else {
        const int length = lengthOf(lineText(caretLine()));
        if (length - s_.leftColumn > s_.visibleCols) {
            s_.leftColumn = std::max(length - s_.visibleCols, 0);
            host_.repaintAll(true);
        }
        // A line ending left of the window leaves the caret outside it, and making it visible
        // scrolls back.
        s_.caretCol = length - s_.leftColumn;
    }
    followSelection(shift);
    makeCaretVisible(false);
    keyTail();
}

void Editor::rightKey(bool control, bool shift)
{
    if (caretColumn() >= s_.store.columnLimit) {
        if (shift)
            followSelection(true); // drops the empty selection begun for this key
        keyTail();
        return;
    }
    if (control) {
        wordRight();
    } else if (s_.caretCol < s_.visibleCols) {
        ++s_.caretCol;
    } else if (horizontalScroll(ScrollLineDown, 0)) {
        ++s_.caretCol; // the scroll parked the caret one column back
    }
    followSelection(shift);
    keyTail();
}

void Editor::leftKey(bool control, bool shift)
{
    if (control) {
        wordLeft();
    } else if (s_.caretCol > 0) {
        --s_.caretCol;
    } else if (s_.leftColumn > 0) {
        // One column left of the window; the scroll brings the view and the caret back to it.
        --s_.caretCol;
        horizontalScroll(ScrollLineUp, 0);
    }
    followSelection(shift);
    keyTail();
}

void Editor::downKey(bool control, bool shift)
{
    if (caretLine() >= s_.store.lineCount) {
        if (shift)
            followSelection(true);
        keyTail();
        return;
    }
    makeCaretVisible(true);
    const bool selectionGoes = s_.hasSelection && !shift;
    bool scrolled = false;
    bool tail = true;
    if (control && !shift && s_.topLine + s_.visibleRows < s_.store.lineCount) {
        // The view and the caret move down together; the caret keeps its row.
        ++s_.caretRow;
        scrolled = verticalScroll(ScrollLineDown, 0);
        removeSelection();
        tail = false;
    } else {
        const int endBefore = s_.selEndLine;
        ++s_.caretRow;
        if (s_.caretRow >= s_.visibleRows)
            scrolled = verticalScroll(ScrollLineDown, 0); // the caret stays on the bottom row
        if (scrolled && shift)
            followSelectionAfterScroll(endBefore);
        else
            followSelection(shift);
    }
    if (scrolled && !settings_.findMode) {
        if (selectionGoes)
            host_.repaintAll(true);
        else
            s_.paintHint = 1; // only the two bottom rows need drawing
    }
    if (tail)
        keyTail();
}

void Editor::upKey(bool control, bool shift)
{
    makeCaretVisible(true);
    const bool selectionGoes = s_.hasSelection && !shift;
    bool scrolled = false;
    bool tail = true;
    if (control && !shift && s_.topLine > 0) {
        // The view and the caret move up together; the caret keeps its row.
        --s_.caretRow;
        scrolled = verticalScroll(ScrollLineUp, 0);
        removeSelection();
        tail = false;
    } else {
        const int endBefore = s_.selEndLine;
        if (s_.caretRow > 0) {
            --s_.caretRow;
        } else if (s_.topLine > 0) {
            --s_.caretRow;
            scrolled = verticalScroll(ScrollLineUp, 0); // the caret stays on the top row
        }
        if (scrolled && shift)
            followSelectionAfterScroll(endBefore);
        else
            followSelection(shift);
    }
    if (scrolled && !settings_.findMode) {
        if (selectionGoes)
            host_.repaintAll(true);
        else
            s_.paintHint = 2; // only the two top rows need drawing
    }
    if (tail)
        keyTail();
}

void Editor::pageUpKey(bool control, bool shift)
{
    if (s_.topLine > 0) {
        // Pages overlap by one line; the caret keeps its row and so moves with the page.
        s_.topLine = control ? 0 : std::max(s_.topLine - s_.visibleRows + 1, 0);
        host_.repaintAll(true);
    } else {
        s_.caretRow = 0;
    }
    followSelection(shift);
    keyTail();
}

void Editor::pageDownKey(bool control, bool shift)
{
    const int count = s_.store.lineCount;
    if (s_.topLine + s_.visibleRows < count) {
        if (control) {
            showLastPage();
        } else {
            s_.topLine = std::min(s_.topLine + s_.visibleRows - 1, count - s_.visibleRows + 1);
            host_.repaintAll(true);
        }
    } else {
        // The last page is shown: the caret goes to the line below the last line, or the bottom row.
        s_.caretRow = std::max(std::min(s_.visibleRows, count - s_.topLine), 0);
    }
    followSelection(shift);
    keyTail();
}

void Editor::wordRight()
{
    const std::string& text = lineText(caretLine());
    const int length = lengthOf(text);
    // Beyond the end of the text there is no next word: the caret comes back to the end.
    int column = std::min(caretColumn(), length);
    while (column < length && !isWordDelimiter(text[static_cast<std::size_t>(column)]))
        ++column;
    while (column < length && isWordDelimiter(text[static_cast<std::size_t>(column)]))
        ++column;
    s_.caretCol = column - s_.leftColumn;
    caretUpdate();
    makeCaretVisible(false);
}

void Editor::wordLeft()
{
    const std::string& text = lineText(caretLine());
    // Beyond the end of the text the columns before the caret are blanks.
    int column = std::min(caretColumn(), lengthOf(text));
    while (column > 0 && isWordDelimiter(text[static_cast<std::size_t>(column - 1)]))
        --column;
    while (column > 0 && !isWordDelimiter(text[static_cast<std::size_t>(column - 1)]))
        --column;
    s_.caretCol = column - s_.leftColumn;
    caretUpdate();
    makeCaretVisible(false);
}

// ---------------------------------------------------------------------------------------------
// Typing

void Editor::typeChar(int character, Modifiers modifiers)
{
    if (s_.visibleRows < 1 || s_.visibleCols < 2) {
        host_.beep(); // no room to show what would be typed
        return;
    }
    const int leftBefore = s_.leftColumn;
    switch (character) {
    case Backspace:
        typeBackspace();
        return;
    case Tab:
        typeTab();
        return;
    case Enter:
        typeEnter();
        return;
    case Escape:
    case LineFeed:
        break;
    default:
        // Ctrl characters are the accelerators' business; Ctrl+Alt (AltGr) characters are text.
        if (modifiers.control && !modifiers.alt)
            return;
        // A line holds bytes; anything else is not a character of the code page.
        if (character <= 0 || character > 255)
            return;
        if (!typeCharacter(static_cast<char>(static_cast<unsigned char>(character))))
            return;
        break;
    }
    typingTail(leftBefore);
}

void Editor::typingTail(int leftColumnBefore)
{
    followSelection(false);
    if (s_.leftColumn != leftColumnBefore) {
        host_.setScrollPosition(ScrollBar::Horizontal, s_.leftColumn);
        host_.repaintAll(true);
    } else if (s_.caretRow >= 0 && s_.caretRow <= s_.visibleRows) {
        host_.paintRowsNow(s_.caretRow, s_.caretRow); // hides the caret meanwhile
    }
    makeCaretVisible(false);
}

bool Editor::typeCharacter(char character)
{
    makeCaretVisible(false);
    if (s_.hasSelection)
        deleteSelection(Removal::Insertion); // the new text takes the selection's place
    const int line = caretLine();
    const int col = caretColumn();
    const int limit = s_.store.columnLimit;
    int length = 0;
    bool replaces = false;
    auto measure = [&] {
        length = line < s_.store.lineCount ? lengthOf(lineText(line)) : 0;
        replaces = col < length && !s_.insertMode;
    };
    measure();
    // Ending another kind of action trims the lines: measure again after it, so an overwritten
    // trailing blank that the trim took away becomes an append.
    if (undo_.pendingKind() != (replaces ? UndoKind::TypeOverwrite : UndoKind::TypeInsert)) {
        commitPendingUndo();
        measure();
    }
    // Appending and inserting stop at the line-length limit; overwriting never makes a line longer.
    if (!replaces && (col >= limit || length >= limit)) {
        host_.beep();
        return false;
    }
    if (line >= s_.store.lineCount) {
        // Typing on or below the line after the last makes the lines down to it real.
        if (line + 1 >= MaxLines) {
            host_.beep();
            return false;
        }
        s_.store.lineCount = line + 1;
        updateScrollRanges();
    }
    std::string& text = s_.store.lines[static_cast<std::size_t>(line)];
    if (replaces) {
        recordUndo(UndoKind::TypeOverwrite, static_cast<unsigned char>(text[static_cast<std::size_t>(col)]));
        text[static_cast<std::size_t>(col)] = character;
    } else {
        recordUndo(UndoKind::TypeInsert);
        padTo(text, col);
        text.insert(static_cast<std::size_t>(col), 1, character);
    }
    if (s_.caretCol < s_.visibleCols)
        ++s_.caretCol;
    else
        ++s_.leftColumn; // the tail repaints everything
    s_.store.modified = true;
    return true;
}

void Editor::typeBackspace()
{
    if (s_.hasSelection) {
        deleteSelection();
        return;
    }
    // Consecutive Backspaces make one undo action.
    if (undo_.pendingKind() != UndoKind::Backspace)
        commitPendingUndo();
    const int leftBefore = s_.leftColumn;
    const int line = caretLine();
    const int col = caretColumn();
    const int count = s_.store.lineCount;
    if (col > 0) {
        if (line >= count) {
            // The line below the last holds nothing to remove; only the caret moves.
            if (s_.caretCol > 0)
                --s_.caretCol;
            else
                --s_.leftColumn;
        } else {
            std::string& text = s_.store.lines[static_cast<std::size_t>(line)];
            padTo(text, col);
            // On an indented blank line one Backspace steps back to an enclosing indentation.
            const int steps = std::max(1, backspaceCount(s_.store, line, col, settings_));
            for (int i = 0; i < steps && caretColumn() > 0; ++i) {
                const auto at = static_cast<std::size_t>(caretColumn() - 1);
                recordUndo(UndoKind::Backspace, static_cast<unsigned char>(text[at]));
                if (s_.insertMode)
                    text.erase(at, 1);
                else
                    text[at] = Blank;
                if (s_.caretCol > 0)
                    --s_.caretCol;
                else
                    --s_.leftColumn;
            }
            s_.store.modified = true;
        }
        typingTail(leftBefore);
        return;
    }
    if (line == 0)
        return;
    // Column 0: the caret line joins the end of the previous one.
    const int previousLength = lengthOf(lineText(line - 1));
    if (line < count)
        recordUndo(UndoKind::Backspace, UndoHistory::LineBreakValue);
    --s_.caretRow;
    s_.caretCol = previousLength - s_.leftColumn;
    if (line < count) {
        if (previousLength >= s_.visibleCols) {
            s_.leftColumn = previousLength - s_.visibleCols + 1;
            s_.caretCol = s_.visibleCols - 1;
            host_.setScrollPosition(ScrollBar::Horizontal, s_.leftColumn);
        }
        s_.store.lines[static_cast<std::size_t>(line - 1)] += lineText(line);
        deleteLines(line, 1);
    }
    // On the line below the last there is no text to join and nothing to undo.
    if (!makeCaretVisible(false))
        host_.repaintAll(true);
}

void Editor::typeTab()
{
    if (s_.hasSelection)
        deleteSelection(Removal::Insertion); // the new text takes the selection's place
    if (undo_.pendingKind() != UndoKind::TypeInsert)
        commitPendingUndo(); // trims the lines before the caret line is measured
    const int leftBefore = s_.leftColumn;
    const int line = caretLine();
    const int col = caretColumn();
    const int tabSize = std::max(settings_.tabSize, 1);
    const int pad = tabSize - col % tabSize;
    const bool real = line < s_.store.lineCount;
    const int length = real ? lengthOf(lineText(line)) : 0;
    // Measured from the caret too: beyond the end of the text the blanks up to it count.
    if (std::max(length, col) + pad > s_.store.columnLimit) {
        host_.beep();
        return;
    }
    if (real) {
        recordUndo(UndoKind::TypeInsert);
        std::string& text = s_.store.lines[static_cast<std::size_t>(line)];
        padTo(text, col);
        text.insert(static_cast<std::size_t>(col), static_cast<std::size_t>(pad), Blank);
        s_.store.modified = true;
    }
    // Blanks on the line below the last would be trimmed away: there the caret only moves.
    s_.caretCol += pad;
    typingTail(leftBefore);
}

void Editor::typeEnter()
{
    commitPendingUndo();
    if (s_.hasSelection)
        deleteSelection(Removal::Insertion); // the new text takes the selection's place
    const int line = caretLine();
    const int col = caretColumn();
    const int count = s_.store.lineCount;
    const bool real = line < count;
    // A split adds one line; Enter below the text makes the lines down to the caret's real.
    if ((real ? count : line) + 1 > MaxLines) {
        host_.beep();
        return;
    }
    s_.store.modified = true;
    int indent = 0;
    if (real) {
        std::string& text = s_.store.lines[static_cast<std::size_t>(line)];
        std::string tail = col < lengthOf(text) ? text.substr(static_cast<std::size_t>(col)) : std::string();
        if (col > 0 && !text.empty() && settings_.autoIndent) {
            indent = static_cast<int>(std::min(text.find_first_not_of(Blank), text.size()));
            const std::string_view kept = std::string_view(text).substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(col)));
            const int adjust = newLineIndent(kept, s_.store, line, settings_);
            indent = adjust >= 0 ? indent + adjust : -adjust;
            tail.insert(0, static_cast<std::size_t>(indent), Blank);
        }
        if (col < lengthOf(text))
            text.resize(static_cast<std::size_t>(col));
        recordUndo(UndoKind::LineSplit, indent);
        insertLines(line + 1, 1, tail);
    } else {
        // The caret's line becomes the new last line; the caret goes below it.
        recordUndo(UndoKind::LineSplit, 0);
        s_.store.lineCount = line + 1;
        updateScrollRanges();
    }
    s_.caretCol = indent;
    bool everything = false;
    if (s_.leftColumn != 0) {
        s_.leftColumn = 0;
        host_.setScrollPosition(ScrollBar::Horizontal, 0);
        everything = true;
    }
    const int oldRow = s_.caretRow;
    if (s_.caretRow + 1 < s_.visibleRows) {
        ++s_.caretRow;
    } else {
        ++s_.topLine;
        host_.setScrollPosition(ScrollBar::Vertical, s_.topLine);
        everything = true;
    }
    if (everything)
        host_.repaintAll(true);
    else
        host_.paintRowsNow(std::max(oldRow, 0), s_.visibleRows);
    setVerticalRangeToLastLine();
    caretUpdate();
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

bool Editor::verticalScroll(int code, int position)
{
    switch (code) {
    case ScrollLineUp:
        return scrollLineUp();
    case ScrollLineDown:
        return scrollLineDown();
    case ScrollPageUp:
    case ScrollPageDown: {
        // A page is the Page Up or Page Down key, which moves the caret with the view.
        const int top = s_.topLine;
        host_.sendToSelf(MessageKeyDown, static_cast<std::uintptr_t>(code == ScrollPageUp ? KeyPageUp : KeyPageDown), 0);
        return s_.topLine != top;
    }
    case ScrollThumbPosition:
    case ScrollThumbTrack:
        return scrollToLine(position);
    default:
        return false;
    }
}

bool Editor::horizontalScroll(int code, int position)
{
    const int page = std::max(7 * s_.visibleCols / 8, 1);
    switch (code) {
    case ScrollLineUp:
        return scrollLeftBy(1);
    case ScrollLineDown:
        return scrollRightBy(1);
    case ScrollPageUp:
        return scrollLeftBy(page);
    case ScrollPageDown:
        return scrollRightBy(page);
    case ScrollThumbPosition:
    case ScrollThumbTrack:
        return scrollToColumn(position);
    default:
        return false;
    }
}

bool Editor::scrollLineUp()
{
    if (s_.topLine <= 0)
        return false;
    --s_.topLine;
    if (s_.caretRow <= s_.visibleRows)
        ++s_.caretRow; // the caret stays on its text line
    host_.setScrollPosition(ScrollBar::Vertical, s_.topLine);
    host_.scrollContent(0, s_.charHeight);
    caretUpdate();
    return true;
}

bool Editor::scrollLineDown()
{
    const int count = s_.store.lineCount;
    // The last line can go up to one row above the bottom of the window.
    if (s_.visibleRows >= count || s_.topLine >= count - s_.visibleRows + 1)
        return false;
    ++s_.topLine;
    if (s_.caretRow != 0)
        --s_.caretRow; // on the top row the caret goes along to the next line
    host_.setScrollPosition(ScrollBar::Vertical, s_.topLine);
    host_.scrollContent(0, -s_.charHeight);
    caretUpdate();
    return true;
}

bool Editor::scrollLeftBy(int n)
{
    if (s_.leftColumn <= 0)
        return false;
    n = std::min(n, s_.leftColumn);
    s_.leftColumn -= n;
    // The caret keeps its text column while that stays in the window, else waits beyond the right edge.
    if (s_.caretCol < s_.visibleCols - n)
        s_.caretCol += n;
    else
        s_.caretCol = s_.visibleCols + 1;
    host_.setScrollPosition(ScrollBar::Horizontal, s_.leftColumn);
    host_.scrollContent(n * s_.charWidth, 0);
    caretUpdate();
    return true;
}

bool Editor::scrollRightBy(int n)
{
    // The last position shows column 256 in the window's last full column, as the scroll bar does.
    const int lastLeft = s_.store.columnLimit - s_.visibleCols + 1;
    if (s_.visibleCols >= s_.store.columnLimit || s_.leftColumn >= lastLeft)
        return false;
    n = std::min({n, s_.visibleCols - 1, lastLeft - s_.leftColumn});
    if (n < 1)
        return false;
    s_.leftColumn += n;
    if (s_.caretCol != 0)
        s_.caretCol = std::max(s_.caretCol - n, 0); // a caret scrolled out on the left waits at column 0
    host_.setScrollPosition(ScrollBar::Horizontal, s_.leftColumn);
    host_.scrollContent(-n * s_.charWidth, 0);
    caretUpdate();
    return true;
}

} // namespace qxedit
