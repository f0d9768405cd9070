// A stopped program made of a few byte arrays at chosen addresses: what the evaluator's tests
// read and write in place of a real process. Reads outside every region give zeros and fail;
// writes outside fail and change nothing.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "debugger/debug_target.h"

class BytesTarget : public qxdebug::DebugTarget {
public:
    qxdebug::ThreadContext registers;
    int writes = 0;           // successful writes
    std::uint64_t readCalls = 0;

    // A readable and writable region of size bytes, all zero, at base.
    void addRegion(std::uint32_t base, std::uint32_t size) { regions_[base].assign(size, 0); }

    void put(std::uint32_t address, const void* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            *byteAt(address + std::uint32_t(i)) = static_cast<const std::uint8_t*>(bytes)[i];
    }
    template <typename T>
    void putValue(std::uint32_t address, T value, std::size_t count = sizeof(T))
    {
        put(address, &value, count);
    }
    void putText(std::uint32_t address, const std::string& text) { put(address, text.data(), text.size()); }

    std::string bytes(std::uint32_t address, std::size_t count)
    {
        std::string out(count, '\0');
        for (std::size_t i = 0; i < count; ++i)
            out[i] = char(*byteAt(address + std::uint32_t(i)));
        return out;
    }
    template <typename T>
    T value(std::uint32_t address)
    {
        T v{};
        const std::string b = bytes(address, sizeof(T));
        std::memcpy(&v, b.data(), sizeof(T));
        return v;
    }

    bool readBytes(std::uint32_t address, std::uint8_t* out, std::size_t count) override
    {
        ++readCalls;
        bool all = true;
        for (std::size_t i = 0; i < count; ++i) {
            if (const std::uint8_t* p = byteAt(address + std::uint32_t(i)))
                out[i] = *p;
            else
                all = false;
        }
        return all;
    }

    bool writeBytes(std::uint32_t address, const std::uint8_t* in, std::size_t count) override
    {
        for (std::size_t i = 0; i < count; ++i)
            if (!byteAt(address + std::uint32_t(i)))
                return false;
        for (std::size_t i = 0; i < count; ++i)
            *byteAt(address + std::uint32_t(i)) = in[i];
        ++writes;
        return true;
    }

    qxdebug::ThreadContext context() const override { return registers; }

private:
    std::uint8_t* byteAt(std::uint32_t address)
    {
        auto it = regions_.upper_bound(address);
        if (it == regions_.begin())
            return nullptr;
        --it;
        const std::uint32_t offset = address - it->first;
        return offset < it->second.size() ? &it->second[offset] : nullptr;
    }

    std::map<std::uint32_t, std::vector<std::uint8_t>> regions_;
};
