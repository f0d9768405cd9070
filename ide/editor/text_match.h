// Text matching shared by find, replace and Replace All: the whole-word boundary test, the
// form a line is compared in, and occurrence searches forward and backward within one line.
#pragma once

#include "editor/editor_settings.h"

#include <string>
#include <string_view>

namespace qxedit {

// Word characters are A-Z, a-z, 0-9 and every code above 127; everything else is a boundary.
bool isWordChar(char c);

// The comparable form of a text: folded when case does not matter; with Match Case, keywords
// in `keywordCase` (pass Unchanged outside program source). The length never changes.
std::string comparableText(std::string_view text, bool matchCase, KeywordCase keywordCase);
// The same into `out`, reusing its storage.
void comparableTextInto(std::string& out, std::string_view text, bool matchCase, KeywordCase keywordCase);

// The first occurrence of `pattern` in `text` starting at or after `from` (and, with
// `wholeWord`, with boundaries on both sides); -1 when there is none.
int findForward(std::string_view text, std::string_view pattern, int from, bool wholeWord);

// The last occurrence starting at or before `limit` (whole-word as above); -1 when none.
int findBackward(std::string_view text, std::string_view pattern, int limit, bool wholeWord);

} // namespace qxedit
