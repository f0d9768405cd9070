// Control blocks: which lines open a BASIC structure, and where the structure opened on a
// given line closes. Only the first word of a line counts; strings and remarks are not read.
#pragma once

#include "editor/line_store.h"

#include <string_view>

namespace qxedit {

// True when the line opens a block: DO, FOR, WHILE, SELECT, SUB, TYPE, UNION, CALLBACK,
// FUNCTION without "=", or IF ending with " THEN".
bool isBlockStart(std::string_view line);

// The line that closes the block whose first word stands on `startLine` (nested blocks of
// the same kind skipped), or -1 when the line opens no block or the block never closes.
int findBlockEnd(const LineStore& store, int startLine);

} // namespace qxedit
