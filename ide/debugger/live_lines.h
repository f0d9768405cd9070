// Which of the program's line stops can stop it in each run mode. The compiler puts a breakpoint
// instruction at the first code byte of every line; stops that cannot stop the program in the
// mode it is let go in are silenced, so it runs at its own speed between stops. This file holds
// the program's lines and procedures as addresses, the walk up the call stack, and the choice
// of live lines; line_patches.h writes the choice into the program.
#pragma once

#include "debugger/debug_target.h"
#include "debugger/symbol_file.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qxdebug {

constexpr std::size_t MaxFrameWalk = 100000; // frames walked before the chain counts as broken
constexpr int NoProcedure = -1;

// The program's lines with code and its procedures, as absolute addresses, made once per run.
class ProgramLines {
public:
    // Decodes the line table once: every line with code gives the address of its first code
    // byte (image base + offset); the addresses are kept sorted, each once.
    void build(const SymbolFile& symbols, std::uint32_t imageBase);

    const std::vector<std::uint32_t>& addresses() const { return addresses_; }
    std::size_t lineCount() const { return addresses_.size(); }
    std::size_t procedureCount() const { return procedures_.size(); }

    // The procedure (an index into the list, in the file's order) whose code holds the address,
    // end inclusive; the first one in the file's order when several do; NoProcedure for none.
    int procedureAt(std::uint32_t address) const;
    // The lines whose first byte lies in a procedure: [first, last) indices into addresses().
    std::pair<std::size_t, std::size_t> linesOf(int procedure) const;
    // The index of the line stop a procedure runs first (its lowest line), or lineCount().
    std::size_t entryLineOf(int procedure) const;
    // The procedure starting exactly at an address, or NoProcedure.
    int procedureStartingAt(std::uint32_t address) const;
    // First and last code byte of a procedure.
    std::pair<std::uint32_t, std::uint32_t> rangeOf(int procedure) const;
    // The line index of an address, or lineCount() when no line starts there.
    std::size_t lineAt(std::uint32_t address) const;
    // The lines whose first byte lies in no procedure.
    const std::vector<std::size_t>& outsideLines() const { return outside_; }
    // The procedures can be told apart by address: none overlaps another, and all lie in the
    // lower half of the address space. Otherwise the stack cannot be mapped to lines.
    bool trusted() const { return !overlapping_; }

private:
    struct Procedure {
        std::int64_t first = 0; // signed, as the procedure list compares them
        std::int64_t last = 0;
    };
    std::vector<std::uint32_t> addresses_;
    std::vector<Procedure> procedures_;          // in the file's order
    std::vector<int> byStart_;                   // indices sorted by first byte
    bool overlapping_ = false;                   // some procedures share code, or one is out of range
    std::vector<std::size_t> outside_;           // line indices outside every procedure
};

// The procedures of the frames above the stopped one, found by the frame chain: the saved EBP
// at [EBP], the return address at [EBP + 4], each return address to its procedure, until one
// lies outside the program's procedures (the start-up code that called the main function).
struct FrameChain {
    bool complete = false;     // false: unreadable, not growing towards the stack's base, or too deep
    std::vector<int> callers;  // procedure of each caller frame, innermost first
};

FrameChain walkFrames(DebugTarget& memory, const ProgramLines& lines, std::uint32_t frameBase);

// The procedures a procedure's code calls directly (a call instruction with a 32-bit
// displacement to a procedure's first byte), found by reading its code once per run. The scan
// may also take a byte that only looks like a call: it can only add procedures, never miss one.
class CallScan {
public:
    void clear() { callees_.clear(); }
    const std::vector<int>& calleesOf(int procedure, const ProgramLines& lines, DebugTarget& memory);

private:
    std::unordered_map<int, std::vector<int>> callees_;
};

// The live lines a run mode asks for, before the breakpoints and the run-to-cursor target are
// added: all of them, none, or whole procedures plus the first line of some others.
struct LiveBase {
    bool all = true;
    bool outsideProcedures = false;   // the lines outside every procedure live
    std::vector<int> wholeProcedures; // every line live
    std::vector<int> entryProcedures; // the first line live
};

// The base for the run mode a resuming command has set. stopAddress: the line stop the program
// is held at; frameBase: its EBP. Step Over keeps the stopped procedure's lines and those of
// every procedure on the call stack; Step Out the same, with the stopped procedure's own lines
// only when it is also further up. Both add the first line of every procedure that a caller
// frame's code calls: when a caller calls it after the stopped frame has returned, its frame
// can lie as high as the stopped one, and the frame test decides whether it stops. A broken
// frame chain, procedures that cannot be told apart, or a stop outside them keep every line
// live; lines outside every procedure stay live in both.
LiveBase liveBaseFor(std::uint16_t runMode, const ProgramLines& lines, DebugTarget& memory, CallScan& calls,
                     std::uint32_t stopAddress, std::uint32_t frameBase);

// One flag per line: the base, with every stop value of the stop table (code offset + 1 of a
// breakpoint or the run-to-cursor target; 0 for an empty slot) added.
std::vector<bool> liveLines(const ProgramLines& lines, const LiveBase& base, const std::vector<std::uint32_t>& stopValues,
                            std::uint32_t imageBase);

} // namespace qxdebug
