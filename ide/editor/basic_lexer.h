// Character classes and token scanners of the BASIC dialect, shared by the row painter and the
// keyword case conversion so that both split a line into the same words, numbers and strings.
#pragma once

#include "common/text.h"
#include "editor/editor_settings.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qxedit::lexer {

// The classes work on raw ANSI bytes and never consult the C locale: a byte above 127 is its
// own class whatever the code page makes of it.
constexpr bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isHigh(char c) { return static_cast<unsigned char>(c) > 127; }
constexpr bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Letters, digits, "_" and bytes above 127: what follows "#", "$" or "%" in a word, and what
// makes up a run that starts with a byte above 127.
constexpr bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '_' || isHigh(c); }

// A name character or ".": what a word that starts with a letter runs over (x.Print is one word).
constexpr bool isWordChar(char c) { return isNameChar(c) || c == '.'; }

// The characters that may end a word or number as its type: Bits??, a$, 1.5#.
constexpr bool isTypeSuffix(char c)
{
    return c == '!' || c == '#' || c == '$' || c == '%' || c == '&' || c == '?' || c == '@';
}

// True when `word` equals `upper` (written in upper case) ignoring the case of ASCII letters.
inline bool equalsUpper(std::string_view word, std::string_view upper) { return qxcommon::equalsNoCase(word, upper); }

// The end of the run of name characters that starts at `pos`.
std::size_t skipNameChars(std::string_view line, std::size_t pos);

// The end of an optional run of one repeated type-suffix character starting at `pos`.
std::size_t skipTypeSuffix(std::string_view line, std::size_t pos);

// The end of the word that starts with a letter at `pos`: word characters, then a type suffix.
std::size_t scanWord(std::string_view line, std::size_t pos);

// The end of the number that starts with a digit or "." at `pos`: digits and "."; an exponent
// letter (D, E, d, e) with an optional sign and digits, where anything but a digit after the
// letter or sign makes the token run on over name characters instead; then a type suffix.
std::size_t scanNumber(std::string_view line, std::size_t pos);

// The end of the string whose opening double quote is at `pos`: just past the closing quote, a
// doubled quote standing for one quote inside; the line's end when the string is not closed.
std::size_t scanString(std::string_view line, std::size_t pos);

// Looks up a word that starts with a letter and brings it into `mode` when it is a keyword.
// THEN or ELSE written straight before a "?" is read as the keyword followed by the print
// shorthand: the "?" is dropped from `word` and the rest is the keyword. So after a match the
// keyword covers word.size() characters of the line, which may be one less than scanned.
bool lookUpWord(std::string& word, KeywordCase mode);

} // namespace qxedit::lexer
