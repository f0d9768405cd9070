// The edit control's state and the rules that work on it in rows and columns: geometry,
// loading and collecting the text, the caret, scrolling to the caret, the selection, and
// which rows to repaint. The window system is reached only through EditorHost.
#pragma once

#include "editor/editor_settings.h"
#include "editor/line_store.h"
#include "editor/undo_history.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qxedit {

enum class ScrollBar { Horizontal, Vertical };

// What the editor needs from the window that shows it.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    virtual bool hasFocus() const = 0;
    // Caret shape and place, in pixels; called only while the control has the focus.
    virtual void createCaret(int width, int height) = 0;
    virtual void destroyCaret() = 0;
    virtual void showCaret() = 0;
    virtual void hideCaret() = 0;
    virtual void setCaretPosition(int x, int y) = 0;
    // Range, page and position at once; the bar stays visible (disabled) when nothing scrolls.
    virtual void setScrollInfo(ScrollBar bar, int max, int page, int position) = 0;
    virtual void setScrollPosition(ScrollBar bar, int position) = 0;
    // Moves the painted content by whole pixels and repaints what was uncovered.
    virtual void scrollContent(int dx, int dy) = 0;
    // Invalidates the client area (erasing it when asked) and repaints it at once.
    virtual void repaintAll(bool erase) = 0;
    // Draws rows first..last (screen rows) right now, with the caret hidden meanwhile.
    virtual void paintRowsNow(int first, int last) = 0;
    virtual void notifyParent(unsigned code, std::intptr_t wParam, std::intptr_t lParam) = 0;
    virtual void postToParent(unsigned code, std::intptr_t wParam, std::intptr_t lParam) = 0;
    virtual void sendToSelf(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    virtual void postToSelf(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    virtual void beep() = 0;
    // The clipboard's text (CF_TEXT), or nothing when it offers none.
    virtual std::optional<std::string> clipboardText() = 0;
    // Puts text on the clipboard; false when the clipboard could not be had.
    virtual bool setClipboardText(const std::string& text) = 0;
    // An information box owned by the control.
    virtual void messageBox(const std::string& text, const std::string& caption) = 0;
    // Mouse capture and the drag timer.
    virtual void setCapture() = 0;
    virtual void releaseCapture() = 0;
    virtual bool hasCapture() const = 0;
    virtual void setTimer(unsigned id, unsigned milliseconds) = 0;
    virtual void killTimer(unsigned id) = 0;
};

// The modifier keys held with a key or a click.
struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// The per-control record.
struct EditState {
    int charWidth = 8;   // pixels, average character width of the font
    int charHeight = 16; // pixels, line height of the font
    int visibleRows = 0; // client height / charHeight
    int visibleCols = 0; // client width / charWidth
    LineStore store;     // the lines, lineCount, modified, columnLimit
    int leftColumn = 0;  // first visible column (horizontal scroll position)
    int topLine = 0;     // first visible line (vertical scroll position)
    int caretCol = 0;    // caret column relative to leftColumn
    int caretRow = 0;    // caret row relative to topLine
    bool hasSelection = false;
    int selStartCol = 0; // selection ends, absolute and 0-based, in the order their producer set
    int selStartLine = 0;
    int selEndCol = 0;
    int selEndLine = 0;
    bool insertMode = true; // insert (true) or overwrite
    bool sourceMode = true; // the text is program source
    int paintHint = 0;      // after a one-line scroll: 0 none, 1 bottom rows, 2 top rows
};

// A selection with its ends in text order.
struct OrderedSelection {
    int firstLine = 0;
    int firstCol = 0;
    int lastLine = 0;
    int lastCol = 0;
};

// Which rows a paint call draws.
enum class PaintMode { CaretRow = 0, UpdateRect = 1, AllRows = 2 };

struct RowRange {
    int first = 0; // screen rows, both included
    int last = -1;
};

// The six-item record of EDM_GETRANGEINFO: pointer-sized items, so 32-bit integers in the
// Windows program.
struct RangeInfo {
    std::intptr_t selStartLine; // set only while a selection exists
    std::intptr_t selEndLine;   // set only while a selection exists
    std::intptr_t lineCount;
    std::intptr_t item3;        // not touched
    std::intptr_t item4;        // not touched
    std::intptr_t lines;        // address of the line array (std::string[])
};

// The record whose address EDM_REPLACEALL carries: six pointer-sized items, so 32-bit
// integers in the Windows program.
struct ReplaceRequest {
    std::intptr_t result;    // set to 0 by the control
    std::intptr_t column;    // 0-based column of the latest replacement
    std::intptr_t line;      // 0-based line of the latest replacement
    std::intptr_t matchCase; // flag
    std::intptr_t wholeWord; // flag
    std::string* text;       // what to find, NUL, the replacement; overwritten per replacement
                             // with the replacement, NUL, the text it replaced
};

// What context help opens.
struct HelpRequest {
    enum class File { Product, Win32 } file = File::Product;
    bool finder = false; // open the contents/finder page, no key
    std::string key;
};

class Editor {
public:
    Editor(EditorHost& host, EditorSettings& settings);

    EditState& state() { return s_; }
    const EditState& state() const { return s_; }
    EditorSettings& settings() { return settings_; }

    int caretLine() const { return s_.topLine + s_.caretRow; }
    int caretColumn() const { return s_.leftColumn + s_.caretCol; }

    // Client area or font changed: visible rows and columns and both scroll ranges.
    void resize(int clientWidth, int clientHeight);
    void setFontMetrics(int charWidth, int charHeight);
    // Highlighting and keyword case follow the source mode, so a change repaints every row.
    void setSourceMode(bool on);
    // The caret's size for the current mode: a 2-pixel bar, or a whole cell in overwrite mode.
    void createCaret();

    // Loads a whole text; returns 1 when lines were dropped for the line limit.
    int loadText(std::string_view text);
    // The whole text for saving, with keywords converted to `mode`.
    std::string collectText(KeywordCase mode) const;
    // The whole text as EDM_GETTEXT asks for it: `request` 1 or 2 that keyword case, another
    // nonzero value the setting's case, 0 the keywords as typed.
    std::string collectTextFor(std::intptr_t request) const;

    // Sends the caret position to the parent and moves the caret there.
    void caretUpdate();
    // Scrolls so the caret is visible (without centring when asked); true when it scrolled.
    bool makeCaretVisible(bool noCentring);
    // The thumb-position scrolls: new top line or left column; false when nothing changed.
    bool scrollToLine(int newTop);
    bool scrollToColumn(int newLeft);

    // Selects a range with the caret at its end; false (and no selection) when start == end.
    bool setSelection(int startCol, int endCol, int startLine, int endLine);
    // Drops the selection, repainting what it covered.
    void removeSelection();
    // Shows a new or moved selection: all rows, unless it is the one painted last.
    void paintSelectionChange();
    OrderedSelection orderedSelection() const;
    // Selects the caret line (nothing on a blank line) or the whole text.
    void selectLine();
    void selectAll();
    // The control block opening on the caret line as a selection range, for EDM_SETSEL:
    // false when the caret line opens no block or the block never closes.
    struct BlockRange {
        int startLine = 0;
        int endLine = 0;
        int endColumn = 0; // full length of the closing line
    };
    bool blockAtCaret(BlockRange& range) const;
    // Select Block: posts the block's selection to the control (EDM_SETSEL), so it is made once
    // the command that asked has returned; nothing when the caret line opens no closed block.
    void selectBlock();
    bool caretOnBlockStart() const;
    // The line and column EDM_GETCARETLINE / EDM_GETCARETCOL report.
    int reportedCaretLine() const { return s_.hasSelection ? s_.selStartLine : caretLine(); }
    int reportedCaretColumn() const { return s_.hasSelection ? s_.selStartCol : caretColumn(); }
    void fillRangeInfo(RangeInfo& info) const;

    // Rows a paint call in `mode` draws (the update rectangle in pixels for UpdateRect);
    // consumes the one-line-scroll hint.
    RowRange rowsToPaint(PaintMode mode, int updateTop = 0, int updateBottom = 0);
    // Redraws what an edit changed: everything, or the one line.
    void repaintAfterEdit(bool severalLines, int line);

    // Line operations that keep the geometry in step.
    void insertLines(int index, int n, std::string_view text);
    void deleteLines(int index, int n);

    // What F1 opens for the selection or the word at the caret.
    HelpRequest contextHelp() const;

    // Goto line and Replace All (editor_search.cpp).
    // Puts the caret on 1-based `line` and, when `column` > 0, 1-based `column`, scrolling the
    // target line to the top of the window (or the last page into view). line <= 0: nothing.
    void gotoLine(int line, int column);
    // Replaces every occurrence in the text, one undo record per replacement; -1 when anything
    // was replaced, else 0.
    int replaceAll(ReplaceRequest& request);

    // Undo, clipboard and block edits (editor_edit.cpp).
    UndoHistory& undoHistory() { return undo_; }
    void commitPendingUndo();
    // Records an action: a character or line break (value >= 256) for the typing kinds, the
    // value for 500 and 600, the text for 400; posts the undo state to the parent.
    void recordUndo(UndoKind kind, int value = 0, std::string_view text = {});
    // Records an insertion of `length` characters that ends at (endLine, endColumn).
    void recordInsertion(int length, int endLine, int endColumn);
    // Records one replacement made by Replace All, with the position it was made at.
    void recordReplacement(std::string_view insertedNulReplaced, int caretRow, int topLine, int caretCol);
    void undo();
    // The Undo command: ends the pending typing record, drops the selection, takes back the
    // newest action and brings the caret into view.
    void undoCommand();
    void emptyUndo(bool notify);
    // The selected text, to the clipboard (out == nullptr; returns 0) or into *out (returns
    // its length); 0 without a selection.
    int copySelection(std::string* out);
    // How a selection goes: by a delete command (a line it empties goes with it), as the first
    // half of an insertion (the line stays to take the new text), or replayed by undo.
    enum class Removal { Command, Insertion, Replay };
    void deleteSelection(Removal how = Removal::Command);
    // Pastes the clipboard (text == nullopt) or the given text at the caret, replacing the
    // selection. -1 done, 0 refused or nothing to paste.
    int pasteText(const std::optional<std::string>& text, bool replay = false);
    void deleteLine();
    int deleteToEnd();
    int deleteWord();
    int duplicateLine();

    // Keyboard and scroll bars (editor_keys.cpp), mouse (editor_mouse.cpp).
    void keyDown(int virtualKey, Modifiers modifiers);
    void typeChar(int character, Modifiers modifiers);
    // One scroll-bar step; true when the view moved.
    bool verticalScroll(int code, int position);
    bool horizontalScroll(int code, int position);
    void leftButtonDown(int x, int y, bool shift);
    void mouseMove(int x, int y);
    void dragTimer(int x, int y);
    void leftButtonUp();
    void doubleClick();
    void rightButtonDown(int x, int y);
    void rightButtonUp(std::intptr_t pointParam);
    // The mouse wheel: delta in wheel units (120 a notch, positive away from the user) and the
    // lines one notch scrolls (0: none; more than a page: a page). Whole notches scroll, a part
    // of one waits for the next turn the same way; true when the view moved.
    bool mouseWheel(int delta, int linesPerNotch);

private:
    // Selects from (startLine, startCol) to (endLine, endCol) with the caret at the end, and
    // shows it as a selection made with Shift held.
    void selectWithCaretAtEnd(int startLine, int startCol, int endLine, int endCol);
    const std::string& lineText(int line) const;
    void updateScrollRanges();
    // After Enter and a joining Delete the vertical range ends on the last line, not below it.
    void setVerticalRangeToLastLine();

    // Edit helpers (editor_edit.cpp).
    UndoContext undoContext() const;
    // After an edit that changed text: trims the lines (all of them in replay mode).
    void afterTextChange(bool trimAll);
    // Asks the window to rebuild the procedure finder list from the lines.
    void refreshProcedureList();

    // Input helpers (editor_keys.cpp, editor_mouse.cpp).
    // Before a move: with Shift and no selection, an empty selection starts at the caret.
    void beginSelection(bool shift);
    // After a move: with Shift the selection's end follows the caret; without, it is removed.
    void followSelection(bool shift);
    // Follow selection with Shift after a one-line scroll: repaints only the rows whose
    // selected part changed.
    void followSelectionAfterScroll(int endLineBefore);
    // Notes the selection now on screen, so that showing it again paints nothing.
    void rememberPaintedSelection();
    // The keys, one handler each; the movement keys run the common tail themselves.
    void toggleInsertMode();
    void deleteKey();
    void homeKey(bool control, bool shift);
    void endKey(bool control, bool shift);
    void rightKey(bool control, bool shift);
    void leftKey(bool control, bool shift);
    void downKey(bool control, bool shift);
    void upKey(bool control, bool shift);
    void pageUpKey(bool control, bool shift);
    void pageDownKey(bool control, bool shift);
    // Ctrl+End's view: the last page with the caret on the line below the last line.
    void showLastPage();
    // Ctrl+Right and Ctrl+Left within the caret line.
    void wordRight();
    void wordLeft();
    // Caret update and both scroll-bar positions, after a key.
    void keyTail();
    // WM_CHAR by character; typeCharacter returns false when a limit refused the character.
    void typeBackspace();
    void typeTab();
    void typeEnter();
    bool typeCharacter(char character);
    // Selection removed, the caret line (or everything when the view moved sideways) redrawn.
    void typingTail(int leftColumnBefore);
    // One-line and n-column scroll-bar steps; true when the view moved.
    bool scrollLineUp();
    bool scrollLineDown();
    bool scrollLeftBy(int n);
    bool scrollRightBy(int n);
    // The nearest character boundary to a client x, in window columns.
    int cellColumn(int x) const;
    // With "keep line length" on, a caret clicked beyond a non-blank line's text comes back to it.
    void keepCaretInText();
    void notifySelection();

    EditorHost& host_;
    EditorSettings& settings_;
    EditState s_;
    UndoHistory undo_;
    int clientWidth_ = 0;  // pixels
    int clientHeight_ = 0; // pixels
    int wheelDelta_ = 0;   // wheel units turned but not yet scrolled
};

// The word around `column` of `line`: its start and end columns (end excluded), scanning
// back from the character before the column and forward from the one at it to a delimiter.
struct WordSpan {
    int start = 0;
    int end = 0;
};
WordSpan wordAround(std::string_view line, int column, bool sourceMode);

// The word delimiters: ". ," for plain text, and the operators and brackets of the language
// as well in program source.
bool isWordDelimiter(char c, bool sourceMode);

} // namespace qxedit
