// The document of one edit control: its lines, the editor's two hard limits, and the
// conversions between a whole text and lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qxedit {

constexpr int MaxLines = 65520;     // lines a document can hold
constexpr int MaxLineLength = 256;  // characters typing, paste and loading produce on one line

// Replaces each TAB by spaces up to the next multiple of tabSize, measuring later TABs in the
// already expanded text. Returns the number of characters added.
int expandTabs(std::string& text, int tabSize);

// Where an over-long line is split: the 1-based position of the rightmost break character
// (space & * + , - ( ) ) among the first `limit` characters, or `limit` when there is none.
// The break character stays with the first part.
int breakPosition(std::string_view text, int limit = MaxLineLength);

// Splits a pasted over-long line into lines of at most MaxLineLength characters joined by
// CR LF (each cut-off piece right-trimmed; no continuation marker). Returns characters added.
int splitLongLine(std::string& text);

// The line array of one control. `lines` has MaxLines + 1 slots for the control's whole life;
// every slot at or after lineCount is empty, so the slot after the last possible line always
// exists and is empty.
class LineStore {
public:
    LineStore();

    std::vector<std::string> lines; // 0-based; size MaxLines + 1, never resized
    int lineCount = 1;              // lines in use; a new store holds one empty line
    bool modified = false;          // changed since loaded or saved
    int columnLimit = MaxLineLength; // horizontal extent for the horizontal scroll range

    // Replaces the content with a whole text cut at CR LF, a lone CR or LF also ending a line
    // (tabs expanded, over-long lines split with a " _" continuation). Clears `modified`.
    // Returns 1 when text was dropped because the store was full, else 0.
    int loadText(std::string_view text, int tabSize);

    // The whole text: each line right-trimmed and, when `convert` is given, passed through it
    // (the stored lines do not change), followed by CR LF; the result ends with exactly one CR LF
    // (a store without lines gives an empty text).
    std::string collectText(const std::function<void(std::string&)>& convert = {}) const;

    // Inserts n lines before `index`: with n = 1 the new line holds `text`, with n > 1 all are
    // empty. The caller checks MaxLines first.
    void insertLines(int index, int n, std::string_view text);

    // Deletes up to n lines from `index` (only lines that exist); sets `modified`.
    void deleteLines(int index, int n);

    // Removes trailing spaces from every line in use; a line of spaces only is kept unless `all`.
    void trimLines(bool all);
};

} // namespace qxedit
