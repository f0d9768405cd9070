// Page-wise reads kept for one refresh: the same bytes and answers as reading the program
// directly, each page read once, writes seen by later reads.
#include <gtest/gtest.h>

#include "debugger/cached_target.h"

#include "debug_target_bytes.h"

#include <vector>

using qxdebug::CachedPageSize;
using qxdebug::CachedTarget;

namespace {

// Two readable pages, a gap of one refused page, then one more readable page.
struct PagedProgram {
    BytesTarget target;
    PagedProgram()
    {
        target.addRegion(0x10000, 2 * CachedPageSize);
        target.addRegion(0x13000, CachedPageSize);
        for (std::uint32_t i = 0; i < 2 * CachedPageSize; ++i)
            target.putValue<std::uint8_t>(0x10000 + i, std::uint8_t(i * 7 + 1));
        for (std::uint32_t i = 0; i < CachedPageSize; ++i)
            target.putValue<std::uint8_t>(0x13000 + i, std::uint8_t(i + 3));
    }
};

std::vector<std::uint8_t> readThrough(qxdebug::DebugTarget& target, std::uint32_t address, std::size_t count, bool& ok)
{
    std::vector<std::uint8_t> out(count, 0);
    ok = target.readBytes(address, out.data(), count);
    return out;
}

} // namespace

TEST(CachedTarget, GivesTheBytesAndAnswersOfADirectReadReadingEachPageOnce)
{
    struct Case {
        std::uint32_t address;
        std::size_t count;
    };
    const Case cases[] = {
        {0x10010, 4},                    // inside a page
        {0x10FFE, 4},                    // across two readable pages
        {0x11FFC, 8},                    // into the refused page: zeros there, false
        {0x12FFE, 4},                    // from the refused page into a readable one
        {0x10800, 2 * CachedPageSize},   // three pages at once, into the refused one
        {0xFFFFFFFE, 4},                 // round the end of the address space
        {0x13100, 0},                    // nothing
    };
    PagedProgram direct, cached;
    CachedTarget cache(cached.target);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address << " " << c.count);
        bool directOk = false, cachedOk = false;
        const auto expected = readThrough(direct.target, c.address, c.count, directOk);
        EXPECT_EQ(readThrough(cache, c.address, c.count, cachedOk), expected);
        EXPECT_EQ(cachedOk, directOk);
    }
    const std::uint64_t calls = cached.target.readCalls;
    for (const Case& c : cases) {
        bool ok = false;
        readThrough(cache, c.address, c.count, ok);
    }
    EXPECT_EQ(cached.target.readCalls, calls) << "a page already read is not read again";
    EXPECT_LE(calls, 8u) << "one read per page touched";
}

TEST(CachedTarget, LargeReadsGoStraightThroughAndWritesAreSeenAfterwards)
{
    PagedProgram p;
    p.target.addRegion(0x100000, 0x20000);
    CachedTarget cache(p.target);
    bool ok = false;
    const std::uint64_t before = p.target.readCalls;
    readThrough(cache, 0x100000, qxdebug::CachedReadLimit + 1, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(p.target.readCalls, before + 1) << "one read of the whole range";

    EXPECT_EQ(cache.readDword(0x10FFE), p.target.value<std::uint32_t>(0x10FFE));
    cache.writeMemory(0x10FFE, std::string("\x11\x22\x33\x44", 4));
    EXPECT_EQ(cache.readDword(0x10FFE), 0x44332211u) << "both pages the write touched are read again";
    EXPECT_EQ(p.target.value<std::uint32_t>(0x10FFE), 0x44332211u);
}

TEST(CachedTarget, KeepsABoundedNumberOfPages)
{
    BytesTarget target;
    target.addRegion(0x200000, (qxdebug::MaxCachedPages + 8) * CachedPageSize);
    target.putValue<std::uint32_t>(0x200000 + (qxdebug::MaxCachedPages + 4) * CachedPageSize, 0xABCD);
    CachedTarget cache(target);
    for (std::size_t i = 0; i < qxdebug::MaxCachedPages + 8; ++i)
        cache.readDword(std::uint32_t(0x200000 + i * CachedPageSize));
    EXPECT_EQ(cache.readDword(std::uint32_t(0x200000 + (qxdebug::MaxCachedPages + 4) * CachedPageSize)), 0xABCDu)
        << "pages past the limit are read directly";
}
