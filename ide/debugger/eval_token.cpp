// The token reader of variable references.
#include "debugger/eval_token.h"

#include "common/text.h"

namespace qxdebug {
namespace {

// Only ASCII letters count; other bytes start no name.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The type suffixes, longest first so that "??" is not read as "?" twice.
struct Suffix {
    std::string_view text;
    // The type code stored in Token::type when this suffix follows a name.
    int type;
};
// readToken takes the first entry that matches, so "&&" gives 8 rather than 5 followed by a stray
// "&".
constexpr Suffix suffixes[] = {
    {"???", 2}, {"??", 1}, {"?", 0}, {"&&", 8}, {"&", 5}, {"%", 4}, {"##", 12}, {"#", 11},
    {"!", 10},  {"@@", 14}, {"@", 13}, {"$", 23},
};

} // namespace

void skipBlanks(std::string_view text, std::size_t& pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
}

Token readToken(std::string_view text, std::size_t& pos)
{
    Token token;
    skipBlanks(text, pos);
    if (pos >= text.size())
        return token;
    const char first = text[pos];

    // An unclosed quote runs to the end of the text; the quotes themselves are never part of
    // token.text.
    if (first == '"') {
        token.kind = TokenKind::String;
        const std::size_t close = text.find('"', pos + 1);
        const std::size_t end = close == std::string_view::npos ? text.size() : close;
        token.text = std::string(text.substr(pos + 1, end - pos - 1));
        pos = close == std::string_view::npos ? text.size() : close + 1;
        return token;
    }

    // Numbers take only digits and points: no sign or exponent, and "1.2.3" is one token.
    if (isDigit(first)) {
        token.kind = TokenKind::Number;
        while (pos < text.size() && (isDigit(text[pos]) || text[pos] == '.'))
            token.text += text[pos++];
        return token;
    }

    // "@@X" gives derefs 2 and name "X"; "@" alone is an Identifier with empty text.
    if (isLetter(first) || first == '@') {
        token.kind = TokenKind::Identifier;
        while (pos < text.size() && text[pos] == '@') {
            ++token.derefs;
            ++pos;
        }
        while (pos < text.size() && (isLetter(text[pos]) || isDigit(text[pos]) || text[pos] == '_')) {
            // Upper-casing makes "abc" and "ABC" the same name.
            token.text += qxcommon::upperAscii(text[pos++]);
        }
        for (const Suffix& suffix : suffixes) {
            if (text.substr(pos, suffix.text.size()) == suffix.text) {
                token.type = suffix.type;
                pos += suffix.text.size();
                break;
            }
        }
        return token;
    }

    // Here pos rests on the unread character, after any blanks skipped above.
    return token;
}

} // namespace qxdebug
