// The lexer: source lines to tokens, with comments, REM, line continuation and type suffixes.
#pragma once

#include "compile_error.h"
#include "source_loader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qxcon {

enum class Tok {
    Ident,      // a name or keyword; text in upper case, suffix apart
    Number,
    String,     // text holds the characters between the quotes
    Op,         // operators and punctuation: = <> < <= > >= + - * / \ ^ ( ) , ; : . @ [ ]
    Directive,  // #WORD or $WORD, text in upper case with its first character
    Eol,        // end of a statement line
    Eof,
};

struct Token {
    Tok kind = Tok::Eof;
    std::string text;
    std::string suffix;       // type suffix of a name or number ("", "$", "&&", ...)
    bool isInteger = false;   // a number without point or exponent that fits 64 bits
    std::int64_t intValue = 0;
    double numValue = 0;
    SourcePos pos;
    int lineIndex = 0;        // 0-based index into LoadedSource::lines
};

std::vector<Token> tokenize(const LoadedSource& source);

} // namespace qxcon
