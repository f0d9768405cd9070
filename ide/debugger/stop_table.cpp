// The stop table and the stop value of a code pane line.
#include "debugger/stop_table.h"

namespace qxdebug {

LocatedStop locateStop(const SymbolFile& symbols, std::uint32_t imageBase, std::uint32_t line,
                       std::uint16_t file)
{
    LocatedStop stop;
    // Offset 0 becomes stop value 1, which keeps 0 free to mark an empty slot.
    stop.value = symbols.lineToAddress(file, line).offset + 1;
    stop.position = symbols.addressToLine(stop.value);
    // A value of 0 is never executable, whatever procedureAt reports.
    stop.executable = stop.value != 0 && symbols.procedureAt(imageBase + stop.value) != 0;
    return stop;
}

std::uint32_t StopTable::value(int slot) const
{
    // A slot outside 0..15 answers 0, as an empty one does.
    return slot >= 0 && slot < StopSlotCount ? values_[slot].load() : 0;
}

SourcePosition StopTable::position(int slot) const
{
    return slot >= 0 && slot < StopSlotCount ? positions_[slot] : SourcePosition{};
}

bool StopTable::setCursorTarget(const LocatedStop& stop)
{
    if (!stop.executable)
        return false;
    // The position is written before the value that the debug thread tests.
    positions_[CursorSlot] = stop.position;
    values_[CursorSlot].store(stop.value);
    return true;
}

ToggleResult StopTable::toggle(const LocatedStop& stop)
{
    // 0 marks an empty slot, so it can never be a breakpoint.
    if (stop.value != 0) {
        // Removal works even on a line that is not executable, so an existing breakpoint can
        // always be taken away.
        for (int i = FirstBreakpointSlot; i < StopSlotCount; ++i) {
            if (values_[i].load() != stop.value)
                continue;
            // Later slots move down one place so the breakpoints stay packed from slot 2 and the
            // next one goes to slot 2 + count: with slots 2, 3 and 4 used, removing 3 moves 4 to 3
            // and empties 15.
            for (int j = i; j + 1 < StopSlotCount; ++j) {
                values_[j].store(values_[j + 1].load());
                positions_[j] = positions_[j + 1];
            }
            values_[StopSlotCount - 1].store(0);
            positions_[StopSlotCount - 1] = {};
            count_.fetch_sub(1);
            return ToggleResult::Removed;
        }
    }
    if (!stop.executable || stop.value == 0)
        return ToggleResult::NotExecutable;
    const int count = count_.load();
    // 14 breakpoints fill slots 2 to 15.
    if (count >= MaxBreakpoints)
        return ToggleResult::Full;
    const int slot = FirstBreakpointSlot + count;
    positions_[slot] = stop.position;
    values_[slot].store(stop.value);
    count_.store(count + 1);
    return ToggleResult::Added;
}

void StopTable::clearBreakpoints()
{
    for (int i = FirstBreakpointSlot; i < StopSlotCount; ++i) {
        values_[i].store(0);
        positions_[i] = {};
    }
    count_.store(0);
}

bool StopTable::reached(std::uint32_t v)
{
    if (v == 0)
        return false;
    std::uint32_t target = v;
    // The exchange empties the target only if it still holds v, so a new target armed meanwhile by
    // the user-interface thread is not cleared.
    if (values_[CursorSlot].compare_exchange_strong(target, 0))
        return true;
    for (int i = FirstBreakpointSlot; i < StopSlotCount; ++i) {
        // Empty slots hold 0, and v is not 0 here, so they never match.
        if (values_[i].load(std::memory_order_relaxed) == v)
            return true;
    }
    return false;
}

} // namespace qxdebug
