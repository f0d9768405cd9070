// The stop table: the one-shot run-to-cursor target and the user's breakpoints as stop values
// (code offset + 1), with the source position of each for the code pane to draw. The debug
// thread reads the values at every line while the user-interface thread may change them, so
// each value is an atomic word.
#pragma once

#include "debugger/symbol_file.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace qxdebug {

constexpr int StopSlotCount = 16;
constexpr int CursorSlot = 1;          // the run-to-cursor target
constexpr int FirstBreakpointSlot = 2; // breakpoints are packed from here upward
constexpr int MaxBreakpoints = 14;

constexpr const char* NotExecutableMessage = "A breakpoint can only be placed on executable code.";
constexpr const char* TooManyBreakpointsMessage = "No more than 14 breakpoints can be set.";

// The stop value of a source line as the code pane asks for it: a line without code resolves
// to the next line that has code at the same address.
struct LocatedStop {
    std::uint32_t value = 0;   // code offset + 1
    SourcePosition position;   // the line that owns that code (file 0 when there is none)
    bool executable = false;   // the code lies inside a procedure
};

// Locates the stop value of a 1-based line of a file of the program loaded at imageBase.
LocatedStop locateStop(const SymbolFile& symbols, std::uint32_t imageBase, std::uint32_t line,
                       std::uint16_t file);

enum class ToggleResult {
    Added,
    Removed,
    NotExecutable, // nothing changed; show NotExecutableMessage
    Full,          // nothing changed; 14 breakpoints exist already (TooManyBreakpointsMessage)
};

class StopTable {
public:
    std::uint32_t value(int slot) const;     // 0 for an empty or invalid slot
    SourcePosition position(int slot) const; // file 0 for an empty slot
    int breakpointCount() const { return count_.load(); }

    // Arms the one-shot target; false (nothing changed) when the line is not executable.
    bool setCursorTarget(const LocatedStop& stop);

    // Removes the breakpoint with this stop value, or adds it after the others.
    ToggleResult toggle(const LocatedStop& stop);

    // Empties slots 2 to 15 and their positions; the run-to-cursor target stays.
    void clearBreakpoints();

    // The line-stop test for stop value v: true when v is the run-to-cursor target, which is
    // then disarmed (it is used once), or one of the breakpoints.
    bool reached(std::uint32_t v);

private:
    std::array<std::atomic<std::uint32_t>, StopSlotCount> values_{};
    std::array<SourcePosition, StopSlotCount> positions_{}; // written and read on the UI thread
    std::atomic<int> count_{0};
};

} // namespace qxdebug
