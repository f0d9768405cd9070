// The edit control's rules in rows and columns: geometry, text in and out, caret, scrolling
// to the caret, selection and repainting decisions.
#include "editor/editor.h"

#include "common/text.h"
#include "editor/block_select.h"
#include "editor/edit_protocol.h"
#include "editor/keyword_case.h"
#include "editor/keyword_table.h"

#include <algorithm>

namespace qxedit {

namespace {

// Packs two values the way a message parameter carries them: low keeps only its low 16 bits and
// high is shifted up 16, so makeLong(5, 3) gives 0x00030005 and a low of -1 becomes 0xFFFF.
std::intptr_t makeLong(int low, int high)
{
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(high) << 16) | (static_cast<std::uint32_t>(low) & 0xFFFF));
}

// Plain text splits words only at the period, space and comma.
bool isPlainDelimiter(char c) { return c == '.' || c == ' ' || c == ','; }

bool isSourceDelimiter(char c)
{
    // The view built from the literal excludes its terminating NUL, so a NUL character is never a
    // delimiter.
    static constexpr std::string_view delimiters = "\"'@., ()[]*+-/<=>\\^";
    return delimiters.find(c) != std::string_view::npos;
}

// The ends of the selection painted last, shared by all controls: repainting the same
// selection again is skipped.
struct PaintedSelection {
    bool valid = false;
    int startCol = 0;
    int startLine = 0;
    int endCol = 0;
    int endLine = 0;
};
// One record for the whole program; removeSelection clears valid so the next paintSelectionChange
// always repaints.
PaintedSelection lastPainted;

} // namespace

bool isWordDelimiter(char c, bool sourceMode) { return sourceMode ? isSourceDelimiter(c) : isPlainDelimiter(c); }

// A column outside 0..length gives an empty span at that column. Example in source mode on
// "foo.bar": column 5 scans back to 4 (line[3] is '.') and forward to 7, giving {4,7}; column 3,
// on the '.', gives {0,3}, because the forward scan stops at once.
WordSpan wordAround(std::string_view line, int column, bool sourceMode)
{
    const int length = static_cast<int>(line.size());
    if (column > length || column < 0)
        return {column, column};
    auto delimiter = [&](char c) { return isWordDelimiter(c, sourceMode); };
    WordSpan span{column, column};
    while (span.start > 0 && !delimiter(line[static_cast<std::size_t>(span.start - 1)]))
        --span.start;
    while (span.end < length && !delimiter(line[static_cast<std::size_t>(span.end)]))
        ++span.end;
    return span;
}

// Only references are kept, so the host and the settings must outlive the editor.
Editor::Editor(EditorHost& host, EditorSettings& settings) : host_(host), settings_(settings) {}

void Editor::setSourceMode(bool on)
{
    // Returning early on no change avoids a needless full repaint.
    if (s_.sourceMode == on)
        return;
    s_.sourceMode = on;
    host_.repaintAll(false);
}

void Editor::updateScrollRanges()
{
    // The vertical maximum is lineCount rather than the last index, so the view can reach the
    // empty line below the text.
    host_.setScrollInfo(ScrollBar::Vertical, s_.store.lineCount, s_.visibleRows, s_.topLine);
    host_.setScrollInfo(ScrollBar::Horizontal, s_.store.columnLimit, s_.visibleCols, s_.leftColumn);
}

void Editor::setVerticalRangeToLastLine()
{
    // Clamped to 0 so an empty store does not give a negative range.
    host_.setScrollInfo(ScrollBar::Vertical, std::max(s_.store.lineCount - 1, 0), s_.visibleRows, s_.topLine);
}

void Editor::resize(int clientWidth, int clientHeight)
{
    // Negative sizes count as 0. charHeight and charWidth are at least 1 (setFontMetrics), so the
    // divisions are defined. Example: 400x300 pixels with an 8x16 font gives 50 columns and 18
    // rows, since 300/16 = 18.75 truncates.
    clientWidth_ = std::max(clientWidth, 0);
    clientHeight_ = std::max(clientHeight, 0);
    const int oldRows = s_.visibleRows;
    s_.visibleRows = clientHeight_ / s_.charHeight;
    s_.visibleCols = clientWidth_ / s_.charWidth;
    // A taller window shows more of the text above rather than empty rows below it.
    const int grown = s_.visibleRows - oldRows;
    // Example: rows grow from 10 to 15 with topLine 20 and 30 lines, so 35 > 30 and up = min(5,
    // 20) = 5. topLine becomes 15, and caretRow grows by 5 so the caret stays on the same text
    // line.
    if (grown > 0 && s_.topLine > 0 && s_.topLine + s_.visibleRows > s_.store.lineCount) {
        const int up = std::min(grown, s_.topLine);
        s_.topLine -= up;
        s_.caretRow += up;
    }
    updateScrollRanges();
}

void Editor::setFontMetrics(int charWidth, int charHeight)
{
    // Clamping to 1 keeps resize from dividing by zero. resize reruns with the stored client size,
    // so rows and columns follow the new font.
    s_.charWidth = std::max(charWidth, 1);
    s_.charHeight = std::max(charHeight, 1);
    resize(clientWidth_, clientHeight_);
}

void Editor::createCaret()
{
    host_.createCaret(s_.insertMode ? 2 : s_.charWidth, s_.charHeight);
}

int Editor::loadText(std::string_view text)
{
    // Undo and the selection are cleared before the store is replaced, so neither can refer to
    // lines of the old text.
    undo_.clear();
    s_.hasSelection = false;
    s_.selStartCol = s_.selStartLine = s_.selEndCol = s_.selEndLine = 0;
    s_.store.columnLimit = MaxLineLength;
    const int dropped = s_.store.loadText(text, settings_.tabSize);
    s_.topLine = s_.leftColumn = s_.caretRow = s_.caretCol = 0;
    host_.setScrollInfo(ScrollBar::Vertical, std::max(s_.store.lineCount - 1, 0), s_.visibleRows, 0);
    caretUpdate();
    return dropped;
}

std::string Editor::collectText(KeywordCase mode) const
{
    // Unchanged skips the per-line conversion callback entirely.
    if (mode == KeywordCase::Unchanged)
        return s_.store.collectText();
    return s_.store.collectText([mode](std::string& line) { applyKeywordCase(line, mode); });
}

std::string Editor::collectTextFor(std::intptr_t request) const
{
    // Example: a request of 1 or 2 is cast straight to KeywordCase, 5 uses settings_.keywordCase,
    // and 0 gives Unchanged.
    const KeywordCase mode = request == 1 || request == 2 ? static_cast<KeywordCase>(request)
                             : request != 0              ? settings_.keywordCase
                                                         : KeywordCase::Unchanged;
    return collectText(mode);
}

void Editor::caretUpdate()
{
    // The parent is told on every call, with the 1-based line in the low word and the column in
    // the high word (top 10, row 3, left 0, column 4 gives makeLong(14, 5)). The caret itself is
    // moved only with the focus.
    host_.notifyParent(EDN_CARETPOS, 0, makeLong(caretLine() + 1, caretColumn() + 1));
    if (host_.hasFocus())
        host_.setCaretPosition(s_.caretCol * s_.charWidth, s_.caretRow * s_.charHeight);
}

bool Editor::scrollToLine(int newTop)
{
    if (newTop == s_.topLine)
        return false;
    const int old = s_.topLine;
    const int oldRow = s_.caretRow;
    s_.topLine = newTop;
    // Keeps the caret on its text line, clamped to 0..visibleRows. Example: the top moving from 10
    // to 15 turns row 7 into row 2, but row 3 would be -2 and clamps to 0, which puts the caret on
    // another line.
    s_.caretRow = std::min(s_.visibleRows, std::max(s_.caretRow + old - newTop, 0));
    host_.setScrollPosition(ScrollBar::Vertical, s_.topLine);
    // The content moves opposite to the top line: scrolling up (newTop < old) gives a positive dy.
    host_.scrollContent(0, (old - newTop) * s_.charHeight);
    if (s_.caretRow != oldRow)
        caretUpdate();
    return true;
}

bool Editor::scrollToColumn(int newLeft)
{
    if (newLeft == s_.leftColumn)
        return false;
    const int old = s_.leftColumn;
    const int oldCol = s_.caretCol;
    s_.leftColumn = newLeft;
    // Same rule horizontally, clamped to 0..visibleCols.
    s_.caretCol = std::min(s_.visibleCols, std::max(s_.caretCol + old - newLeft, 0));
    host_.setScrollPosition(ScrollBar::Horizontal, s_.leftColumn);
    host_.scrollContent((old - newLeft) * s_.charWidth, 0);
    if (s_.caretCol != oldCol)
        caretUpdate();
    return true;
}

bool Editor::makeCaretVisible(bool noCentring)
{
    const int line = caretLine();
    const int column = caretColumn();
    bool scrolled = false;
    // Example: 50 visible columns and caret column 70 give keep = 40, so the left column becomes
    // 30; a caret column under 40 scrolls fully left.
    if (s_.caretCol < 0 || s_.caretCol >= s_.visibleCols) {
        const int keep = s_.visibleCols - 10; // the caret stays 10 columns before the right edge
        scrolled = scrollToColumn(column < keep ? 0 : column - keep) || scrolled;
    }
    // The partly visible row below the last full one counts as visible.
    if (s_.caretRow < 0 || s_.caretRow > s_.visibleRows) {
        const int rows = s_.visibleRows;
        int newTop = s_.topLine;
        if (line < rows / 2)
            newTop = 0;
        else if (line > s_.store.lineCount - rows)
            newTop = noCentring ? s_.topLine : std::max(s_.store.lineCount - rows, 0);
        else if (!noCentring)
            newTop = line - rows / 2;
        else
            newTop = s_.caretRow < 0 ? line : line - rows;
        // The whole client is repainted after the scroll, and caretUpdate runs even when nothing
        // scrolled.
        if (newTop != s_.topLine) {
            scrollToLine(newTop);
            host_.repaintAll(true);
            scrolled = true;
        }
    }
    caretUpdate();
    return scrolled;
}

OrderedSelection Editor::orderedSelection() const
{
    // Equal ends count as start-first, so an empty range keeps its order.
    const bool startFirst = s_.selStartLine < s_.selEndLine ||
                            (s_.selStartLine == s_.selEndLine && s_.selStartCol <= s_.selEndCol);
    if (startFirst)
        return {s_.selStartLine, s_.selStartCol, s_.selEndLine, s_.selEndCol};
    return {s_.selEndLine, s_.selEndCol, s_.selStartLine, s_.selStartCol};
}

void Editor::notifySelection()
{
    host_.notifyParent(EDN_SELCHANGE, flag(s_.hasSelection), 0);
}

void Editor::removeSelection()
{
    if (!s_.hasSelection)
        return;
    // The ordered range is taken before the ends collapse onto the caret, because the repaint
    // needs the old extent. Clearing valid forces the next paintSelectionChange to draw.
    const OrderedSelection sel = orderedSelection();
    s_.hasSelection = false;
    s_.selStartLine = s_.selEndLine = caretLine();
    s_.selStartCol = s_.selEndCol = caretColumn();
    lastPainted.valid = false;
    if (sel.firstLine == sel.lastLine) {
        const int row = sel.firstLine - s_.topLine;
        // Row visibleRows, the partly visible row, still counts as on screen.
        if (row >= 0 && row <= s_.visibleRows)
            host_.paintRowsNow(row, row);
    } else {
        host_.repaintAll(true);
    }
    notifySelection();
}

void Editor::paintSelectionChange()
{
    const PaintedSelection now{true, s_.selStartCol, s_.selStartLine, s_.selEndCol, s_.selEndLine};
    // Without a selection same is always false, so clearing or showing an empty selection always
    // repaints rows 0..visibleRows.
    const bool same = lastPainted.valid && s_.hasSelection && lastPainted.startCol == now.startCol &&
                      lastPainted.startLine == now.startLine && lastPainted.endCol == now.endCol &&
                      lastPainted.endLine == now.endLine;
    if (!same) {
        host_.paintRowsNow(0, s_.visibleRows);
        rememberPaintedSelection();
    }
    notifySelection();
}

void Editor::rememberPaintedSelection()
{
    lastPainted = {s_.hasSelection, s_.selStartCol, s_.selStartLine, s_.selEndCol, s_.selEndLine};
}

bool Editor::setSelection(int startCol, int endCol, int startLine, int endLine)
{
    // The pending undo record is committed and the old selection erased first, so an empty range
    // returns with no selection left.
    commitPendingUndo();
    removeSelection();
    if (startLine == endLine && startCol == endCol)
        return false;
    // A match found by Find shows near the top of the window.
    if (startLine == endLine && settings_.findMode)
        host_.sendToSelf(EDM_GOTOLINE, static_cast<std::uintptr_t>(std::max(startLine - 2, 1)), 0);
    s_.selStartCol = startCol;
    s_.selEndCol = endCol;
    s_.selStartLine = startLine;
    s_.selEndLine = endLine;
    s_.hasSelection = true;
    // The caret is placed relative to the current view and may fall off screen. The selection is
    // painted before makeCaretVisible scrolls without centring.
    s_.caretRow = endLine - s_.topLine;
    s_.caretCol = endCol - s_.leftColumn;
    caretUpdate();
    paintSelectionChange();
    makeCaretVisible(true);
    return true;
}

const std::string& Editor::lineText(int line) const
{
    return s_.store.lines[static_cast<std::size_t>(std::clamp(line, 0, MaxLines))];
}

void Editor::selectWithCaretAtEnd(int startLine, int startCol, int endLine, int endCol)
{
    s_.selStartLine = startLine;
    s_.selStartCol = startCol;
    s_.selEndLine = endLine;
    s_.selEndCol = endCol;
    s_.hasSelection = true;
    s_.caretRow = endLine - s_.topLine;
    s_.caretCol = endCol - s_.leftColumn;
    caretUpdate();
    makeCaretVisible(false);
    paintSelectionChange();
}

void Editor::selectLine()
{
    const int line = caretLine();
    const std::string& text = lineText(line);
    // An empty line or one of only spaces selects nothing; otherwise the whole length, trailing
    // spaces included, is selected.
    if (text.find_first_not_of(' ') == std::string::npos)
        return;
    selectWithCaretAtEnd(line, 0, line, static_cast<int>(text.size()));
}

void Editor::selectAll()
{
    const int count = s_.store.lineCount;
    if (count == 0)
        return;
    if (count == 1) {
        // The caret may stand on the empty line below the only one; the text is still all there is.
        s_.caretRow = -s_.topLine;
        selectLine();
        return;
    }
    const std::string& last = lineText(count - 1);
    // Trailing spaces of the last line stay outside the selection, and an all-blank last line ends
    // it at column 0.
    const auto end = last.find_last_not_of(' ');
    selectWithCaretAtEnd(0, 0, count - 1, end == std::string::npos ? 0 : static_cast<int>(end) + 1);
}

bool Editor::caretOnBlockStart() const { return isBlockStart(lineText(caretLine())); }

bool Editor::blockAtCaret(BlockRange& range) const
{
    const int start = caretLine();
    const int end = findBlockEnd(s_.store, start);
    // A negative result from findBlockEnd means the block never closes.
    if (end < 0)
        return false;
    range = {start, end, static_cast<int>(lineText(end).size())};
    return true;
}

void Editor::selectBlock()
{
    // EDM_SETSEL is posted rather than sent, so the selection arrives after the current message
    // has returned.
    BlockRange block;
    if (!blockAtCaret(block))
        return;
    // EDM_SETSEL: wParam start and end column, lParam start and end line (low word first).
    host_.postToSelf(EDM_SETSEL, static_cast<std::uintptr_t>(makeLong(0, block.endColumn)),
                     makeLong(block.startLine, block.endLine));
}

void Editor::fillRangeInfo(RangeInfo& info) const
{
    // Without a selection the two selection items keep whatever the caller put there.
    if (s_.hasSelection) {
        info.selStartLine = s_.selStartLine;
        info.selEndLine = s_.selEndLine;
    }
    info.lineCount = s_.store.lineCount;
    info.lines = reinterpret_cast<std::intptr_t>(s_.store.lines.data());
}

RowRange Editor::rowsToPaint(PaintMode mode, int updateTop, int updateBottom)
{
    RowRange rows;
    switch (mode) {
    case PaintMode::CaretRow:
        rows = {s_.caretRow, s_.caretRow};
        break;
    case PaintMode::UpdateRect:
        // Pixels become rows by truncation: top 40 and bottom 100 with charHeight 16 give rows
        // 2..6.
        rows = {updateTop / s_.charHeight, updateBottom / s_.charHeight};
        break;
    case PaintMode::AllRows:
        // Hint 1 draws only the last full row and the partial row below it, and hint 2 only the
        // top two rows.
        if (s_.paintHint == 1)
            rows = {s_.visibleRows - 1, s_.visibleRows};
        else if (s_.paintHint == 2)
            rows = {0, 1};
        else
            rows = {0, s_.visibleRows};
        break;
    }
    // The hint is cleared on every call, so only the first paint after a scroll uses it.
    s_.paintHint = 0;
    return rows;
}

void Editor::repaintAfterEdit(bool severalLines, int line)
{
    if (severalLines) {
        // Several changed lines repaint everything, while one line is drawn only if its row,
        // partial row included, is on screen.
        host_.repaintAll(true);
    } else {
        const int row = line - s_.topLine;
        if (row >= 0 && row <= s_.visibleRows)
            host_.paintRowsNow(row, row);
    }
    notifySelection();
}

void Editor::insertLines(int index, int n, std::string_view text)
{
    // Updating the scroll ranges after the store change keeps both bars in step with lineCount.
    s_.store.insertLines(index, n, text);
    updateScrollRanges();
}

void Editor::deleteLines(int index, int n)
{
    s_.store.deleteLines(index, n);
    updateScrollRanges();
}

HelpRequest Editor::contextHelp() const
{
    std::string word;
    const auto& lines = s_.store.lines;
    if (s_.hasSelection) {
        const OrderedSelection sel = orderedSelection();
        for (int l = sel.firstLine; l <= sel.lastLine && l <= MaxLines; ++l) {
            const std::string& text = lines[static_cast<std::size_t>(l)];
            const int from = l == sel.firstLine ? sel.firstCol : 0;
            const int to = l == sel.lastLine ? sel.lastCol : static_cast<int>(text.size());
            if (l != sel.firstLine)
                word += "\r\n";
            if (from < static_cast<int>(text.size()) && to > from)
                word += text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(std::min<int>(to, static_cast<int>(text.size())) - from));
        }
    } else {
        const std::string& text = lines[static_cast<std::size_t>(std::min(caretLine(), MaxLines))];
        const WordSpan span = wordAround(text, caretColumn(), s_.sourceMode);
        // A caret beyond the line's end gets an empty span, and the start is clamped to the text
        // size, so the word is empty and the finder page opens.
        word = text.substr(static_cast<std::size_t>(std::min<int>(span.start, static_cast<int>(text.size()))),
                           static_cast<std::size_t>(std::max(span.end - span.start, 0)));
    }
    HelpRequest request;
    word = std::string(qxcommon::trim(word, " "));
    if (word.empty()) {
        // A selection or word that is only spaces trims to nothing and opens the finder with no
        // key.
        request.finder = true;
        return request;
    }
    if (s_.sourceMode) {
        // A keyword uses the default Product file with the word as key.
        if (KeywordTable::instance().isKeyword(word, settings_.keywordCase)) {
            request.key = word;
            return request;
        }
        // Leading '%' characters are stripped before the Win32 lookup ("%%MessageBox" becomes
        // "MessageBox"); a word of only '%' is erased to an empty key.
        word.erase(0, word.find_first_not_of('%') == std::string::npos ? word.size() : word.find_first_not_of('%'));
    }
    request.file = HelpRequest::File::Win32;
    request.key = word;
    return request;
}

} // namespace qxedit
