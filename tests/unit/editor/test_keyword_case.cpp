// Keyword case of text that leaves the editor: which words are rewritten, what is left as
// typed, and that a line never changes length.
#include "editor/keyword_case.h"
#include "editor/row_layout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using qxedit::applyKeywordCase;
using qxedit::KeywordCase;

namespace {

// Takes the line by value and returns the rewritten copy, so a case's literal can be passed
// straight in and compared with the expected text.
std::string converted(std::string line, KeywordCase mode)
{
    applyKeywordCase(line, mode);
    return line;
}

TEST(KeywordCase, RewritesKeywordsAndLeavesTheRestAsTyped)
{
    struct Case {
        const char* typed;
        KeywordCase mode;
        const char* saved;
    };
    // Each case pairs typed text with the expected result. For example, an unclosed quote runs to
    // the end of the line, so the second "print" stays lowercase, and "2eof" stays as typed
    // because the letters follow digits. With Unchanged nothing is rewritten, and an empty line
    // stays empty.
    const Case cases[] = {
        {"print \"print me\"", KeywordCase::Upper, "PRINT \"print me\""},
        {"print \"a \"\"print\"\" b\" : print", KeywordCase::Upper, "PRINT \"a \"\"print\"\" b\" : PRINT"},
        {"print \"open : print", KeywordCase::Upper, "PRINT \"open : print"},
        {"elseif x then", KeywordCase::Mixed, "ElseIf x Then"},
        {"x.elseif = 1", KeywordCase::Mixed, "x.elseif = 1"},
        {"rem print this", KeywordCase::Upper, "REM print this"},
        {"x = 1 ' print it", KeywordCase::Upper, "x = 1 ' print it"},
        {"! mov eax, print", KeywordCase::Upper, "! mov eax, print"},
        {"asm mov eax, print", KeywordCase::Mixed, "Asm mov eax, print"},
        {"if a then? b else? c", KeywordCase::Upper, "IF a THEN? b ELSE? c"},
        {"? x", KeywordCase::Upper, "? x"},
        {"#include \"x\"", KeywordCase::Mixed, "#Include \"x\""},
        {"a$ = $crlf + mid$(b$, 1)", KeywordCase::Upper, "a$ = $CRLF + MID$(b$, 1)"},
        {"bits?? and input#", KeywordCase::Mixed, "Bits?? And Input#"},
        {"x = 10 mod 3", KeywordCase::Upper, "x = 10 MOD 3"},
        {"x = 1e5 + 2eof", KeywordCase::Upper, "x = 1e5 + 2eof"},
        {"\xE9print print", KeywordCase::Upper, "\xE9print PRINT"},
        // Unlike the screen, a member after ")." is converted and "_" does not end the line.
        {"y = x(1).print", KeywordCase::Upper, "y = x(1).PRINT"},
        {"a = b _ print", KeywordCase::Upper, "a = b _ PRINT"},
        {"print x", KeywordCase::Unchanged, "print x"},
        {"", KeywordCase::Upper, ""},
    };
    // EXPECT rather than ASSERT, so every case runs and each failure names its typed text.
    for (const Case& c : cases)
        EXPECT_EQ(converted(c.typed, c.mode), c.saved) << "typed: " << c.typed;
}

// Conversion only changes letter case, so the length of a line and every other byte stay.
TEST(KeywordCase, OnlyLetterCaseChanges)
{
    // Quotes, remarks, lone punctuation, type suffixes, control and high bytes: inputs where a
    // scanner could run past the end or change a non-letter byte.
    const char* const lines[] = {
        "print x", "  IF a THEN? b ELSE c", "x = \"a\"\"b\" ' c", "asm nop", "rem",
        "y = x(1).print + x.print _ rem", "#include \"a.inc\"", "x = 1.5e+10# + 2dim",
        "\xE9\xE8 = chr$(233)", "\"unclosed", "_", "?", "'", ")", "...", "x$$$ = mid$(a$, 1)",
        "then??", "\x01print\x7Fprint", "%qx_revletter%qx_revision",
    };
    for (const char* line : lines) {
        // Unchanged is checked too, so even the mode that rewrites nothing must keep every byte.
        for (KeywordCase mode : {KeywordCase::Unchanged, KeywordCase::Upper, KeywordCase::Mixed}) {
            const std::string out = converted(line, mode);
            // The length check is an ASSERT, so the byte loop below never indexes past either
            // string.
            ASSERT_EQ(out.size(), std::string_view(line).size()) << line;
            // Upper-casing both sides accepts a byte only if it differs from the input by letter
            // case. The unsigned char cast keeps high bytes such as 0xE9 out of toupper's
            // undefined negative range.
            for (std::size_t k = 0; k < out.size(); ++k)
                EXPECT_EQ(std::toupper(static_cast<unsigned char>(out[k])), std::toupper(static_cast<unsigned char>(line[k])))
                    << line;
        }
    }
}

// Where neither a member after ")." nor a lone "_" is involved, what is saved is what is shown.
TEST(KeywordCase, AgreesWithTheScreenOnOrdinaryLines)
{
    const char* const lines[] = {
        "function area(byval w as long, byval h as long) as long",
        "  if w <= 0 then? \"bad\": exit function",
        "  area = w * h ' rem not a keyword here",
        "print using \"##.##\"; 1.5e+3#, x$",
        "#register none: $include \"stock.inc\"",
        "asm mov eax, ebx ' print",
        "select case a$: case \"x\", \"y\": incr n",
        "\xC4nderung = shell(environ$(\"comspec\"))",
    };
    // Unchanged is left out because only the rewriting modes have to match the screen.
    for (KeywordCase mode : {KeywordCase::Upper, KeywordCase::Mixed}) {
        for (const char* line : lines) {
            // The style carries the same keyword case mode, so the screen layout and the saved
            // text are built from one mode.
            const qxedit::RowStyle style{true, true, false, mode};
            EXPECT_EQ(converted(line, mode), qxedit::layoutRow(line, style).displayed) << line;
        }
    }
}

} // namespace
