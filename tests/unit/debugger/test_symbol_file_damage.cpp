// The reader on damaged files: references to missing blocks or outside a block, records that
// run past their block, lists that loop, a stream that ends early, names longer than their
// record, and repeatable random damage. Every lookup must answer its not-found value and end.
#include "debugger/symbol_file.h"
#include "sample_symbols.h"

#include <gtest/gtest.h>

#include <random>

using namespace sample;
using qxdebug::CodeRange;
using qxdebug::SourcePosition;
using qxdebug::SymbolFile;

namespace {

qxdwriter::SymbolDescription richProgram()
{
    qxdwriter::SymbolDescription d = program();
    d.variables = {
        {"A", 0, {{4, 0, 0x02, 0x10, 0, 0}, {4, 1, 0x01, -8, 0, 0}}},
        {"AB", 0, {{5, 0, 0x02, 0x20, 0, 0}}},
        {"BA", 0, {{20, 0, 0x02, 0x24, 12, 3}}},
    };
    d.types = {{3, {{"X", 5, 0, 0}, {"Y", 4, 0, 4, true, 2, -1, 5}}}};
    return d;
}

// Runs every lookup once; returns a digest so that nothing is optimised away.
std::uint64_t everyLookup(const SymbolFile& f)
{
    std::uint64_t digest = 0;
    for (const std::string& name : f.fileNames())
        digest += name.size();
    digest += f.fileName(1).size() + f.fileName(7).size();
    for (const qxdebug::SegmentInfo& s : f.segments())
        digest += s.lineCount;
    for (const qxdebug::ProcedureInfo& p : f.procedures())
        digest += p.number;
    for (std::uint16_t file = 0; file <= 3; ++file) {
        for (std::uint32_t line : {1u, 2u, 4u, 8u, 13u, 70000u}) {
            const CodeRange code = f.lineToAddress(file, line);
            digest += code.offset + code.size;
            digest += f.addressToLine(code.offset + 1).line;
        }
    }
    for (std::uint32_t v : {0u, 1u, 0x1001u, 0x10E2u, 0xFFFFFFFFu})
        digest += f.addressToLine(v).file;
    for (std::uint32_t a : {0u, ImageBase + 0x1000, ImageBase + 0x10E2, 0x80000000u})
        digest += f.procedureAt(a);
    for (int h = 0; h < 256; ++h)
        digest += f.nameChain(static_cast<std::uint8_t>(h)).size();
    for (const char* name : {"A", "AB", "BA", "Q"}) {
        if (const auto v = f.findVariable(name)) {
            for (const qxdebug::VariableInstance& i : f.instances(*v))
                digest += i.type + f.locate(i, 0x1000).address;
        }
    }
    digest += f.findMember("X", false, 3).has_value() + f.findMember("Y", true, 3).has_value();
    return digest;
}

SymbolFile load(const Bytes& bytes)
{
    SymbolFile f;
    EXPECT_EQ(f.load(bytes), qxdebug::SymbolLoadOk);
    return f;
}

// The reference in the next field of the last record of a list.
std::size_t lastNextField(const Bytes& file, std::size_t headField, std::size_t nextOffset)
{
    std::size_t at = recordAt(file, get32(file, headField));
    while (get32(file, at + nextOffset) != 0)
        at = recordAt(file, get32(file, at + nextOffset));
    return at + nextOffset;
}

} // namespace

TEST(SymbolFileDamage, ReferencesToMissingBlocksOrOutsideTheBlockAreEnds)
{
    const Bytes good = qxdwriter::buildSymbolFile(richProgram());
    const std::uint32_t missingBlock = (5u << 17) | 2u;
    const std::uint32_t slotPastBlock = 0xFFFF;
    for (const std::uint32_t ref : {missingBlock, slotPastBlock, 16383u}) {
        Bytes bad = good;
        for (std::size_t field : {FirstSegmentAt, FirstProcedureAt, FirstFileNameAt, FirstStreamNodeAt})
            set32(bad, field, ref);
        set32(bad, NameHashAt + 4 * (1 + 'A'), ref);
        const SymbolFile f = load(bad);
        EXPECT_TRUE(f.segments().empty());
        EXPECT_TRUE(f.procedures().empty());
        EXPECT_EQ(f.fileName(1), "");
        EXPECT_EQ(f.lineToAddress(1, 1), CodeRange{});
        EXPECT_EQ(f.addressToLine(0x1001), SourcePosition{});
        EXPECT_EQ(f.procedureAt(ImageBase + 0x1000), 0u);
        EXPECT_FALSE(f.findVariable("A"));
        everyLookup(f);
    }
}

TEST(SymbolFileDamage, ASlotWordLeadingPastTheBlockEndsTheList)
{
    Bytes bad = qxdwriter::buildSymbolFile(richProgram());
    const std::uint32_t segment = get32(bad, FirstSegmentAt);
    set16(bad, HeaderSize + segment, BlockSize - 10); // a segment record needs 15 bytes
    const SymbolFile f = load(bad);
    EXPECT_TRUE(f.segments().empty());
    EXPECT_EQ(f.lineToAddress(1, 1), CodeRange{});
    EXPECT_EQ(f.fileName(1), "C:\\PROG\\MAIN.BAS"); // other lists are untouched
}

TEST(SymbolFileDamage, BitSixteenOfAReferenceIsIgnored)
{
    Bytes bytes = qxdwriter::buildSymbolFile(richProgram());
    set32(bytes, FirstSegmentAt, get32(bytes, FirstSegmentAt) | 0x10000);
    const SymbolFile f = load(bytes);
    EXPECT_EQ(f.lineToAddress(1, 4), (CodeRange{0x10D7, 4}));
}

TEST(SymbolFileDamage, ListsThatLoopAreWalkedOnce)
{
    const Bytes good = qxdwriter::buildSymbolFile(richProgram());
    const struct {
        const char* list;
        std::size_t head;
        std::size_t next;
    } lists[] = {
        {"segments", FirstSegmentAt, 0},
        {"procedures", FirstProcedureAt, 144},
        {"file names", FirstFileNameAt, 0},
    };
    for (const auto& l : lists) {
        // Back to the first record, and back to the second (a loop behind a lead-in).
        for (int target = 0; target < 2; ++target) {
            Bytes bad = good;
            std::uint32_t ref = get32(bad, l.head);
            if (target == 1)
                ref = get32(bad, recordAt(bad, ref) + l.next);
            set32(bad, lastNextField(bad, l.head, l.next), ref);
            const SymbolFile f = load(bad);
            EXPECT_LE(f.segments().size(), 6u) << l.list;
            EXPECT_LE(f.procedures().size(), 6u) << l.list;
            EXPECT_LE(f.fileNames().size(), 4u) << l.list;
            EXPECT_EQ(f.lineToAddress(9, 1), CodeRange{}) << l.list;
            EXPECT_EQ(f.procedureAt(0x7FFFFFFF), 0u) << l.list;
            EXPECT_EQ(f.fileName(9), "") << l.list;
            everyLookup(f);
        }
    }
}

TEST(SymbolFileDamage, LoopingChainsInstancesAndStreamNodesEnd)
{
    Bytes bad = qxdwriter::buildSymbolFile(richProgram());
    // The name chain of "A" and its instance list point back at their first record.
    const std::size_t slot = NameHashAt + 4 * (1 + 'A');
    const std::size_t name = recordAt(bad, get32(bad, slot));
    set32(bad, name, get32(bad, slot));
    const std::uint32_t firstInstance = get32(bad, name + 6 + 1 + 1);
    const std::size_t second = recordAt(bad, get32(bad, recordAt(bad, firstInstance)));
    set32(bad, second, firstInstance);
    // The only stream node points at itself.
    set32(bad, recordAt(bad, get32(bad, FirstStreamNodeAt)), get32(bad, FirstStreamNodeAt));

    const SymbolFile f = load(bad);
    EXPECT_FALSE(f.findVariable("OOOQ")); // hashes like "A": walks the looping chain
    ASSERT_TRUE(f.findVariable("A"));
    EXPECT_LE(f.instances(*f.findVariable("A")).size(), 4u);
    EXPECT_LE(f.nameChain(1 + 'A').size(), 2u);
    EXPECT_EQ(f.lineToAddress(1, 8), (CodeRange{0x10E1, 2})); // the stream is read once
    EXPECT_EQ(f.addressToLine(0x7FFFFFFF), SourcePosition{});
    everyLookup(f);
}

TEST(SymbolFileDamage, AStreamThatEndsEarlyGivesNotFound)
{
    // 128 numbers of 1 in exactly one node, for 200 lines.
    qxdwriter::SymbolDescription d;
    d.files = {"S.BAS"};
    d.segments = {{1, 200, 1}};
    d.rawStream = Bytes(128, 0x81);
    const SymbolFile f = load(qxdwriter::buildSymbolFile(d));
    EXPECT_EQ(f.lineToAddress(1, 127), (CodeRange{127, 1}));
    EXPECT_EQ(f.lineToAddress(1, 128), (CodeRange{128, 0})); // its size is missing
    EXPECT_EQ(f.lineToAddress(1, 150), CodeRange{});
    EXPECT_EQ(f.addressToLine(127 + 1), (SourcePosition{127, 1}));
    EXPECT_EQ(f.addressToLine(150 + 1), SourcePosition{});
}

TEST(SymbolFileDamage, NamesAndFieldsThatRunPastTheirBlockAreNotRead)
{
    // With nothing else in the file, the one name record lies at the very end of block 0.
    qxdwriter::SymbolDescription d;
    d.variables = {{"LONGNAME", 0, {{5, 0, 0x02, 0, 0, 0}}}};
    const Bytes good = qxdwriter::buildSymbolFile(d);
    const std::size_t slot = NameHashAt + 4 * qxdebug::nameHash(qxdebug::nameKey("LONGNAME"));
    const std::size_t rec = recordAt(good, get32(good, slot));
    ASSERT_TRUE(load(good).findVariable("LONGNAME"));

    Bytes longer = good;
    longer[rec + 5] = 200; // the name would run 190 bytes past the block
    EXPECT_FALSE(load(longer).findVariable("LONGNAME"));
    EXPECT_TRUE(load(longer).nameChain(qxdebug::nameHash(qxdebug::nameKey("LONGNAME"))).empty());

    Bytes arrayTag = good;
    arrayTag[rec + 4] = qxdebug::TagArrayMember; // 25 bytes of fields after the name, 5 there
    EXPECT_FALSE(load(arrayTag).findMember("LONGNAME", true, 0));
}

TEST(SymbolFileDamage, ANameIsFoundOnlyAsTheFirstOfItsNameInItsOwnChain)
{
    qxdwriter::SymbolDescription d;
    d.variables = {{"LONGNAME", 0, {{5, 0, 0x02, 0, 0, 0}}}, {"TWICE", 0x01, {{5, 0, 0x02, 4, 0, 0}}},
                   {"TWICE", 0, {{5, 0, 0x02, 8, 0, 0}}}};
    d.types = {{3, {{"M", 5, 0, 0}, {"M", 11, 0, 8}}}};
    const Bytes good = qxdwriter::buildSymbolFile(d);
    const SymbolFile f = load(good);
    EXPECT_FALSE(f.findVariable("TWICE")); // the first record of the name is hidden
    ASSERT_TRUE(f.findMember("M", false, 3));
    EXPECT_EQ(f.findMember("M", false, 3)->memberType, 5u);

    // The chain hung in the next slot of the hash table: its records are still there, but a
    // lookup by name walks only the chain of the name's own hash.
    const std::uint8_t hash = qxdebug::nameHash(qxdebug::nameKey("LONGNAME"));
    Bytes moved = good;
    const std::size_t slot = NameHashAt + 4 * hash, next = NameHashAt + 4 * std::uint8_t(hash + 1);
    ASSERT_EQ(get32(good, next), 0u);
    for (int i = 0; i < 4; ++i)
        std::swap(moved[slot + i], moved[next + i]);
    const SymbolFile m = load(moved);
    EXPECT_EQ(m.nameChain(std::uint8_t(hash + 1)).size(), 1u);
    EXPECT_FALSE(m.findVariable("LONGNAME"));
}

TEST(SymbolFileDamage, RepeatableRandomDamageNeverReadsOutsideTheFile)
{
    const Bytes good = qxdwriter::buildSymbolFile(richProgram());
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> header(0, HeaderSize - 1);
    std::uniform_int_distribution<std::size_t> slots(HeaderSize, HeaderSize + 63);
    std::uniform_int_distribution<std::size_t> records(HeaderSize + BlockSize - 1024, HeaderSize + BlockSize - 1);
    for (int round = 0; round < 1500; ++round) {
        Bytes bad = good;
        const int changes = 1 + round % 8;
        for (int i = 0; i < changes; ++i) {
            switch (random() % 3) {
            case 0: bad[header(random)] = std::uint8_t(byte(random)); break;
            case 1: bad[slots(random)] = std::uint8_t(byte(random)); break;
            default: bad[records(random)] = std::uint8_t(byte(random)); break;
            }
        }
        SymbolFile f;
        if (f.load(bad) == qxdebug::SymbolLoadOk)
            everyLookup(f);
    }
}
