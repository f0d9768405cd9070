// Laying out the largest document the editor holds into printed pages: 65,520 lines of source
// with keyword case, and 65,520 lines of 256 characters that all wrap. Prints the median of
// five runs of each, in milliseconds.
#include "print/page_layout.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Fixed pitch as on a 300 dpi letter page with 12 point Courier: 80 characters, 63 rows.
class FixedPitch : public qxprint::WidthMeasure {
public:
    // Plain rows fit 80 characters and bold rows 76, or the whole text when shorter; a
    // 256-character line fits 80, so the layout has to wrap it onto more rows.
    std::size_t fittingCount(std::string_view text, bool bold) const override
    {
        return std::min<std::size_t>(text.size(), bold ? 76 : 80);
    }
};

// The 11 shapes are repeated in turn: 65,520 lines are 5,956 full rounds plus the first 4 shapes
// again.
std::vector<std::string> sourceLines()
{
    const char* const shapes[] = {
        "FUNCTION Compute(BYVAL n AS LONG) AS LONG",
        "    LOCAL i AS LONG, total AS LONG",
        "    FOR i = 1 TO n",
        "        IF i MOD 3 = 0 THEN total = total + i * 2 ELSE total = total - 1",
        "        PRINT \"value \"; i; \" gives \"; total, Format$(total, \"###,###\") ' a remark that runs on",
        "        CALL Report(total, i, \"a rather long literal that pushes the line past the page width\", _",
        "                    n, total + i)",
        "    NEXT i",
        "",
        "    FUNCTION = total",
        "END FUNCTION",
    };
    std::vector<std::string> lines;
    lines.reserve(65520);
    for (int i = 0; i < 65520; ++i)
        lines.emplace_back(shapes[i % std::size(shapes)]);
    return lines;
}

std::vector<std::string> fullLines()
{
    std::string line;
    // Each piece such as "word3+" is six characters, so 43 pieces give 258 characters, cut back to
    // 256 below.
    for (int i = 0; line.size() < 256; ++i)
        line += "word" + std::to_string(i % 10) + (i % 4 == 3 ? "+" : " ");
    line.resize(256);
    line.back() = 'x';
    return std::vector<std::string>(65520, line);
}

void measure(const char* name, const std::vector<std::string>& lines, qxedit::KeywordCase keywordCase)
{
    FixedPitch pitch;
    std::vector<double> times;
    std::size_t pages = 0;
    for (int run = 0; run < 5; ++run) {
        // The clock starts before the layout is built, so its construction is timed along with the
        // paging.
        const auto start = std::chrono::steady_clock::now();
        qxprint::PageLayout layout(lines.data(), {0, static_cast<int>(lines.size())},
                                   "BIG.BAS - Size: 1,234,567 bytes,  Modified: 12-31-2001, 14:05", keywordCase,
                                   {63, 53}, pitch);
        std::vector<qxprint::PrintedRow> rows;
        // The count is reset on each run, so the figure printed is the last run's page count.
        pages = 0;
        // Pages are taken until nextPage reports no more, which lays out the whole range.
        while (layout.nextPage(rows))
            ++pages;
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // After sorting the five times, index 2 is the median, so one slow run does not move the
    // figure.
    std::sort(times.begin(), times.end());
    std::printf("%-52s %8.1f ms  (%zu pages; limit 500 ms)\n", name, times[2], pages);
}

} // namespace

int main()
{
    measure("Layout, 65,520 source lines, keyword case upper:", sourceLines(), qxedit::KeywordCase::Upper);
    measure("Layout, 65,520 lines of 256 characters:", fullLines(), qxedit::KeywordCase::Upper);
    return 0;
}
