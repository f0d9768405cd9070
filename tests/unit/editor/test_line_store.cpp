// The line store: loading and collecting whole texts, the line and length limits, tab
// expansion, splitting of over-long lines, and the insert, delete and trim primitives.
#include "editor/line_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

using qxedit::LineStore;
using qxedit::MaxLineLength;
using qxedit::MaxLines;
using Lines = std::vector<std::string>;

namespace {

Lines linesOf(const LineStore& store)
{
    // Only slots 0 to lineCount - 1 are copied. The array behind them always has MaxLines + 1
    // slots, and tailIsEmpty checks the rest.
    return Lines(store.lines.begin(), store.lines.begin() + store.lineCount);
}

// Every slot from lineCount to the end, the slot after the last possible line included, is
// empty, and the array has its full size.
::testing::AssertionResult tailIsEmpty(const LineStore& store)
{
    // The array size never follows the text: a store holding one line or none still has MaxLines +
    // 1 slots.
    if (store.lines.size() != static_cast<std::size_t>(MaxLines + 1))
        return ::testing::AssertionFailure() << "array size " << store.lines.size();
    for (std::size_t i = store.lineCount; i < store.lines.size(); ++i) {
        if (!store.lines[i].empty())
            return ::testing::AssertionFailure() << "slot " << i << " holds \"" << store.lines[i] << '"';
    }
    return ::testing::AssertionSuccess();
}

// A store holding exactly `lines` (each one followed by CR LF, so empty lines survive).
void fill(LineStore& store, const Lines& lines)
{
    // Ending every line with CR LF keeps a trailing empty line. A final line end adds no line, so
    // {"a", ""} becomes "a\r\n\r\n" and loads back as two lines. Using CR LF only as a separator
    // would give "a\r\n", which loads as one.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    // A failed ASSERT here returns only from fill, not from the calling test.
    ASSERT_EQ(store.loadText(text, 4), 0);
    // The comparison fails for a line holding a tab or longer than 256 characters, because loading
    // would expand or split it.
    ASSERT_EQ(linesOf(store), lines);
}

std::string repeated(int count, char c)
{
    return std::string(static_cast<std::size_t>(count), c);
}

// `count` lines "0", "1", ... each with CR LF.
std::string numberedLines(int count)
{
    // Line i holds the decimal text of i, so the last kept line shows where a cut happened.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(i) + "\r\n";
    return text;
}

struct LoadCase {
    // The name becomes the test-name suffix through the lambda at the end of the instantiation, so
    // each name must be unique and a valid identifier.
    const char* name;
    std::string text;
    int tabSize;
    Lines expected;
};

class LoadTextTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTextTest, CutsExpandsAndSplits)
{
    const LoadCase& c = GetParam();
    LineStore store;
    // modified is set beforehand so that seeing it false afterwards proves the load cleared it.
    store.modified = true;
    EXPECT_EQ(store.loadText(c.text, c.tabSize), 0);
    EXPECT_EQ(linesOf(store), c.expected);
    EXPECT_FALSE(store.modified);
    EXPECT_EQ(store.columnLimit, MaxLineLength);
    EXPECT_TRUE(tailIsEmpty(store));
}

// With 199 x, a comma lands at index 199, so the cut falls just after it at position 200, within
// the 256 limit.
const std::string x199 = repeated(199, 'x');
const std::string x256 = repeated(256, 'x');

// A line over 256 characters is cut just after its rightmost break character among the first 256,
// or at 256 if there is none. The first piece gets " _" and the rest moves to the next line, split
// again while still too long, so 600 x gives 256, 256 and 88. "\n\r" counts as two line ends,
// unlike "\r\n". Tabs are expanded before measuring, so the tab plus 254 x gives 258 characters.
INSTANTIATE_TEST_SUITE_P(Texts, LoadTextTest, ::testing::Values(
    LoadCase{"NoFinalLineEnd", "abc", 4, {"abc"}},
    LoadCase{"FinalLineEnd", "abc\r\n", 4, {"abc"}},
    LoadCase{"EmptyLineBeforeFinalLineEnd", "a\r\n\r\n", 4, {"a", ""}},
    LoadCase{"EmptyText", "", 4, {}},
    LoadCase{"OnlyALineEnd", "\r\n", 4, {""}},
    LoadCase{"LoneLineEndsAlsoCut", "one\ntwo\r\nthree\rfour\r", 4, {"one", "two", "three", "four"}},
    LoadCase{"LineFeedThenReturn", "a\n\rb", 4, {"a", "", "b"}},
    LoadCase{"TabToNextStop", "a\tb", 4, {"a   b"}},
    LoadCase{"TabsMeasuredAfterExpansion", "\t\tx", 4, {"        x"}},
    LoadCase{"TabOneSpaceShortOfStop", "abc\tx", 4, {"abc x"}},
    LoadCase{"TabSizeEight", "ab\tc\r\n\td", 8, {"ab      c", "        d"}},
    LoadCase{"FullLengthLineNotSplit", x256, 4, {x256}},
    LoadCase{"SplitWithoutBreakCharacter", repeated(300, 'x'), 4,
             {x256 + " _", repeated(44, 'x')}},
    LoadCase{"SplitAfterComma", x199 + "," + repeated(100, 'y'), 4,
             {x199 + ", _", repeated(100, 'y')}},
    LoadCase{"SplitTwice", repeated(600, 'x') + "\r\nend", 4,
             {x256 + " _", x256 + " _", repeated(88, 'x'), "end"}},
    LoadCase{"TabExpansionMakesLineOverLong", "\t" + repeated(254, 'x'), 4,
             {"     _", repeated(254, 'x')}}), // the rightmost break is the tab's last space
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineStoreLoad, LineLimitKeepsTheFirst65520Lines)
{
    LineStore store;
    // loadText returns 0 when every line fits. It returns 1 when lines were dropped, keeping the
    // start of the text, so the last kept line reads MaxLines - 1.
    EXPECT_EQ(store.loadText(numberedLines(MaxLines), 4), 0);
    EXPECT_EQ(store.lineCount, MaxLines);

    EXPECT_EQ(store.loadText(numberedLines(MaxLines + 1), 4), 1);
    EXPECT_EQ(store.lineCount, MaxLines);
    EXPECT_EQ(store.lines[MaxLines - 1], std::to_string(MaxLines - 1));
    EXPECT_TRUE(tailIsEmpty(store));

    // An empty line is a line too: one more CR LF does not fit.
    EXPECT_EQ(store.loadText(numberedLines(MaxLines) + "\r\n", 4), 1);
    EXPECT_EQ(store.lineCount, MaxLines);
}

TEST(LineStoreLoad, SplitAtTheLimitDropsTheRest)
{
    const std::string longLine = repeated(300, 'x');
    LineStore store;
    // Both parts of the long line fit exactly.
    EXPECT_EQ(store.loadText(numberedLines(MaxLines - 2) + longLine, 4), 0);
    EXPECT_EQ(store.lineCount, MaxLines);
    EXPECT_EQ(store.lines[MaxLines - 1], repeated(44, 'x'));

    // Only the first part fits; the rest is dropped and the slot after the last line stays empty.
    EXPECT_EQ(store.loadText(numberedLines(MaxLines - 1) + longLine, 4), 1);
    EXPECT_EQ(store.lineCount, MaxLines);
    EXPECT_EQ(store.lines[MaxLines - 1], x256 + " _");
    EXPECT_TRUE(tailIsEmpty(store));
}

TEST(LineStoreLoad, ReloadingEmptiesTheSlotsOfTheOldText)
{
    LineStore store;
    // The first load fills 100 slots. tailIsEmpty after the second load shows that slots 1 to 99
    // were cleared, not just left behind.
    store.loadText(numberedLines(100), 4);
    EXPECT_EQ(store.loadText("only\r\n", 4), 0);
    EXPECT_EQ(linesOf(store), Lines{"only"});
    EXPECT_TRUE(tailIsEmpty(store));
}

TEST(LineStoreCollect, TrimsAndEndsWithExactlyOneLineEnd)
{
    struct Case {
        Lines lines;
        std::string expected;
    };
    // Each line loses its trailing spaces. Trailing lines that end up empty are dropped, but a
    // text of only blank lines still saves as one CR LF. Leading spaces and empty lines before the
    // last non-blank line stay, as "  x" and {"", "b"} show.
    const Case cases[] = {
        {{"abc  ", "", "  x "}, "abc\r\n\r\n  x\r\n"},
        {{"a", "", "", ""}, "a\r\n"},
        {{"a", "   ", "  "}, "a\r\n"},
        {{"", ""}, "\r\n"},
        {{"   "}, "\r\n"},
        {{"", "b"}, "\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        LineStore store;
        fill(store, c.lines);
        EXPECT_EQ(store.collectText(), c.expected);
        EXPECT_EQ(linesOf(store), c.lines) << "the stored lines must not change";
    }
}

// A store that was never loaded holds one empty line. A store loaded from empty text holds none,
// and the two save differently.
TEST(LineStoreCollect, NewAndEmptyStores)
{
    LineStore fresh; // one empty line
    EXPECT_EQ(fresh.collectText(), "\r\n");

    LineStore loadedEmpty; // an empty file holds no line and saves as an empty file
    loadedEmpty.loadText("", 4);
    EXPECT_EQ(loadedEmpty.collectText(), "");
}

// The converter receives each line already trimmed and as a copy. Its changes reach the returned
// text, but the stored lines keep their trailing spaces.
TEST(LineStoreCollect, ConverterSeesTrimmedCopies)
{
    LineStore store;
    fill(store, {"print x  ", "", "  rem  "});
    Lines seen;
    const std::string text = store.collectText([&seen](std::string& line) {
        seen.push_back(line);
        std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::toupper(c); });
    });
    EXPECT_EQ(text, "PRINT X\r\n\r\n  REM\r\n");
    EXPECT_EQ(seen, (Lines{"print x", "", "  rem"}));
    EXPECT_EQ(linesOf(store), (Lines{"print x  ", "", "  rem  "}));
}

TEST(LineStoreCollect, ConverterThatLengthensLinesDoesNotOverrun)
{
    LineStore store;
    fill(store, {"a", "b", ""});
    // Each line grows by ten characters, so the result length follows what the converter returns.
    // The last line is empty when stored but not after conversion, and it is kept: trailing empty
    // lines are judged after the converter runs.
    const std::string text = store.collectText([](std::string& line) { line += "0123456789"; });
    EXPECT_EQ(text, "a0123456789\r\nb0123456789\r\n0123456789\r\n");
}

TEST(LineStoreCollect, RoundTripsALoadedText)
{
    // A text with no trailing spaces, no tabs, no over-long line and exactly one final CR LF comes
    // back byte for byte.
    const std::string text = "SUB Main\r\n    PRINT \"a, b\"\r\n\r\nEND SUB\r\n";
    LineStore store;
    store.loadText(text, 4);
    EXPECT_EQ(store.collectText(), text);
}

TEST(LineStoreInsert, OneLineHoldsTheTextSeveralAreEmpty)
{
    LineStore store;
    fill(store, {"a", "b", "c"});
    // With a count of 1 the new line holds the text. With a larger count every new line is empty
    // and the text is ignored. The index may equal lineCount to append.
    store.insertLines(1, 1, "new");
    EXPECT_EQ(linesOf(store), (Lines{"a", "new", "b", "c"}));

    store.insertLines(0, 2, "ignored");
    EXPECT_EQ(linesOf(store), (Lines{"", "", "a", "new", "b", "c"}));

    store.insertLines(store.lineCount, 1, "last");
    EXPECT_EQ(linesOf(store), (Lines{"", "", "a", "new", "b", "c", "last"}));
    EXPECT_FALSE(store.modified) << "the caller sets modified after an insert";
    EXPECT_TRUE(tailIsEmpty(store));
}

TEST(LineStoreInsert, MovesLinesWithoutCopyingThem)
{
    LineStore store;
    const std::string longLine = repeated(100, 'q'); // too long for the string's own buffer
    fill(store, {"a", longLine});
    // The pointer taken before the insert must reappear in slot 4, so the lines were moved to
    // their new slots, not copied.
    const char* before = store.lines[1].data();
    store.insertLines(0, 3, "");
    EXPECT_EQ(store.lines[4], longLine);
    EXPECT_EQ(store.lines[4].data(), before);
}

TEST(LineStoreInsert, FillsTheStoreExactlyAndRefusesBeyond)
{
    LineStore store;
    store.loadText(numberedLines(MaxLines - 2), 4);
    // MaxLines - 2 lines plus two inserted at the front fill every slot. The former last line,
    // "MaxLines - 3", now sits at MaxLines - 1.
    store.insertLines(0, 2, "");
    EXPECT_EQ(store.lineCount, MaxLines);
    EXPECT_EQ(store.lines[MaxLines - 1], std::to_string(MaxLines - 3));
    EXPECT_TRUE(tailIsEmpty(store));

    // Callers check the limit; a call that would overrun the array or leave a gap changes nothing.
    store.insertLines(0, 1, "over");
    store.insertLines(5, MaxLines, "");
    EXPECT_EQ(store.lineCount, MaxLines);
    EXPECT_EQ(store.lines[0], "");
    EXPECT_TRUE(tailIsEmpty(store));

    LineStore small;
    fill(small, {"a"});
    // Index 3 in a one-line store would leave a gap, -1 lies before the start, and a count of 0
    // inserts nothing. All three leave the store as it was.
    small.insertLines(3, 1, "gap");
    small.insertLines(-1, 1, "before");
    small.insertLines(0, 0, "none");
    EXPECT_EQ(linesOf(small), Lines{"a"});
}

TEST(LineStoreDelete, ClampsToTheLinesThatExist)
{
    struct Case {
        int index, n;
        Lines expected;
        bool modified;
    };
    // The count is clamped to the lines from the index to the end, so index 3 with 5 in six lines
    // removes three. modified becomes true only when some line was removed. A zero count, an index
    // at or past lineCount, or a negative index removes nothing.
    const Case cases[] = {
        {3, 5, {"0", "1", "2"}, true},
        {0, 2, {"2", "3", "4", "5"}, true},
        {5, 1, {"0", "1", "2", "3", "4"}, true},
        {0, 6, {}, true},
        {2, 0, {"0", "1", "2", "3", "4", "5"}, false},
        {6, 1, {"0", "1", "2", "3", "4", "5"}, false},
        {-1, 2, {"0", "1", "2", "3", "4", "5"}, false},
    };
    for (const Case& c : cases) {
        LineStore store;
        fill(store, {"0", "1", "2", "3", "4", "5"});
        store.deleteLines(c.index, c.n);
        EXPECT_EQ(linesOf(store), c.expected) << "index " << c.index << " n " << c.n;
        EXPECT_EQ(store.modified, c.modified) << "index " << c.index << " n " << c.n;
        EXPECT_TRUE(tailIsEmpty(store));
    }
}

TEST(LineStoreTrim, KeepsBlankLinesUnlessAll)
{
    const Lines lines = {"a  ", "    ", "", " b c ", "d"};
    LineStore store;
    fill(store, lines);
    // With false only trailing spaces go, and a line made only of spaces is kept as it is. With
    // true such lines become empty too.
    store.trimLines(false);
    EXPECT_EQ(linesOf(store), (Lines{"a", "    ", "", " b c", "d"}));
    store.trimLines(true);
    EXPECT_EQ(linesOf(store), (Lines{"a", "", "", " b c", "d"}));
}

TEST(LineStoreTabs, ReturnsCharactersAdded)
{
    std::string text = "no tabs";
    EXPECT_EQ(qxedit::expandTabs(text, 4), 0);
    EXPECT_EQ(text, "no tabs");
    text = "abc\td\te";
    // The tab at column 3 becomes one space to reach column 4. The tab at column 5 becomes three
    // spaces to reach 8. Two tabs replaced by four spaces add 2.
    EXPECT_EQ(qxedit::expandTabs(text, 4), 2);
    EXPECT_EQ(text, "abc d   e");
}

TEST(LineStoreBreak, RightmostBreakCharacterWithinTheLimit)
{
    struct Case {
        std::string text;
        int expected;
    };
    // The result is the index just after the rightmost break character among the first 256, or 256
    // if there is none, so "(" at index 0 gives 1. In "a&b*c+d" the rightmost is "+" at 5, giving
    // 6, and in "a-b)c" it is ")" at 3, giving 4.
    const Case cases[] = {
        {repeated(300, 'x'), 256},
        {x199 + "," + repeated(100, 'x'), 200},
        {repeated(255, 'x') + " " + repeated(44, 'x'), 256},
        {"(" + repeated(299, 'x'), 1},
        {repeated(256, 'x') + " " + repeated(43, 'x'), 256}, // past the limit: not seen
        {"a&b*c+d" + repeated(300, 'x'), 6},
        {"a-b)c" + repeated(300, 'x'), 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qxedit::breakPosition(c.text), c.expected) << c.text.substr(0, 12);
    // The second argument replaces the 256 limit: the space at index 1 gives 2. A text shorter
    // than the limit returns the limit itself, 10 for "abc".
    EXPECT_EQ(qxedit::breakPosition("a b c", 3), 2);
    EXPECT_EQ(qxedit::breakPosition("abc", 10), 10);
}

TEST(LineStoreSplit, PastedLinesBecomeTrimmedPiecesWithoutMarker)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    // Pieces are joined by CR LF without the " _" marker, and spaces before a cut are trimmed. A
    // break character stays at the end of its piece, as "   ," shows. The return value is the
    // change in length: 600 x gives three pieces, 256 + 2 + 256 + 2 + 88 = 604, so 4.
    const Case cases[] = {
        {x256, x256},
        {repeated(300, 'x'), x256 + "\r\n" + repeated(44, 'x')},
        {x199 + " " + repeated(100, 'y'), x199 + "\r\n" + repeated(100, 'y')},
        {x199 + "   ,  " + repeated(100, 'y'), x199 + "   ,\r\n" + repeated(100, 'y')},
        {repeated(600, 'x'), x256 + "\r\n" + x256 + "\r\n" + repeated(88, 'x')},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        const int added = qxedit::splitLongLine(text);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(added, static_cast<int>(c.expected.size()) - static_cast<int>(c.text.size()));
    }
}

} // namespace
