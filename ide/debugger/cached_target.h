// The stopped program's memory read a page at a time and kept for one refresh of the watches.
// A full watch list makes hundreds of small reads (values, string handles and lengths, array
// descriptors) that mostly fall in a few pages, and every read of another process is costly.
#pragma once

#include "debugger/debug_target.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

namespace qxdebug {

constexpr std::size_t CachedPageSize = 4096;        // bytes: the system grants or refuses reads by page
constexpr std::size_t CachedReadLimit = 2 * 4096;   // bytes: a larger read goes straight to the program
constexpr std::size_t MaxCachedPages = 64;          // pages kept; reads beyond go straight through

// Reads through `inner`, whole pages at a time, each page read once while this lives. The
// bytes and the answer are what `inner` gives for the same read: refused pages stay zero.
// Writes go through, and the pages they touch are read again afterwards.
class CachedTarget : public DebugTarget {
public:
    explicit CachedTarget(DebugTarget& inner) : inner_(inner) {}

    bool readBytes(std::uint32_t address, std::uint8_t* out, std::size_t count) override;
    bool writeBytes(std::uint32_t address, const std::uint8_t* bytes, std::size_t count) override;
    ThreadContext context() const override { return inner_.context(); }

private:
    struct Page {
        std::array<std::uint8_t, CachedPageSize> bytes{};
        bool readable = false;
    };
    // The page starting at `start`, read when it is not kept yet; null when no more pages are kept.
    const Page* page(std::uint32_t start);

    DebugTarget& inner_;
    std::map<std::uint32_t, Page> pages_; // by the page's first address
};

} // namespace qxdebug
