// The debugger's memory access on a real process: this test program reads and writes its own
// memory through a process handle, across a page the system refuses to read.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "debugger/debug_target_win.h"

using qxdebug::ProcessTarget;

namespace {

// Two pages: the first readable and writable, the second without any access.
struct GuardedPages {
    std::uint8_t* base = nullptr;
    GuardedPages()
    {
        base = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, 8192, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(base + 4096, 4096, PAGE_NOACCESS, &old);
    }
    ~GuardedPages() { VirtualFree(base, 0, MEM_RELEASE); }
    std::uint32_t address(std::size_t offset) const { return std::uint32_t(std::uintptr_t(base + offset)); }
};

} // namespace

TEST(ProcessTarget, ReadsWhatIsReadableAndZerosTheRest)
{
    GuardedPages pages;
    ASSERT_NE(pages.base, nullptr);
    std::memcpy(pages.base + 4092, "abcd", 4);
    CONTEXT context{};
    ProcessTarget target(GetCurrentProcess(), context);

    EXPECT_EQ(target.readDword(pages.address(4092)), 0x64636261u);
    const auto across = target.readMemory(pages.address(4094), 6);
    EXPECT_EQ(across, (std::vector<std::uint8_t>{'c', 'd', 0, 0, 0, 0}));
    EXPECT_EQ(target.readMemory(0, 4), (std::vector<std::uint8_t>(4, 0)));
    EXPECT_TRUE(target.readMemory(pages.address(0), 0).empty());
}

TEST(ProcessTarget, WritesIntoTheProgramAndReportsRefusals)
{
    GuardedPages pages;
    CONTEXT context{};
    ProcessTarget target(GetCurrentProcess(), context);
    const std::uint8_t bytes[3] = {1, 2, 3};
    EXPECT_TRUE(target.writeBytes(pages.address(10), bytes, 3));
    EXPECT_EQ(pages.base[11], 2);
    EXPECT_FALSE(target.writeBytes(16, bytes, 3)); // the first page is never mapped
}

TEST(ProcessTarget, RegistersComeFromTheKeptContext)
{
    CONTEXT context{};
    context.Ebp = 0x0012FF80;
    context.Eip = 0x00401234;
    context.EFlags = 0x246;
    context.SegCs = 0x1B;
    ProcessTarget target(GetCurrentProcess(), context);
    EXPECT_EQ(target.context().ebp, 0x0012FF80u);
    context.Eip = 0x00405678; // read again at the next stop
    EXPECT_EQ(target.context().eip, 0x00405678u);
    EXPECT_EQ(target.context().eflags, 0x246u);
    EXPECT_EQ(target.context().cs, 0x1B);
}
