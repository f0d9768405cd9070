// Finds control blocks by the first words of lines.
#include "editor/block_select.h"

#include "editor/case_fold.h"

#include <string>

namespace qxedit {

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The line without leading and trailing blanks, case-folded.
std::string folded(std::string_view line)
{
    // Bytes up to the space character count as blanks, so tabs and control characters are trimmed
    // too.
    std::size_t first = 0;
    std::size_t last = line.size();
    while (first < last && isBlank(line[first]))
        ++first;
    while (last > first && isBlank(line[last - 1]))
        --last;
    // The words below are compared against upper-case spellings, so a line is matched only in its
    // folded form.
    return foldCase(line.substr(first, last - first));
}

std::string_view firstWord(std::string_view text)
{
    std::size_t end = 0;
    // The word ends only at a blank, so "IF(x)" or "FOR:" is one word and matches no block word.
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    return text.substr(0, end);
}

// The word after END: the first word of what follows the line's first three characters.
std::string_view wordAfterEnd(std::string_view text)
{
    // The first three characters are skipped without checking them; callers use this only after
    // the first word was "END", so "END   IF" gives "IF".
    std::string_view rest = text.size() > 3 ? text.substr(3) : std::string_view();
    while (!rest.empty() && isBlank(rest.front()))
        rest.remove_prefix(1);
    return firstWord(rest);
}

// The THEN must be preceded by a blank and end the line; "IF a THEN b" has a statement after THEN
// and opens no block.
bool endsWithThen(std::string_view text) { return text.size() >= 5 && text.substr(text.size() - 5) == " THEN"; }

enum class BlockKind { None, Do, For, While, Type, Union, If, Sub, Function, Select };

BlockKind kindOf(std::string_view word)
{
    if (word == "DO")
        return BlockKind::Do;
    if (word == "FOR")
        return BlockKind::For;
    if (word == "WHILE")
        return BlockKind::While;
    if (word == "TYPE")
        return BlockKind::Type;
    if (word == "UNION")
        return BlockKind::Union;
    if (word == "IF")
        return BlockKind::If;
    if (word == "SUB")
        return BlockKind::Sub;
    // CALLBACK blocks are treated as FUNCTION blocks and close with END FUNCTION.
    if (word == "FUNCTION" || word == "CALLBACK")
        return BlockKind::Function;
    if (word == "SELECT")
        return BlockKind::Select;
    return BlockKind::None;
}

// The opening and closing words of a block: for DO, FOR and WHILE the closing word stands
// first on its line; for the others it follows END.
struct BlockWords {
    std::string_view open;
    std::string_view close;
    bool closesAfterEnd;
};

BlockWords wordsOf(BlockKind kind)
{
    switch (kind) {
    case BlockKind::Do:
        return {"DO", "LOOP", false};
    case BlockKind::For:
        return {"FOR", "NEXT", false};
    case BlockKind::While:
        return {"WHILE", "WEND", false};
    case BlockKind::Type:
        return {"TYPE", "TYPE", true};
    case BlockKind::Union:
        return {"UNION", "UNION", true};
    case BlockKind::If:
        return {"IF", "IF", true};
    case BlockKind::Sub:
        return {"SUB", "SUB", true};
    case BlockKind::Function:
        return {"FUNCTION", "FUNCTION", true};
    case BlockKind::Select:
        return {"SELECT", "SELECT", true};
    case BlockKind::None:
        break;
    }
    return {};
}

// A line inside the block that opens another block of the same kind.
bool opensNested(BlockKind kind, std::string_view text, std::string_view word)
{
    // Only the opening word of the kind counts, so a CALLBACK line inside a FUNCTION block does
    // not raise the depth.
    if (word != wordsOf(kind).open)
        return false;
    if (kind == BlockKind::If)
        return endsWithThen(text);
    // A FUNCTION line containing "=" is not counted as an opening, the same rule isBlockStart
    // applies.
    if (kind == BlockKind::Function)
        return text.find('=') == std::string_view::npos;
    return true;
}

} // namespace

bool isBlockStart(std::string_view line)
{
    const std::string text = folded(line);
    const std::string_view word = firstWord(text);
    // IF opens a block only when THEN ends the line; FUNCTION opens one only when the line has no
    // "=".
    if (word == "IF")
        return endsWithThen(text);
    if (word == "FUNCTION")
        return text.find('=') == std::string::npos;
    return word == "CALLBACK" || word == "DO" || word == "FOR" || word == "SELECT" || word == "SUB" || word == "TYPE" ||
           word == "UNION" || word == "WHILE";
}

int findBlockEnd(const LineStore& store, int startLine)
{
    // A line number outside the store, or a first word that opens no block, gives -1.
    if (startLine < 0 || startLine >= store.lineCount)
        return -1;
    const BlockKind kind = kindOf(firstWord(folded(store.lines[static_cast<std::size_t>(startLine)])));
    if (kind == BlockKind::None)
        return -1;
    const BlockWords words = wordsOf(kind);
    int depth = 0;
    for (int l = startLine + 1; l < store.lineCount; ++l) {
        const std::string text = folded(store.lines[static_cast<std::size_t>(l)]);
        const std::string_view word = firstWord(text);
        bool closes = false;
        // For DO, FOR and WHILE the closing word stands first on its line, and a matching opening
        // word raises the depth.
        if (!words.closesAfterEnd) {
            if (word == words.open)
                ++depth;
            else
                closes = word == words.close;
        } else if (word == "END") {
            closes = wordAfterEnd(text) == words.close;
        } else if (opensNested(kind, text, word)) {
            ++depth;
        }
        if (closes) {
            if (depth == 0)
                return l;
            --depth;
        }
    }
    // Reaching the last line without a matching close gives -1.
    return -1;
}

} // namespace qxedit
