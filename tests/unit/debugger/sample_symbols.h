// Symbol files for the debugger's tests, made with the writer, and byte helpers to damage them.
#pragma once

#include "qxd_writer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sample {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t HeaderSize = 1274;
constexpr std::size_t BlockSize = 16384;
constexpr std::uint32_t ImageBase = 0x400000;

// A main file with an include file in its middle:
//   global lines 1-3   MAIN.BAS lines 1-3
//   global lines 4-7   LIB.INC  lines 1-4
//   global lines 8-12  MAIN.BAS lines 4-8
// Code starts at offset 0x1000; the line sizes are below (0 = no code):
//   global   1  2  3  4  5  6    7  8  9  10 11 12
//   size     5  0  7  0  3  200  0  4  0  0  6  2
// so the code offsets are 1000 1005 1005 100C 100C 100F 10D7 10D7 10DB 10DB 10DB 10E1 (hex).
// Procedure 1 holds MAIN.BAS 1-3, procedure 2 the include's code, procedure 3 the rest.
inline qxdwriter::SymbolDescription program()
{
    qxdwriter::SymbolDescription d;
    d.dataBase = 0x500000;
    d.resetAddress = 0x401234;
    d.files = {"C:\\PROG\\MAIN.BAS", "C:\\PROG\\LIB.INC"};
    d.segments = {{1, 3, 1}, {2, 4, 1}, {1, 5, 1}};
    d.firstLineOffset = 0x1000;
    d.lineSizes = {5, 0, 7, 0, 3, 200, 0, 4, 0, 0, 6, 2};
    d.procedures = {{1, static_cast<std::int32_t>(ImageBase + 0x1000), 0x0C - 1},
                    {2, static_cast<std::int32_t>(ImageBase + 0x100C), 0xCB - 1},
                    {3, static_cast<std::int32_t>(ImageBase + 0x10D7), 0x0C - 1}};
    return d;
}

inline std::uint16_t get16(const Bytes& b, std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }

inline std::uint32_t get32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(get16(b, at)) | std::uint32_t(get16(b, at + 2)) << 16;
}

inline void set16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

inline void set32(Bytes& b, std::size_t at, std::uint32_t v)
{
    set16(b, at, v);
    set16(b, at + 2, v >> 16);
}

// File offset of the record a reference leads to (through its slot word).
inline std::size_t recordAt(const Bytes& file, std::uint32_t ref)
{
    const std::size_t block = HeaderSize + (ref >> 17) * BlockSize;
    return block + get16(file, block + (ref & 0xFFFF));
}

// Header offsets of the list heads.
constexpr std::size_t FirstSegmentAt = 1150;
constexpr std::size_t FirstProcedureAt = 1222;
constexpr std::size_t FirstFileNameAt = 1230;
constexpr std::size_t FirstStreamNodeAt = 1246;
constexpr std::size_t NameHashAt = 18;

} // namespace sample
