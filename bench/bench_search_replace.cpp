// Replace All of a frequent two-letter word in a 65,520-line text with tens of thousands of
// hits, against the same replacements made line by line with std::string::find and replace in
// the same run. The editor's figure includes folding each line for the comparison and the
// undo record of every replacement.
#include "editor/editor.h"
#include "null_editor_host.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace qxedit;

namespace {

using qxbench::NullHost;

constexpr char What[] = "IF";
constexpr char With[] = "WHEN";

// Five hits in every six lines; "IF" appears only in capitals, so the folded and the exact
// search find the same occurrences.
const std::vector<std::string>& documentLines()
{
    static const std::vector<std::string> lines = [] {
        static const char* const templates[] = {
            "    IF x > 0 THEN PRINT x",
            "    ELSEIF y < 2 THEN y = y + 1",
            "    PRINT \"Value \"; x(i)",
            "    IF a = 1 AND b = 2 THEN IF c THEN d = 4",
            "    END IF",
            "    x# = SIN(y#) * 3.5",
        };
        std::vector<std::string> out(MaxLines + 1);
        for (int i = 0; i < MaxLines; ++i)
            out[static_cast<std::size_t>(i)] = templates[i % 6];
        return out;
    }();
    return lines;
}

// The baseline: every occurrence replaced in place, text put in never searched again.
long replaceWithStrings(std::vector<std::string>& lines)
{
    long hits = 0;
    const std::string what = What;
    const std::string with = With;
    for (std::string& line : lines) {
        for (auto at = line.find(what); at != std::string::npos; at = line.find(what, at + with.size())) {
            line.replace(at, what.size(), with);
            ++hits;
        }
    }
    return hits;
}

struct Document {
    NullHost host;
    EditorSettings settings;
    Editor editor{host, settings};

    void reload()
    {
        editor.state().store.lines = documentLines();
        editor.state().store.lineCount = MaxLines;
        editor.emptyUndo(false);
    }

    int replaceAll(bool matchCase, bool wholeWord)
    {
        std::string text = std::string(What) + '\0' + With;
        ReplaceRequest request{0, 0, 0, matchCase ? -1 : 0, wholeWord ? -1 : 0, &text};
        return editor.replaceAll(request);
    }
};

// Both ways must give the same text, or the comparison means nothing.
void checkSameResult()
{
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    Document doc;
    doc.reload();
    doc.replaceAll(false, false);
    std::vector<std::string> lines = documentLines();
    replaceWithStrings(lines);
    if (doc.editor.state().store.lines != lines) {
        std::fprintf(stderr, "Replace All and the string baseline disagree\n");
        std::exit(1);
    }
}

void BM_ReplaceAllInEditor(benchmark::State& state)
{
    checkSameResult();
    const bool matchCase = state.range(0) != 0;
    const bool wholeWord = state.range(1) != 0;
    Document doc;
    for (auto _ : state) {
        state.PauseTiming();
        doc.reload();
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.replaceAll(matchCase, wholeWord));
    }
    std::vector<std::string> lines = documentLines();
    state.counters["hits"] = static_cast<double>(replaceWithStrings(lines));
}
BENCHMARK(BM_ReplaceAllInEditor)->ArgNames({"case", "word"})->Args({0, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

void BM_StringFindReplace(benchmark::State& state)
{
    std::vector<std::string> lines;
    long hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lines = documentLines();
        state.ResumeTiming();
        hits = replaceWithStrings(lines);
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_StringFindReplace)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
