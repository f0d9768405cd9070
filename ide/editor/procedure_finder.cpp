// Procedure headers and their names in the finder list.
#include "editor/procedure_finder.h"

#include "common/text.h"

#include <algorithm>
#include <array>

namespace qxedit {

namespace {

// Any byte up to 32 (space, TAB, CR, LF and the other control codes) counts as a blank, so a
// header indented with TABs is still recognised.
bool isBlankCode(char c) { return static_cast<unsigned char>(c) <= 32; }

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

std::size_t skipBlanks(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && isBlankCode(text[pos]))
        ++pos;
    return pos;
}

// Blanks on both ends removed.
std::string_view trimmed(std::string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && isBlankCode(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && isBlankCode(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

} // namespace

int ProcHeaderStart(std::string_view line)
{
    std::size_t pos = skipBlanks(line, 0);
    // Fewer than five characters after the leading blanks cannot hold even "SUB x", so such a line
    // is rejected before any prefix test.
    if (line.size() - pos <= 4)
        return 0;
    static constexpr std::array<std::string_view, 4> prefixes = {"STATIC ", "CALLBACK ", "PRIVATE ", "PUBLIC "};
    // Modifier words may repeat in any order ("STATIC PUBLIC SUB"), so the scan restarts from the
    // first prefix after each match and stops only when a full pass matches nothing.
    for (bool more = true; more;) {
        more = false;
        for (std::string_view prefix : prefixes) {
            if (qxcommon::startsWithNoCase(line.substr(pos), prefix)) {
                pos = skipBlanks(line, pos + prefix.size());
                more = true;
                break;
            }
        }
    }
    const std::string_view rest = line.substr(pos);
    if (qxcommon::startsWithNoCase(rest, "FUNCTION "))
        pos += 9;
    else if (qxcommon::startsWithNoCase(rest, "SUB "))
        pos += 4;
    else
        return 0;
    pos = skipBlanks(line, pos);
    if (pos >= line.size() || !isNameStart(line[pos]))
        return 0;
    // Converts to 1-based: for "  PUBLIC SUB Foo" the name starts at index 13, so 14 is returned,
    // and 0 stays free to mean "not a header".
    return static_cast<int>(pos) + 1;
}

std::string procedureEntryName(const LineStore& store, int line, int namePos)
{
    const std::string& text = store.lines[static_cast<std::size_t>(line)];
    std::string_view name = std::string_view(text).substr(static_cast<std::size_t>(namePos - 1));
    // Without " (" the find gives npos and the whole rest of the line is kept.
    name = name.substr(0, name.find(" ("));
    // Blanks before the parameter list are not part of the name (the list trims what it shows).
    name = trimmed(name);
    if (name == "_" && line + 1 < store.lineCount) {
        // The header goes on on the next line: its first word is the name.
        std::string_view next = trimmed(store.lines[static_cast<std::size_t>(line) + 1]);
        // When neither a space nor "(" follows, both finds give npos and the whole trimmed line
        // becomes the name.
        name = next.substr(0, std::min(next.find(' '), next.find('(')));
    }
    return std::string(name.substr(0, MaxEntryLength));
}

std::vector<std::string> procedureEntries(const LineStore& store)
{
    std::vector<std::string> entries;
    const int last = std::min(store.lineCount, MaxLines);
    // The loop also reads slot lineCount, which the store keeps empty, so that slot yields no
    // entry.
    for (int i = 0; i <= last; ++i) {
        if (const int pos = ProcHeaderStart(store.lines[static_cast<std::size_t>(i)]))
            entries.push_back(procedureEntryName(store, i, pos));
    }
    return entries;
}

int procedureOrdinal(const std::vector<std::string>& listTexts, int selected)
{
    int ordinal = 1;
    // The scan stops at the first different text and never reaches index 0, the declarations
    // entry.
    for (int i = selected - 1; i > 0 && listTexts[static_cast<std::size_t>(i)] == listTexts[static_cast<std::size_t>(selected)]; --i)
        ++ordinal;
    return ordinal;
}

int procedureLine(const LineStore& store, const std::string& name, int ordinal)
{
    const int last = std::min(store.lineCount, MaxLines);
    for (int i = 0; i <= last; ++i) {
        const int pos = ProcHeaderStart(store.lines[static_cast<std::size_t>(i)]);
        // The ordinal is decremented only on a matching name, so the second "Foo" in the list maps
        // to the second "Foo" header in the text.
        if (pos && procedureEntryName(store, i, pos) == name && --ordinal == 0)
            return i;
    }
    return -1;
}

} // namespace qxedit
