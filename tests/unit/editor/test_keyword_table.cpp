// The keyword table and its lookup: the entries, the filters that reject early, the prefix
// groups, and the three keyword case modes.
#include "editor/keyword_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

using qxedit::KeywordCase;
using qxedit::KeywordTable;

namespace {

// All tests share the one instance from KeywordTable::instance(), so an entry's index is the same
// in every test below.
const KeywordTable& table() { return KeywordTable::instance(); }

// Casting each byte to unsigned char before std::tolower keeps bytes above 127 from reaching it as
// negative values. Entries made only of symbols, such as "!", come out unchanged.
std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

TEST(KeywordTable, HoldsTheEntriesInAscendingByteOrderWithTheirUpperForms)
{
    // The count is fixed, so adding or removing an entry means updating both this number and the
    // index 462 used for the last entry below.
    ASSERT_EQ(table().size(), 463u);
    // Strict less-than on string_view compares raw bytes, so this also rules out duplicates: two
    // equal neighbours would fail.
    for (std::size_t i = 1; i < table().size(); ++i)
        EXPECT_LT(table().displayForm(i - 1), table().displayForm(i)) << "entry " << i;

    EXPECT_EQ(table().displayForm(0), "!");
    EXPECT_EQ(table().displayForm(462), "Zer");
    // upperForm must be exactly the display form with every byte passed through std::toupper.
    // Digits and symbols stay as they are, so "#ElseIf" gives "#ELSEIF".
    for (std::size_t i = 0; i < table().size(); ++i) {
        std::string upper(table().displayForm(i));
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        EXPECT_EQ(table().upperForm(i), upper);
    }
    // The longest entry has 13 characters. "%Qx_RevLetterX" in the reject test is one character
    // longer.
    EXPECT_EQ(table().longestLength(), std::string_view("%Qx_RevLetter").size());
}

TEST(KeywordTable, KnownEntriesSitWhereByteOrderPutsThem)
{
    // This is a linear search by exact display form. A form that is not found yields size(), so
    // the comparisons below fail instead of reading out of range.
    const auto at = [](std::string_view form) {
        for (std::size_t i = 0; i < table().size(); ++i) {
            if (table().displayForm(i) == form)
                return i;
        }
        return table().size();
    };
    // Byte order, not case-insensitive order: CByt before Call, Exp10 before Exp2 before Explicit.
    EXPECT_LT(at("CByt"), at("Call"));
    EXPECT_LT(at("Exp10"), at("Exp2"));
    EXPECT_LT(at("Exp2"), at("Explicit"));
    // The indices are adjacent, so no entry sorts between the two-suffix and three-suffix forms.
    EXPECT_EQ(at("Bits??") + 1, at("Bits???"));
    EXPECT_EQ(table().upperForm(at("MouseButtons")), "MOUSEBUTTONS");
    EXPECT_EQ(table().upperForm(at("#ElseIf")), "#ELSEIF");
}

// Every entry must survive the filters and the prefix search, whatever case it is typed in.
TEST(KeywordTable, FindsEveryEntryInEveryCaseAndConvertsIt)
{
    // One string goes through all three modes in turn. Unchanged must keep the lowercase text.
    // Upper must then rewrite it to the upper form. Mixed, handed that upper text, must still find
    // it and rewrite it to the display form, which shows the match ignores case.
    for (std::size_t i = 0; i < table().size(); ++i) {
        const std::string typed = lower(table().displayForm(i));
        std::string word = typed;
        EXPECT_TRUE(table().isKeyword(word, KeywordCase::Unchanged)) << typed;
        EXPECT_EQ(word, typed);
        EXPECT_TRUE(table().isKeyword(word, KeywordCase::Upper)) << typed;
        EXPECT_EQ(word, table().upperForm(i));
        EXPECT_TRUE(table().isKeyword(word, KeywordCase::Mixed)) << typed;
        EXPECT_EQ(word, table().displayForm(i));
    }
}

TEST(KeywordTable, RejectsWordsThatAreNoKeyword)
{
    // e\xE9 and Pr\xC9nt carry bytes above 127. The lookup must reject them and leave them as they
    // are.
    const char* const words[] = {
        "", "a", "X", "?x",                                 // empty, one letter, no such entry
        "X1", "A$", "A_", "B.", "e\xE9",                   // second character not a letter
        "Zz", "Qq", "Zeta",                                // first-two-letters filter, and past it
        "#", "$", "%", "''", "!!", "#If1", "$Crlf2",       // symbol words that skip the filter
        "Prin", "Printx", "Exp1", "Exp100", "MouseButton", // same prefix group as keywords
        "MouseZ", "CDb", "Bits????", "Left$$",
        "%Qx_RevLetterX", "ThisWordIsMuchTooLongToBeAKeyword",
        "Pr\xC9nt",
    };
    for (const char* w : words) {
        std::string word = w;
        // Upper is a mode that rewrites a matched word, so finding the word unchanged after a
        // false result shows that a failed lookup leaves its argument alone.
        EXPECT_FALSE(table().isKeyword(word, KeywordCase::Upper)) << '"' << w << '"';
        EXPECT_EQ(word, w) << "a word that is no keyword keeps its case";
    }
}

TEST(KeywordTable, ConvertsByMode)
{
    struct Case {
        const char* typed;
        KeywordCase mode;
        const char* result;
    };
    // The mode decides only what a found word becomes. Entries made only of symbols, such as "?"
    // and "'", come back the same in every mode. "cd" becomes "CD" in Mixed because that is its
    // stored display form.
    const Case cases[] = {
        {"pRiNt", KeywordCase::Unchanged, "pRiNt"},
        {"pRiNt", KeywordCase::Upper, "PRINT"},
        {"pRiNt", KeywordCase::Mixed, "Print"},
        {"elseif", KeywordCase::Mixed, "ElseIf"},
        {"#include", KeywordCase::Mixed, "#Include"},
        {"$crlf", KeywordCase::Upper, "$CRLF"},
        {"%QX_CON32", KeywordCase::Mixed, "%Qx_Con32"},
        {"bits??", KeywordCase::Mixed, "Bits??"},
        {"?", KeywordCase::Mixed, "?"},
        {"'", KeywordCase::Upper, "'"},
        {"cd", KeywordCase::Mixed, "CD"},
        {"zer", KeywordCase::Mixed, "Zer"},
    };
    for (const Case& c : cases) {
        std::string word = c.typed;
        EXPECT_TRUE(table().isKeyword(word, c.mode)) << c.typed;
        EXPECT_EQ(word, c.result) << c.typed;
    }
}

// The free lookup follows the program's keyword case setting.
TEST(KeywordTable, FreeLookupUsesTheSharedKeywordCase)
{
    // The setting is shared by the whole program, so it is saved here and restored at the end. A
    // failing EXPECT does not leave the test early, so the restore still runs.
    const KeywordCase saved = qxedit::editorSettings().keywordCase;
    const std::pair<KeywordCase, const char*> cases[] = {
        {KeywordCase::Unchanged, "randomize"},
        {KeywordCase::Upper, "RANDOMIZE"},
        {KeywordCase::Mixed, "Randomize"},
    };
    for (const auto& [mode, expected] : cases) {
        // Each pass sets the shared mode. The free function, which takes no mode, must then
        // convert the same lowercase word to match.
        qxedit::editorSettings().keywordCase = mode;
        std::string word = "randomize";
        EXPECT_TRUE(qxedit::isKeyword(word));
        EXPECT_EQ(word, expected);
    }
    qxedit::editorSettings().keywordCase = saved;
}

} // namespace
