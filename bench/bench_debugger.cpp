// The debugger's lookups on a program of 65,520 lines in 200 procedures: line to address,
// address to line and procedure at address near the start, the middle and the end of the
// program (every lookup walks from the head of its list and decodes the stream from its
// start), and the line-stop decision that lets a deeper frame run on during Step Over.
#include "line_stop.h"
#include "qxd_writer.h"
#include "symbol_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uint32_t ImageBase = 0x400000;
constexpr std::uint32_t Lines = 65520;
constexpr std::uint32_t Procedures = 200;
constexpr std::uint32_t CodeStart = 0x1000;

struct Program {
    qxdebug::SymbolFile symbols;
    std::vector<std::uint32_t> offsets; // code offset of each line, [0] unused
    std::vector<std::uint32_t> sizes;   // code bytes of each line, [0] unused
};

// One source file; every fifth line has no code, the others 3 to 42 bytes.
const Program& program()
{
    static Program p = [] {
        Program made;
        qxdwriter::SymbolDescription d;
        d.files = {"C:\\BENCH\\BIG.BAS"};
        d.segments = {{1, static_cast<std::uint16_t>(Lines), 1}};
        d.firstLineOffset = CodeStart;
        made.offsets.assign(Lines + 1, 0);
        made.sizes.assign(Lines + 1, 0);
        std::uint32_t offset = CodeStart;
        for (std::uint32_t line = 1; line <= Lines; ++line) {
            const std::uint32_t size = line % 5 == 0 ? 0 : 3 + (line * 7) % 40;
            made.offsets[line] = offset;
            made.sizes[line] = size;
            d.lineSizes.push_back(size);
            offset += size;
        }
        for (std::uint32_t p = 0; p < Procedures; ++p) {
            const std::uint32_t first = 1 + p * Lines / Procedures;
            const std::uint32_t last = (p + 1) * Lines / Procedures;
            const std::uint32_t start = made.offsets[first];
            const std::uint32_t end = made.offsets[last] + made.sizes[last];
            d.procedures.push_back({static_cast<std::uint16_t>(p + 1), static_cast<std::int32_t>(ImageBase + start),
                                    static_cast<std::int32_t>(end - start - 1)});
        }
        if (made.symbols.load(qxdwriter::buildSymbolFile(d)) != qxdebug::SymbolLoadOk) {
            std::fprintf(stderr, "bench_debugger: the generated symbol file does not load\n");
            std::abort();
        }
        return made;
    }();
    return p;
}

// A line with code near the start, the middle or the end of the program.
std::uint32_t lineAt(int where)
{
    const std::uint32_t lines[] = {11, Lines / 2 + 1, Lines - 9};
    return lines[where];
}

const char* label(int where)
{
    static const char* const names[] = {"start", "middle", "end"};
    return names[where];
}

void BM_LineToAddress(benchmark::State& state)
{
    const Program& p = program();
    const std::uint32_t line = lineAt(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(p.symbols.lineToAddress(1, line));
    if (p.symbols.lineToAddress(1, line).offset != p.offsets[line])
        state.SkipWithError("wrong offset");
    state.SetLabel(label(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LineToAddress)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_AddressToLine(benchmark::State& state)
{
    const Program& p = program();
    const std::uint32_t line = lineAt(static_cast<int>(state.range(0)));
    const std::uint32_t stopValue = p.offsets[line] + 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.symbols.addressToLine(stopValue));
    if (p.symbols.addressToLine(stopValue).line != line)
        state.SkipWithError("wrong line");
    state.SetLabel(label(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_AddressToLine)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_ProcedureAt(benchmark::State& state)
{
    const Program& p = program();
    const std::uint32_t address = ImageBase + p.offsets[lineAt(static_cast<int>(state.range(0)))];
    for (auto _ : state)
        benchmark::DoNotOptimize(p.symbols.procedureAt(address));
    if (p.symbols.procedureAt(address) == 0)
        state.SkipWithError("no procedure");
    state.SetLabel(label(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ProcedureAt)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A debug thread whose context read costs nothing: only the decision is timed.
struct FixedFrameHost final : qxdebug::LineStopHost {
    std::uint32_t ebp = 0;
    std::uint32_t readFrameBase() override { return ebp; }
    void loadSourceFile(std::uint16_t) override {}
    void showExecutionLine(std::uint32_t) override {}
    void refreshWatches() override {}
    void notifyStopped() override {}
    int codePaneLineCount() override { return 0; }
    void waitForContinue() override {}
    void pause(std::uint32_t) override {}
};

// Step Over on a line that calls a procedure: each line of the callee (a deeper frame, EBP
// below the saved one) runs on. range(0) is the number of breakpoints set elsewhere.
void BM_StepOverDeeperFrame(benchmark::State& state)
{
    const Program& p = program();
    qxdebug::LineStopper stopper;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(state.range(0)); ++i)
        stopper.stops.toggle({p.offsets[100 + 5 * i + 1] + 1, {}, true});
    stopper.runMode = qxdebug::RunModeStepOver;
    stopper.savedFrameBase = 0x12FF00;
    FixedFrameHost host;
    host.ebp = 0x12FE00;
    const std::uint32_t address = ImageBase + p.offsets[lineAt(1)];
    for (auto _ : state)
        benchmark::DoNotOptimize(stopper.onBreakpoint(address, ImageBase, p.symbols, host));
    if (stopper.runMode.load() != qxdebug::RunModeStepOver)
        state.SkipWithError("stopped");
}
BENCHMARK(BM_StepOverDeeperFrame)->Arg(0)->Arg(14);

} // namespace

BENCHMARK_MAIN();
