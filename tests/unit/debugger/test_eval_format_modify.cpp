// Values shown by type, and new values written by type.
#include <gtest/gtest.h>

#include <cstring>

#include "eval_fixture.h"

using namespace evaltest;

namespace {

// 80-bit extended float bytes of v.
std::string extendedBytes(long double v)
{
    // Copies the first ten bytes of the long double. On builds whose long double is the x87 80-bit
    // extended type, those ten bytes are the whole value.
    std::string b(10, '\0');
    std::memcpy(b.data(), &v, 10);
    return b;
}

} // namespace

TEST(EvalFormat, ShowsEveryTypeAsItsText)
{
    // The size is the variable's declared size. It stays 0 for types that have none, and then the
    // evaluator finds the length itself, as "ZS" does at its zero byte.
    struct Case {
        const char* name;
        std::uint8_t type;
        std::string bytes;
        std::string shown;
        std::uint16_t size = 0;
    };
    // Gives n bytes, low byte first. For example, le(0xFFFE, 2) gives FE FF, which reads as -2 for
    // type 4.
    auto le = [](std::uint64_t v, int n) {
        std::string b(std::size_t(n), '\0');
        for (int i = 0; i < n; ++i, v >>= 8)
            b[std::size_t(i)] = char(v & 0xFF);
        return b;
    };
    float single = 0.1f;
    double dbl = -1234.5;
    const std::vector<Case> cases = {
        {"U8", 0, le(255, 1), "255"},
        {"U16", 1, le(65535, 2), "65535"},
        {"U32", 2, le(0xFFFFFFFF, 4), "4294967295"},
        {"I16", 4, le(0xFFFE, 2), "-2"},
        {"I32", 5, le(0x80000000, 4), "-2147483648"},
        {"I64", 8, le(0xFFFFFFFFFFFFFFFFull, 8), "-1"},
        {"BIG", 8, le(1234567890123456789ull, 8), "1.23456789012346E+18"},
        {"SGL", 10, std::string(reinterpret_cast<char*>(&single), 4), "0.1"},
        {"DBL", 11, std::string(reinterpret_cast<char*>(&dbl), 8), "-1234.5"},
        {"EXT", 12, extendedBytes(1.0L / 3), "0.333333333333333"},
        {"CUR", 13, le(static_cast<std::uint64_t>(-123456), 8), "-12.3456"},
        {"CUX", 14, le(12345, 8), "123.45"},
        {"ZS", 21, std::string("abc\0def", 7), "\"abc\"", 7},
        {"ZFULL", 21, "abcdefgh", "\"abcd\"", 4},
        {"FIX", 22, std::string("a\0 b ", 5), std::string("\"a\0 b \"", 7), 5},
        {"REC", 20, "xxxx", "????", 4},
        {"NOTYPE", 27, "xxxx", "????"},
    };
    EvalProgram p;
    // Each variable gets its own 32-byte slot, which is more than the longest case's ten bytes, so
    // no two cases overlap.
    std::uint32_t offset = 0;
    for (const Case& c : cases) {
        p.target.putText(p.global(c.name, c.type, offset, c.size), c.bytes);
        offset += 32;
    }
    // Every global is declared and its memory written before the symbols are built. Evaluation
    // comes only after that.
    p.build();
    for (const Case& c : cases)
        EXPECT_EQ(p.evaluate(c.name), c.shown) << c.name;
}

TEST(EvalFormat, StringsOfUnknownLengthAndDynamicStrings)
{
    EvalProgram p;
    // A zero-terminated string without a declared size is read up to its zero byte, across
    // page boundaries, and never past the end of readable memory.
    const auto z = p.global("Z", 21, 0xFF0);
    p.target.putText(z, std::string(16, 'x'));
    p.target.putValue<std::uint32_t>(DataBase + 0xFF0 - 0x10, 0); // keep the data before it tidy
    const auto s = p.global("S", 23, 0x10);
    const auto empty = p.global("E", 23, 0x14);
    const auto wild = p.global("W", 23, 0x18);
    // The handle points at Heap + 0x10, and the string's length word sits in the four bytes below
    // that address, which the damage step further down relies on.
    p.dynamicString(s, 0x10, "abcdef");
    p.target.putValue<std::uint32_t>(empty, 0);
    p.target.putValue<std::uint32_t>(wild, 0x7FFFFFF0); // a handle into nowhere
    p.build();

    EXPECT_EQ(p.evaluate("z"), "\"" + std::string(16, 'x') + "\"");
    EXPECT_EQ(p.evaluate("s$"), "\"abcdef\"");
    EXPECT_EQ(p.evaluate("e$"), "\"\"");
    EXPECT_EQ(p.evaluate("w$"), "\"\"");
    // A damaged length is cut to what the debugger shows of one string.
    p.target.putValue<std::uint32_t>(Heap + 0x10 - 4, 0xFFFFFFFF);
    // The length 0xFFFFFFFF is cut to the limit on shown bytes. The two quotes make up the extra
    // 2.
    EXPECT_EQ(p.evaluate("s$").size(), qxdebug::MaxShownStringBytes + 2);
}

TEST(EvalModify, IntegersRoundHalvesToEvenAndKeepTheirLowBytes)
{
    EvalProgram p;
    const auto a = p.global("A", 4, 0x10);
    const auto b = p.global("B", 0, 0x20);
    const auto c = p.global("C", 5, 0x30);
    const auto d = p.global("D", 8, 0x40);
    const auto u = p.global("U", 2, 0x50);
    // Eight 0xAA bytes from A onward show whether a 2-byte write spilled into A + 2.
    p.target.putValue<std::uint64_t>(DataBase + 0x10, 0xAAAAAAAAAAAAAAAAull);
    p.build();

    struct Case {
        const char* name;
        const char* value;
        std::uint32_t address;
        std::uint64_t stored; // the variable's bytes after the write
        int width;
    };
    // Halves round to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives 0xFFFE. Only the low bytes are
    // kept: 70000 gives 4464, 256 in one byte gives 0, and 2^32 + 1 gives 1. Surrounding spaces
    // are ignored, &H is read as hex, and "abc" counts as 0.
    const Case cases[] = {
        {"a%", "2.5", a, 2, 2},       {"a%", "3.5", a, 4, 2},
        {"a%", "-2.5", a, 0xFFFE, 2}, {"a%", "70000", a, 70000 & 0xFFFF, 2},
        {"b", "256", b, 0, 1},        {"b", " 12 ", b, 12, 1},
        {"c", "&HFF", c, 255, 4},     {"c", "abc", c, 0, 4},
        {"d", "-1", d, 0xFFFFFFFFFFFFFFFFull, 8},
        {"u", "4294967297", u, 1, 4},
    };
    for (const Case& k : cases) {
        p.modify(k.name, k.value);
        // The bytes read land in the low end of a zeroed 64-bit value, so the comparison assumes a
        // little-endian host.
        std::uint64_t got = 0;
        const std::string bytes = p.target.bytes(k.address, std::size_t(k.width));
        std::memcpy(&got, bytes.data(), bytes.size());
        EXPECT_EQ(got, k.stored) << k.name << " = " << k.value;
    }
    // The 16-bit write left the bytes after the variable alone.
    EXPECT_EQ(p.target.value<std::uint16_t>(a + 2), 0xAAAA);

    // A value that fits no 64-bit integer writes nothing.
    const int writes = p.target.writes;
    // 1e30 lies beyond any 64-bit integer.
    p.modify("c", "1e30");
    EXPECT_EQ(p.target.writes, writes);
}

TEST(EvalModify, FloatsAndCurrencies)
{
    EvalProgram p;
    const auto f = p.global("F", 10, 0x10);
    const auto d = p.global("D", 11, 0x20);
    const auto e = p.global("E", 12, 0x30);
    const auto c = p.global("C", 13, 0x40);
    const auto x = p.global("X", 14, 0x50);
    p.build();

    p.modify("f!", "0.1");
    EXPECT_EQ(p.target.value<float>(f), 0.1f);
    p.modify("d#", "-2.75E3");
    EXPECT_EQ(p.target.value<double>(d), -2750.0);
    p.modify("e##", "1.5");
    long double ext = 0;
    std::memcpy(&ext, p.target.bytes(e, 10).data(), 10);
    EXPECT_EQ(ext, 1.5L);
    // Type 13 scales by 10000: 1.23455 becomes 12345.5, which rounds to even 12346, while 1.23445
    // becomes 12344.5, which gives 12344. Type 14 scales by 100, so -3.5 is stored as -350.
    p.modify("c@", "1.23455"); // 12345.5 rounds to even
    EXPECT_EQ(p.target.value<std::int64_t>(c), 12346);
    p.modify("c@", "1.23445");
    EXPECT_EQ(p.target.value<std::int64_t>(c), 12344);
    p.modify("x@@", "-3.5");
    EXPECT_EQ(p.target.value<std::int64_t>(x), -350);
    EXPECT_EQ(p.evaluate("x@@"), "-3.5");
}

TEST(EvalModify, StringsKeepTheirLengthOrSize)
{
    EvalProgram p;
    const auto s = p.global("S", 23, 0x10);
    p.dynamicString(s, 0x10, "abcdef");
    const auto fix = p.global("FIX", 22, 0x20, 5);
    p.target.putText(fix + 5, "after");
    const auto z = p.global("Z", 21, 0x40, 6);
    p.target.putText(z + 6, "after");
    const auto zu = p.global("ZU", 21, 0x60); // no declared size
    p.target.putText(zu, std::string("abc\0", 4) + "after");
    p.global("E", 23, 0x80); // handle 0
    p.build();

    // The dynamic string keeps its length of 6, so "xy" is padded with spaces. Longer text is cut
    // to six bytes, and the zero after them stays.
    p.modify("s$", "xy");
    EXPECT_EQ(p.target.bytes(Heap + 0x10, 6), "xy    ");
    EXPECT_EQ(p.target.value<std::uint32_t>(Heap + 0x10 - 4), 6u);
    p.modify("s$", "0123456789");
    EXPECT_EQ(p.target.bytes(Heap + 0x10, 7), std::string("012345\0", 7));

    // The fixed string of size 5 pads or cuts to exactly five bytes, and the "after" that follows
    // is never touched.
    p.modify("fix", "ab");
    EXPECT_EQ(p.target.bytes(fix, 10), "ab   after");
    p.modify("fix", "toolongtext");
    EXPECT_EQ(p.target.bytes(fix, 10), "tooloafter");

    // A zero-terminated string of size 6 holds at most five characters plus its zero. Without a
    // declared size, the current length 3 of "abc" is the limit.
    p.modify("z", "hi");
    EXPECT_EQ(p.target.bytes(z, 3), std::string("hi\0", 3));
    p.modify("z", "much too long");
    EXPECT_EQ(p.target.bytes(z, 11), std::string("much \0after", 11));
    p.modify("zu", "longer");
    EXPECT_EQ(p.target.bytes(zu, 9), std::string("lon\0after", 9));

    // A string with handle 0, an unknown name, a literal and a subscript on a scalar all write
    // nothing.
    const int writes = p.target.writes;
    p.modify("e$", "text");
    p.modify("nothing", "1");
    p.modify("\"s\"", "1");
    p.modify("s$(1)", "1");
    EXPECT_EQ(p.target.writes, writes);
}

TEST(EvalModify, FixedStringMemberStopsAtTheNextMember)
{
    EvalProgram p;
    // CODE has no size of its own. It ends where COUNT starts at offset 4, so its text is cut to
    // four bytes and writing COUNT leaves it alone.
    p.description.types = {{3, {{"CODE", 22, 0, 0}, {"COUNT", 5, 0, 4}}}};
    const auto r = p.global("R", 20, 0x10, 8, 3);
    p.target.putValue<std::int32_t>(r + 4, 99);
    p.build();

    p.modify("r.code", "abcdefgh");
    EXPECT_EQ(p.target.bytes(r, 4), "abcd");
    EXPECT_EQ(p.evaluate("r.count"), "99");
    p.modify("r.count", "7");
    EXPECT_EQ(p.evaluate("r.code"), "\"abcd\"");
    EXPECT_EQ(p.evaluate("r.count"), "7");
}

TEST(EvalModify, ErrorCodeIsTheByteBelowTheFrame)
{
    EvalProgram p;
    p.build();
    // The error code is the byte 116 below the frame base. When the frame lies in unreadable
    // memory, the error code reads as 0.
    p.target.putValue<std::uint8_t>(FrameBase - 116, 53);
    qxdebug::Evaluator evaluator(p.symbols, p.target);
    EXPECT_EQ(evaluator.errorCode(), 53);
    p.target.registers.ebp = 0x10; // a frame in unreadable memory
    EXPECT_EQ(evaluator.errorCode(), 0);
}
