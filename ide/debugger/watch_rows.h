// The watch pane's rows as text: the registers of the stopped thread, the program's error code
// and the watch list, in the order and widths the pane draws them, and the pane's scroll range.
#pragma once

#include "debugger/debug_target.h"
#include "debugger/watch_list.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qxdebug {

constexpr std::size_t WatchRowWidth = 256; // characters every row is padded to
constexpr int CpuRowCount = 12;            // rows of the register view, its row of "-" included

// The flags as seven items: carry, parity, zero, sign, direction, overflow and I/O level bit,
// e.g. 0x246 gives "NC,P,Z,NS,UP,NO,NIO". Only the low 16 bits are looked at.
std::string flagText(std::uint32_t eflags);
// The low 18 bits of the flags as binary digits, highest first.
std::string flagBits(std::uint32_t eflags);

// The register view: EAX to EDI beside CS to GS, EIP (shown one past the stopped address), ESP,
// EBP, the flag bits, the flag text and a row of `dashes` "-". Upper-case hexadecimal with
// leading zeros; every row padded to WatchRowWidth.
std::vector<std::string> cpuRows(const ThreadContext& context, std::size_t dashes);

// "ERR = " and the error code, padded to WatchRowWidth.
std::string errorRow(int errorCode);
// The name, " = " and the value, padded or cut to WatchRowWidth.
std::string watchRow(const WatchList::Entry& entry);

// Where the rows sit: the register view first when it is shown, then the error code, one empty
// row, and the watches.
struct WatchPaneLayout {
    bool registers = false; // the register view is shown

    int errorRowIndex() const { return registers ? CpuRowCount : 0; }
    int firstWatchRow() const { return errorRowIndex() + 2; }
    // Whole watch rows in a pane `paneRows` rows high (never below 0).
    int watchRowsShown(int paneRows) const;
    // The largest first watch the scroll bar reaches: the last watch then sits in the last
    // whole row.
    int scrollMaximum(int watchCount, int paneRows) const;
};

// The rows 0 to rows - 1 of the pane: the register view when `registers` is given, the error
// row, the empty row, then the watches from 0-based `firstWatch` on, blank rows after the last.
std::vector<std::string> watchPaneRows(const ThreadContext* registers, std::size_t dashes, int errorCode,
                                       const std::vector<WatchList::Entry>& watches, int firstWatch, int rows);

} // namespace qxdebug
