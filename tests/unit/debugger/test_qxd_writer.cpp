// The symbol-file writer checked against bytes worked out by hand: the number encoding, the
// header, the slot words and record places in a block, and the spill into the next block.
#include "sample_symbols.h"

#include <gtest/gtest.h>

#include <string>

using namespace sample;

TEST(QxdWriter, EncodesNumbersInTheirShortestForm)
{
    const struct {
        std::uint32_t n;
        Bytes bytes;
    } cases[] = {
        {0, {0x80}},
        {5, {0x85}},
        {126, {0xFE}},
        {127, {0xFF, 0x01}},
        {131, {0xFF, 0x05}},
        {253, {0xFF, 0x7F, 0x01}}, // 126 + 127 would put 0x7F last, which means "go on"
        {381, {0xFF, 0xFF}},
        {382, {0xFF, 0x7F, 0x82}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qxdwriter::encodeNumber(c.n), c.bytes) << c.n;

    // 4096 = 126 + 30 x 126 + 190.
    Bytes large{0xFF};
    large.insert(large.end(), 30, 0x7F);
    large.push_back(0xBE);
    EXPECT_EQ(qxdwriter::encodeNumber(4096), large);
}

TEST(QxdWriter, LaysOutHeaderSlotsAndRecordsOfOneBlock)
{
    qxdwriter::SymbolDescription d;
    d.dataBase = 0x11223344;
    d.resetAddress = 0x00401000;
    d.files = {"A.BAS"};
    d.segments = {{1, 2, 1}};
    d.firstLineOffset = 5;
    d.lineSizes = {3, 0};
    d.procedures = {{7, 0x401000, 0x20}};
    d.variables = {{"X", 0, {{5, 7, 0x01, -8, 0, 0}}}};
    const Bytes f = qxdwriter::buildSymbolFile(d);
    ASSERT_EQ(f.size(), HeaderSize + BlockSize);

    // Header.
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 10),
              (Bytes{0x73, 0x7A, 0x65, 0x7A, 0x10, 0x02, 0x20, 0x10, 0x02, 0x20}));
    EXPECT_EQ(get32(f, 10), 0x11223344u);
    EXPECT_EQ(get16(f, 1044), 1u);
    EXPECT_EQ(get32(f, 1046), 0x00401000u);

    // Records in the order made, each below the last; slot words from offset 2 upward.
    const std::size_t b = HeaderSize;
    struct Expected {
        std::size_t headerField; // where the reference is (0: not in the header)
        std::uint32_t ref;
        std::size_t offset;      // record offset in the block
    } expected[] = {
        {FirstFileNameAt, 2, 16384 - 12},          // next, 2 bytes, "A.BAS", zero
        {FirstSegmentAt, 4, 16384 - 12 - 15},      // 15 bytes
        {FirstStreamNodeAt, 6, 16357 - 134},       // 6 + 128 bytes
        {FirstProcedureAt, 8, 16223 - 176},        // 176 bytes
        {NameHashAt + 4 * (1 + 'X'), 10, 16047 - 12}, // 6 + "X" + flags + instance reference
        {0, 12, 16035 - 26},                       // the instance
    };
    for (const Expected& e : expected) {
        if (e.headerField) {
            EXPECT_EQ(get32(f, e.headerField), e.ref) << e.headerField;
        }
        EXPECT_EQ(get16(f, b + e.ref), e.offset) << "slot " << e.ref;
    }

    EXPECT_EQ(std::string(f.begin() + b + 16372 + 6, f.begin() + b + 16372 + 12), std::string("A.BAS\0", 6));
    const std::size_t seg = b + 16357;
    EXPECT_EQ(get16(f, seg + 6), 1u);
    EXPECT_EQ(get16(f, seg + 12), 2u);
    EXPECT_EQ(f[seg + 14], 1u);
    // The stream: 5, 3, 0 in one byte each, then zeros to the end of the node.
    const std::size_t node = b + 16223;
    EXPECT_EQ(get32(f, node), 0u);
    EXPECT_EQ(Bytes(f.begin() + node + 6, f.begin() + node + 10), (Bytes{0x85, 0x83, 0x80, 0x00}));
    const std::size_t proc = b + 16047;
    EXPECT_EQ(get16(f, proc + 6), 7u);
    EXPECT_EQ(get32(f, proc + 144), 0u);
    EXPECT_EQ(get32(f, proc + 168), 0x401000u);
    EXPECT_EQ(get32(f, proc + 172), 0x20u);
    const std::size_t name = b + 16035;
    EXPECT_EQ(Bytes(f.begin() + name + 4, f.begin() + name + 8), (Bytes{0x41, 1, 'X', 0}));
    EXPECT_EQ(get32(f, name + 8), 12u);
    const std::size_t inst = b + 16009;
    EXPECT_EQ(f[inst + 4], 5u);
    EXPECT_EQ(get16(f, inst + 6), 7u);
    EXPECT_EQ(get16(f, inst + 8), 1u);
    EXPECT_EQ(get32(f, inst + 14), 0xFFFFFFF8u);
}

TEST(QxdWriter, StartsANewBlockWhenARecordDoesNotFit)
{
    // After the one stream node (slot 2, 134 bytes), procedure k (from 0) needs its slot at
    // 4 + 2k plus 176 bytes below 16250 - 176k: 91 fit, the 92nd opens block 1 at slot 2.
    qxdwriter::SymbolDescription d;
    for (int i = 1; i <= 200; ++i)
        d.procedures.push_back({static_cast<std::uint16_t>(i), 0x1000 * i, 0x10});
    const Bytes f = qxdwriter::buildSymbolFile(d);
    ASSERT_EQ(f.size(), HeaderSize + 3 * BlockSize);

    std::uint32_t ref = get32(f, FirstProcedureAt);
    for (int i = 1; i < 91; ++i)
        ref = get32(f, recordAt(f, ref) + 144);
    EXPECT_EQ(ref, 4u + 2 * 90); // the 91st, still in block 0
    EXPECT_EQ(get32(f, recordAt(f, ref) + 144), (1u << 17) | 2u);
}

TEST(QxdWriter, ChainsNamesOfOneHashInOrderAndSplitsTheStreamIntoNodes)
{
    qxdwriter::SymbolDescription d;
    d.lineSizes.assign(300, 1); // 301 one-byte numbers: three nodes
    d.variables = {{"AB", 0, {}}, {"BA", 0, {}}};
    d.types = {{3, {{"AB", 5, 0, 4}}}};
    const Bytes f = qxdwriter::buildSymbolFile(d);

    std::uint32_t node = get32(f, FirstStreamNodeAt);
    int nodes = 0;
    for (; node != 0; node = get32(f, recordAt(f, node)))
        ++nodes;
    EXPECT_EQ(nodes, 3);

    const std::size_t slot = NameHashAt + 4 * ((2 + 'A' + 'B') & 0xFF);
    std::string chain;
    for (std::uint32_t ref = get32(f, slot); ref != 0; ref = get32(f, recordAt(f, ref))) {
        const std::size_t r = recordAt(f, ref);
        chain += std::to_string(f[r + 4]) + ":" + std::string(f.begin() + r + 6, f.begin() + r + 8) + " ";
    }
    EXPECT_EQ(chain, "65:AB 65:BA 95:AB ");
}

TEST(QxdWriter, RefusesNamesAndPathsThatDoNotFitTheirFields)
{
    std::string error;
    qxdwriter::SymbolDescription d;
    d.variables = {{std::string(256, 'N'), 0, {}}};
    EXPECT_TRUE(qxdwriter::buildSymbolFile(d, &error).empty());
    EXPECT_FALSE(error.empty());

    d = {};
    d.files = {std::string(251, 'P')};
    EXPECT_TRUE(qxdwriter::buildSymbolFile(d, &error).empty());
    d.files = {std::string(250, 'P')};
    EXPECT_FALSE(qxdwriter::buildSymbolFile(d).empty());
}
