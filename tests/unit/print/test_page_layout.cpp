// Printed pages: rows, the heading, wrapping with the indentation kept, keyword case, ranges.
#include "print/page_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qxprint;
using qxedit::KeywordCase;

namespace {

// A fixed-pitch page: so many characters across in the body font, fewer in bold.
class FixedPitch : public WidthMeasure {
public:
    FixedPitch(std::size_t columns, std::size_t boldColumns) : columns_(columns), boldColumns_(boldColumns) {}
    // Fits as many characters as the text has, up to the column count for the chosen font; a count
    // of zero lets nothing fit, which the zero-width test relies on.
    std::size_t fittingCount(std::string_view text, bool bold) const override
    {
        return std::min(text.size(), bold ? boldColumns_ : columns_);
    }

private:
    // Body and bold widths in characters; printed makes the bold width five less than the body
    // width.
    std::size_t columns_;
    std::size_t boldColumns_;
};

// Each row as "H|text" for the heading and "|text" for the others, pages separated by "--".
std::vector<std::string> printed(const std::vector<std::string>& lines, const std::string& header,
                                 int rows = 60, std::size_t columns = 80, std::size_t limit = 53,
                                 KeywordCase keywordCase = KeywordCase::Unchanged, LineRange range = {-1, -1})
{
    if (range.first < 0)
        range = {0, static_cast<int>(lines.size())};
    // The heading's bold width is five columns less, floored at zero so the unsigned subtraction
    // cannot wrap on narrow pages; at 80 columns the heading gets 75.
    FixedPitch measure(columns, columns > 5 ? columns - 5 : 0);
    std::vector<std::string> out;
    // layoutPages takes the lines, the range, the heading, the keyword case, the rows a page with
    // the wrap indent limit, and the measure, and gives each page as a list of PrintedRow.
    for (const auto& page : layoutPages(lines.data(), range, header, keywordCase, {rows, limit}, measure)) {
        // Only pages after the first are preceded by a "--" marker, so a single page gives no
        // marker.
        if (!out.empty())
            out.push_back("--");
        for (const PrintedRow& row : page)
            out.push_back((row.header ? "H|" : "|") + row.text);
    }
    return out;
}

using Rows = std::vector<std::string>;

// The heading row, one empty row, then one row per line; an empty source line is an empty row.
TEST(PageLayout, ShortDocumentIsOnePageWithHeadingEmptyRowAndLines)
{
    EXPECT_EQ(printed({"PRINT 1", "", "END"}, "A.BAS - Size: 20 bytes"),
              (Rows{"H|A.BAS - Size: 20 bytes", "|", "|PRINT 1", "|", "|END"}));
}

// An empty heading gives no H row, but the empty row that follows the heading still comes first.
TEST(PageLayout, NewDocumentWithoutFileLeavesFirstRowEmpty)
{
    EXPECT_EQ(printed({"x = 1", "y = 2"}, ""), (Rows{"|", "|x = 1", "|y = 2"}));
}

TEST(PageLayout, LaterPagesStartWithTextAndNoPageIsEmpty)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 10; ++i)
        lines.push_back("L" + std::to_string(i));
    // Four rows a page: heading, empty row, L1, L2 | L3..L6 | L7..L10, and no fourth page.
    EXPECT_EQ(printed(lines, "HEAD", 4),
              (Rows{"H|HEAD", "|", "|L1", "|L2", "--", "|L3", "|L4", "|L5", "|L6", "--", "|L7", "|L8", "|L9", "|L10"}));
}

// 300 characters at 80 columns: three rows of 80 leave 60, each row cut exactly at the width
// because no delimiter offers an earlier break.
TEST(PageLayout, LineWithoutDelimitersIsCutAtExactlyTheFittingCount)
{
    const std::string word(300, 'x');
    EXPECT_EQ(printed({word}, ""), (Rows{"|", "|" + std::string(80, 'x'), "|" + std::string(80, 'x'),
                                         "|" + std::string(80, 'x'), "|" + std::string(60, 'x')}));
}

TEST(PageLayout, WrappingBreaksAfterTheLastDelimiterAndIndentsTheRestLikeTheLine)
{
    struct Case {
        const char* name;
        std::string line;
        std::size_t columns;
        Rows rows;
    };
    // In "blank" the first 20 characters end in beta, so the cut goes after the blank at position
    // 15, leaving a 16-character row with its trailing blank; the rest gets the line's 4-blank
    // indent.
    const Case cases[] = {
        {"blank", "    PRINT alpha beta gamma", 20, {"|    PRINT alpha ", "|    beta gamma"}},
        {"plus kept on the first part", "  x = aaaa+bbbbbbbbbb", 12, {"|  x = aaaa+", "|  bbbbbbbbbb"}},
        {"parenthesis", "f(aaaaaaa)bbbbbbbbbbbbbbbbbb", 12, {"|f(aaaaaaa)", "|bbbbbbbbbbbb", "|bbbbbb"}},
        {"each delimiter", "a&b*c,d-e", 2, {"|a&", "|b*", "|c,", "|d-", "|e"}},
        {"rest wrapped again keeps the indent", "   aa bb cc dd ee", 9, {"|   aa bb ", "|   cc dd ", "|   ee"}},
        // The indent's blanks are no break: the word is cut at the width, not looped on.
        {"indent then long word", "    " + std::string(20, 'w'), 10,
         {"|    wwwwww", "|    wwwwww", "|    wwwwww", "|    ww"}},
        {"fits exactly", "0123456789", 10, {"|0123456789"}},
    };
    // An indent limit of 1000 keeps every indent usable, so these cases test the wrapping alone.
    for (const Case& c : cases) {
        // Every expectation starts with the empty row under the empty heading.
        Rows expected{"|"};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(printed({c.line}, "", 60, c.columns, 1000), expected) << c.name;
    }
}

TEST(PageLayout, ContinuationUnderscoreCarriesTheIndentToTheNextLine)
{
    // The second line's own indent is 10; its wrapped rest takes the 2 of the line it continues.
    const Rows rows = printed({"  CALL f(a, _", "          bbbbbbbb cccccccc", "dddddddd eeeeeeee"}, "", 60, 20);
    // The third line follows no underscore and fits in 20 columns, so it prints whole with no
    // indent.
    EXPECT_EQ(rows, (Rows{"|", "|  CALL f(a, _", "|          bbbbbbbb ", "|  cccccccc", "|dddddddd eeeeeeee"}));
}

TEST(PageLayout, IndentAtTheLimitFallsBackToTheLastIndentBelowIt)
{
    // Limit 6: the 8-blank line starts at the margin and wraps at the 2 of the line before.
    const Rows rows = printed({"  a = 1", "        bbbbbbbb cccccccc", "     dddd eeeee"}, "", 60, 12, 6);
    // The last line's indent of 5 is below the limit, so its rest keeps its own 5 blanks; at 12
    // columns it breaks after the blank following dddd.
    EXPECT_EQ(rows, (Rows{"|", "|  a = 1", "|bbbbbbbb ", "|  cccccccc", "|     dddd ", "|     eeeee"}));
}

TEST(PageLayout, BlankAndUnderscoreOnlyLinesPrintEmptyTrailingBlanksGo)
{
    // Trailing blanks are dropped, so a line of blanks, a lone underscore and an underscore
    // between blanks all print as empty rows.
    EXPECT_EQ(printed({"a   ", "     ", "_", "   _  ", "b"}, ""), (Rows{"|", "|a", "|", "|", "|", "|b"}));
}

TEST(PageLayout, KeywordCaseForSourceOnly)
{
    const std::vector<std::string> lines{"print \"print\" : for i = 1 to 3"};
    // Keywords are recased outside the string literal only: the quoted print stays lower case in
    // every mode.
    EXPECT_EQ(printed(lines, "", 60, 80, 53, KeywordCase::Upper), (Rows{"|", "|PRINT \"print\" : FOR i = 1 TO 3"}));
    EXPECT_EQ(printed(lines, "", 60, 80, 53, KeywordCase::Mixed), (Rows{"|", "|Print \"print\" : For i = 1 To 3"}));
    EXPECT_EQ(printed(lines, "", 60, 80, 53, KeywordCase::Unchanged), (Rows{"|", "|" + lines[0]}));
}

TEST(PageLayout, LongHeadingWrapsInBoldAndCentred)
{
    const std::string heading = "C:\\" + std::string(100, 'p') + " - Size: 1 bytes";
    const Rows rows = printed({"x"}, heading, 60, 80);
    EXPECT_EQ(rows, (Rows{"H|C:\\" + std::string(72, 'p'), "H|" + std::string(28, 'p') + " - Size: 1 bytes", "|", "|x"}));
}

TEST(PageLayout, WrappedRestOfTheLastLineIsPrintedOnTheNextPage)
{
    // Two rows a page: the empty row and the line's first part, then its rest alone.
    EXPECT_EQ(printed({"aaaa bbbb"}, "", 2, 5), (Rows{"|", "|aaaa ", "--", "|bbbb"}));
}

TEST(PageLayout, RangePrintsOnlyItsLines)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 10; ++i)
        lines.push_back("L" + std::to_string(i));
    // The range {2, 7} covers indexes 2 to 6, that is L3 to L7.
    EXPECT_EQ(printed(lines, "", 60, 80, 53, KeywordCase::Unchanged, {2, 7}),
              (Rows{"|", "|L3", "|L4", "|L5", "|L6", "|L7"}));
    // An empty range lays out no page at all, not even the heading.
    EXPECT_TRUE(printed(lines, "HEAD", 60, 80, 53, KeywordCase::Unchanged, {4, 4}).empty());
}

TEST(PageLayout, PageWithoutRoomForARowLaysOutNothing)
{
    FixedPitch measure(80, 75);
    const std::vector<std::string> lines{"a"};
    // Zero rows a page: no row fits, so pageHoldsARow is false and nextPage reports no page rather
    // than looping.
    PageLayout layout(lines.data(), {0, 1}, "H", KeywordCase::Unchanged, {0, 53}, measure);
    EXPECT_FALSE(layout.pageHoldsARow());
    std::vector<PrintedRow> rows;
    EXPECT_FALSE(layout.nextPage(rows));
}

TEST(PageLayout, PageWidthBelowOneCharacterStillEnds)
{
    // Nothing fits: every row takes one character, and the layout ends.
    EXPECT_EQ(printed({"ab"}, "", 60, 0, 0), (Rows{"|", "|a", "|b"}));
}

TEST(PrintRange, SelectionChoiceAndLines)
{
    struct Case {
        const char* name;
        SelectionLines selection;
        bool chosen;
        bool offered;
        LineRange range;
    };
    // The selection is first line, last line and whether it ends at a line's start; that flag
    // leaves the larger line out, and a selection made upwards is put in order first.
    const Case cases[] = {
        {"no selection", {0, 0, false}, false, false, {0, 20}},
        {"inside one line prints everything", {5, 5, false}, true, false, {0, 20}},
        {"lines 3 to 7 ending inside line 7", {2, 6, false}, true, true, {2, 7}},
        {"lines 3 to 7 ending at the start of line 8", {2, 7, true}, true, true, {2, 7}},
        {"made upwards", {6, 2, false}, true, true, {2, 7}},
        {"made upwards from the start of a line", {7, 2, true}, true, true, {2, 7}},
        {"offered but not chosen", {2, 6, false}, false, true, {0, 20}},
        {"beyond the text is clamped", {18, 40, false}, true, true, {18, 20}},
    };
    // printRange falls back to the whole of the 20 lines unless the selection is both chosen and
    // offered, and clamps the end to the line count.
    for (const Case& c : cases) {
        EXPECT_EQ(offersSelection(c.selection), c.offered) << c.name;
        const LineRange r = printRange(c.selection, 20, c.chosen);
        EXPECT_EQ(r.first, c.range.first) << c.name;
        EXPECT_EQ(r.last, c.range.last) << c.name;
    }
}

TEST(PageGeometry, RowsAndIndentLimitFromTheDevice)
{
    // These results fit (height - 1) / row height: 3299 / 50 = 65, 100 / 50 = 2, 99 / 50 = 1; a
    // row height of 0 gives 0.
    EXPECT_EQ(rowsPerPage(3300, 50), 65);
    EXPECT_EQ(rowsPerPage(101, 50), 2); // the last row must end on the page's last pixel row
    EXPECT_EQ(rowsPerPage(100, 50), 1);
    EXPECT_EQ(rowsPerPage(40, 50), 0);
    EXPECT_EQ(rowsPerPage(3300, 0), 0);
    // Characters across are the width divided by the character width, truncated; the limit is two
    // thirds of that, truncated, and a zero character width gives 0.
    EXPECT_EQ(wrapIndentLimit(2400, 30), 53u); // 80 across: 53.3
    EXPECT_EQ(wrapIndentLimit(2450, 30), 54u); // 81 across: exactly 54
    EXPECT_EQ(wrapIndentLimit(2500, 30), 55u); // 83 across: 55.3
    EXPECT_EQ(wrapIndentLimit(2540, 30), 56u); // 84 across: 56
    EXPECT_EQ(wrapIndentLimit(2400, 0), 0u);
}

} // namespace
