// Planning and writing the changes to the program's line stops.
#include "debugger/line_patches.h"

#include <algorithm>

namespace qxdebug {

namespace {

constexpr std::uint32_t MaxOriginalsRead = 64 * 1024; // bytes read in one call when taking the originals
constexpr std::uint32_t MaxBlock = 4 * 1024 * 1024;   // bytes read and written in one call while held

bool wants(const std::vector<bool>& wanted, std::size_t i) { return i < wanted.size() ? bool(wanted[i]) : true; }

bool changes(const std::vector<LineStopState>& states, const std::vector<bool>& wanted, std::size_t i)
{
    const LineStopState s = states[i];
    return s != LineStopState::Unmanaged && wants(wanted, i) != (s == LineStopState::Armed);
}

} // namespace

std::vector<PatchRun> planPatches(const std::vector<std::uint32_t>& addresses, const std::vector<LineStopState>& states,
                                  const std::vector<bool>& wanted, bool perPage)
{
    std::vector<PatchRun> runs;
    const std::size_t n = std::min(addresses.size(), states.size());
    bool open = false;
    std::size_t first = 0, last = 0; // changed lines opening and closing the current run
    auto close = [&] {
        runs.push_back({addresses[first], addresses[last] - addresses[first] + 1, first, last + 1});
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (!changes(states, wanted, i))
            continue;
        const bool joins = open && (perPage ? addresses[i] / CodePageSize == addresses[first] / CodePageSize
                                            : addresses[i] == addresses[last] + 1);
        if (open && !joins)
            close();
        if (!joins)
            first = i;
        last = i;
        open = true;
    }
    if (open)
        close();
    return runs;
}

void LinePatcher::reset(std::vector<std::uint32_t> addresses)
{
    addresses_ = std::move(addresses);
    states_.assign(addresses_.size(), LineStopState::Unmanaged);
    taken_ = false;
}

void LinePatcher::takeOriginals(DebugTarget& code)
{
    taken_ = true;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < addresses_.size();) {
        // The lines within one window of bytes are read in one call.
        const std::uint32_t from = addresses_[i];
        std::size_t j = i;
        while (j + 1 < addresses_.size() && addresses_[j + 1] - from < MaxOriginalsRead)
            ++j;
        bytes.assign(std::size_t(addresses_[j] - from) + 1, 0);
        code.readBytes(from, bytes.data(), bytes.size());
        for (std::size_t k = i; k <= j; ++k)
            states_[k] = bytes[addresses_[k] - from] == LineStopByte ? LineStopState::Armed : LineStopState::Unmanaged;
        i = j + 1;
    }
    // The compiler puts a line stop on every line with code. A line that holds none means the
    // line table does not describe this program (a damaged or foreign symbol file), and a 0xCC
    // it names elsewhere may as well be part of an instruction: nothing is managed then.
    if (std::find(states_.begin(), states_.end(), LineStopState::Unmanaged) != states_.end())
        states_.assign(states_.size(), LineStopState::Unmanaged);
}

PatchCount LinePatcher::apply(const std::vector<bool>& wanted, DebugTarget& code, bool paused)
{
    PatchCount count;
    const std::vector<PatchRun> runs = planPatches(addresses_, states_, wanted, paused);
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> changing; // lines of the block whose byte is verified and changed
    for (std::size_t r = 0; r < runs.size();) {
        // Held at an event, the page runs of neighbouring pages are read and written as one
        // block: a whole program's changes take a few calls. Running, each run stands alone.
        std::size_t end = r + 1;
        if (paused)
            while (end < runs.size() && runs[end].address - (runs[end - 1].address + runs[end - 1].size) < CodePageSize &&
                   runs[end].address + runs[end].size - runs[r].address <= MaxBlock)
                ++end;
        const std::uint32_t base = runs[r].address;
        bytes.assign(runs[end - 1].address + runs[end - 1].size - base, 0);
        code.readBytes(base, bytes.data(), bytes.size());
        changing.clear();
        for (std::size_t i = runs[r].firstLine; i < runs[end - 1].lastLine; ++i) {
            if (!changes(states_, wanted, i))
                continue;
            std::uint8_t& b = bytes[addresses_[i] - base];
            const bool armed = states_[i] == LineStopState::Armed;
            if (b != (armed ? LineStopByte : SilencedByte)) {
                states_[i] = LineStopState::Unmanaged; // the program has changed it: never touched again
                ++count.lost;
                continue;
            }
            b = armed ? SilencedByte : LineStopByte;
            changing.push_back(i);
        }
        r = end;
        // Held at an event, the block is written from its first to its last changed byte in
        // one piece; running, each stretch of adjacent changed bytes alone, so no byte the
        // program may be writing meanwhile is written back.
        std::size_t k = 0;
        while (k < changing.size()) {
            std::size_t last = k + 1;
            if (paused)
                last = changing.size();
            else
                while (last < changing.size() && addresses_[changing[last]] == addresses_[changing[last - 1]] + 1)
                    ++last;
            const std::uint32_t from = addresses_[changing[k]];
            const std::uint32_t to = addresses_[changing[last - 1]];
            ++count.writes;
            if (code.writeBytes(from, bytes.data() + (from - base), to - from + 1)) {
                for (std::size_t m = k; m < last; ++m) {
                    LineStopState& s = states_[changing[m]];
                    if (s == LineStopState::Armed) {
                        s = LineStopState::Silenced;
                        ++count.silenced;
                    } else {
                        s = LineStopState::Armed;
                        ++count.armed;
                    }
                }
            }
            k = last;
        }
    }
    return count;
}

std::size_t LinePatcher::changesFor(const std::vector<bool>& wanted) const
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < states_.size(); ++i)
        n += changes(states_, wanted, i) ? 1 : 0;
    return n;
}

} // namespace qxdebug
