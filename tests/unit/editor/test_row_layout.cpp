// How a row is laid out for painting: the colour runs, the keyword case shown on screen, and
// the modes that leave a line plain.
#include "editor/row_layout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using qxedit::KeywordCase;
using qxedit::layoutRow;
using qxedit::RowLayout;
using qxedit::RowStyle;
using qxedit::TextColour;

namespace {

// Runs written as "K[PRINT]T[ x]": T text, K keyword, A inline assembler, C comment.
std::string describe(const RowLayout& layout)
{
    std::string out;
    for (const auto& run : layout.runs) {
        switch (run.colour) {
        case TextColour::Text: out += 'T'; break;
        case TextColour::Keyword: out += 'K'; break;
        case TextColour::Assembler: out += 'A'; break;
        case TextColour::Comment: out += 'C'; break;
        }
        out += '[' + run.text + ']';
    }
    return out;
}

RowStyle coloured(KeywordCase mode) { return RowStyle{true, true, false, mode}; }

struct Case {
    const char* line;
    RowStyle style;
    const char* runs;
};

void expectLayouts(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(describe(layoutRow(c->line, c->style)), c->runs) << "line: " << c->line;
}

TEST(RowLayout, ColoursKeywordsCommentsAndAssembler)
{
    const RowStyle upper = coloured(KeywordCase::Upper);
    const RowStyle asTyped = coloured(KeywordCase::Unchanged);
    const Case cases[] = {
        {"print x", upper, "K[PRINT]T[ x]"},
        {"print x", asTyped, "K[print]T[ x]"},
        // Quotes doubled inside a string, an apostrophe inside it, then a real remark.
        {"print \"say \"\"it's\"\" ok\" ' note", upper, "K[PRINT]T[ \"say \"\"it's\"\" ok\" ]C[' note]"},
        {"print \"no end ' here", upper, "K[PRINT]T[ \"no end ' here]"},
        {"x = \"\" ' empty", upper, "T[x = \"\" ]C[' empty]"},
        {"! mov eax, print", upper, "A[! mov eax, print]"},
        {"asm mov eax, ebx", upper, "A[ASM mov eax, ebx]"},
        {"x = 1 : asm nop", coloured(KeywordCase::Mixed), "T[x = 1 : ]A[Asm nop]"},
        {"rem print x", upper, "C[REM print x]"},
        {"x = 1: Rem 'hi", asTyped, "T[x = 1: ]C[Rem 'hi]"},
        {"remark = 1", upper, "T[remark = 1]"},
        {"? x", asTyped, "K[?]T[ x]"},
        {"if a then b else c", upper, "K[IF]T[ a ]K[THEN]T[ b ]K[ELSE]T[ c]"},
        {"do: loop until x", upper, "K[DO]T[: ]K[LOOP]T[ ]K[UNTIL]T[ x]"},
    };
    expectLayouts(std::begin(cases), std::end(cases));
}

TEST(RowLayout, ReadsWordsAsThePainterSplitsThem)
{
    const RowStyle upper = coloured(KeywordCase::Upper);
    const RowStyle mixed = coloured(KeywordCase::Mixed);
    const Case cases[] = {
        // A member after ")." is never a keyword; x.print is one word.
        {"y = x(1).print", upper, "T[y = x(1).print]"},
        {"y = x.print", upper, "T[y = x.print]"},
        {").print", upper, "T[).]K[PRINT]"}, // nothing before the brackets: no member
        // THEN or ELSE glued to the print shorthand.
        {"IF a THEN? b", coloured(KeywordCase::Unchanged), "K[IF]T[ a ]K[THEN?]T[ b]"},
        {"if a then? b else? c", upper, "K[IF]T[ a ]K[THEN?]T[ b ]K[ELSE?]T[ c]"},
        {"then??", upper, "T[then??]"},
        // Type suffixes: a run of one repeated character belongs to the word.
        {"bits?? = input#", mixed, "K[Bits??]T[ = ]K[Input#]"},
        {"left$(a$, 2)", mixed, "K[Left$]T[(a$, 2)]"},
        {"x = a!", upper, "T[x = a!]"},
        // A lone underscore ends the statement; the rest of the row is a remark.
        {"x = a + _ print", upper, "T[x = a + _]C[ print]"},
        {"x = _", upper, "T[x = _]"},
        {"a_b = print_x", upper, "T[a_b = print_x]"},
        // Words of "#", "$" and "%".
        {"#include \"x.inc\"", mixed, "K[#Include]T[ \"x.inc\"]"},
        {"$crlf + %qx_exe", mixed, "K[$CrLf]T[ + ]K[%Qx_Exe]"},
        {"print #1, x", mixed, "K[Print]T[ #1, x]"},
        {"$ + #", mixed, "T[$ + #]"},
        // Bytes above 127 belong to a word and start a run of their own.
        {"\xE9t\xE9 = print", upper, "T[\xE9t\xE9 = ]K[PRINT]"},
        {"caf\xE9print \xE9print", upper, "T[caf\xE9print \xE9print]"},
    };
    expectLayouts(std::begin(cases), std::end(cases));
}

// A number token swallows what follows an exponent letter unless digits do, so no keyword is
// found inside it; after real exponent digits and a suffix the next word starts.
TEST(RowLayout, NumbersWithExponentsAndSuffixes)
{
    const RowStyle upper = coloured(KeywordCase::Upper);
    const Case cases[] = {
        {"x = 1.5e+10# + .5!", upper, "T[x = 1.5e+10# + .5!]"},
        {"x = 10else", upper, "T[x = 10else]"},
        {"x = 1e+dim", upper, "T[x = 1e+dim]"},
        {"x = 2d-3print", upper, "T[x = 2d-3]K[PRINT]"},
        {"x = 7%%mod 2", upper, "T[x = 7%%]K[MOD]T[ 2]"},
        {"x = 1! ' one", upper, "T[x = 1! ]C[' one]"},
    };
    expectLayouts(std::begin(cases), std::end(cases));
}

TEST(RowLayout, ModesWithoutColour)
{
    const Case cases[] = {
        // Highlighting off: keywords still take the chosen case, all in the text colour.
        {"print x ' note", RowStyle{true, false, false, KeywordCase::Mixed}, "T[Print x ' note]"},
        // High contrast: only the text colour, even with highlighting on.
        {"print x ' note", RowStyle{true, true, true, KeywordCase::Upper}, "T[PRINT x ' note]"},
        {"! mov", RowStyle{true, true, true, KeywordCase::Unchanged}, "T[! mov]"},
        // Plain: not program source, or nothing to convert and nothing to colour.
        {"print x ' note", RowStyle{false, true, false, KeywordCase::Upper}, "T[print x ' note]"},
        {"print x ' note", RowStyle{true, false, false, KeywordCase::Unchanged}, "T[print x ' note]"},
        {"", coloured(KeywordCase::Upper), ""},
    };
    expectLayouts(std::begin(cases), std::end(cases));
    EXPECT_EQ(layoutRow("", coloured(KeywordCase::Upper)).displayed, "");
}

TEST(RowLayout, RunsStartAtTheirColumns)
{
    const RowLayout layout = layoutRow("if a then? b", coloured(KeywordCase::Upper));
    EXPECT_EQ(layout.displayed, "IF a THEN? b");
    ASSERT_EQ(layout.runs.size(), 4u);
    const int columns[] = {0, 2, 5, 10};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(layout.runs[i].column, columns[i]) << "run " << i;
}

// Whatever the line and style: the runs tile the displayed text without gaps, adjacent runs
// differ in colour, and the displayed text differs from the line only in letter case (and not
// at all when no keyword case applies).
TEST(RowLayout, RunsTileTheDisplayedLineInEveryStyle)
{
    const char* const lines[] = {
        "print x", "  IF a THEN? b ELSE c", "x = \"a\"\"b\" ' c", "! mov eax, 1", "asm nop",
        "y = x(1).print + x.print _ rem", "#include \"a.inc\"", "x = 1.5e+10# + 2dim",
        "\xE9\xE8 = chr$(233)", "\"unclosed", "_", "?", "'", ")", "...", "x$$$ = mid$(a$, 1)",
        "Select Case x: Case 1 To 3", "a!b!c", "%%%", "END",
    };
    for (const char* line : lines) {
        for (int flags = 0; flags < 8; ++flags) {
            for (KeywordCase mode : {KeywordCase::Unchanged, KeywordCase::Upper, KeywordCase::Mixed}) {
                const RowStyle style{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, mode};
                const RowLayout layout = layoutRow(line, style);
                SCOPED_TRACE(std::string("line: ") + line + " flags " + std::to_string(flags));
                std::string joined;
                for (std::size_t i = 0; i < layout.runs.size(); ++i) {
                    const auto& run = layout.runs[i];
                    EXPECT_FALSE(run.text.empty());
                    EXPECT_EQ(run.column, static_cast<int>(joined.size()));
                    if (i > 0) {
                        EXPECT_NE(run.colour, layout.runs[i - 1].colour);
                    }
                    joined += run.text;
                }
                EXPECT_EQ(joined, layout.displayed);
                ASSERT_EQ(layout.displayed.size(), std::string_view(line).size());
                for (std::size_t k = 0; k < layout.displayed.size(); ++k)
                    EXPECT_EQ(std::toupper(static_cast<unsigned char>(layout.displayed[k])),
                              std::toupper(static_cast<unsigned char>(line[k])));
                if (mode == KeywordCase::Unchanged || !style.sourceMode) {
                    EXPECT_EQ(layout.displayed, line);
                }
            }
        }
    }
}

} // namespace
