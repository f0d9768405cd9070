// Case folding for comparisons that ignore case: a-z and the accented letters of the DOS
// code page the dialect's sources come from, upper-cased by one fixed table.
#pragma once

#include <string>
#include <string_view>

namespace qxedit {

char foldChar(char c);
std::string foldCase(std::string_view text);
// Folds `text` where it stands.
void foldInPlace(std::string& text);

} // namespace qxedit
