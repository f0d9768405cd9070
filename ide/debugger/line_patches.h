// Silencing and restoring the program's own line stops. A line stop is the breakpoint
// instruction (0xCC) the compiler puts at a line's first code byte; silencing it writes a NOP
// (0x90) there, restoring it writes 0xCC back. Only bytes that held 0xCC when first read are
// ever managed, none at all when any line named by the table held something else (the table
// does not fit the program), and a byte that no longer holds what was last written or read
// there (a program that rewrites its own code) is let go for good. Changes are written in runs: a page at a time
// while the program is held at a debug event, only the changed bytes while it runs.
#pragma once

#include "debugger/debug_target.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxdebug {

constexpr std::uint8_t LineStopByte = 0xCC;
constexpr std::uint8_t SilencedByte = 0x90;
constexpr std::uint32_t CodePageSize = 4096;

enum class LineStopState : std::uint8_t {
    Unmanaged, // never written: it did not hold 0xCC, or the program changed it
    Armed,     // holds 0xCC
    Silenced,  // holds 0x90
};

// A run of bytes to read, change and write back in one piece. Lines first to last - 1 (indices
// into the line addresses) lie in it; of them, only those whose state differs from the wanted
// one change.
struct PatchRun {
    std::uint32_t address = 0;
    std::uint32_t size = 0;
    std::size_t firstLine = 0;
    std::size_t lastLine = 0;
    bool operator==(const PatchRun&) const = default;
};

// The runs that bring the lines to the wanted states. perPage: one run per page, from its first
// to its last changed byte (the bytes between are read and written back as they are); otherwise
// one run per stretch of adjacent changed bytes.
std::vector<PatchRun> planPatches(const std::vector<std::uint32_t>& addresses, const std::vector<LineStopState>& states,
                                  const std::vector<bool>& wanted, bool perPage);

// What one application of the wanted states did.
struct PatchCount {
    std::size_t armed = 0;    // lines restored to 0xCC
    std::size_t silenced = 0; // lines silenced
    std::size_t lost = 0;     // lines let go because their byte had changed
    std::size_t writes = 0;   // write calls
};

class LinePatcher {
public:
    // The line stops' addresses, sorted, each once.
    void reset(std::vector<std::uint32_t> addresses);
    bool originalsTaken() const { return taken_; }
    // Reads each line's byte once: 0xCC makes the line managed (armed). When any line holds
    // something else, no line is managed for the rest of the run.
    void takeOriginals(DebugTarget& code);
    // Brings the managed lines to the wanted states (one flag per line, true = armed). paused:
    // nothing of the program runs (held at a debug event, or its threads suspended); otherwise
    // it runs and only changed bytes are written.
    PatchCount apply(const std::vector<bool>& wanted, DebugTarget& code, bool paused);
    // How many managed lines the wanted states would change.
    std::size_t changesFor(const std::vector<bool>& wanted) const;

    const std::vector<std::uint32_t>& addresses() const { return addresses_; }
    const std::vector<LineStopState>& states() const { return states_; }

private:
    std::vector<std::uint32_t> addresses_;
    std::vector<LineStopState> states_;
    bool taken_ = false;
};

} // namespace qxdebug
