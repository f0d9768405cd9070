// Tokenizing the lines of a loaded source.
#include "lexer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qxcon {

namespace {

// Turns the lines of a LoadedSource into one flat token vector: tokenize builds a Lexer, whose run
// walks the lines in order and calls lexLine on each, appending to out_. lexLine chooses by the
// first character among strings, numbers, radix literals, names, directives and operators, and
// lexNumber, lexRadix and readSuffix consume their parts by advancing a shared index. Statements
// are separated by Eol tokens that pushEol adds between lines, except after a line ending in a
// continuation, and the vector always ends with one Eof token. Errors are thrown as CompileError
// carrying the 1-based column of the character that caused them.
bool isIdentStart(unsigned char c) { return std::isalpha(c) || c == '_'; }
bool isIdentChar(unsigned char c) { return std::isalnum(c) || c == '_'; }

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The type suffix starting at i, or "" (consumes it).
std::string readSuffix(const std::string& t, std::size_t& i)
{
    auto at = [&](std::size_t k) { return k < t.size() ? t[k] : '\0'; };
    const char c = at(i);
    std::size_t n = 0;
    if (c == '$' || c == '%')
        n = 1;
    else if (c == '&')
        n = at(i + 1) == '&' ? 2 : 1;
    else if (c == '!')
        n = 1;
    else if (c == '#')
        n = at(i + 1) == '#' ? 2 : 1;
    else if (c == '@')
        n = at(i + 1) == '@' ? 2 : 1;
    else if (c == '?')
        n = at(i + 1) == '?' ? (at(i + 2) == '?' ? 3 : 2) : 1;
    std::string s = t.substr(i, n);
    i += n;
    return s;
}

class Lexer {
public:
    explicit Lexer(const LoadedSource& src) : src_(src) {}

    // A line for which lexLine returns true gets no Eol, so the next line's tokens continue the
    // same statement. The Eof token takes the column just past the last line's text, or keeps its
    // default position when there are no lines. out_ is moved out, so run is called once per
    // Lexer.
    std::vector<Token> run()
    {
        bool continued = false;
        for (std::size_t li = 0; li < src_.lines.size(); ++li) {
            continued = lexLine(static_cast<int>(li), continued);
            if (!continued)
                pushEol(static_cast<int>(li));
        }
        Token eof;
        eof.kind = Tok::Eof;
        if (!src_.lines.empty()) {
            const SourceLine& last = src_.lines.back();
            eof.pos = {last.file, last.line, static_cast<int>(last.text.size()) + 1};
            eof.lineIndex = static_cast<int>(src_.lines.size()) - 1;
        }
        out_.push_back(eof);
        return std::move(out_);
    }

private:
    // Adds at most one Eol in a row and none before the first token, so blank, comment-only and
    // include lines leave no empty statements behind. The Eol's column is one past the line's
    // text.
    void pushEol(int li)
    {
        if (!out_.empty() && out_.back().kind == Tok::Eol)
            return;
        if (out_.empty())
            return;
        Token t;
        t.kind = Tok::Eol;
        const SourceLine& line = src_.lines[li];
        t.pos = {line.file, line.line, static_cast<int>(line.text.size()) + 1};
        t.lineIndex = li;
        out_.push_back(t);
    }

    // True at the very start of the stream, after an Eol or after a ':' separator; lexLine uses it
    // so that REM starts a comment only where a statement can begin, while x = REM keeps REM as a
    // name.
    bool atStatementStart() const
    {
        return out_.empty() || out_.back().kind == Tok::Eol ||
               (out_.back().kind == Tok::Op && out_.back().text == ":");
    }

    // Returns true when the line ends with a continuation " _".
    bool lexLine(int li, bool continued)
    {
        const SourceLine& line = src_.lines[li];
        const std::string& t = line.text;
        bool isInclude = false;
        // includeName reports through its out parameter whether the line is an include line; such
        // lines produce no tokens at all.
        includeName(t, &isInclude);
        if (isInclude)
            return false; // the loader has handled it
        std::size_t i = 0;
        (void)continued;
        while (i < t.size()) {
            const unsigned char c = static_cast<unsigned char>(t[i]);
            Token tok;
            // The column is 1-based and is taken before the token is read, so it points at the
            // token's first character.
            tok.pos = {line.file, line.line, static_cast<int>(i) + 1};
            tok.lineIndex = li;
            if (c == ' ' || c == '\t') {
                ++i;
                continue;
            }
            // Tab was consumed above, so any other control character or DEL is rejected here.
            if (c < 0x20 || c == 0x7F)
                throw CompileError(ErrorCode::InvalidCharacter, tok.pos);
            // An apostrophe ends the line's tokens; everything after it is comment.
            if (c == '\'')
                break;
            if (c == '"') {
                // Quotes cannot be escaped: the first following quote closes the string, and two
                // adjacent quotes yield an empty String token.
                std::size_t close = t.find('"', i + 1);
                if (close == std::string::npos)
                    throw CompileError(ErrorCode::SyntaxError, tok.pos, "string without its closing quote");
                tok.kind = Tok::String;
                tok.text = t.substr(i + 1, close - i - 1);
                i = close + 1;
                out_.push_back(tok);
                continue;
            }
            // A leading point counts as a number only when a digit follows, so .5 is a number
            // while a lone point falls through to the operator table.
            if (std::isdigit(c) || (c == '.' && i + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[i + 1])))) {
                lexNumber(t, i, tok);
                continue;
            }
            // & starts a radix literal only before H, B or O in either case; any other & reaches
            // the operator table, which does not list it, and is rejected.
            if (c == '&' && i + 1 < t.size() && std::strchr("HhBbOo", t[i + 1])) {
                lexRadix(t, i, tok);
                continue;
            }
            if (isIdentStart(c)) {
                std::size_t start = i;
                while (i < t.size() && isIdentChar(static_cast<unsigned char>(t[i])))
                    ++i;
                tok.kind = Tok::Ident;
                if (i - start > 255)
                    throw CompileError(ErrorCode::SyntaxError, tok.pos, "name longer than 255 characters");
                tok.text = upper(t.substr(start, i - start));
                // The underscore is an identifier character, so only a run that is exactly one
                // underscore gets here; anything other than blanks or a comment after it is a
                // syntax error.
                if (tok.text == "_" ) {
                    // a lone underscore after a blank at the end of the line continues it
                    std::size_t rest = t.find_first_not_of(" \t", i);
                    if (rest == std::string::npos || t[rest] == '\'')
                        return true;
                    throw CompileError(ErrorCode::SyntaxError, tok.pos);
                }
                // The suffix is read straight after the name, so in A$ the $ is never taken as the
                // start of a directive.
                tok.suffix = readSuffix(t, i);
                // REM with a suffix, such as REM$, stays an ordinary name.
                if (tok.text == "REM" && tok.suffix.empty() && atStatementStart())
                    break;
                out_.push_back(tok);
                continue;
            }
            // Reached only when the #, $ or % was not already consumed as a suffix, so $CRLF at
            // the start of a token becomes one Directive token whose text keeps its leading
            // character.
            if ((c == '#' || c == '$' || c == '%') && i + 1 < t.size() &&
                std::isalpha(static_cast<unsigned char>(t[i + 1]))) {
                std::size_t start = i++;
                while (i < t.size() && isIdentChar(static_cast<unsigned char>(t[i])))
                    ++i;
                tok.kind = Tok::Directive;
                tok.text = upper(t.substr(start, i - start));
                out_.push_back(tok);
                continue;
            }
            // Reversed spellings are normalized, so =< and <= both reach the parser as <=; near
            // the line end compare sees a shorter remainder, which simply fails to match.
            static const char* twoChar[] = {"<>", "<=", ">=", "=<", "=>", "><"};
            tok.kind = Tok::Op;
            bool two = false;
            for (const char* op : twoChar)
                if (t.compare(i, 2, op) == 0) {
                    tok.text = op;
                    if (tok.text == "=<") tok.text = "<=";
                    if (tok.text == "=>") tok.text = ">=";
                    if (tok.text == "><") tok.text = "<>";
                    i += 2;
                    two = true;
                    break;
                }
            if (!two) {
                if (!std::strchr("=<>+-*/\\^(),;:.@[]", static_cast<char>(c)))
                    throw CompileError(ErrorCode::InvalidCharacter, tok.pos);
                tok.text = std::string(1, static_cast<char>(c));
                ++i;
            }
            out_.push_back(tok);
        }
        return false;
    }

    // Reads digits, an optional point and digits, then an exponent only when E or D is followed by
    // a digit after an optional sign; otherwise the letter is left for the next token. D exponents
    // are rewritten to E so strtod accepts them: 1.5D3 becomes 1.5E3 with value 1500.
    void lexNumber(const std::string& t, std::size_t& i, Token& tok)
    {
        std::size_t start = i;
        bool isFloat = false;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
            ++i;
        if (i < t.size() && t[i] == '.') {
            isFloat = true;
            ++i;
            while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
                ++i;
        }
        if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
            std::size_t k = i + 1;
            if (k < t.size() && (t[k] == '+' || t[k] == '-'))
                ++k;
            if (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) {
                isFloat = true;
                i = k;
                while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
                    ++i;
            }
        }
        std::string text = t.substr(start, i - start);
        for (char& ch : text)
            if (ch == 'D' || ch == 'd')
                ch = 'E';
        tok.kind = Tok::Number;
        tok.text = text;
        tok.numValue = std::strtod(text.c_str(), nullptr);
        // isInteger needs no point or exponent, at most 19 characters and a value within
        // INT64_MAX; 9223372036854775808 has 19 characters but exceeds the limit, so it keeps only
        // its double value.
        if (!isFloat && text.size() <= 20) {
            const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
            if (v <= static_cast<unsigned long long>(INT64_MAX) && text.size() <= 19) {
                tok.isInteger = true;
                tok.intValue = static_cast<std::int64_t>(v);
            }
        }
        tok.suffix = readSuffix(t, i);
        out_.push_back(tok);
    }

    // Collects hex-digit characters whatever the base and lets strtoull decide: in &B12 the 2
    // stops the conversion, end does not reach the string's end and a syntax error follows.
    // Between 1 and 16 digits are required.
    void lexRadix(const std::string& t, std::size_t& i, Token& tok)
    {
        const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i + 1])));
        const int base = kind == 'H' ? 16 : kind == 'B' ? 2 : 8;
        std::size_t start = i + 2;
        i = start;
        while (i < t.size() && std::isxdigit(static_cast<unsigned char>(t[i])))
            ++i;
        if (i == start || i - start > 16)
            throw CompileError(ErrorCode::SyntaxError, tok.pos, "bad number");
        char* end = nullptr;
        std::string digits = t.substr(start, i - start);
        unsigned long long v = std::strtoull(digits.c_str(), &end, base);
        if (*end)
            throw CompileError(ErrorCode::SyntaxError, tok.pos, "bad number");
        tok.kind = Tok::Number;
        tok.text = t.substr(start - 2, i - start + 2);
        tok.isInteger = true;
        // &H values up to 32 bits read as signed 32-bit, as the dialect does
        tok.intValue = v <= 0xFFFFFFFFull ? static_cast<std::int32_t>(static_cast<std::uint32_t>(v))
                                          : static_cast<std::int64_t>(v);
        // By the 32-bit rule &HFFFFFFFF gives -1 while &H100000000 keeps 4294967296; numValue
        // mirrors whichever intValue results.
        tok.numValue = static_cast<double>(tok.intValue);
        tok.suffix = readSuffix(t, i);
        out_.push_back(tok);
    }

    // Held by reference: the LoadedSource must outlive the Lexer, which tokenize ensures by using
    // a temporary within one expression.
    const LoadedSource& src_;
    std::vector<Token> out_;
};

} // namespace

std::vector<Token> tokenize(const LoadedSource& source) { return Lexer(source).run(); }

} // namespace qxcon
