// The debugger's lookups on a program of 65,520 lines in 200 procedures: line to address,
// address to line and procedure at address near the start, the middle and the end of the
// program (every lookup walks from the head of its list and decodes the stream from its
// start), the line-stop decision that lets a deeper frame run on during Step Over, and a
// full watch list refreshed at a stop in programs with few and with many globals.
#include "debug_target_bytes.h"
#include "debugger/evaluator.h"
#include "debugger/line_stop.h"
#include "debugger/symbol_file.h"
#include "debugger/watch_list.h"
#include "qxd_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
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

// A stopped program with `globals` LONG and DOUBLE globals under made-up names of 3 to 12
// letters (spread over the hash chains as real names are), and one global REC of a type
// with ten string members, fixed-length and zero-terminated by turns, 16 bytes apart.
struct WatchedProgram {
    static constexpr std::uint32_t DataBase = 0x500000;
    static constexpr std::uint32_t FrameBase = 0x600800;
    static constexpr std::uint16_t RecordType = 1;
    static constexpr std::uint32_t StringMembers = 10;

    qxdebug::SymbolFile symbols;
    BytesTarget target;
    std::vector<std::string> names; // the globals' names, in declaration order
    std::uint32_t recordOffset = 0;

    explicit WatchedProgram(std::uint32_t globals)
    {
        qxdwriter::SymbolDescription d;
        d.dataBase = DataBase;
        d.files = {"C:\\BENCH\\WATCH.BAS"};
        d.segments = {{1, 2, 1}};
        d.lineSizes = {4, 4};
        d.procedures = {{1, static_cast<std::int32_t>(ImageBase + CodeStart), 0xFF}};
        std::set<std::string> taken;
        std::uint32_t state = 12345; // a fixed start, so every run names the same globals
        auto random = [&] { return state = state * 1103515245u + 12345u, state >> 16; };
        while (names.size() < globals) {
            std::string name(3 + random() % 10, 'A');
            for (char& c : name)
                c = static_cast<char>('A' + random() % 26);
            if (name == "REC" || !taken.insert(name).second)
                continue;
            const auto i = static_cast<std::uint32_t>(names.size());
            d.variables.push_back({name, 0, {{static_cast<std::uint8_t>(i % 2 ? 11 : 5), 0, 0x02,
                                              static_cast<std::int32_t>(8 * i), 0, 0}}});
            names.push_back(name);
        }
        recordOffset = 8 * globals;
        const std::uint16_t recordSize = 16 * StringMembers + 4;
        d.variables.push_back({"REC", 0, {{20, 0, 0x02, static_cast<std::int32_t>(recordOffset), recordSize, RecordType}}});
        qxdwriter::UserType type{RecordType, {}};
        for (std::uint32_t m = 0; m < StringMembers; ++m)
            type.members.push_back({"S" + std::to_string(m), static_cast<std::uint8_t>(m % 2 ? 21 : 22), 0, 16 * m});
        type.members.push_back({"COUNT", 5, 0, 16 * StringMembers});
        d.types = {type};
        if (symbols.load(qxdwriter::buildSymbolFile(d)) != qxdebug::SymbolLoadOk) {
            std::fprintf(stderr, "bench_debugger: the watched program's symbol file does not load\n");
            std::abort();
        }
        target.addRegion(DataBase, recordOffset + recordSize);
        target.addRegion(FrameBase - 0x800, 0x1000);
        for (std::uint32_t m = 0; m < StringMembers; ++m)
            target.putText(DataBase + recordOffset + 16 * m, "member " + std::to_string(m));
        target.registers.eip = ImageBase + CodeStart + 0x10;
        target.registers.ebp = FrameBase;
    }

    // A full list: 191 globals spread over all of them, and the ten string members.
    void fill(qxdebug::WatchList& list) const
    {
        const std::size_t plain = qxdebug::MaxWatches - StringMembers;
        for (std::size_t i = 0; i < plain; ++i)
            list.add(names[i * names.size() / plain]);
        for (std::uint32_t m = 0; m < StringMembers; ++m)
            list.add("rec.s" + std::to_string(m));
    }
};

// One refresh of a full watch list at a stop; range(0) is the number of globals besides REC.
// A refresh should cost about the same however large the program's name table is.
void BM_WatchRefresh(benchmark::State& state)
{
    const auto program = std::make_unique<WatchedProgram>(static_cast<std::uint32_t>(state.range(0)));
    qxdebug::WatchList list;
    program->fill(list);
    qxdebug::Evaluator evaluator(program->symbols, program->target);
    for (auto _ : state)
        list.refresh(evaluator);
    const auto entries = list.entries();
    if (entries.size() != qxdebug::MaxWatches || entries.front().value != "0" ||
        entries.back().value != "\"member 9\"")
        state.SkipWithError("wrong watch values");
}
BENCHMARK(BM_WatchRefresh)->Arg(300)->Arg(30000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
