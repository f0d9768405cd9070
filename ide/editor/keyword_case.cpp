// Keyword case for text that leaves the editor: every keyword of a line rewritten in place in
// the chosen case, strings, numbers, remarks and inline assembler left as typed.
#include "editor/keyword_case.h"

#include "editor/basic_lexer.h"
#include "editor/keyword_table.h"

#include <algorithm>

namespace qxedit {

void applyKeywordCase(std::string& line, KeywordCase mode)
{
    using namespace lexer;
    if (mode == KeywordCase::Unchanged)
        return; // every lookup would leave its word as typed

    const KeywordTable& table = KeywordTable::instance();
    const std::size_t n = line.size();
    std::string word;
    std::size_t pos = 0;
    while (pos < n) {
        const char c = line[pos];
        if (isBlank(c)) {
            ++pos;
        } else if (isLetter(c)) {
            // Unlike the painter, a word after ")." is looked up too: the conversion walks the
            // line once without looking back.
            const std::size_t end = scanWord(line, pos);
            word.assign(line, pos, end - pos);
            if (!lookUpWord(word, mode)) {
                pos = end;
                continue;
            }
            // The converted keyword has the length it had in the line (THEN? gives back the "?").
            std::copy(word.begin(), word.end(), line.begin() + static_cast<std::ptrdiff_t>(pos));
            if (equalsUpper(word, "ASM") || equalsUpper(word, "REM"))
                return; // the rest of the line is inline assembler or a remark
            pos += word.size();
        } else if (c == '!' || c == '\'') {
            return; // inline assembler or a remark up to the end of the line
        } else if (c == '"') {
            pos = scanString(line, pos);
        } else if (c == '#' || c == '$' || c == '%') {
            const std::size_t end = skipNameChars(line, pos + 1);
            word.assign(line, pos, end - pos);
            if (table.isKeyword(word, mode))
                std::copy(word.begin(), word.end(), line.begin() + static_cast<std::ptrdiff_t>(pos));
            pos = end;
        } else if (isDigit(c) || c == '.') {
            pos = scanNumber(line, pos);
        } else if (isHigh(c)) {
            pos = skipNameChars(line, pos);
        } else {
            ++pos; // any other character, "_" included: the conversion goes on past it
        }
    }
}

} // namespace qxedit
