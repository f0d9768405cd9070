// The token reader of variable references as the user types them in the watch list and the
// Evaluate dialog: names with their type suffix and dereference prefix, numbers, string literals.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qxdebug {

enum class TokenKind { Identifier = 1, Number = 2, String = 3, Other = 4 };

constexpr int AnyType = 255; // type code of a name typed without suffix

struct Token {
    TokenKind kind = TokenKind::Other;
    std::string text;    // identifier: the name in upper case without prefix and suffix;
                         // number: its digits and points; string: the characters between quotes
    int type = AnyType;  // identifier: the type code its suffix names
    int derefs = 0;      // identifier: the number of @ in front of the name
};

// Reads one token from text at pos (skipping blanks and tabs first) and moves pos past it.
// Anything that starts no token gives kind Other, an empty text, and consumes nothing.
Token readToken(std::string_view text, std::size_t& pos);

// Moves pos past blanks and tabs.
void skipBlanks(std::string_view text, std::size_t& pos);

} // namespace qxdebug
