// Text moving in and out of the editor as a block: the selected text as copied, and a text
// prepared for pasting into the line store.
#pragma once

#include "editor/editor_settings.h"
#include "editor/line_store.h"

#include <string>
#include <string_view>

namespace qxedit {

// Every CR, LF, CR LF or LF CR becomes one CR LF.
std::string normaliseLineEnds(std::string_view text);

// The text of a selection, ends in text order: one line from the start to the end column
// (padded with blanks when the line is shorter); several lines: the first from the start
// column, right-trimmed, the lines between whole, the last up to the end column (padded),
// joined by CR LF. Keywords converted with `mode` (Unchanged: as typed).
std::string selectedText(const LineStore& store, int firstLine, int firstCol, int lastLine, int lastCol, KeywordCase mode);

// A text made ready to paste: tabs expanded and every piece after the first split into lines
// of at most MaxLineLength characters (no continuation marker). `fits` is false when the first
// piece added to `headLength` characters before the caret exceeds MaxLineLength.
struct PreparedPaste {
    std::string text; // CR LF between pieces, as given at the end
    bool fits = true;
};
PreparedPaste preparePaste(std::string_view text, int headLength, int tabSize);

} // namespace qxedit
