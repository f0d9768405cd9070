// The procedure finder's rules: which lines open a SUB or FUNCTION, the name each one shows in
// the finder list, and finding the line of a chosen entry again.
#pragma once

#include "editor/line_store.h"

#include <string>
#include <string_view>
#include <vector>

namespace qxedit {

// The entry that stands for the top of the file; the list always starts with it.
constexpr char DeclarationsEntry[] = "(Declarations)";
constexpr int MaxEntryLength = 259; // characters of a name the list shows

// ProcHeaderStart: the 1-based position of the procedure name when `line` is a procedure
// header (optional STATIC/CALLBACK/PRIVATE/PUBLIC, then FUNCTION or SUB, then the name);
// 0 when it is not a header.
int ProcHeaderStart(std::string_view line);

// The name the list shows for the header at `line` whose name starts at 1-based `namePos`:
// the text up to " (", or, for a lone "_", the first word of the next line.
std::string procedureEntryName(const LineStore& store, int line, int namePos);

// Every header's entry name from line 0 to lineCount, in text order.
std::vector<std::string> procedureEntries(const LineStore& store);

// Which of several equal entries the selected one is: 1 plus the equal entries directly above
// `selected` in the list (index 0 never counts).
int procedureOrdinal(const std::vector<std::string>& listTexts, int selected);

// The 0-based line of the `ordinal`-th header whose entry name is `name`; -1 when none.
int procedureLine(const LineStore& store, const std::string& name, int ordinal);

} // namespace qxedit
