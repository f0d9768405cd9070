// The undo history of one edit control: up to 32 recorded actions, newest first, with the
// action being typed accumulated until something else commits it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace qxedit {

enum class UndoKind : int {
    None = 0,
    TypeInsert = 100,     // typing in insert mode; no text
    TypeOverwrite = 200,  // typing in overwrite mode; the overwritten characters
    ForwardDelete = 300,  // Delete key; the deleted characters, CR LF for a joined line
    TextRemoved = 400,    // delete line, delete selection, delete to end of line; the text
    TextInserted = 500,   // paste, insert text, duplicate line; value: inserted length
    LineSplit = 600,      // Enter; value: the new line's indentation
    Backspace = 700,      // Backspace; the removed characters in text order
    Replacement = 800,    // one replacement of Replace All; inserted text, NUL, replaced text
};

// Where the view and the caret stood (screen-relative caret, as in the control's state).
struct UndoPosition {
    int caretRow = 0;
    int topLine = 0;
    int caretCol = 0;
    int leftColumn = 0;
};

struct UndoRecord {
    UndoKind kind = UndoKind::None;
    int length = 0;      // text length; for TextInserted and LineSplit the value instead
    int endColumn = 0;   // absolute column where a typing action or an insertion ended (100, 200, 500)
    int endLine = 0;     // absolute line where a typing action or an insertion ended (100, 200, 500)
    UndoPosition start;  // position at the start of the action
    std::string text;    // empty for 100, 500 and 600
};

// What the control tells the history about the moment of a recording.
struct UndoContext {
    UndoPosition now;    // the current view and caret
    int caretLine = 0;   // absolute caret line
    int caretColumn = 0; // absolute caret column
};

class UndoHistory {
public:
    static constexpr int MaxRecords = 32;
    static constexpr int LineBreakValue = 256; // a keystroke value of 256 or more is a line break

    // Records one action: an accumulating kind (100, 200, 300, 700) adds `value` (a character,
    // or a line break) to the pending action, committing a pending action of another kind
    // first; any other kind is pushed at once with `value` (500, 600) or `text` (400, 800).
    // For 800 the caller's position goes in `context.now` (its left column is stored as 0);
    // for 500 the context's caret line and column give where the inserted text ends.
    // Returns true when a record was pushed (the caller then trims its lines).
    bool record(UndoKind kind, int value, std::string_view text, const UndoContext& context);

    // Pushes the pending action, if any. Returns true when a record was pushed.
    bool commitPending(const UndoContext& context);

    bool empty() const { return records_.empty(); }
    const UndoRecord& newest() const { return records_.front(); }
    void popNewest() { records_.pop_front(); }
    std::size_t size() const { return records_.size(); }
    bool truncated() const { return truncated_; }
    UndoKind pendingKind() const { return pendingKind_; }
    const std::string& pendingText() const { return pendingText_; }

    // Forgets everything: the records, the pending action and the truncated flag.
    void clear();

private:
    void push(UndoRecord record);

    std::deque<UndoRecord> records_; // newest first
    bool truncated_ = false;         // the oldest records were dropped
    UndoKind pendingKind_ = UndoKind::None;
    std::string pendingText_;
    UndoPosition pendingStart_;      // where the pending action began
};

} // namespace qxedit
