// Goto line and Replace All: the two search operations that run inside the edit control.
#include "editor/editor.h"

#include "editor/case_fold.h"
#include "editor/edit_protocol.h"
#include "editor/text_match.h"

#include <algorithm>

namespace qxedit {

void Editor::gotoLine(int line, int column)
{
    if (line <= 0)
        return;
    host_.hideCaret();
    removeSelection();
    const int lineCount = s_.store.lineCount;
    // A line beyond the text lands on the empty line below it; a column beyond the limit on it.
    const int target = std::min(line - 1, lineCount);
    int targetColumn = std::min(column - 1, s_.store.columnLimit);
    bool repaint = false;

    int row = 0;
    if (s_.visibleRows < lineCount) {
        // The target line becomes the first row, or the last page shows the end of the text.
        int top = target;
        if (target > lineCount - s_.visibleRows)
            top = lineCount - s_.visibleRows;
        row = target - top;
        scrollToLine(top);
        repaint = true;
    } else {
        // The whole text fits: it is shown from its first line, so the row is the line itself.
        if (s_.topLine != 0) {
            scrollToLine(0);
            repaint = true;
        }
        row = target;
    }

    int caretColumn = 0;
    if (targetColumn >= 0) {
        targetColumn = std::min(targetColumn, static_cast<int>(lineText(target).size()));
        int left = 0;
        if (targetColumn < s_.visibleCols) {
            caretColumn = targetColumn;
        } else {
            // The target column is shown in the middle of the window.
            caretColumn = s_.visibleCols / 2;
            left = targetColumn - caretColumn;
        }
        scrollToColumn(left);
        repaint = true;
    }
    if (repaint)
        host_.repaintAll(true);
    s_.caretRow = row;
    s_.caretCol = caretColumn;
    caretUpdate();
    host_.showCaret();
}

int Editor::replaceAll(ReplaceRequest& request)
{
    request.result = 0;
    if (!request.text)
        return FalseFlag;
    const std::string given = *request.text;
    const auto nul = given.find('\0');
    std::string what = given.substr(0, nul);
    const std::string with = nul == std::string::npos ? std::string() : given.substr(nul + 1);
    if (what.empty())
        return FalseFlag;
    const bool matchCase = request.matchCase != 0;
    const bool wholeWord = request.wholeWord != 0;
    const KeywordCase lineCase = s_.sourceMode ? settings_.keywordCase : KeywordCase::Unchanged;
    if (!matchCase)
        what = foldCase(what);
    // Folding works character by character, so a replaced stretch of the compared line can be
    // patched in place; keyword case depends on the words around it and is worked out afresh.
    const bool patchCompared = !matchCase || lineCase == KeywordCase::Unchanged;
    const std::string comparedWith = matchCase ? with : foldCase(with);
    const std::size_t n = what.size();

    commitPendingUndo();
    const UndoContext context = undoContext();
    std::string record;
    int lastLine = -1;
    int lastColumn = 0;
    int barPosition = -1;
    std::string compared;
    const int last = std::min(s_.store.lineCount, MaxLines);
    for (int i = 0; i <= last; ++i) {
        std::string& line = s_.store.lines[static_cast<std::size_t>(i)];
        if (line.size() < n)
            continue;
        comparableTextInto(compared, line, matchCase, lineCase);
        int from = 0;
        for (int p; (p = findForward(compared, what, from, wholeWord)) >= 0;) {
            lastLine = i;
            lastColumn = p;
            // The record holds the replacement and the text as it stood in the line.
            record.assign(with);
            record += '\0';
            record.append(line, static_cast<std::size_t>(p), n);
            UndoContext at = context;
            at.now = {i - s_.topLine, s_.topLine, p, 0};
            undo_.record(UndoKind::Replacement, 0, record, at);
            line.replace(static_cast<std::size_t>(p), n, with);
            if (patchCompared)
                compared.replace(static_cast<std::size_t>(p), n, comparedWith);
            else
                comparableTextInto(compared, line, matchCase, lineCase);
            // Text the replacement put in is never searched again.
            from = p + static_cast<int>(with.size());
        }
        if (lastLine == i) {
            // The thumb shows how far through the text the replacing has come.
            const int position = std::max(i - s_.topLine, 0);
            if (position != barPosition)
                host_.setScrollPosition(ScrollBar::Vertical, position);
            barPosition = position;
        }
    }
    if (lastLine < 0)
        return FalseFlag;

    *request.text = record;
    request.column = lastColumn;
    request.line = lastLine;
    afterTextChange(false);
    host_.postToParent(EDN_UNDOSTATE, TrueFlag, 0);
    refreshProcedureList();
    if (s_.leftColumn != 0) {
        s_.leftColumn = 0;
        host_.setScrollPosition(ScrollBar::Horizontal, 0);
    }
    s_.caretCol = lastColumn;
    s_.caretRow = lastLine - s_.topLine;
    makeCaretVisible(false);
    // The thumb goes back to the line actually shown at the top.
    host_.setScrollPosition(ScrollBar::Vertical, s_.topLine);
    host_.repaintAll(true);
    s_.store.modified = true;
    host_.notifyParent(EDN_MODIFIED, TrueFlag, 0);
    return TrueFlag;
}

} // namespace qxedit
