// One run of the evaluator on arbitrary input, shared by the fuzz target and the repeatable
// mutation test. The input damages a writer-made symbol file and the program's memory, then
// gives lines of text to evaluate, to change ("name=value"), and to watch.
//
// Input layout: byte 0: symbol-file changes k (0-7), then k times (offset 2 bytes, value);
// then one byte of memory changes m (0-31), then m times (offset 2 bytes, value 4 bytes) into
// the data area; then one byte choosing where the thread stopped; the rest is the text.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "debug_target_bytes.h"
#include "debugger/evaluator.h"
#include "debugger/symbol_file.h"
#include "debugger/watch_list.h"
#include "qxd_writer.h"

namespace evalfuzz {

constexpr std::uint32_t DataBase = 0x00500000;
constexpr std::uint32_t DataSize = 0x1000;
constexpr std::uint32_t StackBase = 0x00600000;
constexpr std::uint32_t FrameBase = 0x00600800;
constexpr std::uint32_t Heap = 0x00700000;
constexpr std::uint32_t Code = 0x00401000;

// The program every input starts from: a variable of each kind the evaluator knows.
inline const std::vector<std::uint8_t>& baseSymbols()
{
    static const std::vector<std::uint8_t> bytes = [] {
        using namespace qxdwriter;
        SymbolDescription d;
        d.dataBase = DataBase;
        d.files = {"C:\\FUZZ.BAS"};
        d.segments = {{1, 4, 1}};
        d.lineSizes = {4, 4, 4, 4};
        d.procedures = {{1, std::int32_t(Code), 0x100}, {2, std::int32_t(Code + 0x200), 0x100}};
        auto g = [](std::uint8_t type, std::int32_t offset, std::uint16_t size = 0, std::uint32_t udt = 0,
                    std::uint16_t storage = 0x02) { return Instance{type, 0, storage, offset, size, udt}; };
        d.variables = {
            {"I", 0, {g(4, 0x00), g(5, 0x04), g(8, 0x08), {4, 1, 0x01, -8, 0, 0}}},
            {"F", 0, {g(10, 0x10), g(11, 0x18), g(12, 0x20), g(13, 0x30), g(14, 0x38)}},
            {"S", 0, {g(23, 0x40), g(21, 0x44, 8), g(22, 0x4C, 6), g(21, 0x54)}},
            {"P", 0, {g(5, 0x60, 0, 0, 0x802), g(20, 0x64, 12, 3, 0x802)}},
            {"A", 0, {g(4 + 32, 0x80), g(23 + 32, 0x100), g(20 + 32, 0x180, 12, 3)}},
            {"M", 0, {g(5 + 32, 0x200)}},
            {"R", 0, {g(20, 0x300, 40, 4)}},
            {"BYREF", 0, {{5, 1, 0x21, 8, 0, 0}}},
            {"HIDDEN", 1, {g(5, 0x10)}},
        };
        d.types = {
            {3, {{"X", 5, 0, 0}, {"NAME", 22, 0, 4}, {"NEXT", 20, 3, 8}}},
            {4, {{"HEAD", 20, 3, 0}, {"V", 4, 0, 12, true, 2, -2, 5}, {"T", 21, 0, 28}, {"SELF", 20, 4, 0}}},
        };
        return buildSymbolFile(d);
    }();
    return bytes;
}

// The data area every input starts from: descriptors, handles and pointers that make the
// variables above readable.
inline void baseMemory(BytesTarget& t)
{
    t.addRegion(DataBase, DataSize);
    t.addRegion(StackBase, 0x1000);
    t.addRegion(Heap, 0x1000);
    t.putValue<std::uint32_t>(DataBase + 0x40, Heap + 0x10);
    t.putValue<std::uint32_t>(Heap + 0x0C, 5);
    t.putText(Heap + 0x10, "hello");
    t.putText(DataBase + 0x44, "zstring");
    t.putValue<std::uint32_t>(DataBase + 0x60, Heap + 0x100);
    t.putValue<std::uint32_t>(DataBase + 0x64, Heap + 0x200);
    auto descriptor = [&](std::uint32_t at, std::uint32_t data, std::uint32_t element, int dims) {
        t.putValue<std::uint32_t>(at, data);
        t.putValue<std::uint8_t>(at + 4, 4);
        t.putValue<std::uint8_t>(at + 7, std::uint8_t(dims));
        t.putValue<std::uint32_t>(at + 20, element);
        for (int d = 0; d < dims; ++d) {
            if (d > 0)
                t.putValue<std::uint32_t>(at + 20 + 12 * std::uint32_t(d), 4);
            t.putValue<std::int32_t>(at + 24 + 12 * std::uint32_t(d), -1);
            t.putValue<std::int32_t>(at + 28 + 12 * std::uint32_t(d), 2);
        }
    };
    descriptor(DataBase + 0x80, Heap + 0x300, 2, 1);
    descriptor(DataBase + 0x100, Heap + 0x340, 4, 1);
    descriptor(DataBase + 0x180, Heap + 0x380, 12, 1);
    descriptor(DataBase + 0x200, Heap + 0x400, 4, 2);
}

// Returns how many reads of program memory the input caused.
inline std::uint64_t runInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t at = 0;
    auto take = [&]() -> std::uint32_t { return at < size ? data[at++] : 0; };
    auto take16 = [&] {
        const std::uint32_t low = take();
        return low | take() << 8;
    };
    auto take32 = [&] {
        const std::uint32_t low = take16();
        return low | take16() << 16;
    };

    std::vector<std::uint8_t> file = baseSymbols();
    for (std::uint32_t k = take() % 8; k > 0; --k) {
        const std::uint32_t offset = take16();
        const std::uint8_t value = std::uint8_t(take());
        file[offset * (file.size() / 4096 + 1) % file.size()] = value;
    }
    qxdebug::SymbolFile symbols;
    symbols.load(file);

    BytesTarget target;
    baseMemory(target);
    for (std::uint32_t m = take() % 32; m > 0; --m) {
        const std::uint32_t offset = take16() % (DataSize - 3);
        const std::uint32_t value = take32();
        target.putValue<std::uint32_t>(DataBase + offset, value);
    }
    const std::uint32_t where = take();
    target.registers.eip = where % 3 == 1 ? Code + 4 : where % 3 == 2 ? Code + 0x204 : 0x1000;
    target.registers.ebp = where & 0x80 ? DataBase + 0x400 : FrameBase;

    const std::string_view text(reinterpret_cast<const char*>(data) + std::min(at, size), size - std::min(at, size));
    qxdebug::Evaluator evaluator(symbols, target);
    qxdebug::WatchList watches;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            evaluator.modify(line.substr(0, equals), line.substr(equals + 1));
        qxdebug::dialogValue(evaluator, line);
        watches.add(line);
        start = end + 1;
    }
    watches.refresh(evaluator);
    return target.readCalls;
}

} // namespace evalfuzz
