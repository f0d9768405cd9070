// Reading and writing the debugged program's memory with ReadProcessMemory and
// WriteProcessMemory.
#include "debugger/debug_target_win.h"

#include <algorithm>

namespace qxdebug {

ThreadContext toThreadContext(const CONTEXT& c)
{
    ThreadContext t;
    t.eax = c.Eax;
    t.ebx = c.Ebx;
    t.ecx = c.Ecx;
    t.edx = c.Edx;
    t.esi = c.Esi;
    t.edi = c.Edi;
    t.eip = c.Eip;
    t.esp = c.Esp;
    t.ebp = c.Ebp;
    t.eflags = c.EFlags;
    t.cs = WORD(c.SegCs);
    t.ds = WORD(c.SegDs);
    t.es = WORD(c.SegEs);
    t.ss = WORD(c.SegSs);
    t.fs = WORD(c.SegFs);
    t.gs = WORD(c.SegGs);
    return t;
}

bool ProcessTarget::readBytes(std::uint32_t address, std::uint8_t* out, std::size_t count)
{
    if (count == 0)
        return true;
    SIZE_T got = 0;
    if (ReadProcessMemory(process_, reinterpret_cast<LPCVOID>(std::uintptr_t(address)), out, count, &got) &&
        got == count)
        return true;
    // The system refuses a read that touches any unreadable page: read page by page so that
    // the readable part arrives and only the refused pages stay zero.
    constexpr std::uint32_t page = 4096;
    std::fill(out, out + count, std::uint8_t(0));
    bool all = true;
    for (std::size_t done = 0; done < count;) {
        const std::uint32_t at = address + std::uint32_t(done);
        const std::size_t piece = std::min<std::size_t>(page - at % page, count - done);
        got = 0;
        if (!ReadProcessMemory(process_, reinterpret_cast<LPCVOID>(std::uintptr_t(at)), out + done, piece, &got) ||
            got != piece) {
            std::fill(out + done, out + done + piece, std::uint8_t(0));
            all = false;
        }
        done += piece;
    }
    return all;
}

bool ProcessTarget::writeBytes(std::uint32_t address, const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0)
        return true;
    SIZE_T written = 0;
    return WriteProcessMemory(process_, reinterpret_cast<LPVOID>(std::uintptr_t(address)), bytes, count, &written) &&
           written == count;
}

} // namespace qxdebug
