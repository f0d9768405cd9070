// The watch pane's rows: registers, flags, the error code and the watches as text.
#include "debugger/watch_rows.h"

#include <algorithm>
#include <cstdio>

namespace qxdebug {

namespace {

std::string hex(std::uint32_t value, int digits)
{
    char text[16];
    // The width comes from `digits` and the zeros pad on the left, so selector 0x1B with 4 digits
    // gives "001B". Sixteen bytes hold the 8 digits of any 32-bit value.
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

std::string padded(std::string text)
{
    // resize both pads with blanks and cuts longer text, so every row is exactly WatchRowWidth
    // (256) characters.
    text.resize(WatchRowWidth, ' ');
    return text;
}

} // namespace

std::string flagText(std::uint32_t eflags)
{
    struct Flag {
        int bit;
        const char* set;
        const char* clear;
    };
    static constexpr Flag flags[] = {
        {0, "C", "NC"}, {2, "P", "NP"}, {6, "Z", "NZ"}, {7, "S", "NS"}, {10, "DN", "UP"}, {11, "O", "NO"}, {12, "IO", "NIO"},
    };
    std::string text;
    // The items are comma-separated in table order. Each one shows its set or clear name, so bit
    // 10 set gives DN and clear gives UP.
    for (const Flag& flag : flags) {
        if (!text.empty())
            text += ',';
        text += (eflags >> flag.bit) & 1 ? flag.set : flag.clear;
    }
    return text;
}

std::string flagBits(std::uint32_t eflags)
{
    std::string bits;
    // Always 18 digits, bit 17 first: 0x246 gives "000000001001000110".
    for (int bit = 17; bit >= 0; --bit)
        bits += (eflags >> bit) & 1 ? '1' : '0';
    return bits;
}

std::vector<std::string> cpuRows(const ThreadContext& c, std::size_t dashes)
{
    const auto pair = [](const char* name, std::uint32_t value, const char* segment, std::uint16_t selector) {
        return padded(std::string(name) + " = " + hex(value, 8) + "    " + segment + " = " + hex(selector, 4));
    };
    const auto single = [](const char* name, std::uint32_t value) {
        return padded(std::string(name) + " = " + hex(value, 8));
    };
    // Twelve rows in this order, matching CpuRowCount, which the layout uses to place the error
    // row after them.
    return {
        pair("EAX", c.eax, "CS", c.cs),
        pair("EBX", c.ebx, "DS", c.ds),
        pair("ECX", c.ecx, "ES", c.es),
        pair("EDX", c.edx, "SS", c.ss),
        pair("ESI", c.esi, "FS", c.fs),
        pair("EDI", c.edi, "GS", c.gs),
        single("EIP", c.eip + 1),
        single("ESP", c.esp),
        single("EBP", c.ebp),
        padded("FLG = " + flagBits(c.eflags)),
        padded("Flags = " + flagText(c.eflags)),
        padded(std::string(std::min(dashes, WatchRowWidth), '-')),
    };
}

std::string errorRow(int errorCode) { return padded("ERR = " + std::to_string(errorCode)); }

std::string watchRow(const WatchList::Entry& entry)
{
    // An empty name, as operator[] returns past the end, gives a blank row instead of " = ".
    if (entry.name.empty())
        return padded({});
    return padded(entry.name + " = " + entry.value);
}

// With registers shown, the watches start at row 14, so a 20-row pane shows 6 of them. A pane
// shorter than the header rows shows 0.
int WatchPaneLayout::watchRowsShown(int paneRows) const { return std::max(0, paneRows - firstWatchRow()); }

int WatchPaneLayout::scrollMaximum(int watchCount, int paneRows) const
{
    // Ten watches in that 20-row pane give a maximum of 4: the first watch shown can be 0 to 4,
    // and watch 9 then sits in the last row.
    return std::max(0, watchCount - watchRowsShown(paneRows));
}

std::vector<std::string> watchPaneRows(const ThreadContext* registers, std::size_t dashes, int errorCode,
                                       const std::vector<WatchList::Entry>& watches, int firstWatch, int rows)
{
    const WatchPaneLayout layout{registers != nullptr};
    std::vector<std::string> shown;
    shown.reserve(std::size_t(std::max(0, rows)));
    // Without registers the register part is empty, and the error row is row 0.
    const std::vector<std::string> cpu = registers ? cpuRows(*registers, dashes) : std::vector<std::string>{};
    for (int row = 0; row < rows; ++row) {
        if (row < int(cpu.size()))
            shown.push_back(cpu[std::size_t(row)]);
        else if (row == layout.errorRowIndex())
            shown.push_back(errorRow(errorCode));
        else {
            // The sum is done in long long so that a large firstWatch cannot overflow. Without
            // registers, firstWatch 3 at row 2 gives watch 3.
            const long long watch = (long long)firstWatch + row - layout.firstWatchRow();
            // The row straight after the error row stays blank, and so do rows past the last
            // watch.
            const bool listed = row > layout.errorRowIndex() + 1 && watch >= 0 && watch < (long long)watches.size();
            shown.push_back(listed ? watchRow(watches[std::size_t(watch)]) : padded({}));
        }
    }
    return shown;
}

} // namespace qxdebug
