// Pasting 10,000 lines into the middle of a 50,000-line document, against inserting the same
// lines into a std::vector<std::string>, in the same run.
#include "editor/editor.h"
#include "null_editor_host.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <string>
#include <vector>

using namespace qxedit;

namespace {

using qxbench::NullHost;

std::string sourceLine(int i)
{
    static const char* const lines[] = {
        "    FOR i = 1 TO 10",
        "        PRINT \"Value \"; x(i)",
        "    NEXT i",
        "    IF a$ = \"yes\" THEN CALL Process(a$, b&)",
        "' a remark about the next part",
        "    x# = SIN(y#) * 3.5E+2 + LEN(name$)",
    };
    // Index i picks one of six statements and appends a remark with i, so lines differ:
    // sourceLine(8) is "    NEXT i ' 8".
    return std::string(lines[i % 6]) + " ' " + std::to_string(i);
}

std::string documentText(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += sourceLine(i) + "\r\n";
    return text;
}

std::vector<std::string> pastedLines()
{
    std::vector<std::string> lines;
    for (int i = 0; i < 10000; ++i)
        lines.push_back(sourceLine(i * 7));
    return lines;
}

std::string pastedText()
{
    std::string text;
    for (const auto& line : pastedLines())
        text += line + "\r\n";
    return text;
}

// Only pasteText is timed: building the editor, loading the 50,000-line document, placing the
// caret, and destroying the editor afterwards all run with timing paused.
void pasteIntoEditor(benchmark::State& state)
{
    const std::string document = documentText(50000);
    const std::string paste = pastedText();
    NullHost host;
    EditorSettings settings;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>(host, settings);
        editor->setFontMetrics(8, 16);
        editor->resize(800, 600);
        editor->loadText(document);
        // Row 25000 puts the paste in the middle of the loaded document.
        editor->state().caretRow = 25000;
        state.ResumeTiming();
        benchmark::DoNotOptimize(editor->pasteText(paste));
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
    // Items processed count the 10,000 pasted lines per iteration.
    state.SetItemsProcessed(state.iterations() * 10000);
}

void insertIntoVector(benchmark::State& state)
{
    std::vector<std::string> document;
    for (int i = 0; i < 50000; ++i)
        document.push_back(sourceLine(i));
    const std::vector<std::string> paste = pastedLines();
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration inserts into a fresh copy of the document; the copy and the later freeing
        // run with timing paused, as in the editor benchmark.
        std::vector<std::string> lines = document;
        state.ResumeTiming();
        lines.insert(lines.begin() + 25000, paste.begin(), paste.end());
        benchmark::DoNotOptimize(lines.data());
        state.PauseTiming();
        lines = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

} // namespace

BENCHMARK(pasteIntoEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(insertIntoVector)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
