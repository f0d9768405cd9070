// The watch pane's rows: the register view, the flag text, the error row and the watches, their
// padding and their places in the pane.
#include <gtest/gtest.h>

#include "debugger/watch_rows.h"

#include <string>

using namespace qxdebug;

namespace {

// A row without the blanks it is padded with.
std::string shown(const std::string& row)
{
    // find_last_not_of returns npos for an empty or all-blank row, which maps to an empty string.
    const auto end = row.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : row.substr(0, end + 1);
}

// The values show zero padding (ECX 0, EDX 0xABCDEF as 00ABCDEF), all-ones, an EIP one below a
// 0x1000 boundary so the shown +1 carries, and EFLAGS with bits 16 and 17 set.
ThreadContext sampleContext()
{
    ThreadContext c;
    c.eax = 0x1A2B3C4D;
    c.ebx = 0xFFFFFFFF;
    c.ecx = 0;
    c.edx = 0xABCDEF;
    c.esi = 0x10;
    c.edi = 0x7FFFFFFF;
    c.eip = 0x00401FFF;
    c.esp = 0x0012FE00;
    c.ebp = 0x0012FF3C;
    c.eflags = 0x30246;
    c.cs = 0x1B;
    c.ds = 0x23;
    c.es = 0xABCD;
    c.ss = 0x23;
    c.fs = 0x3B;
    c.gs = 0;
    return c;
}

} // namespace

// From the table, the names are read from bit 0 (C), bit 2 (P), bit 6 (Z), bit 7 (S), bit 10
// (DN/UP), bit 11 (O) and bit 12 (IO), and flagBits writes bits 17 down to 0. For example, 0x246
// sets bits 1, 2, 6 and 9, giving P and Z and "NC,P,Z,NS,UP,NO,NIO".
TEST(WatchRows, FlagTextAndBitsForATableOfFlagValues)
{
    struct Case {
        std::uint32_t flags;
        const char* text;
        const char* bits;
    };
    const Case cases[] = {
        {0x246, "NC,P,Z,NS,UP,NO,NIO", "000000001001000110"},
        {0x0, "NC,NP,NZ,NS,UP,NO,NIO", "000000000000000000"},
        {0x1CC5, "C,P,Z,S,DN,O,IO", "000001110011000101"},        // every flag named
        {0xFFFFE33A, "NC,NP,NZ,NS,UP,NO,NIO", "111110001100111010"},  // every other bit set
        {0x30283, "C,NP,NZ,S,UP,NO,NIO", "110000001010000011"},      // bits above 15 do not count
        {0xFFFC0000, "NC,NP,NZ,NS,UP,NO,NIO", "000000000000000000"}, // nor above 17 in the digits
        {0x801, "C,NP,NZ,NS,UP,O,NIO", "000000100000000001"},
        {0x400, "NC,NP,NZ,NS,DN,NO,NIO", "000000010000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(flagText(c.flags), c.text);
        EXPECT_EQ(flagBits(c.flags), c.bits);
    }
}

// Every one of the CpuRowCount rows is padded to WatchRowWidth. General registers show 8 hex
// digits and segment registers 4; FLG is flagBits, and the last row is dashes as wide as the width
// argument (30 here).
TEST(WatchRows, RegisterViewInUpperCaseZeroPaddedHexadecimal)
{
    const std::vector<std::string> rows = cpuRows(sampleContext(), 30);
    ASSERT_EQ(rows.size(), std::size_t(CpuRowCount));
    const char* const expected[] = {
        "EAX = 1A2B3C4D    CS = 001B",
        "EBX = FFFFFFFF    DS = 0023",
        "ECX = 00000000    ES = ABCD",
        "EDX = 00ABCDEF    SS = 0023",
        "ESI = 00000010    FS = 003B",
        "EDI = 7FFFFFFF    GS = 0000",
        "EIP = 00402000", // one past the stopped address
        "ESP = 0012FE00",
        "EBP = 0012FF3C",
        "FLG = 110000001001000110",
        "Flags = NC,P,Z,NS,UP,NO,NIO",
        "------------------------------",
    };
    for (int i = 0; i < CpuRowCount; ++i) {
        EXPECT_EQ(shown(rows[i]), expected[i]);
        EXPECT_EQ(rows[i].size(), WatchRowWidth);
    }

    // 0xFFFFFFFF plus one wraps to 0 in 32 bits. Width 0 leaves the dash row blank, and width 1000
    // is capped at WatchRowWidth.
    ThreadContext wrap;
    wrap.eip = 0xFFFFFFFF;
    EXPECT_EQ(shown(cpuRows(wrap, 0)[6]), "EIP = 00000000");
    EXPECT_EQ(shown(cpuRows(wrap, 0)[11]), "") << "a pane too narrow for a column has no dashes";
    EXPECT_EQ(cpuRows(wrap, 1000)[11], std::string(WatchRowWidth, '-'));
}

TEST(WatchRows, ErrorAndWatchRowsArePaddedOrCutTo256Characters)
{
    EXPECT_EQ(shown(errorRow(5)), "ERR = 5");
    EXPECT_EQ(errorRow(255).size(), WatchRowWidth);
    EXPECT_EQ(shown(watchRow({"a%", "12"})), "a% = 12");
    EXPECT_EQ(watchRow({"s$", "\"\""}).size(), WatchRowWidth);
    EXPECT_EQ(watchRow({}), std::string(WatchRowWidth, ' ')) << "an empty entry is blank";

    const std::string longName(300, 'N');
    const std::string row = watchRow({longName, "????"});
    EXPECT_EQ(row, std::string(WatchRowWidth, 'N'));
    const std::string name(250, 'x');
    EXPECT_EQ(watchRow({name, "????"}), name + " = ???");
}

// Without a context, row 0 is the ERR row with the given code, row 1 is blank and watches start at
// row 2. With a context, the 12 register rows come first, then ERR, a blank row and the watches.
// The fifth argument picks the first watch shown, and the last gives the row count.
TEST(WatchRows, PaneRowsPlaceRegistersErrorRowAndTheWatchesFromTheFirstShown)
{
    const std::vector<WatchList::Entry> watches = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    const std::string blank(WatchRowWidth, ' ');

    const auto plain = watchPaneRows(nullptr, 30, 7, watches, 0, 7);
    ASSERT_EQ(plain.size(), 7u);
    EXPECT_EQ(shown(plain[0]), "ERR = 7");
    EXPECT_EQ(plain[1], blank);
    EXPECT_EQ(shown(plain[2]), "a = 1");
    EXPECT_EQ(shown(plain[4]), "c = 3");
    EXPECT_EQ(plain[5], blank) << "rows after the last watch are blank";

    // Scrolled to watch 2, the first watch row shows "c = 3", and the rows after it are blank.
    const auto scrolled = watchPaneRows(nullptr, 30, 7, watches, 2, 4);
    EXPECT_EQ(shown(scrolled[0]), "ERR = 7") << "the error row stays when the watches scroll";
    EXPECT_EQ(shown(scrolled[2]), "c = 3");
    EXPECT_EQ(scrolled[3], blank);

    const ThreadContext context = sampleContext();
    const auto cpu = watchPaneRows(&context, 20, 0, watches, 0, 16);
    ASSERT_EQ(cpu.size(), 16u);
    EXPECT_EQ(shown(cpu[0]), "EAX = 1A2B3C4D    CS = 001B");
    EXPECT_EQ(shown(cpu[11]), std::string(20, '-'));
    EXPECT_EQ(shown(cpu[12]), "ERR = 0");
    EXPECT_EQ(cpu[13], blank);
    EXPECT_EQ(shown(cpu[14]), "a = 1");

    EXPECT_TRUE(watchPaneRows(&context, 0, 0, watches, 0, 0).empty()) << "a pane of no rows shows nothing";
    // A first watch of 500 or -5 lies outside the list, so the watch rows are blank.
    EXPECT_EQ(watchPaneRows(nullptr, 0, 0, watches, 500, 3)[2], blank) << "a first watch past the list";
    EXPECT_EQ(watchPaneRows(nullptr, 0, 0, watches, -5, 3)[2], blank);
}

// watchRowsShown subtracts the ERR and blank rows, plus the 12 register rows when they are shown:
// 40 gives 38 or 26, never below 0. scrollMaximum is watches minus rows shown, at least 0: 201 -
// 38 = 163 and 201 - 26 = 175. With 5 rows and registers, none is shown, so the maximum is 3.
TEST(WatchRows, ScrollRangeLetsTheLastWatchReachTheLastWholeRow)
{
    const WatchPaneLayout plain{false}, cpu{true};
    EXPECT_EQ(plain.watchRowsShown(40), 38);
    EXPECT_EQ(plain.scrollMaximum(201, 40), 163);
    EXPECT_EQ(cpu.watchRowsShown(40), 26);
    EXPECT_EQ(cpu.scrollMaximum(201, 40), 175);
    EXPECT_EQ(plain.scrollMaximum(10, 40), 0) << "a list that fits does not scroll";
    EXPECT_EQ(cpu.watchRowsShown(0), 0);
    EXPECT_EQ(cpu.scrollMaximum(3, 5), 3) << "registers fill the pane: every watch lies below";
}
