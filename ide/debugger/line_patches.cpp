// Planning and writing the changes to the program's line stops.
#include "debugger/line_patches.h"

#include <algorithm>

namespace qxdebug {

namespace {

constexpr std::uint32_t MaxOriginalsRead = 64 * 1024; // bytes read in one call when taking the originals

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
}

PatchCount LinePatcher::apply(const std::vector<bool>& wanted, DebugTarget& code, bool paused)
{
    PatchCount count;
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> changing; // lines of the run whose byte is verified and changed
    for (const PatchRun& run : planPatches(addresses_, states_, wanted, paused)) {
        bytes.assign(run.size, 0);
        code.readBytes(run.address, bytes.data(), bytes.size());
        changing.clear();
        for (std::size_t i = run.firstLine; i < run.lastLine; ++i) {
            if (!changes(states_, wanted, i))
                continue;
            std::uint8_t& b = bytes[addresses_[i] - run.address];
            const bool armed = states_[i] == LineStopState::Armed;
            if (b != (armed ? LineStopByte : SilencedByte)) {
                states_[i] = LineStopState::Unmanaged; // the program has changed it: never touched again
                ++count.lost;
                continue;
            }
            b = armed ? SilencedByte : LineStopByte;
            changing.push_back(i);
        }
        // Held at an event, the run is written from its first to its last changed byte in one
        // piece; running, each stretch of adjacent changed bytes alone, so no byte the program
        // may be writing meanwhile is written back.
        std::size_t k = 0;
        while (k < changing.size()) {
            std::size_t end = k + 1;
            if (paused)
                end = changing.size();
            else
                while (end < changing.size() && addresses_[changing[end]] == addresses_[changing[end - 1]] + 1)
                    ++end;
            const std::uint32_t from = addresses_[changing[k]];
            const std::uint32_t to = addresses_[changing[end - 1]];
            ++count.writes;
            if (code.writeBytes(from, bytes.data() + (from - run.address), to - from + 1)) {
                for (std::size_t m = k; m < end; ++m) {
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
            k = end;
        }
    }
    return count;
}

} // namespace qxdebug
