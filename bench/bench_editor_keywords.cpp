// bench_editor_keywords: how fast rows of BASIC source are tokenized and laid out for painting,
// and how fast lines are brought into keyword case for saving.
#include "editor/keyword_case.h"
#include "editor/row_layout.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using qxedit::KeywordCase;
using qxedit::RowStyle;

// One module of an ordinary console program: declarations, a few procedures, strings,
// remarks, numbers and a little inline assembler.
const char* const moduleLines[] = {
    "' inventory.bas: keeps a small stock list in a random-access file",
    "#compile exe",
    "#register none",
    "#include \"console.inc\"",
    "",
    "type StockItem",
    "    code as string * 8",
    "    title as string * 40",
    "    count as long",
    "    price as currency",
    "end type",
    "",
    "global items() as StockItem, itemCount as long",
    "declare function findItem(byval code$) as long",
    "",
    "function findItem(byval code$) as long",
    "    local i as long",
    "    for i = 1 to itemCount",
    "        if rtrim$(items(i).code) = ucase$(code$) then",
    "            function = i: exit function",
    "        end if",
    "    next i",
    "    function = 0 ' not found",
    "end function",
    "",
    "sub loadStock(byval fileName$)",
    "    local f as long, rec as StockItem",
    "    f = freefile",
    "    open fileName$ for random as #f len = sizeof(rec)",
    "    itemCount = lof(f) \\ sizeof(rec)",
    "    redim items(1 to itemCount + 10) as StockItem",
    "    for i& = 1 to itemCount: get #f, i&, items(i&): next",
    "    close #f",
    "end sub",
    "",
    "function totalValue() as extended",
    "    local total##, i as long",
    "    for i = 1 to itemCount",
    "        total## = total## + items(i).count * items(i).price",
    "    next",
    "    function = round(total## * 1.0E+2, 0) / 100",
    "end function",
    "",
    "function qxmain() as long",
    "    loadStock command$",
    "    if itemCount = 0 then? \"No stock file\": exit function",
    "    color 14, 1: cls",
    "    print using \"Items: ####   Value: ###,###.##\"; itemCount, totalValue()",
    "    do",
    "        line input \"Code (empty to quit): \", code$",
    "        select case len(code$)",
    "            case 0: exit do",
    "            case else",
    "                n& = findItem(code$)",
    "                if n& then print items(n&).title; items(n&).count else print \"Unknown \"\"\" + code$ + \"\"\"\"",
    "        end select",
    "    loop",
    "    ! mov eax, 0",
    "    asm nop ; keep the frame",
    "    rem done",
    "    function = 0",
    "end function",
};

// A few hundred lines: the module several times, as a long source file is.
const std::vector<std::string>& sourceLines()
{
    // Built once on the first call: six copies of moduleLines in order, so every benchmark lays
    // out the same few hundred lines.
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> all;
        for (int copy = 0; copy < 6; ++copy) {
            for (const char* line : moduleLines)
                all.emplace_back(line);
        }
        return all;
    }();
    return lines;
}

// Sums the characters of every line; no line ends are counted because the stored lines hold none.
// It walks all lines on each call, outside the timed loops.
std::int64_t sourceBytes()
{
    std::int64_t bytes = 0;
    for (const std::string& line : sourceLines())
        bytes += static_cast<std::int64_t>(line.size());
    return bytes;
}

// Each iteration lays out every source line once with the given style; DoNotOptimize keeps each
// result so the call is not removed. Items are lines and bytes are source characters, both per
// iteration.
void layoutAllRows(benchmark::State& state, RowStyle style)
{
    const auto& lines = sourceLines();
    for (auto _ : state) {
        for (const std::string& line : lines)
            benchmark::DoNotOptimize(qxedit::layoutRow(line, style));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    state.SetBytesProcessed(state.iterations() * sourceBytes());
    // The line count per iteration, reported beside the timings.
    state.counters["lines"] = static_cast<double>(lines.size());
}

void BM_LayoutRowsHighlightedUpperCase(benchmark::State& state)
{
    // The three layout benchmarks differ only in the style passed: this one and the next differ in
    // keyword case, and the plain one in its first field.
    layoutAllRows(state, RowStyle{true, true, false, KeywordCase::Upper});
}

void BM_LayoutRowsHighlightedAsTyped(benchmark::State& state)
{
    layoutAllRows(state, RowStyle{true, true, false, KeywordCase::Unchanged});
}

// The plain path, for comparison: one run per line, no tokens.
void BM_LayoutRowsPlainText(benchmark::State& state)
{
    layoutAllRows(state, RowStyle{false, true, false, KeywordCase::Upper});
}

// applyKeywordCase changes a line in place, so each line is first copied into a reused string; the
// copy is inside the timed loop and counted with the conversion.
void BM_ApplyKeywordCaseMixed(benchmark::State& state)
{
    const auto& lines = sourceLines();
    std::string copy;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            copy = line;
            qxedit::applyKeywordCase(copy, KeywordCase::Mixed);
            // Passing the buffer keeps the converted text live, so the conversion is not optimised
            // away.
            benchmark::DoNotOptimize(copy.data());
        }
    }
    // Per iteration every line is one item and its characters are counted as bytes, as in the
    // layout benchmarks.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    state.SetBytesProcessed(state.iterations() * sourceBytes());
}

// Registered in this order, all with the library's default time unit.
BENCHMARK(BM_LayoutRowsHighlightedUpperCase);
BENCHMARK(BM_LayoutRowsHighlightedAsTyped);
BENCHMARK(BM_LayoutRowsPlainText);
BENCHMARK(BM_ApplyKeywordCaseMixed);

} // namespace

BENCHMARK_MAIN();
