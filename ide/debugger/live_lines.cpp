// The program's lines and procedures as addresses, the frame chain, and the live lines of each
// run mode.
#include "debugger/live_lines.h"

#include "debugger/line_stop.h"

#include <algorithm>
#include <array>

namespace qxdebug {

namespace {

// The unit StackReader reads and keeps: one page of stack per read call.
constexpr std::uint32_t PageSize = 4096;

} // namespace

// Rebuilds everything from the symbol file, so it can be called again for a new image base;
// outside_ depends on procedureAt and so is filled last.
void ProgramLines::build(const SymbolFile& symbols, std::uint32_t imageBase)
{
    addresses_.clear();
    procedures_.clear();
    byStart_.clear();
    overlapping_ = false;

    std::uint64_t lines = 0;
    for (const SegmentInfo& s : symbols.segments())
        lines += s.lineCount;
    // The stream holds d(1), d(2), ...: the offset of line j is d(1) + ... + d(j), its code
    // size d(j + 1). It may end early in a damaged file; what it holds is taken.
    StreamDecoder stream(symbols);
    std::uint64_t offset = 0;
    std::uint32_t n = 0;
    // With no first value there is no line at all and addresses_ stays empty.
    if (stream.next(n)) {
        offset = n;
        for (std::uint64_t j = 1; j <= lines; ++j) {
            std::uint32_t size = 0;
            if (!stream.next(size))
                break;
            // A line with no code bytes has no line stop of its own; it shares its address with
            // the next line, so it is not listed.
            if (size != 0)
                addresses_.push_back(std::uint32_t(imageBase + offset));
            offset += size;
        }
    }
    // Sorted and each address once, as lineAt, linesOf and LinePatcher::reset rely on.
    std::sort(addresses_.begin(), addresses_.end());
    addresses_.erase(std::unique(addresses_.begin(), addresses_.end()), addresses_.end());

    for (const ProcedureInfo& p : symbols.procedures()) {
        if (p.start == 0)
            continue;
        // Bounds are kept as 64-bit signed values so that start plus size cannot wrap.
        procedures_.push_back({p.start, std::int64_t(p.start) + p.size});
    }
    byStart_.resize(procedures_.size());
    for (std::size_t i = 0; i < byStart_.size(); ++i)
        byStart_[i] = int(i);
    std::sort(byStart_.begin(), byStart_.end(),
              [&](int a, int b) { return procedures_[a].first < procedures_[b].first; });
    // Any start at or below 0, an inverted range, an end past 0x7FFFFFFF or a start at or before
    // the previous end makes procedureAt fall back to a linear scan instead of binary search.
    for (std::size_t i = 0; i < byStart_.size(); ++i) {
        const Procedure& p = procedures_[byStart_[i]];
        if (p.first <= 0 || p.last < p.first || p.last > 0x7FFFFFFF ||
            (i + 1 < byStart_.size() && procedures_[byStart_[i + 1]].first <= p.last))
            overlapping_ = true;
    }
    outside_.clear();
    for (std::size_t i = 0; i < addresses_.size(); ++i)
        if (procedureAt(addresses_[i]) == NoProcedure)
            outside_.push_back(i);
}

int ProgramLines::procedureAt(std::uint32_t address) const
{
    // Addresses at or above 0x80000000 become negative here and so lie below every procedure when
    // the bounds are sorted and valid.
    const std::int64_t a = std::int32_t(address);
    // With overlapping bounds the first procedure in symbol-file order that contains the address
    // wins.
    if (overlapping_) {
        for (std::size_t i = 0; i < procedures_.size(); ++i)
            if (procedures_[i].first <= a && a <= procedures_[i].last)
                return int(i);
        return NoProcedure;
    }
    // Finds the first procedure starting after the address; the one before it is the only
    // candidate. With [0x1000,0x1050] and [0x2000,0x2100], 0x1060 picks the first one and fails
    // its end test.
    auto after = std::upper_bound(byStart_.begin(), byStart_.end(), a,
                                  [&](std::int64_t value, int p) { return value < procedures_[p].first; });
    if (after == byStart_.begin())
        return NoProcedure;
    const int p = *(after - 1);
    return a <= procedures_[p].last ? p : NoProcedure;
}

std::pair<std::uint32_t, std::uint32_t> ProgramLines::rangeOf(int procedure) const
{
    // No bounds check: the caller must pass a valid procedure index.
    const Procedure& p = procedures_[std::size_t(procedure)];
    return {std::uint32_t(p.first), std::uint32_t(p.last)};
}

std::pair<std::size_t, std::size_t> ProgramLines::linesOf(int procedure) const
{
    if (procedure < 0 || std::size_t(procedure) >= procedures_.size())
        return {0, 0};
    const Procedure& p = procedures_[std::size_t(procedure)];
    // Line addresses are unsigned, procedure bounds signed: only the part of the range that
    // is a valid address holds lines.
    const std::int64_t first = std::max<std::int64_t>(p.first, 0);
    const std::int64_t last = std::min<std::int64_t>(p.last, 0x7FFFFFFF);
    if (last < first)
        return {0, 0};
    auto from = std::lower_bound(addresses_.begin(), addresses_.end(), std::uint32_t(first));
    auto to = std::upper_bound(from, addresses_.end(), std::uint32_t(last));
    // A half-open range of indices into the line addresses; an empty range means the procedure has
    // no line.
    return {std::size_t(from - addresses_.begin()), std::size_t(to - addresses_.begin())};
}

std::size_t ProgramLines::entryLineOf(int procedure) const
{
    const auto [first, last] = linesOf(procedure);
    // The procedure's lowest line address; lineCount() stands for none, which liveLines skips.
    return first < last ? first : addresses_.size();
}

int ProgramLines::procedureStartingAt(std::uint32_t address) const
{
    const std::int64_t a = std::int32_t(address);
    // Relies on byStart_ being sorted by start; only an exact start matches.
    auto at = std::lower_bound(byStart_.begin(), byStart_.end(), a,
                               [&](int p, std::int64_t value) { return procedures_[p].first < value; });
    return at != byStart_.end() && procedures_[*at].first == a ? *at : NoProcedure;
}

std::size_t ProgramLines::lineAt(std::uint32_t address) const
{
    auto at = std::lower_bound(addresses_.begin(), addresses_.end(), address);
    // addresses_.size() means the address is not a line.
    return at != addresses_.end() && *at == address ? std::size_t(at - addresses_.begin()) : addresses_.size();
}

namespace {

// Reads the stack a page at a time: a deep chain of frames lies on few pages.
class StackReader {
public:
    explicit StackReader(DebugTarget& memory) : memory_(memory) {}

    bool dword(std::uint32_t address, std::uint32_t& value)
    {
        std::array<std::uint8_t, 4> b{};
        // Each byte is fetched on its own so that a dword straddling two pages reads both.
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t at = address + std::uint32_t(i);
            if (at < address) // wraps past the top of the address space
                return false;
            if (!byte(at, b[std::size_t(i)]))
                return false;
        }
        value = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
        return true;
    }

private:
    bool byte(std::uint32_t address, std::uint8_t& value)
    {
        const std::uint32_t page = address / PageSize;
        // A page that cannot be read is cached too, so repeated reads in it fail without another
        // call.
        if (!loaded_ || page != page_) {
            page_ = page;
            loaded_ = true;
            bytes_.fill(0);
            readable_ = memory_.readBytes(page * PageSize, bytes_.data(), PageSize);
        }
        value = bytes_[address % PageSize];
        // A byte from an unreadable page reads as 0 and reports failure.
        return readable_;
    }

    DebugTarget& memory_;
    std::array<std::uint8_t, PageSize> bytes_{};
    std::uint32_t page_ = 0;
    bool loaded_ = false;
    bool readable_ = false;
};

} // namespace

FrameChain walkFrames(DebugTarget& memory, const ProgramLines& lines, std::uint32_t frameBase)
{
    FrameChain chain;
    StackReader stack(memory);
    std::uint32_t ebp = frameBase;
    for (std::size_t frames = 0; frames < MaxFrameWalk; ++frames) {
        std::uint32_t saved = 0, returnAddress = 0;
        // The bound keeps ebp + 7 from wrapping; each frame holds the saved EBP at ebp and the
        // return address at ebp + 4.
        if (ebp > 0xFFFFFFFFu - 8 || !stack.dword(ebp, saved) || !stack.dword(ebp + 4, returnAddress))
            return chain;
        // The return address names the procedure that called this frame, so callers lists the
        // calling procedures innermost first.
        const int caller = lines.procedureAt(returnAddress);
        if (caller == NoProcedure) {
            chain.complete = true; // the start-up code that called the main function
            return chain;
        }
        chain.callers.push_back(caller);
        // Each caller's frame lies nearer the stack's base; anything else is a broken or
        // looping chain.
        if (saved <= ebp)
            return chain;
        ebp = saved;
    }
    return chain;
}

const std::vector<int>& CallScan::calleesOf(int procedure, const ProgramLines& lines, DebugTarget& memory)
{
    // Results are kept per procedure for the life of this CallScan, so each procedure's code is
    // read at most once.
    auto known = callees_.find(procedure);
    if (known != callees_.end())
        return known->second;
    std::vector<int> found;
    const auto [first, last] = lines.rangeOf(procedure);
    // A procedure larger than the address space's upper half is damage: nothing is read.
    if (last >= first && last - first < 0x7FFFFFFF) {
        const std::uint64_t size = std::uint64_t(last) - first + 1;
        std::vector<std::uint8_t> code(size, 0);
        memory.readBytes(first, code.data(), code.size());
        // Every byte offset is tried as a relative call (0xE8 and a 32-bit displacement); only
        // targets that are exactly a procedure's start are kept, each once.
        for (std::size_t i = 0; i + 5 <= code.size(); ++i) {
            if (code[i] != 0xE8)
                continue;
            const std::uint32_t displacement = std::uint32_t(code[i + 1]) | std::uint32_t(code[i + 2]) << 8 |
                                               std::uint32_t(code[i + 3]) << 16 | std::uint32_t(code[i + 4]) << 24;
            // The target is the next instruction's address plus the displacement: first 0x401000,
            // i 0x10, displacement 0x20 gives 0x401035.
            const std::uint32_t target = first + std::uint32_t(i) + 5 + displacement;
            const int callee = lines.procedureStartingAt(target);
            if (callee != NoProcedure && std::find(found.begin(), found.end(), callee) == found.end())
                found.push_back(callee);
        }
    }
    return callees_.emplace(procedure, std::move(found)).first->second;
}

LiveBase liveBaseFor(std::uint16_t runMode, const ProgramLines& lines, DebugTarget& memory, CallScan& calls,
                     std::uint32_t stopAddress, std::uint32_t frameBase)
{
    LiveBase base;
    // Running, no line is live but the stops liveLines adds.
    if (runMode == RunModeRun) {
        base.all = false;
        return base;
    }
    if (runMode != RunModeStepOver && runMode != RunModeStepOut)
        return base; // Step Into, Animate, Stop and Reset: every line
    const int stoppedIn = lines.procedureAt(stopAddress);
    // When the stack cannot be walked to the start-up code, the base stays at every line so no
    // stop is missed.
    if (!lines.trusted() || stoppedIn == NoProcedure)
        return base;
    const FrameChain chain = walkFrames(memory, lines, frameBase);
    if (!chain.complete)
        return base;

    std::vector<bool> whole(lines.procedureCount(), false);
    // Every procedure on the chain may be returned to and run on, so all its lines are live.
    for (int caller : chain.callers)
        whole[std::size_t(caller)] = true;
    const bool stoppedIsCaller = whole[std::size_t(stoppedIn)];
    // Step Over keeps stopping in the stepped procedure; Step Out leaves it, unless it also
    // appears further up the chain, as with recursion.
    if (runMode == RunModeStepOver || stoppedIsCaller)
        whole[std::size_t(stoppedIn)] = true;

    std::vector<bool> entry(lines.procedureCount(), false);
    std::vector<bool> scanned(lines.procedureCount(), false);
    // A procedure a caller calls runs at the depth of the stepped frame and may be where the step
    // stops, so its entry line is live; scanned keeps a recursive caller from being scanned twice.
    for (int caller : chain.callers) {
        if (scanned[std::size_t(caller)])
            continue;
        scanned[std::size_t(caller)] = true;
        for (int callee : calls.calleesOf(caller, lines, memory))
            entry[std::size_t(callee)] = true;
    }
    base.all = false;
    // Lines outside every procedure stay live as well.
    base.outsideProcedures = true;
    for (std::size_t p = 0; p < whole.size(); ++p) {
        // A procedure that is both whole and called is listed only as whole.
        if (whole[p])
            base.wholeProcedures.push_back(int(p));
        else if (entry[p])
            base.entryProcedures.push_back(int(p));
    }
    return base;
}

std::vector<bool> liveLines(const ProgramLines& lines, const LiveBase& base, const std::vector<std::uint32_t>& stopValues,
                            std::uint32_t imageBase)
{
    // Every line starts at base.all; when that is false, only the lines named by the base are
    // switched on.
    std::vector<bool> live(lines.lineCount(), base.all);
    if (!base.all) {
        for (int p : base.wholeProcedures) {
            const auto [first, last] = lines.linesOf(p);
            for (std::size_t i = first; i < last; ++i)
                live[i] = true;
        }
        for (int p : base.entryProcedures) {
            const std::size_t i = lines.entryLineOf(p);
            if (i < live.size())
                live[i] = true;
        }
        if (base.outsideProcedures)
            for (std::size_t i : lines.outsideLines())
                live[i] = true;
    }
    // Stop values are one more than the offset from the image base, 0 marking none: image base
    // 0x400000 and value 0x1235 name line address 0x401234. Stops are live in every mode, so
    // breakpoints and the run-to-cursor target still fire.
    for (std::uint32_t v : stopValues) {
        if (v == 0)
            continue;
        const std::size_t i = lines.lineAt(imageBase + v - 1);
        if (i < live.size())
            live[i] = true;
    }
    return live;
}

} // namespace qxdebug
