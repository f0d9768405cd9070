// Automatic indentation: one level deeper after a line that opens a block, the enclosing
// indentation after a blank line, and Backspace stepping back to an enclosing line's column.
#include "editor/indentation.h"

#include "common/text.h"

#include <algorithm>
#include <array>
#include <string>

namespace qxedit {

namespace {

// Spaces and control characters alike count as blanks for indentation.
bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// Leading blanks of a line; a line of blanks only counts with its full length.
int indentationOf(std::string_view line)
{
    const auto first = std::find_if_not(line.begin(), line.end(), isBlank);
    return static_cast<int>(first - line.begin());
}

bool isAllBlank(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), isBlank);
}

// The first words of the lines after which the next line goes one level deeper.
constexpr std::array<std::string_view, 10> BlockWords = {
    "CASE", "DO", "ELSE", "FINALLY", "FOR", "SELECT", "SUB", "TYPE", "UNION", "WHILE",
};

// A block IF ends in THEN, perhaps followed by a remark or a line continuation; an IF with a
// statement after THEN is complete on its line.
bool isBlockIf(std::string_view s)
{
    s = s.substr(0, s.find('\''));
    s = s.substr(0, s.find(" _"));
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    constexpr std::string_view Then = " THEN";
    return s.size() >= Then.size() && s.substr(s.size() - Then.size()) == Then;
}

// `s`: the line's text from its first non-blank, in upper case.
bool opensBlock(std::string_view s)
{
    const std::string_view word = s.substr(0, std::find_if(s.begin(), s.end(), isBlank) - s.begin());
    if (std::find(BlockWords.begin(), BlockWords.end(), word) != BlockWords.end())
        return true;
    if (word == "IF" || word == "ELSEIF")
        return isBlockIf(s);
    // FUNCTION = value assigns the result; only a header opens a block.
    if (word == "FUNCTION")
        return s.find('=') == std::string_view::npos;
    return false;
}

} // namespace

int newLineIndent(std::string_view textBefore, const LineStore& store, int caretLine, const EditorSettings& settings)
{
    if (!settings.autoIndent)
        return 0;
    const std::string s = qxcommon::upperCase(textBefore.substr(indentationOf(textBefore)));
    if (s.empty()) {
        // A blank line takes the indentation of the nearest line above that holds text.
        for (int i = std::min(caretLine, store.lineCount) - 1; i >= 0; --i) {
            if (!isAllBlank(store.lines[i]))
                return -indentationOf(store.lines[i]);
        }
        return 0;
    }
    return opensBlock(s) ? settings.tabSize : 0;
}

int backspaceCount(const LineStore& store, int caretLine, int caretColumn, const EditorSettings& settings)
{
    if (!settings.autoIndent || caretLine <= 0 || caretLine >= store.lineCount)
        return 0;
    if (!isAllBlank(store.lines[caretLine]))
        return 0;
    // Step back to the nearest line above that starts left of the caret.
    for (int i = caretLine - 1; i >= 0; --i) {
        const int indentation = indentationOf(store.lines[i]);
        if (indentation < caretColumn)
            return caretColumn - indentation;
    }
    return 0;
}

} // namespace qxedit
