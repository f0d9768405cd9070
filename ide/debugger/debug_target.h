// The stopped program as the evaluator sees it: its memory, read and written through the
// debugging interface, and the registers of the thread that stopped. The debug thread
// implements it with the Win32 debugging API; tests implement it with a byte array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qxdebug {

// The x86 registers of the stopped thread that the debugger shows or uses.
struct ThreadContext {
    std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0;
    std::uint32_t eip = 0;    // address of the next instruction
    std::uint32_t esp = 0;
    std::uint32_t ebp = 0;    // frame base: locals and parameters are offsets from it
    std::uint32_t eflags = 0;
    std::uint16_t cs = 0, ds = 0, es = 0, ss = 0, fs = 0, gs = 0;
};

class DebugTarget {
public:
    virtual ~DebugTarget() = default;

    // Copies count bytes from the program at address into out, which the caller has filled
    // with zeros. Bytes the system refuses to read may stay zero; false when any could not
    // be read.
    virtual bool readBytes(std::uint32_t address, std::uint8_t* out, std::size_t count) = 0;

    // Writes the bytes into the program at address; false when the system refused.
    virtual bool writeBytes(std::uint32_t address, const std::uint8_t* bytes, std::size_t count) = 0;

    // The registers of the stopped thread, as last read.
    virtual ThreadContext context() const = 0;

    // Exactly count bytes from address; what cannot be read is zero. Count 0 reads nothing.
    std::vector<std::uint8_t> readMemory(std::uint32_t address, std::size_t count)
    {
        std::vector<std::uint8_t> bytes(count, 0);
        if (count != 0)
            readBytes(address, bytes.data(), count);
        return bytes;
    }

    // The 32-bit little-endian value at address (0 when unreadable).
    std::uint32_t readDword(std::uint32_t address)
    {
        std::uint8_t b[4] = {0, 0, 0, 0};
        readBytes(address, b, 4);
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
               std::uint32_t(b[3]) << 24;
    }

    // Writes all the bytes; an empty argument writes nothing.
    void writeMemory(std::uint32_t address, std::string_view bytes)
    {
        if (!bytes.empty())
            writeBytes(address, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
};

} // namespace qxdebug
