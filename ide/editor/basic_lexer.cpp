// Token scanners of the BASIC dialect shared by the row painter and the keyword case conversion.
#include "editor/basic_lexer.h"

#include "editor/keyword_table.h"

namespace qxedit::lexer {

std::size_t skipNameChars(std::string_view line, std::size_t pos)
{
    while (pos < line.size() && isNameChar(line[pos]))
        ++pos;
    return pos;
}

std::size_t skipTypeSuffix(std::string_view line, std::size_t pos)
{
    if (pos < line.size() && isTypeSuffix(line[pos])) {
        const char suffix = line[pos];
        while (pos < line.size() && line[pos] == suffix)
            ++pos;
    }
    return pos;
}

std::size_t scanWord(std::string_view line, std::size_t pos)
{
    while (pos < line.size() && isWordChar(line[pos]))
        ++pos;
    return skipTypeSuffix(line, pos);
}

std::size_t scanNumber(std::string_view line, std::size_t pos)
{
    const std::size_t n = line.size();
    while (pos < n && (isDigit(line[pos]) || line[pos] == '.'))
        ++pos;
    if (pos < n && (line[pos] == 'D' || line[pos] == 'E' || line[pos] == 'd' || line[pos] == 'e')) {
        ++pos;
        if (pos < n && (line[pos] == '+' || line[pos] == '-'))
            ++pos;
        if (pos < n && isDigit(line[pos])) {
            while (pos < n && isDigit(line[pos]))
                ++pos;
        } else {
            // Not an exponent after all (1Else, 2Dx): the letters belong to the number token,
            // so they are not read as a word of their own.
            pos = skipNameChars(line, pos);
        }
    }
    return skipTypeSuffix(line, pos);
}

std::size_t scanString(std::string_view line, std::size_t pos)
{
    const std::size_t n = line.size();
    ++pos; // the opening quote
    while (pos < n) {
        if (line[pos] != '"') {
            ++pos;
        } else if (pos + 1 < n && line[pos + 1] == '"') {
            pos += 2; // a doubled quote is one quote inside the string
        } else {
            return pos + 1;
        }
    }
    return n;
}

bool lookUpWord(std::string& word, KeywordCase mode)
{
    const KeywordTable& table = KeywordTable::instance();
    if (table.isKeyword(word, mode))
        return true;
    // IF a THEN? b: the "?" is the print shorthand, not part of the word.
    if (word.size() == 5 && word.back() == '?') {
        const std::string_view rest = std::string_view(word).substr(0, 4);
        if (equalsUpper(rest, "THEN") || equalsUpper(rest, "ELSE")) {
            word.pop_back();
            return table.isKeyword(word, mode);
        }
    }
    return false;
}

} // namespace qxedit::lexer
