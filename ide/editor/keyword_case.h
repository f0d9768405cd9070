// Keyword case for text that leaves the editor: saving, copying, and find with Match Case.
#pragma once

#include "editor/editor_settings.h"

#include <string>

namespace qxedit {

// Rewrites every keyword of the line, in place, in `mode`; the line's length never changes.
// Strings, numbers, remarks and inline assembler are left as typed.
void applyKeywordCase(std::string& line, KeywordCase mode);

} // namespace qxedit
