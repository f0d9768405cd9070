// bench_editor_text: how fast the edit control takes in a full-size document and writes it out
// again, measured against merely cutting the same bytes into strings.
#include "editor/keyword_case.h"
#include "editor/line_store.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Picks words and lengths for the generated source; a fixed start value, so every run times the same text.
class SourceWriter {
public:
    std::string line()
    {
        const int kind = pick(0, 99);
        std::string text = indent();
        if (kind < 8)
            return {};
        if (kind < 15)
            return text + word({"END IF", "NEXT i", "LOOP", "END SUB", "ELSE", "END SELECT", "WEND"});
        if (kind < 40) {
            return text + name() + " = " + name() + " + " + name() + " * " + std::to_string(pick(1, 999))
                + (pick(0, 3) == 0 ? "" : "   ' " + filler(pick(10, 60)));
        }
        if (kind < 60)
            return text + "PRINT \"" + filler(pick(20, 100)) + "\"; " + name() + "$";
        if (kind < 70)
            return text + "IF " + name() + " > " + std::to_string(pick(0, 99)) + " AND " + name() + " <> 0 THEN";
        if (kind < 80) {
            return std::string(static_cast<std::size_t>(pick(1, 3)), '\t') + "CALL " + name() + "(" + name() + ", \""
                + filler(pick(5, 30)) + "\")\t' " + filler(pick(5, 20));
        }
        if (kind < 90)
            return "' " + filler(pick(40, 150));
        std::string data = "DATA ";
        const int length = pick(140, 240);
        while (static_cast<int>(data.size()) < length)
            data += std::to_string(pick(0, 65535)) + ", ";
        data += "0";
        return data;
    }

private:
    std::mt19937 random_{20240611u};

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::string word(std::initializer_list<const char*> words)
    {
        return *(words.begin() + pick(0, static_cast<int>(words.size()) - 1));
    }

    std::string indent() { return std::string(static_cast<std::size_t>(4 * pick(0, 3)), ' '); }

    std::string name()
    {
        return word({"count", "Total", "rowIndex", "x", "lpBuffer", "hWndMain", "result", "nBytes", "i", "Offset"});
    }

    std::string filler(int length)
    {
        static constexpr std::string_view Words[] = {"the", "window", "file", "is", "open", "for", "input", "and",
                                                     "print", "value", "of", "each", "record", "line", "next"};
        std::string text;
        while (static_cast<int>(text.size()) < length) {
            text += Words[pick(0, 14)];
            text += ' ';
        }
        text.resize(static_cast<std::size_t>(length));
        return text;
    }
};

// The document every benchmark uses: MaxLines lines, CR LF after each, built once.
const std::string& sourceText()
{
    static const std::string text = [] {
        SourceWriter writer;
        std::string all;
        all.reserve(6u << 20);
        for (int i = 0; i < qxedit::MaxLines; ++i) {
            all += writer.line();
            all += "\r\n";
        }
        return all;
    }();
    return text;
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sourceText().size()));
    state.counters["MB"] = static_cast<double>(sourceText().size()) / 1e6;
}

// Opening a file: a freshly created control's store takes in the whole text.
void loadText(benchmark::State& state)
{
    const std::string& text = sourceText();
    std::unique_ptr<qxedit::LineStore> store;
    for (auto _ : state) {
        // Creating the control's store and freeing the previous document are not loading.
        state.PauseTiming();
        store.reset();
        store = std::make_unique<qxedit::LineStore>();
        state.ResumeTiming();
        const int dropped = store->loadText(text, 4);
        benchmark::DoNotOptimize(store->lines.data());
        if (dropped != 0 || store->lineCount != qxedit::MaxLines) {
            state.SkipWithError("the document did not load whole");
            break;
        }
    }
    setBytes(state);
}

// The floor loading is measured against: the same bytes cut at CR LF into new strings.
void splitBaseline(benchmark::State& state)
{
    const std::string_view text = sourceText();
    for (auto _ : state) {
        std::vector<std::string> lines;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find("\r\n", pos);
            if (end == std::string_view::npos)
                end = text.size();
            lines.emplace_back(text.substr(pos, end - pos));
            pos = end + 2;
        }
        benchmark::DoNotOptimize(lines.data());
        state.PauseTiming();
        lines = {};
        state.ResumeTiming();
    }
    setBytes(state);
}

// Saving with keyword case: every line trimmed, converted to upper-case keywords and joined.
void collectTextUpperCase(benchmark::State& state)
{
    qxedit::LineStore store;
    store.loadText(sourceText(), 4);
    std::string warmUp = "print"; // builds the keyword table before the clock runs
    qxedit::applyKeywordCase(warmUp, qxedit::KeywordCase::Upper);
    const auto convert = [](std::string& line) { qxedit::applyKeywordCase(line, qxedit::KeywordCase::Upper); };
    for (auto _ : state) {
        std::string text = store.collectText(convert);
        benchmark::DoNotOptimize(text.data());
    }
    setBytes(state);
}

// Saving without keyword case, for comparison with the converting pass.
void collectTextPlain(benchmark::State& state)
{
    qxedit::LineStore store;
    store.loadText(sourceText(), 4);
    for (auto _ : state) {
        std::string text = store.collectText();
        benchmark::DoNotOptimize(text.data());
    }
    setBytes(state);
}

} // namespace

BENCHMARK(loadText)->Unit(benchmark::kMillisecond);
BENCHMARK(splitBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(collectTextUpperCase)->Unit(benchmark::kMillisecond);
BENCHMARK(collectTextPlain)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
