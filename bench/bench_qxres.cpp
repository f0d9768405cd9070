// bench_qxres: how fast QXRES reads a large .RES file, sorts and builds the .QXR image, and
// converts the file as the command does.
#include "big_res.h"
#include "command_line.h"
#include "qxr_writer.h"
#include "res_reader.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>

#include <stdlib.h> // mkdtemp: the benchmarks run only in the native (POSIX) tree

namespace {

// Drops everything written to it: the converter's console text is not what is timed.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The generated input, written once before any benchmark runs.
std::string resPath;
qxbench::BigResSummary resSummary;

std::int64_t fileBytesProcessed(const benchmark::State& state)
{
    return state.iterations() * static_cast<std::int64_t>(resSummary.fileBytes);
}

// Loads and checks the whole file into a new set, as the command does first.
void readResFile(benchmark::State& state)
{
    NullBuffer sink;
    std::ostream console(&sink);
    std::size_t kept = 0;
    for (auto _ : state) {
        qxres::ResourceSet set;
        kept = qxres::ReadResFile(resPath, set, console);
        benchmark::DoNotOptimize(set.resources.data());
        // Handing 50 MB back to the allocator is not part of reading.
        state.PauseTiming();
        set = qxres::ResourceSet{};
        state.ResumeTiming();
        if (kept == 0) {
            state.SkipWithError("the generated file was not accepted");
            break;
        }
    }
    state.SetBytesProcessed(fileBytesProcessed(state));
    state.counters["resources"] = static_cast<double>(kept);
}
BENCHMARK(readResFile)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reads the generated file once for the benchmarks that start from a loaded set.
bool loadInput(qxres::ResourceSet& set, benchmark::State& state)
{
    NullBuffer sink;
    std::ostream console(&sink);
    if (qxres::ReadResFile(resPath, set, console) != 0)
        return true;
    state.SkipWithError("the generated file was not accepted");
    return false;
}

// Times `work` on a fresh copy of the loaded set each iteration; the copy is made outside the
// timed region because the writer reorders the table it is given. What `work` returns is
// freed after the clock stops. Returns the size of the last result.
template <class Work>
std::size_t timeOnFreshCopies(benchmark::State& state, Work work)
{
    qxres::ResourceSet original;
    if (!loadInput(original, state))
        return 0;
    std::size_t resultSize = 0;
    for (auto _ : state) {
        qxres::ResourceSet set = original;
        try {
            const auto start = std::chrono::steady_clock::now();
            const auto result = work(set);
            const auto stop = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(result.data());
            resultSize = result.size();
            state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    return resultSize;
}

// The sort alone: by type, then each type's run by name.
void sortResources(benchmark::State& state)
{
    timeOnFreshCopies(state, [](qxres::ResourceSet& set) {
        qxres::sortResources(set);
        return std::span<const qxres::ResourceRecord>(set.resources);
    });
}
BENCHMARK(sortResources)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The whole image in memory: sort, string table, directories and data.
void buildQxrFile(benchmark::State& state)
{
    const std::size_t imageBytes =
        timeOnFreshCopies(state, [](qxres::ResourceSet& set) { return qxres::buildQxrFile(set); });
    state.SetBytesProcessed(fileBytesProcessed(state));
    state.counters["imageBytes"] = static_cast<double>(imageBytes);
}
BENCHMARK(buildQxrFile)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The command as a user runs it: read, convert, write the .QXR file beside the input.
void runQxres(benchmark::State& state)
{
    NullBuffer sink;
    std::ostream console(&sink);
    const std::string tail = '"' + resPath + '"';
    for (auto _ : state) {
        if (qxres::runQxres(tail, console) != 0) {
            state.SkipWithError("the conversion failed");
            break;
        }
    }
    state.SetBytesProcessed(fileBytesProcessed(state));
}
BENCHMARK(runQxres)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reads "--NAME=number" into `value`; false when `arg` is another option.
bool numberOption(std::string_view arg, std::string_view name, std::uint64_t& value, bool& bad)
{
    if (arg.substr(0, name.size()) != name)
        return false;
    const std::string_view text = arg.substr(name.size());
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    bad = text.empty() || error != std::errc{} || stop != end;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);

    // Our own options, beside the library's: the shape of the generated input.
    qxbench::BigResShape shape;
    for (int i = 1; i < argc; ++i) {
        std::uint64_t value = 0;
        bool bad = false;
        if (numberOption(argv[i], "--resources=", value, bad) && !bad && value > 0) {
            shape.resourceCount = static_cast<std::size_t>(value);
        } else if (numberOption(argv[i], "--data-bytes=", value, bad) && !bad && value <= qxbench::MaxTotalDataBytes) {
            shape.totalDataBytes = value;
        } else {
            std::fprintf(stderr,
                         "bench_qxres: unknown or bad option %s\n"
                         "  --resources=N   resources in the generated file (default 10000)\n"
                         "  --data-bytes=N  approximate bytes of resource data (default 50000000)\n",
                         argv[i]);
            return 2;
        }
    }

    std::string dir = (std::filesystem::temp_directory_path() / "bench_qxres.XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        std::fprintf(stderr, "bench_qxres: cannot create a temporary directory\n");
        return 1;
    }
    resPath = dir + "/big.res";
    if (!qxbench::writeBigRes(resPath, shape, resSummary)) {
        std::fprintf(stderr, "bench_qxres: cannot write %s\n", resPath.c_str());
        std::filesystem::remove_all(dir);
        return 1;
    }
    std::fprintf(stderr, "Input: %zu resources, %llu bytes of data, %llu bytes in all\n", resSummary.resources,
                 static_cast<unsigned long long>(resSummary.dataBytes),
                 static_cast<unsigned long long>(resSummary.fileBytes));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
