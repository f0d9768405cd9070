// The find state shared by Find, Replace and Find Next, and the search they run over the
// lines of one edit control, written in terms of lines and columns.
#pragma once

#include "editor/editor_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qxsearch {

// The three search options, as one record of 16-bit flags (-1 set, 0 clear).
struct FindFlags {
    std::int16_t wholeWord = 0; // only occurrences with a boundary on both sides
    std::int16_t matchCase = 0; // compare exactly (keywords in their shown case)
    std::int16_t searchUp = 0;  // search towards line 1
};

// The process-wide find state: the text of the last search and the options.
std::string& lastFindText();
FindFlags& findFlags();

// The longest text the dialogs use from an edit box: what a 259-byte buffer holds.
constexpr std::size_t MaxFindTextLength = 258;

// Where a search starts: the caret, or the start of the selection when there is one.
struct FindStart {
    int line = 0;   // 0-based
    int column = 0; // 0-based
    bool hasSelection = false;
};

struct FindMatch {
    int line = 0;   // 0-based
    int column = 0; // 0-based start of the occurrence
};

// Searches lines[0..lineCount] (the empty line below the text included) from `start` in the
// direction of `flags`, without wrapping around. `lineCase` is the keyword case lines compare
// in with Match Case (Unchanged outside program source). `lines` must hold at least
// lineCount + 1 entries.
std::optional<FindMatch> findInLines(const std::string* lines, int lineCount, FindStart start, std::string_view text,
                                     const FindFlags& flags, qxedit::KeywordCase lineCase);

// The Replace dialog's test of whether the selected text is the text to find: folded equality,
// or with Match Case exact equality after putting the selection in `lineCase`.
bool selectionMatches(std::string_view selected, std::string_view what, bool matchCase, qxedit::KeywordCase lineCase);

// The text a dialog opening over a selection takes: the selection up to its first line break.
std::string firstLineOf(std::string_view selected);

} // namespace qxsearch
