// A small stopped program for the evaluator's tests: a symbol file made by the writer from a
// list of variables, and memory with a data area, a stack frame and a heap.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "debug_target_bytes.h"
#include "debugger/evaluator.h"
#include "debugger/symbol_file.h"
#include "qxd_writer.h"

namespace evaltest {

constexpr std::uint32_t DataBase = 0x00500000;  // globals are offsets from here
constexpr std::uint32_t StackBase = 0x00600000;
constexpr std::uint32_t FrameBase = 0x00600800; // EBP of the stopped frame
constexpr std::uint32_t Heap = 0x00700000;
constexpr std::uint32_t MainCode = 0x00401000;  // procedure 1
constexpr std::uint32_t SubCode = 0x00402000;   // procedure 2
constexpr std::uint32_t OutsideCode = 0x00400100;

constexpr std::uint16_t InData = 0x02;    // storage: offset from the data base
constexpr std::uint16_t InFrame = 0x01;   // storage: offset from EBP
constexpr std::uint16_t ByReference = 0x21;
constexpr std::uint16_t Pointer = 0x800;

class EvalProgram {
public:
    qxdwriter::SymbolDescription description;
    BytesTarget target;
    qxdebug::SymbolFile symbols;

    EvalProgram()
    {
        description.dataBase = DataBase;
        description.files = {"C:\\WORK\\TEST.BAS"};
        description.segments = {{1, 3, 1}};
        description.lineSizes = {4, 4, 4};
        description.procedures = {{1, std::int32_t(MainCode), 0x100}, {2, std::int32_t(SubCode), 0x100}};
        target.addRegion(DataBase, 0x1000);
        target.addRegion(StackBase, 0x1000);
        target.addRegion(Heap, 0x1000);
        target.registers.ebp = FrameBase;
        stopIn(0);
    }

    // Declares one instance of a variable; instances of a name keep the order declared.
    void declare(const std::string& name, qxdwriter::Instance instance, std::uint8_t flags = 0)
    {
        for (auto& v : description.variables) {
            if (v.name == name) {
                v.instances.push_back(instance);
                return;
            }
        }
        description.variables.push_back({name, flags, {instance}});
    }
    // A global in the data area at DataBase + offset; returns its address.
    std::uint32_t global(const std::string& name, std::uint8_t type, std::uint32_t offset,
                         std::uint16_t size = 0, std::uint32_t typeNumber = 0, std::uint16_t storage = InData)
    {
        declare(name, {type, 0, storage, std::int32_t(offset), size, typeNumber});
        return DataBase + offset;
    }
    // A local of a procedure at EBP + offset; returns its address.
    std::uint32_t local(const std::string& name, std::uint16_t procedure, std::uint8_t type, std::int32_t offset,
                        std::uint16_t size = 0, std::uint16_t storage = InFrame)
    {
        declare(name, {type, procedure, storage, offset, size, 0});
        return FrameBase + std::uint32_t(offset);
    }

    // Writes a 116-byte array descriptor at address: data pointer, element size, and the
    // bounds of each dimension with its multiplier.
    struct Dimension {
        std::int32_t lower, upper;
        std::uint32_t multiplier;
    };
    void descriptor(std::uint32_t address, std::uint32_t data, std::uint32_t elementSize,
                    std::initializer_list<Dimension> dimensions, bool exists = true)
    {
        target.putValue<std::uint32_t>(address, data);
        target.putValue<std::uint8_t>(address + 4, exists ? 4 : 0);
        target.putValue<std::uint8_t>(address + 7, std::uint8_t(dimensions.size()));
        target.putValue<std::uint32_t>(address + 20, elementSize);
        int d = 0;
        for (const Dimension& dim : dimensions) {
            if (d > 0)
                target.putValue<std::uint32_t>(address + 20 + 12 * d, dim.multiplier);
            target.putValue<std::int32_t>(address + 24 + 12 * d, dim.lower);
            target.putValue<std::int32_t>(address + 28 + 12 * d, dim.upper);
            ++d;
        }
    }

    // A dynamic string: the handle stored at address points at the text on the heap, with its
    // length 4 bytes before it.
    void dynamicString(std::uint32_t address, std::uint32_t heapOffset, const std::string& text)
    {
        const std::uint32_t handle = Heap + heapOffset;
        target.putValue<std::uint32_t>(handle - 4, std::uint32_t(text.size()));
        target.putText(handle, text);
        target.putValue<std::uint32_t>(address, handle);
    }

    // 0 stops outside every procedure; 1 and 2 inside those procedures.
    void stopIn(int procedure)
    {
        target.registers.eip = procedure == 1 ? MainCode + 0x10 : procedure == 2 ? SubCode + 0x10 : OutsideCode;
    }

    // Writes the symbol file and loads it.
    void build()
    {
        std::string error;
        const auto bytes = qxdwriter::buildSymbolFile(description, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        ASSERT_EQ(symbols.load(bytes), qxdebug::SymbolLoadOk);
    }

    std::string evaluate(const std::string& text)
    {
        qxdebug::Evaluator evaluator(symbols, target);
        return evaluator.evaluate(text);
    }
    void modify(const std::string& name, const std::string& value)
    {
        qxdebug::Evaluator evaluator(symbols, target);
        evaluator.modify(name, value);
    }
};

} // namespace evaltest
