// The editor's block edits and their undo: copy, cut, clear, paste, the line commands, and
// taking back the newest recorded action.
#include "editor/editor.h"

#include "common/text.h"
#include "editor/clipboard_text.h"
#include "editor/edit_keys.h"
#include "editor/edit_protocol.h"

#include <algorithm>
#include <vector>

namespace qxedit {

namespace {

constexpr char PasteErrorCaption[] = "Paste Error";

// The pieces of a text between CR LF pairs (a text ending in CR LF ends with an empty piece).
std::vector<std::string_view> piecesOf(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string_view::npos; start = at + 2)
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

bool endsWithBreak(std::string_view text) { return text.size() >= 2 && text.substr(text.size() - 2) == "\r\n"; }

} // namespace

UndoContext Editor::undoContext() const
{
    return {{s_.caretRow, s_.topLine, s_.caretCol, s_.leftColumn}, caretLine(), caretColumn()};
}

void Editor::afterTextChange(bool trimAll) { s_.store.trimLines(trimAll); }

// The window rebuilds the list only when one is set.
void Editor::refreshProcedureList() { host_.sendToSelf(EDM_PROCLIST, 0, 0); }

void Editor::commitPendingUndo()
{
    if (undo_.commitPending(undoContext())) {
        afterTextChange(false);
        refreshProcedureList(); // the committed typing may have made or broken a header
    }
}

void Editor::recordUndo(UndoKind kind, int value, std::string_view text)
{
    const bool endsTypingRun = undo_.pendingKind() != UndoKind::None && undo_.pendingKind() != kind;
    if (undo_.record(kind, value, text, undoContext()))
        afterTextChange(false);
    host_.postToParent(EDN_UNDOSTATE, TrueFlag, 0);
    if (endsTypingRun || kind == UndoKind::LineSplit)
        refreshProcedureList();
}

void Editor::recordInsertion(int length, int endLine, int endColumn)
{
    UndoContext context = undoContext();
    context.caretLine = endLine;
    context.caretColumn = endColumn;
    commitPendingUndo(); // a typing run ends where the caret is
    if (undo_.record(UndoKind::TextInserted, length, {}, context))
        afterTextChange(false);
    host_.postToParent(EDN_UNDOSTATE, TrueFlag, 0);
}

void Editor::recordReplacement(std::string_view insertedNulReplaced, int caretRow, int topLine, int caretCol)
{
    commitPendingUndo(); // a typing run ends where the caret is, not where the replacement is
    UndoContext context = undoContext();
    context.now = {caretRow, topLine, caretCol, 0};
    if (undo_.record(UndoKind::Replacement, 0, insertedNulReplaced, context))
        afterTextChange(false);
    host_.postToParent(EDN_UNDOSTATE, TrueFlag, 0);
}

void Editor::emptyUndo(bool notify)
{
    undo_.clear();
    if (notify)
        host_.postToParent(EDN_UNDOSTATE, FalseFlag, 0);
}

int Editor::copySelection(std::string* out)
{
    if (!s_.hasSelection)
        return 0;
    const OrderedSelection sel = orderedSelection();
    const KeywordCase mode = s_.sourceMode ? settings_.keywordCase : KeywordCase::Unchanged;
    const std::string text = selectedText(s_.store, sel.firstLine, sel.firstCol, sel.lastLine, sel.lastCol, mode);
    if (out) {
        *out = text;
        return static_cast<int>(text.size());
    }
    if (!text.empty() && host_.setClipboardText(text))
        host_.notifyParent(EDN_CANPASTE, TrueFlag, 0);
    return 0;
}

void Editor::deleteSelection(Removal how)
{
    const bool replay = how == Removal::Replay;
    if (!s_.hasSelection)
        return;
    if (s_.selStartLine == s_.selEndLine && s_.selStartCol == s_.selEndCol) {
        removeSelection();
        return;
    }
    const OrderedSelection sel = orderedSelection();
    s_.caretRow = sel.firstLine - s_.topLine;
    s_.caretCol = sel.firstCol - s_.leftColumn;
    if (sel.firstLine >= s_.store.lineCount) {
        // Below the text there is nothing to remove: the empty slots stay empty.
        if (!replay)
            commitPendingUndo();
        removeSelection();
        makeCaretVisible(false);
        return;
    }
    auto& lines = s_.store.lines;
    std::string& first = lines[static_cast<std::size_t>(sel.firstLine)];
    if (!replay) {
        commitPendingUndo();
        const KeywordCase mode = s_.sourceMode ? settings_.keywordCase : KeywordCase::Unchanged;
        std::string removed = selectedText(s_.store, sel.firstLine, sel.firstCol, sel.lastLine, sel.lastCol, mode);
        // Deleting a whole line's text removes the line, so the record brings its break back.
        if (how == Removal::Command && sel.firstLine == sel.lastLine && sel.firstCol == 0 &&
            sel.lastCol >= static_cast<int>(first.size()) && sel.firstLine < s_.store.lineCount)
            removed += "\r\n";
        recordUndo(UndoKind::TextRemoved, 0, removed);
    }
    bool linesRemoved = false;
    const std::string& last = lines[static_cast<std::size_t>(sel.lastLine)];
    const std::string after = sel.lastCol < static_cast<int>(last.size()) ? last.substr(static_cast<std::size_t>(sel.lastCol)) : "";
    // The part before the start column, padded when the line is shorter: the start may lie in
    // blanks that a trim took away, and the text after the end keeps its column.
    first.resize(static_cast<std::size_t>(sel.firstCol), ' ');
    first += after;
    if (sel.lastLine > sel.firstLine) {
        deleteLines(sel.firstLine + 1, sel.lastLine - sel.firstLine);
        linesRemoved = true;
    } else if (how == Removal::Command && first.empty() && sel.firstLine < s_.store.lineCount) {
        deleteLines(sel.firstLine, 1);
        linesRemoved = true;
    }
    s_.hasSelection = false;
    s_.selStartLine = s_.selEndLine = caretLine();
    s_.selStartCol = s_.selEndCol = caretColumn();
    notifySelection();
    if (linesRemoved)
        host_.repaintAll(true);
    else
        repaintAfterEdit(false, caretLine());
    makeCaretVisible(false);
    afterTextChange(replay);
    s_.store.modified = true;
    host_.notifyParent(EDN_MODIFIED, TrueFlag, 0);
    refreshProcedureList();
}

int Editor::pasteText(const std::optional<std::string>& given, bool replay)
{
    std::string text = normaliseLineEnds(given ? std::string_view(*given) : std::string_view(host_.clipboardText().value_or("")));
    if (text.empty()) {
        if (given && !replay && s_.hasSelection)
            deleteSelection(Removal::Insertion);
        return 0;
    }
    // The text goes where the selection begins, whichever way it was made: the line is judged
    // as it will be once the selection is gone.
    const OrderedSelection sel = s_.hasSelection ? orderedSelection() : OrderedSelection{caretLine(), caretColumn(), caretLine(), caretColumn()};
    if (!replay) {
        const PreparedPaste prepared = preparePaste(text, sel.firstCol, settings_.tabSize);
        if (!prepared.fits) {
            host_.messageBox("Can't paste\r\nMax line length is " + std::to_string(MaxLineLength) + " chars.", PasteErrorCaption);
            return 0;
        }
        text = prepared.text;
    }
    std::size_t breaks = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
        ++breaks;
    // On the empty slot below the text a paste ends with a line break, so the caret goes on
    // below what it made real; text that undo puts back goes in as it was.
    const bool belowText = sel.firstLine >= s_.store.lineCount;
    if (!replay && belowText && !endsWithBreak(text)) {
        text += "\r\n";
        ++breaks;
    }
    // Below the text a final line break is the one between the new last line and the empty
    // slot under it: it adds no line of its own.
    const bool lastBreakAddsNoLine = belowText && endsWithBreak(text);
    // The lines the selection's deletion gives back before the text goes in.
    const int freed = sel.lastLine - sel.firstLine;
    const int needed = std::max(sel.firstLine + 1, s_.store.lineCount) + static_cast<int>(breaks) - freed - (lastBreakAddsNoLine ? 1 : 0);
    if (needed > MaxLines) {
        host_.beep();
        host_.messageBox("Max " + std::to_string(MaxLines) + " lines allowed !", PasteErrorCaption);
        return 0;
    }
    if (!replay)
        commitPendingUndo();
    if (s_.hasSelection)
        deleteSelection(replay ? Removal::Replay : Removal::Insertion);

    const int line = caretLine();
    const int column = caretColumn();
    if (line >= s_.store.lineCount)
        s_.store.lineCount = line + 1; // the empty lines below the text become real
    // The caret line is cut at the caret, padded with blanks when shorter.
    std::string head = s_.store.lines[static_cast<std::size_t>(line)];
    if (static_cast<int>(head.size()) < column)
        head.resize(static_cast<std::size_t>(column), ' ');
    const std::string tail = head.substr(static_cast<std::size_t>(column));
    head.resize(static_cast<std::size_t>(column));

    const std::vector<std::string_view> pieces = piecesOf(text);
    std::string& current = s_.store.lines[static_cast<std::size_t>(line)];
    if (breaks == 0) {
        current = head + text + tail;
    } else {
        current = head + std::string(pieces.front());
        insertLines(line + 1, static_cast<int>(breaks), "");
        for (std::size_t i = 1; i + 1 < pieces.size(); ++i)
            s_.store.lines[static_cast<std::size_t>(line) + i] = std::string(qxcommon::trimRight(pieces[i], " "));
        s_.store.lines[static_cast<std::size_t>(line) + breaks] = std::string(pieces.back()) + tail;
        if (lastBreakAddsNoLine)
            deleteLines(line + static_cast<int>(breaks), 1); // the empty slot below the text again
    }
    afterTextChange(replay);
    if (!replay) {
        // The record holds the length the text has as stored, measured the way undo walks it
        // (line breaks counting two), so undo removes exactly what went in.
        int stored = 0;
        for (std::size_t i = 0; i < breaks; ++i) {
            const int from = i == 0 ? column : 0;
            stored += std::max(static_cast<int>(lineText(line + static_cast<int>(i)).size()) - from, 0) + 2;
        }
        const int lastFrom = breaks == 0 ? column : 0;
        const int lastStored = std::max(static_cast<int>(lineText(line + static_cast<int>(breaks)).size()) - lastFrom, 0);
        stored += std::min(static_cast<int>(pieces.back().size()), lastStored);
        const int endColumn = breaks == 0 ? column + static_cast<int>(text.size()) : static_cast<int>(pieces.back().size());
        recordInsertion(stored, line + static_cast<int>(breaks), endColumn);
    }
    if (breaks == 0) {
        s_.caretCol += static_cast<int>(text.size());
        repaintAfterEdit(false, line);
    } else {
        s_.caretRow = line + static_cast<int>(breaks) - s_.topLine;
        s_.caretCol = static_cast<int>(pieces.back().size()) - s_.leftColumn;
        host_.repaintAll(true);
    }
    makeCaretVisible(false);
    s_.store.modified = true;
    host_.notifyParent(EDN_MODIFIED, TrueFlag, 0);
    refreshProcedureList();
    return TrueFlag;
}

void Editor::deleteLine()
{
    commitPendingUndo();
    removeSelection();
    const int line = caretLine();
    if (line >= s_.store.lineCount)
        return;
    if (s_.leftColumn != 0)
        scrollToColumn(0);
    s_.caretCol = 0;
    const std::string text = s_.store.lines[static_cast<std::size_t>(line)] + "\r\n";
    if (text.find_first_not_of(" \r\n") != std::string::npos) {
        std::string copy = text;
        if (s_.sourceMode && settings_.keywordCase != KeywordCase::Unchanged)
            copy = selectedText(s_.store, line, 0, line, static_cast<int>(text.size()) - 2, settings_.keywordCase) + "\r\n";
        if (host_.setClipboardText(copy))
            host_.notifyParent(EDN_CANPASTE, TrueFlag, 0);
    }
    recordUndo(UndoKind::TextRemoved, 0, text);
    deleteLines(line, 1);
    host_.notifyParent(EDN_MODIFIED, TrueFlag, 0);
    if (!makeCaretVisible(false))
        host_.paintRowsNow(s_.caretRow, s_.visibleRows);
    refreshProcedureList();
}

int Editor::deleteToEnd()
{
    commitPendingUndo();
    removeSelection();
    const int line = caretLine();
    const int column = caretColumn();
    if (line > MaxLines)
        return 0;
    std::string& text = s_.store.lines[static_cast<std::size_t>(line)];
    if (column >= static_cast<int>(qxcommon::trimRight(text, " ").size()))
        return 0;
    recordUndo(UndoKind::TextRemoved, 0, std::string_view(text).substr(static_cast<std::size_t>(column)));
    text.resize(static_cast<std::size_t>(column));
    afterTextChange(false);
    makeCaretVisible(false);
    repaintAfterEdit(false, line);
    s_.store.modified = true;
    host_.notifyParent(EDN_MODIFIED, TrueFlag, 0);
    refreshProcedureList();
    return TrueFlag;
}

int Editor::deleteWord()
{
    commitPendingUndo();
    removeSelection();
    const int line = caretLine();
    const int column = caretColumn();
    const std::string& text = lineText(line);
    const int length = static_cast<int>(text.size());
    if (column >= length) {
        host_.sendToSelf(MessageKeyDown, KeyDelete, 0);
        return TrueFlag;
    }
    int end = column;
    if (isWordDelimiter(text[static_cast<std::size_t>(column)], s_.sourceMode)) {
        end = column + 1;
    } else {
        while (end < length && !isWordDelimiter(text[static_cast<std::size_t>(end)], s_.sourceMode))
            ++end;
    }
    while (end < length && text[static_cast<std::size_t>(end)] == ' ')
        ++end;
    s_.selStartLine = s_.selEndLine = line;
    s_.selStartCol = column;
    s_.selEndCol = end;
    s_.hasSelection = true;
    deleteSelection(Removal::Command);
    return TrueFlag;
}

int Editor::duplicateLine()
{
    commitPendingUndo();
    removeSelection();
    if (s_.store.lineCount >= MaxLines)
        return FalseFlag;
    const int line = caretLine();
    if (line >= s_.store.lineCount)
        s_.store.lineCount = line + 1;
    const std::string copy = s_.store.lines[static_cast<std::size_t>(line)];
    if (s_.leftColumn != 0)
        scrollToColumn(0);
    s_.caretCol = 0;
    ++s_.caretRow;
    recordInsertion(static_cast<int>(copy.size()) + 2, line + 2, 0);
    insertLines(line + 1, 1, copy);
    host_.repaintAll(true);
    s_.caretCol = static_cast<int>(copy.size()) - s_.leftColumn;
    makeCaretVisible(false);
    s_.store.modified = true;
    host_.notifyParent(EDN_MODIFIED, TrueFlag, 0);
    return TrueFlag;
}

void Editor::undoCommand()
{
    commitPendingUndo();
    removeSelection();
    undo();
    makeCaretVisible(false);
}

void Editor::undo()
{
    if (undo_.empty())
        return;
    const UndoRecord record = undo_.newest();
    scrollToColumn(record.start.leftColumn);
    scrollToLine(record.start.topLine);
    s_.caretCol = record.start.caretCol;
    s_.caretRow = record.start.caretRow;
    auto selectTo = [&](int endLine, int endCol) {
        s_.selStartLine = caretLine();
        s_.selStartCol = caretColumn();
        s_.selEndLine = endLine;
        s_.selEndCol = endCol;
        s_.hasSelection = true;
    };
    switch (record.kind) {
    case UndoKind::TypeInsert:
        selectTo(record.endLine, record.endColumn);
        deleteSelection(Removal::Replay);
        break;
    case UndoKind::TypeOverwrite:
        selectTo(record.endLine, record.endColumn);
        pasteText(record.text, true);
        break;
    case UndoKind::ForwardDelete:
    case UndoKind::Backspace:
        pasteText(record.text, true);
        break;
    case UndoKind::TextRemoved:
        pasteText(record.text, true);
        s_.caretRow = record.start.caretRow;
        s_.caretCol = record.start.caretCol;
        if (scrollToColumn(record.start.leftColumn) | makeCaretVisible(false))
            host_.repaintAll(true);
        break;
    case UndoKind::TextInserted: {
        // The inserted text runs from the caret to where the insertion ended.
        const int line = record.endLine;
        const int column = record.endColumn;
        selectTo(line, column);
        deleteSelection(Removal::Replay);
        break;
    }
    case UndoKind::LineSplit: {
        const int line = caretLine();
        if (line + 1 < s_.store.lineCount) {
            std::string& text = s_.store.lines[static_cast<std::size_t>(line)];
            if (static_cast<int>(text.size()) < caretColumn())
                text.resize(static_cast<std::size_t>(caretColumn()), ' ');
            const std::string& next = lineText(line + 1);
            text += next.substr(std::min<std::size_t>(next.size(), static_cast<std::size_t>(std::max(record.length, 0))));
            deleteLines(line + 1, 1);
            afterTextChange(true); // the padding stays only where text follows it
        }
        host_.repaintAll(true);
        break;
    }
    case UndoKind::Replacement: {
        const auto nul = record.text.find('\0');
        const std::string inserted = record.text.substr(0, nul);
        const std::string replaced = nul == std::string::npos ? std::string() : record.text.substr(nul + 1);
        std::string& text = s_.store.lines[static_cast<std::size_t>(std::min(caretLine(), MaxLines))];
        const auto column = static_cast<std::size_t>(caretColumn());
        const std::string before = text.substr(0, std::min(column, text.size()));
        const std::string after = column + inserted.size() < text.size() ? text.substr(column + inserted.size()) : "";
        text = before + replaced + after;
        if (makeCaretVisible(false))
            host_.repaintAll(true);
        else
            repaintAfterEdit(false, caretLine());
        break;
    }
    case UndoKind::None:
        break;
    }
    undo_.popNewest();
    if (undo_.empty()) {
        host_.postToParent(EDN_UNDOSTATE, FalseFlag, 0);
        if (!undo_.truncated())
            s_.store.modified = false;
    }
}

} // namespace qxedit
