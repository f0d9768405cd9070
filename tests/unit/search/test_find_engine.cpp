// The search over an edit control's lines: start rules, both directions, whole words, case.
#include "search/find_engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace qxsearch;
using qxedit::KeywordCase;

namespace {

// One search: the lines, where it starts (line, column, and whether a match is selected there),
// the text, the options, the keyword case the lines are shown in, and the match expected, if any.
struct Case {
    const char* what;
    std::vector<std::string> lines;
    FindStart start;
    std::string text;
    FindFlags flags;
    KeywordCase lineCase;
    std::optional<FindMatch> expected;
};

// As the cases use them, the three fields are whole word, match case and upward; -1 turns one on,
// and Down leaves all three off.
constexpr FindFlags Down{};
constexpr FindFlags Up{0, 0, -1};
constexpr FindFlags Words{-1, 0, 0};
constexpr FindFlags Exact{0, -1, 0};

std::optional<FindMatch> run(const Case& c)
{
    std::vector<std::string> lines = c.lines;
    // The count is taken before the empty line is added, so that line is in the buffer but not
    // counted as text.
    const int lineCount = static_cast<int>(lines.size());
    lines.emplace_back(); // the empty line below the text
    return findInLines(lines.data(), lineCount, c.start, c.text, c.flags, c.lineCase);
}

TEST(FindEngine, StartRulesDirectionsWordsAndCase)
{
    // A text of 258 characters, longer than every line, must give no match in either direction.
    const std::string longText(258, 'x');
    // A selected match at the start is skipped, and lines below are searched from column 0. A
    // caret past the line's end moves on to the next line. Keyword case lets an exact search match
    // the line as shown. Underscore ends a word, codes of 0x80 and above count as letters, and
    // after a failed word test the search goes on at the next column ("IFIF IF" gives 5). Upward,
    // a text longer than the caret column skips to the line above ("xxhello" at column 3), so the
    // search starts on the line above.
    const Case cases[] = {
        {"a match at the caret is found", {"abc abc"}, {0, 0, false}, "abc", Down, KeywordCase::Unchanged, FindMatch{0, 0}},
        {"the selected match is skipped", {"abc abc"}, {0, 0, true}, "abc", Down, KeywordCase::Unchanged, FindMatch{0, 4}},
        {"later lines from their start", {"abc", "x abc"}, {0, 0, true}, "abc", Down, KeywordCase::Unchanged, FindMatch{1, 2}},
        {"no wrap-around at the end", {"abc", "abc"}, {1, 0, true}, "abc", Down, KeywordCase::Unchanged, std::nullopt},
        {"a caret beyond the line's end", {"abc", "abc"}, {0, 40, false}, "abc", Down, KeywordCase::Unchanged, FindMatch{1, 0}},
        {"folded: print finds PRINT", {"x = 1", "PRINT x"}, {0, 0, false}, "print", Down, KeywordCase::Unchanged, FindMatch{1, 0}},
        {"folded: code page letters", {"gr\x84n"}, {0, 0, false}, "GR\x8EN", Down, KeywordCase::Unchanged, FindMatch{0, 0}},
        {"exact: print misses PRINT", {"PRINT x"}, {0, 0, false}, "print", Exact, KeywordCase::Unchanged, std::nullopt},
        {"exact in keyword case", {"print x"}, {0, 0, false}, "PRINT", Exact, KeywordCase::Upper, FindMatch{0, 0}},
        {"exact without keyword case", {"print x"}, {0, 0, false}, "PRINT", Exact, KeywordCase::Unchanged, std::nullopt},
        {"word: IF x", {"IF x"}, {0, 0, false}, "IF", Words, KeywordCase::Unchanged, FindMatch{0, 0}},
        {"word: (IF)", {"(IF)"}, {0, 0, false}, "IF", Words, KeywordCase::Unchanged, FindMatch{0, 1}},
        {"word: underscore is a boundary", {"IF_1"}, {0, 0, false}, "IF", Words, KeywordCase::Unchanged, FindMatch{0, 0}},
        {"word: not inside ENDIF or IF2", {"ENDIF IF2"}, {0, 0, false}, "IF", Words, KeywordCase::Unchanged, std::nullopt},
        {"word: high codes are letters", {"IF\x82 IF"}, {0, 0, false}, "IF", Words, KeywordCase::Unchanged, FindMatch{0, 4}},
        {"word: a failed test goes on", {"IFIF IF"}, {0, 0, false}, "IF", Words, KeywordCase::Unchanged, FindMatch{0, 5}},
        {"up: last occurrence before the caret", {"ab ab ab"}, {0, 7, false}, "ab", Up, KeywordCase::Unchanged, FindMatch{0, 6}},
        {"up: the selected match is skipped", {"ab ab ab"}, {0, 6, true}, "ab", Up, KeywordCase::Unchanged, FindMatch{0, 3}},
        {"up: a text longer than the column starts above", {"hello", "xxhello"}, {1, 3, false}, "hello", Up, KeywordCase::Unchanged, FindMatch{0, 0}},
        {"up: from the first line nothing is above", {"hello"}, {0, 3, false}, "hello", Up, KeywordCase::Unchanged, std::nullopt},
        {"up: lines above are searched whole", {"a b a", "x", "y"}, {2, 0, false}, "a", Up, KeywordCase::Unchanged, FindMatch{0, 4}},
        {"up: column 1 looks only at column 0", {"a.a"}, {0, 1, false}, "a", Up, KeywordCase::Unchanged, FindMatch{0, 0}},
        {"up: no wrap-around at the start", {"zz", "a"}, {1, 0, false}, "a", Up, KeywordCase::Unchanged, std::nullopt},
        {"258 characters, longer than every line", {"xxx", "xxxx"}, {0, 0, false}, longText, Down, KeywordCase::Unchanged, std::nullopt},
        {"258 characters, searching up", {"xxx", "xxxx"}, {1, 2, false}, longText, Up, KeywordCase::Unchanged, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = run(c);
        // Presence is asserted first so a missing match never reads an empty optional.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(got->line, c.expected->line) << c.what;
            EXPECT_EQ(got->column, c.expected->column) << c.what;
        }
    }
}

TEST(FindEngine, AnEmptyTextMatchesAtTheStartWithoutMovingOn)
{
    // The expected field is not used here; the test checks the result directly.
    const Case c{"", {"abc"}, {0, 2, false}, "", Down, KeywordCase::Unchanged, std::nullopt};
    const auto got = run(c);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->column, 2) << "an empty selection at the caret: nothing is selected";
}

TEST(FindEngine, TheReplaceComparisonAndTheSelectionsFirstLine)
{
    // The arguments are the selection, the text, match case and the keyword case. The selection is
    // compared in keyword case when an exact match is asked, and folding covers the high code
    // pairs as well.
    EXPECT_TRUE(selectionMatches("Print", "PRINT", false, KeywordCase::Unchanged));
    EXPECT_TRUE(selectionMatches("\x84", "\x8E", false, KeywordCase::Unchanged));
    EXPECT_FALSE(selectionMatches("Print", "PRINT", true, KeywordCase::Unchanged));
    EXPECT_TRUE(selectionMatches("print", "PRINT", true, KeywordCase::Upper)) << "the selection in keyword case";
    EXPECT_TRUE(selectionMatches("", "", true, KeywordCase::Unchanged)) << "no selection equals an empty text";
    EXPECT_FALSE(selectionMatches("", "a", false, KeywordCase::Unchanged));

    EXPECT_EQ(firstLineOf("abc"), "abc");
    // Only the text before the first CR LF is kept.
    EXPECT_EQ(firstLineOf("one\r\ntwo\r\n"), "one");
}

} // namespace
