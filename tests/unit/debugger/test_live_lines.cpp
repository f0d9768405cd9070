// Running at full speed between stops: which line stops are live in each run mode, the walk up
// the call stack that Step Over and Step Out need, and the writing of the silenced and restored
// stops into the program's code.
#include "debugger/line_patches.h"
#include "debugger/line_stop.h"
#include "debugger/live_lines.h"
#include "debugger/symbol_file.h"
#include "sample_symbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

using namespace qxdebug;
using sample::ImageBase;

namespace {

// Memory of a program: readable regions, everything else unreadable; writes are recorded.
class FakeMemory : public DebugTarget {
public:
    // Each writeBytes call is recorded with its address and size, so tests can count writes and
    // check how they are grouped.
    struct Write {
        std::uint32_t address;
        std::size_t size;
    };
    std::map<std::uint32_t, std::vector<std::uint8_t>> regions; // by base address
    std::vector<Write> writes;
    // Counts readBytes calls, so tests can check that stack and code are read in blocks.
    int reads = 0;

    // upper_bound finds the first region above the address, and stepping back gives the last
    // region at or below it. The offset must fall inside that region's bytes. For example, with a
    // region of 0x400 bytes at 0x401000, address 0x401400 gives null.
    std::uint8_t* at(std::uint32_t address)
    {
        auto it = regions.upper_bound(address);
        if (it == regions.begin())
            return nullptr;
        --it;
        const std::uint64_t offset = std::uint64_t(address) - it->first;
        return offset < it->second.size() ? &it->second[offset] : nullptr;
    }
    // Replaces any region at the same base and returns its bytes, so tests can edit code directly;
    // map nodes don't move, so the reference stays valid until the entry is erased.
    std::vector<std::uint8_t>& region(std::uint32_t base, std::size_t size, std::uint8_t fill = 0)
    {
        return regions[base] = std::vector<std::uint8_t>(size, fill);
    }
    // Stores the value little-endian, lowest byte first. All four bytes must be mapped, since at()
    // is dereferenced without a check.
    void putDword(std::uint32_t address, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            *at(address + std::uint32_t(i)) = std::uint8_t(v >> (8 * i));
    }

    // Every byte is attempted; unmapped bytes read as 0, and one unmapped byte makes the whole
    // read fail.
    bool readBytes(std::uint32_t address, std::uint8_t* out, std::size_t count) override
    {
        ++reads;
        bool all = true;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* b = at(address + std::uint32_t(i));
            out[i] = b ? *b : 0;
            all = all && b;
        }
        return all;
    }
    // Bytes outside every region are dropped, but the write is still recorded and reports success.
    bool writeBytes(std::uint32_t address, const std::uint8_t* bytes, std::size_t count) override
    {
        writes.push_back({address, count});
        for (std::size_t i = 0; i < count; ++i)
            if (std::uint8_t* b = at(address + std::uint32_t(i)))
                *b = bytes[i];
        return true;
    }
    ThreadContext context() const override { return {}; }
};

SymbolFile symbolsOf(const qxdwriter::SymbolDescription& d)
{
    SymbolFile f;
    EXPECT_EQ(f.load(qxdwriter::buildSymbolFile(d)), 0);
    return f;
}

// Five procedures of four 16-byte lines each, from 0x401000, and one line after them outside
// every procedure. Procedure index = number - 1:
//   0 QxMain calls 2 and 4     1 A calls 4     2 B calls 1 and 3     3 C     4 H
// Each line's first byte is 0xCC; a call sits at a line's second byte.
constexpr std::uint32_t CodeStart = ImageBase + 0x1000;
constexpr int Procs = 5;
constexpr int LinesPerProc = 4;
constexpr std::uint32_t LineBytes = 16;
constexpr std::uint32_t StartupReturn = ImageBase + 0x1300; // in no procedure: the start-up code

std::uint32_t lineAddr(int proc, int line) { return CodeStart + std::uint32_t(proc * LinesPerProc + line) * LineBytes; }

qxdwriter::SymbolDescription callProgram()
{
    qxdwriter::SymbolDescription d;
    d.files = {"P.BAS"};
    const int lines = Procs * LinesPerProc + 1;
    d.segments = {{1, std::uint16_t(lines), 1}};
    d.firstLineOffset = 0x1000;
    d.lineSizes.assign(lines, LineBytes);
    for (int p = 0; p < Procs; ++p)
        d.procedures.push_back({std::uint16_t(p + 1), std::int32_t(lineAddr(p, 0)), std::int32_t(LinesPerProc * LineBytes - 1)});
    return d;
}

// Writes an E8 call with a 32-bit displacement counted from the end of the 5-byte instruction. For
// putCall(m, 0, 0, 2): at = 0x401001 and the target is 0x401080, so the displacement is 0x401080 -
// 0x401006 = 0x7A.
void putCall(FakeMemory& m, int fromProc, int line, int toProc)
{
    const std::uint32_t at = lineAddr(fromProc, line) + 1;
    *m.at(at) = 0xE8;
    m.putDword(at + 1, lineAddr(toProc, 0) - (at + 5));
}

void loadCode(FakeMemory& m)
{
    // 0x400 bytes of 0x90 cover all 21 lines (0x150 bytes). The loop runs to i = 20 inclusive, so
    // Outside gets its stop byte too.
    auto& code = m.region(CodeStart, 0x400, 0x90);
    for (int i = 0; i <= Procs * LinesPerProc; ++i)
        code[std::size_t(i) * LineBytes] = LineStopByte;
    putCall(m, 0, 0, 2);
    putCall(m, 0, 2, 4);
    putCall(m, 1, 1, 4);
    putCall(m, 2, 0, 1);
    putCall(m, 2, 1, 3);
}

// A stack of frames 0x100 apart from 0x12F000 upward; each frame holds the saved EBP and the
// return address into its caller (a line's middle).
constexpr std::uint32_t StackLow = 0x12E000;
constexpr std::uint32_t Frame0 = 0x12F000;

void loadStack(FakeMemory& m, const std::vector<int>& callers)
{
    m.region(StackLow, 0x2000);
    std::uint32_t ebp = Frame0;
    for (std::size_t i = 0; i <= callers.size(); ++i) {
        m.putDword(ebp, ebp + 0x100);
        m.putDword(ebp + 4, i < callers.size() ? lineAddr(callers[i], 1) + 6 : StartupReturn);
        ebp += 0x100;
    }
}

// Maps live flags back to line addresses by their index in lines.addresses().
std::set<std::uint32_t> liveAddresses(const ProgramLines& lines, const std::vector<bool>& live)
{
    std::set<std::uint32_t> out;
    for (std::size_t i = 0; i < live.size(); ++i)
        if (live[i])
            out.insert(lines.addresses()[i]);
    return out;
}

std::set<std::uint32_t> procLines(std::initializer_list<int> procs)
{
    std::set<std::uint32_t> out;
    for (int p : procs)
        for (int l = 0; l < LinesPerProc; ++l)
            out.insert(lineAddr(p, l));
    return out;
}

// Set union, so expected live sets can be built from parts.
std::set<std::uint32_t> operator+(std::set<std::uint32_t> a, const std::set<std::uint32_t>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

const std::uint32_t Outside = lineAddr(Procs, 0); // the line after the last procedure

} // namespace

TEST(ProgramLines, TakesEveryLineWithCodeOnceAndMapsProceduresToTheirLines)
{
    const SymbolFile f = symbolsOf(sample::program());
    ProgramLines lines;
    lines.build(f, ImageBase);
    // Sizes 5 0 7 0 3 200 0 4 0 0 6 2 from 0x1000: the lines with code.
    EXPECT_EQ(lines.addresses(), (std::vector<std::uint32_t>{0x401000, 0x401005, 0x40100C, 0x40100F, 0x4010D7,
                                                             0x4010DB, 0x4010E1}));
    EXPECT_EQ(lines.procedureAt(0x40100B), 0);
    EXPECT_EQ(lines.procedureAt(0x40100C), 1);
    EXPECT_EQ(lines.procedureAt(0x4010E2), 2) << "a procedure's last byte still belongs to it";
    EXPECT_EQ(lines.procedureAt(0x4010E3), NoProcedure);
    EXPECT_EQ(lines.linesOf(1), (std::pair<std::size_t, std::size_t>{2, 4}));
    EXPECT_EQ(lines.entryLineOf(2), 4u);
    EXPECT_TRUE(lines.outsideLines().empty());
    EXPECT_TRUE(lines.trusted());

    qxdwriter::SymbolDescription d = sample::program();
    // Moving procedure 1's start to 0x1008 puts it inside procedure 0, so the lines are no longer
    // trusted. The shared bytes belong to the procedure listed first.
    d.procedures[1].start = std::int32_t(ImageBase + 0x1008); // overlaps the first
    lines.build(symbolsOf(d), ImageBase);
    EXPECT_FALSE(lines.trusted());
    EXPECT_EQ(lines.procedureAt(0x401009), 0) << "the first in the file's order, as the symbol lookup answers";
}

TEST(LiveLines, EachRunModeKeepsTheLinesThatCanStopIt)
{
    const SymbolFile f = symbolsOf(callProgram());
    ProgramLines lines;
    lines.build(f, ImageBase);
    FakeMemory m;
    loadCode(m);
    // Stopped in A (1), called by B (2), called by QxMain (0).
    loadStack(m, {2, 0});
    const std::uint32_t stopAt = lineAddr(1, 2);
    const std::vector<std::uint32_t> noStops(15, 0);
    // Table values are image offsets plus one, as in the stop table.
    const std::uint32_t breakpoint = lineAddr(3, 2) - ImageBase + 1; // a line of C
    std::vector<std::uint32_t> stops = noStops;
    stops[1] = breakpoint;
    // Index 0 holds the run-to-cursor target and index 1 a breakpoint.
    stops[0] = lineAddr(4, 3) - ImageBase + 1; // the run-to-cursor target, in H

    const std::set<std::uint32_t> all = procLines({0, 1, 2, 3, 4}) + std::set<std::uint32_t>{Outside};
    const std::set<std::uint32_t> table = {lineAddr(3, 2), lineAddr(4, 3)};
    // B calls A and C, QxMain calls B and H: their first lines, for a frame that may come as
    // high as the stopped one once A has returned.
    const std::set<std::uint32_t> entries = {lineAddr(1, 0), lineAddr(3, 0), lineAddr(4, 0)};
    const struct {
        RunMode mode;
        std::set<std::uint32_t> live;
    } cases[] = {
        {RunModeStop, all},
        {RunModeAnimate, all},
        {RunModeReset, all},
        {RunModeRun, table},
        {RunModeStepOver, procLines({1, 2, 0}) + entries + table + std::set<std::uint32_t>{Outside}},
        {RunModeStepOut, procLines({2, 0}) + entries + table + std::set<std::uint32_t>{Outside}},
    };
    for (const auto& c : cases) {
        CallScan calls;
        const LiveBase base = liveBaseFor(c.mode, lines, m, calls, stopAt, Frame0);
        EXPECT_EQ(liveAddresses(lines, liveLines(lines, base, stops, ImageBase)), c.live) << "mode " << c.mode;
    }

    // Step Out of a recursive A: its own lines stay live when it is also further up.
    loadStack(m, {1, 1, 2, 0});
    CallScan calls;
    const LiveBase base = liveBaseFor(RunModeStepOut, lines, m, calls, stopAt, Frame0);
    EXPECT_EQ(liveAddresses(lines, liveLines(lines, base, noStops, ImageBase)),
              procLines({1, 2, 0}) + entries + std::set<std::uint32_t>{Outside});
}

// When the frames can't be followed (unreadable, going downward, looping, or at the top of the
// 32-bit space), or the stop lies in no procedure, liveBaseFor marks all lines live, for both
// stepping modes.
TEST(LiveLines, AStopTheStackCannotExplainKeepsEveryLine)
{
    const SymbolFile f = symbolsOf(callProgram());
    ProgramLines lines;
    lines.build(f, ImageBase);
    const std::vector<std::uint32_t> noStops(15, 0);
    const struct {
        const char* what;
        std::function<void(FakeMemory&)> damage;
        std::uint32_t stopAt;
    } cases[] = {
        {"unreadable frame", [](FakeMemory& m) { m.regions.erase(StackLow); }, lineAddr(1, 2)},
        {"frame below the one it returns to", [](FakeMemory& m) { m.putDword(Frame0 + 0x100, Frame0 - 0x10); },
         lineAddr(1, 2)},
        {"frames in a loop", [](FakeMemory& m) { m.putDword(Frame0 + 0x100, Frame0); }, lineAddr(1, 2)},
        {"frame pointing past the address space", [](FakeMemory& m) { m.putDword(Frame0, 0xFFFFFFFC); },
         lineAddr(1, 2)},
        {"stop outside every procedure", [](FakeMemory&) {}, Outside},
    };
    for (const auto& c : cases) {
        FakeMemory m;
        loadCode(m);
        loadStack(m, {2, 0});
        c.damage(m);
        for (RunMode mode : {RunModeStepOver, RunModeStepOut}) {
            CallScan calls;
            const LiveBase base = liveBaseFor(mode, lines, m, calls, c.stopAt, Frame0);
            EXPECT_TRUE(base.all) << c.what;
            const std::vector<bool> live = liveLines(lines, base, noStops, ImageBase);
            EXPECT_EQ(std::count(live.begin(), live.end(), true), std::ptrdiff_t(lines.lineCount())) << c.what;
        }
    }
}

TEST(FrameChain, WalksDeepRecursionToTheStartUpCodeAndGivesUpPastTheLimit)
{
    const SymbolFile f = symbolsOf(callProgram());
    ProgramLines lines;
    lines.build(f, ImageBase);
    // frames recursive calls of A from A, then QxMain; 16 bytes apart.
    auto deepStack = [](FakeMemory& m, std::size_t frames) {
        m.regions.clear();
        m.region(0x01000000, ((frames + 2) * 16 + 4095) / 4096 * 4096); // whole pages, as a stack is
        std::uint32_t ebp = 0x01000000;
        for (std::size_t i = 0; i <= frames; ++i) {
            m.putDword(ebp, ebp + 16);
            m.putDword(ebp + 4, i + 1 < frames ? lineAddr(1, 2) + 3 : i + 1 == frames ? lineAddr(0, 1) + 3 : StartupReturn);
            ebp += 16;
        }
        return m.reads = 0, 0x01000000u;
    };
    FakeMemory m;
    const std::uint32_t base = deepStack(m, 20000);
    const FrameChain chain = walkFrames(m, lines, base);
    ASSERT_TRUE(chain.complete);
    ASSERT_EQ(chain.callers.size(), 20000u);
    EXPECT_EQ(chain.callers.front(), 1);
    EXPECT_EQ(chain.callers.back(), 0);
    EXPECT_LT(m.reads, 200) << "the stack is read a page at a time, not a call per frame";

    // MaxFrameWalk caps the walk. A chain one frame under the cap is complete; one over it is
    // reported incomplete.
    EXPECT_TRUE(walkFrames(m, lines, deepStack(m, MaxFrameWalk - 1)).complete);
    EXPECT_FALSE(walkFrames(m, lines, deepStack(m, MaxFrameWalk + 1)).complete) << "deeper than the limit";
}

// A line changes when it is Armed but not wanted (silence) or Silenced but wanted (arm); Unmanaged
// lines never change. A PatchRun is {address, size, first index, end index}. When paused, the
// changes in one page form one run, so 0x401FF0 to 0x401FFF is a single 0x10-byte run that
// includes the kept line. When running, only adjacent changed bytes merge, so 0x401FFF and
// 0x402000 form one 2-byte run across the page boundary.
TEST(PatchPlan, GroupsChangesByPageOrByAdjacentBytesAndSkipsUnmanagedLines)
{
    using S = LineStopState;
    const std::vector<std::uint32_t> addresses = {0x401FF0, 0x401FFE, 0x401FFF, 0x402000, 0x402001, 0x402010, 0x403005};
    const std::vector<S> states = {S::Armed, S::Armed, S::Armed, S::Silenced, S::Unmanaged, S::Armed, S::Armed};
    //                              silence  keep     silence  arm          (never)       silence   silence
    const std::vector<bool> wanted = {false, true, false, true, false, false, false};
    EXPECT_EQ(planPatches(addresses, states, wanted, true),
              (std::vector<PatchRun>{{0x401FF0, 0x10, 0, 3}, {0x402000, 0x11, 3, 6}, {0x403005, 1, 6, 7}}));
    EXPECT_EQ(planPatches(addresses, states, wanted, false),
              (std::vector<PatchRun>{{0x401FF0, 1, 0, 1}, {0x401FFF, 2, 2, 4}, {0x402010, 1, 5, 6}, {0x403005, 1, 6, 7}}));
    // If the wanted flags match the current states, there is nothing to plan.
    EXPECT_TRUE(planPatches(addresses, states, {true, true, true, false, true, true, true}, true).empty());
}

TEST(LinePatcher, SilencesAndRestoresAWholeProgramInAFewWrites)
{
    // 65,520 lines of 10 bytes: every second line silenced, then all restored.
    constexpr std::size_t Lines = 65520;
    FakeMemory m;
    auto& code = m.region(CodeStart, Lines * 10, 0x55);
    std::vector<std::uint32_t> addresses;
    for (std::size_t i = 0; i < Lines; ++i) {
        addresses.push_back(CodeStart + std::uint32_t(i * 10));
        code[i * 10] = LineStopByte;
    }
    // Copied before patching, so the final restore can be compared byte for byte.
    const std::vector<std::uint8_t> original = code;
    LinePatcher patcher;
    patcher.reset(addresses);
    patcher.takeOriginals(m);
    EXPECT_LE(m.reads, 20);

    std::vector<bool> wanted(Lines);
    for (std::size_t i = 0; i < Lines; ++i)
        wanted[i] = i % 2 == 0;
    // Every odd line is silenced: each one's first byte becomes SilencedByte, the even lines keep
    // LineStopByte, and the 0x55 filler is untouched.
    const PatchCount silenced = patcher.apply(wanted, m, true);
    EXPECT_EQ(silenced.silenced, Lines / 2);
    // Lines * 10 is 655200 bytes, rounded up to whole code pages, with one more allowed.
    const std::size_t pages = (Lines * 10 + CodePageSize - 1) / CodePageSize + 1;
    EXPECT_LE(silenced.writes, pages) << "pages at a time, never one write per line";
    for (std::size_t i = 0; i < Lines * 10; ++i)
        ASSERT_EQ(code[i], i % 10 != 0 ? 0x55 : i % 20 == 0 ? LineStopByte : SilencedByte) << i;

    const PatchCount restored = patcher.apply(std::vector<bool>(Lines, true), m, true);
    EXPECT_EQ(restored.armed, Lines / 2);
    EXPECT_EQ(code, original);
    // A third apply with the same wishes finds every state already matching, so it writes nothing.
    EXPECT_EQ(patcher.apply(std::vector<bool>(Lines, true), m, true).writes, 0u) << "nothing left to change";
}

// If any address is not on a LineStopByte, or can't be read, all three lines become Unmanaged.
// After that, no apply writes, paused or not.
TEST(LinePatcher, ATableThatNamesAnythingButLineStopsManagesNothing)
{
    FakeMemory m;
    auto& code = m.region(CodeStart, 0x100, 0x55);
    using S = LineStopState;
    const struct {
        const char* what;
        std::vector<std::uint32_t> addresses;
    } tables[] = {
        {"a line on a byte that is no line stop", {CodeStart, CodeStart + 0x10, CodeStart + 0x20}},
        {"a line in memory that cannot be read", {CodeStart, CodeStart + 0x20, CodeStart + 0x1000}},
    };
    code[0x00] = code[0x20] = LineStopByte;
    const std::vector<std::uint8_t> original = code;
    for (const auto& t : tables) {
        LinePatcher patcher;
        patcher.reset(t.addresses);
        patcher.takeOriginals(m);
        EXPECT_EQ(patcher.states(), std::vector<S>(3, S::Unmanaged)) << t.what;
        for (const bool paused : {true, false})
            patcher.apply(std::vector<bool>(3, false), m, paused);
        EXPECT_TRUE(m.writes.empty()) << t.what;
        EXPECT_EQ(code, original) << t.what;
    }
}

// The patcher arms a line again only where it still finds SilencedByte. lost counts stops whose
// byte was changed. Held at an event, bytes 0x21 and 0x30 were both changed, giving 2. Running,
// 0x21 was set back to SilencedByte, so only 0x30 counts.
TEST(LinePatcher, NeverWritesAByteThatTheProgramChanged)
{
    FakeMemory m;
    auto& code = m.region(CodeStart, 0x100, 0x55);
    const std::vector<std::uint32_t> addresses = {CodeStart, CodeStart + 0x20, CodeStart + 0x21, CodeStart + 0x30};
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "held at an event" : "running");
        for (std::uint32_t a : {0x00u, 0x20u, 0x21u, 0x30u})
            code[a] = LineStopByte;
        LinePatcher patcher;
        patcher.reset(addresses);
        patcher.takeOriginals(m);
        patcher.apply(std::vector<bool>(4, false), m, paused);
        EXPECT_EQ(code[0x20], SilencedByte);
        // The program writes its own code: a silenced stop becomes something else, and (held)
        // a second one too.
        code[0x21] = paused ? 0x21 : SilencedByte;
        code[0x30] = 0x31;
        m.writes.clear();
        const PatchCount back = patcher.apply(std::vector<bool>(4, true), m, paused);
        EXPECT_EQ(code[0x30], 0x31) << "a byte the program changed is left as it is";
        EXPECT_EQ(code[0x00], LineStopByte);
        EXPECT_EQ(code[0x20], LineStopByte);
        EXPECT_EQ(code[0x21], paused ? 0x21 : LineStopByte);
        EXPECT_EQ(back.lost, paused ? 2u : 1u);
        if (!paused) {
            // Running, only the changed bytes are written, adjacent ones together.
            ASSERT_EQ(m.writes.size(), 2u);
            EXPECT_EQ(m.writes[0].address, CodeStart);
            EXPECT_EQ(m.writes[0].size, 1u);
            EXPECT_EQ(m.writes[1].address, CodeStart + 0x20);
            EXPECT_EQ(m.writes[1].size, 2u);
        }
        // Even with the stop byte back in place, the lost line stays unmanaged, so silencing again
        // leaves it as the program wrote it.
        code[0x30] = 0xCC; // as the program might put back: still never written again
        m.writes.clear();
        patcher.apply(std::vector<bool>(4, false), m, paused);
        EXPECT_EQ(code[0x30], LineStopByte);
    }
}
