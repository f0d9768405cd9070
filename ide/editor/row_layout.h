// How one line looks on screen: the runs of equal colour the painter draws, with keywords in
// the chosen case. The stored line never changes.
#pragma once

#include "editor/editor_settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace qxedit {

enum class TextColour {
    Text,      // the system window text colour
    Keyword,   // RGB(0, 0, 192)
    Assembler, // RGB(192, 0, 0)
    Comment,   // RGB(0, 127, 0)
};

// A piece of the displayed line drawn with one TextOut.
struct ColourRun {
    int column = 0;       // 0-based column of its first character in the line
    std::string text;
    TextColour colour = TextColour::Text;
};

struct RowLayout {
    std::vector<ColourRun> runs; // left to right, adjacent runs differ in colour; empty for an empty line
    std::string displayed;       // the whole line as shown (keywords in display case)
};

// What decides how a row is laid out.
struct RowStyle {
    bool sourceMode = true;   // the control holds program source
    bool highlight = true;    // syntax highlighting on
    bool highContrast = false; // only the system text colour may be used
    KeywordCase keywordCase = KeywordCase::Unchanged;
};

// Tokenizes the line as the painter draws it: plain (one run, as stored) when sourceMode is
// off or when highlighting is off and no keyword case applies; otherwise keywords, comments,
// strings, numbers and inline assembler in their colours (all Text colour when highlighting is
// off or high contrast is on), keywords in the chosen case.
RowLayout layoutRow(std::string_view line, const RowStyle& style);

} // namespace qxedit
