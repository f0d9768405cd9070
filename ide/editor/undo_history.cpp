// The undo history of one edit control: which actions accumulate, what each record keeps, and
// the 32-record limit.
#include "editor/undo_history.h"

#include <utility>

namespace qxedit {

namespace {

// Typing, Delete and Backspace build one record from a run of keystrokes.
bool accumulates(UndoKind kind)
{
    return kind == UndoKind::TypeInsert || kind == UndoKind::TypeOverwrite
        || kind == UndoKind::ForwardDelete || kind == UndoKind::Backspace;
}

constexpr std::string_view LineBreak = "\r\n";

} // namespace

bool UndoHistory::record(UndoKind kind, int value, std::string_view text, const UndoContext& context)
{
    // A different kind of action ends the run being typed; so does a plain commit.
    bool pushed = false;
    if (pendingKind_ != UndoKind::None && kind != pendingKind_)
        pushed = commitPending(context);
    if (kind == UndoKind::None)
        return pushed;

    if (accumulates(kind)) {
        if (pendingKind_ == UndoKind::None) {
            pendingKind_ = kind;
            pendingStart_ = context.now;
            pendingText_.clear();
        }
        if (kind == UndoKind::TypeInsert)
            return pushed; // undone by deleting up to the end position; nothing to keep
        // A keystroke value of 256 or more joined or removed a line break.
        const bool lineBreak = value >= LineBreakValue;
        const std::string keystroke = lineBreak ? std::string(LineBreak) : std::string(1, static_cast<char>(value));
        // Backspace removes characters right to left: each one goes in front so the text
        // stays in the order it had in the line.
        if (kind == UndoKind::Backspace)
            pendingText_.insert(0, keystroke);
        else
            pendingText_.append(keystroke);
        return pushed;
    }

    UndoRecord entry;
    entry.kind = kind;
    entry.start = context.now;
    switch (kind) {
    case UndoKind::TextInserted:
        // Where the inserted text ends (the context's caret), so that undo removes exactly it
        // even after trims took trailing blanks from its lines.
        entry.length = value;
        entry.endLine = context.caretLine;
        entry.endColumn = context.caretColumn;
        break;
    case UndoKind::LineSplit:
        entry.length = value;
        break;
    case UndoKind::Replacement:
        // A replacement is taken back with the line shown from its first column.
        entry.start.leftColumn = 0;
        [[fallthrough]];
    default:
        entry.text.assign(text);
        entry.length = static_cast<int>(entry.text.size());
        break;
    }
    push(std::move(entry));
    return true;
}

bool UndoHistory::commitPending(const UndoContext& context)
{
    if (pendingKind_ == UndoKind::None)
        return false;
    UndoRecord entry;
    entry.kind = pendingKind_;
    entry.length = static_cast<int>(pendingText_.size());
    // A Backspace run is undone by pasting its text back where the run ended, so its record
    // takes the position of the moment it ends rather than where it began.
    entry.start = pendingKind_ == UndoKind::Backspace ? context.now : pendingStart_;
    if (pendingKind_ == UndoKind::TypeInsert || pendingKind_ == UndoKind::TypeOverwrite) {
        entry.endColumn = context.caretColumn;
        entry.endLine = context.caretLine;
    }
    entry.text = std::move(pendingText_);
    pendingKind_ = UndoKind::None;
    push(std::move(entry));
    return true;
}

void UndoHistory::clear()
{
    records_.clear();
    truncated_ = false;
    pendingKind_ = UndoKind::None;
    pendingText_.clear();
    pendingStart_ = UndoPosition{};
}

void UndoHistory::push(UndoRecord record)
{
    records_.push_front(std::move(record));
    pendingText_.clear();
    // Only the newest records are kept; once one is dropped, undoing everything left no longer
    // brings back the saved text.
    while (records_.size() > static_cast<std::size_t>(MaxRecords)) {
        records_.pop_back();
        truncated_ = true;
    }
}

} // namespace qxedit
