// Block text: line ends made uniform, the selected text as copied (padding, trimming, keyword
// case), and the shaping and length check of a text to paste.
#include "editor/clipboard_text.h"

#include <gtest/gtest.h>

#include <string>

using qxedit::KeywordCase;
using qxedit::LineStore;
using qxedit::MaxLines;
using qxedit::normaliseLineEnds;
using qxedit::preparePaste;
using qxedit::selectedText;

namespace {

// Builds a string of count copies of c for the long inputs below.
std::string repeated(int count, char c)
{
    return std::string(static_cast<std::size_t>(count), c);
}

// A CR LF or LF CR pair is one break; any other lone CR or LF is a break of its own. So "a\r\n\rb"
// gives two breaks, a pair and then a lone CR, and "a\n\r\nb" gives an LF CR pair and then a lone
// LF.
TEST(ClipboardText, EveryKindOfLineEndBecomesOneCrLf)
{
    struct Case {
        const char* given;
        const char* normalised;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"a\rb", "a\r\nb"},
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\n\rb", "a\r\nb"},
        {"a\r\rb", "a\r\n\r\nb"},
        {"a\n\nb", "a\r\n\r\nb"},
        {"a\r\n\rb", "a\r\n\r\nb"},
        {"a\n\r\nb", "a\r\n\r\nb"},
        {"a\r\n\r\nb\n", "a\r\n\r\nb\r\n"},
        {"\r", "\r\n"},
        {"x\ny\rz\r\n", "x\r\ny\r\nz\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.given)));
        EXPECT_EQ(normaliseLineEnds(c.given), c.normalised);
    }
}

// Five lines are written straight into the store, including an all-blank line and one with
// trailing blanks, and lineCount is set to match.
class SelectedText : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* lines[] = {"print x", "elseif x then", "    ", "end if", "a = 1  "};
        for (const char* line : lines)
            store.lines[static_cast<std::size_t>(count++)] = line;
        store.lineCount = count;
    }

    LineStore store;
    int count = 0;
};

// The last column is exclusive. A one-line selection is padded with blanks past the line end.
// Across lines, the first line is taken from its column and right-trimmed, middle lines are kept
// whole with their blanks, and the last line is cut at its column and padded. Ends given backwards
// are swapped, and lines beyond MaxLines read as empty.
TEST_F(SelectedText, CutsPadsAndTrimsAsTyped)
{
    struct Case {
        int firstLine, firstCol, lastLine, lastCol;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 0, 5, "print"},
        {0, 6, 0, 10, "x   "},                       // padded past the end
        {0, 9, 0, 12, "   "},                        // wholly past the end
        {0, 3, 0, 3, ""},
        {1, 7, 3, 3, "x then\r\n    \r\nend"},       // lines between whole, blanks kept
        {2, 0, 3, 6, "\r\nend if"},                  // first line right-trimmed to nothing
        {4, 4, 5, 3, "1\r\n   "},                    // last line an empty slot, padded
        {0, 2, 1, 0, "int x\r\n"},
        {1, 2, 0, 6, "x\r\nel"},                     // ends given backwards
        {MaxLines - 1, 0, MaxLines + 1, 2, "\r\n\r\n  "}, // beyond the array reads as empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.firstLine << ',' << c.firstCol << " - " << c.lastLine << ',' << c.lastCol);
        EXPECT_EQ(selectedText(store, c.firstLine, c.firstCol, c.lastLine, c.lastCol, KeywordCase::Unchanged), c.text);
    }
}

// Keyword case is applied to the whole line before cutting: "elseif x then" becomes "ElseIf x
// Then", and columns 2 to 12 of it give "seIf x The". Non-keywords such as x keep their case.
TEST_F(SelectedText, ConvertsKeywordsOfTheWholeLineBeforeCutting)
{
    // "seif" and "the" are no keywords: only the converted whole line gives "seIf" and "The".
    EXPECT_EQ(selectedText(store, 1, 2, 1, 12, KeywordCase::Mixed), "seIf x The");
    EXPECT_EQ(selectedText(store, 1, 2, 1, 12, KeywordCase::Unchanged), "seif x the");
    EXPECT_EQ(selectedText(store, 0, 2, 3, 3, KeywordCase::Upper), "INT x\r\nELSEIF x THEN\r\n    \r\nEND");
    // The store itself is not converted.
    EXPECT_EQ(store.lines[0], "print x");
}

// Tabs expand to stops at multiples of tabSize counted from each piece's start, so "a\tb" with
// size 4 gets 3 blanks whatever the headLength. Later pieces over 256 characters are split at the
// last blank, which is dropped, or else at 256. Only the first piece counts headLength; the final
// break is kept, and no " _" is ever produced.
TEST(ClipboardText, PreparePasteExpandsSplitsAndKeepsTheFinalLineBreak)
{
    const std::string noBreaks = repeated(300, 'b');
    const std::string withBlank = repeated(199, 'a') + " " + repeated(100, 'c');
    struct Case {
        const char* name;
        std::string text;
        int headLength;
        int tabSize;
        std::string prepared;
    };
    const Case cases[] = {
        {"one piece", "abc", 10, 4, "abc"},
        {"final break kept", "abc\r\n", 10, 4, "abc\r\n"},
        {"only a break", "\r\n", 256, 4, "\r\n"},
        {"empty pieces kept", "a\r\n\r\nb", 0, 4, "a\r\n\r\nb"},
        {"tabs per piece", "a\tb\r\n\tc\r\n", 3, 4, "a   b\r\n    c\r\n"},
        {"tab size", "\tc", 0, 8, "        c"},
        {"later piece cut at 256", "x\r\n" + noBreaks, 0, 4, "x\r\n" + repeated(256, 'b') + "\r\n" + repeated(44, 'b')},
        {"later piece cut at a blank", "x\r\n" + withBlank + "\r\n", 0, 4,
         "x\r\n" + repeated(199, 'a') + "\r\n" + repeated(100, 'c') + "\r\n"},
        {"later pieces not counted with the head", "x\r\n" + repeated(256, 'y'), 255, 4, "x\r\n" + repeated(256, 'y')},
        {"first piece at the limit", repeated(250, 'z'), 6, 4, repeated(250, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // fits must hold for every case; the text must equal the prepared form exactly.
        const auto result = preparePaste(c.text, c.headLength, c.tabSize);
        EXPECT_TRUE(result.fits);
        EXPECT_EQ(result.text, c.prepared);
        EXPECT_EQ(result.text.find(" _"), std::string::npos);
    }
}

// The first piece plus headLength, with tabs expanded, may not exceed 256: 251 + 6, 257 + 0, 4 +
// 253 + 0 and 200 + 57 each give 257, so fits is false.
TEST(ClipboardText, PreparePasteRefusesAFirstPieceBeyondTheLineLength)
{
    struct Case {
        const char* name;
        std::string text;
        int headLength;
    };
    const Case cases[] = {
        {"one over with a head", repeated(251, 'z'), 6},
        {"one over without a head", repeated(257, 'z') + "\r\nshort", 0},
        {"over once tabs are expanded", "\t" + repeated(253, 'z'), 0},
        {"over at the final break", repeated(200, 'z') + "\r\n", 57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(preparePaste(c.text, c.headLength, 4).fits);
    }
}

} // namespace
