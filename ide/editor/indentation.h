// Automatic indentation: how deep a new line starts, and how far Backspace steps back on an
// indented empty line.
#pragma once

#include "editor/editor_settings.h"
#include "editor/line_store.h"

#include <string_view>

namespace qxedit {

// Indentation for the new line when Enter splits a line at the caret: `textBefore` is what
// stays on the old line. 0, a positive amount to add to the old line's indentation, or a
// negative amount whose absolute value replaces it. `caretLine` is the absolute caret line.
int newLineIndent(std::string_view textBefore, const LineStore& store, int caretLine, const EditorSettings& settings);

// Characters one Backspace removes at the caret (the caller removes at least one).
int backspaceCount(const LineStore& store, int caretLine, int caretColumn, const EditorSettings& settings);

} // namespace qxedit
