// The symbol file reader on files the writer makes: the load results, the stream decoder on
// bytes given as they are, line to address and back across an include file, procedures, and
// the name, instance and member records.
#include "debugger/symbol_file.h"
#include "sample_symbols.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace sample;
using qxdebug::CodeRange;
using qxdebug::SourcePosition;
using qxdebug::SymbolFile;

namespace {

SymbolFile loaded(const qxdwriter::SymbolDescription& d)
{
    SymbolFile f;
    EXPECT_EQ(f.load(qxdwriter::buildSymbolFile(d)), qxdebug::SymbolLoadOk);
    return f;
}

Bytes withVersions(std::uint16_t wMajor, std::uint8_t wMinor, std::uint16_t mMajor, std::uint8_t mMinor)
{
    qxdwriter::SymbolDescription d = program();
    d.writerMajor = wMajor;
    d.writerMinor = wMinor;
    d.oldestReaderMajor = mMajor;
    d.oldestReaderMinor = mMinor;
    return qxdwriter::buildSymbolFile(d);
}

// The numbers a stream of raw bytes decodes to, until it ends.
std::vector<std::uint32_t> decode(const Bytes& stream)
{
    qxdwriter::SymbolDescription d;
    d.rawStream = stream;
    const SymbolFile f = loaded(d);
    qxdebug::StreamDecoder decoder(f);
    std::vector<std::uint32_t> numbers;
    std::uint32_t n = 0;
    while (numbers.size() < 300 && decoder.next(n))
        numbers.push_back(n);
    return numbers;
}

} // namespace

TEST(SymbolFileLoad, ChecksMagicAndVersionPairs)
{
    const struct {
        std::uint16_t wMajor;
        std::uint8_t wMinor;
        std::uint16_t mMajor;
        std::uint8_t mMinor;
        int result;
    } cases[] = {
        {0x0210, 0x20, 0x0210, 0x20, 0},
        {0x0210, 0x1F, 0x0100, 0x00, 3}, // older writer
        {0x020F, 0xFF, 0x0100, 0x00, 3},
        {0x0210, 0x20, 0xFFFF, 0xFF, 0}, // the same writer: M is not looked at
        {0x0211, 0x00, 0x0210, 0x20, 0}, // newer writer that this reader may read
        {0x0211, 0x00, 0x0210, 0x21, 3},
        {0x0211, 0x00, 0x0211, 0x00, 3},
        {0x0300, 0x00, 0x0200, 0xFF, 0}, // majors compare first
        {0x0210, 0x21, 0x0210, 0x20, 0},
    };
    for (const auto& c : cases) {
        SymbolFile f;
        EXPECT_EQ(f.load(withVersions(c.wMajor, c.wMinor, c.mMajor, c.mMinor)), c.result)
            << std::hex << c.wMajor << "." << int(c.wMinor) << " oldest " << c.mMajor << "." << int(c.mMinor);
    }

    Bytes bytes = withVersions(0x0210, 0x20, 0x0210, 0x20);
    bytes[3] = 0x7B;
    SymbolFile f;
    EXPECT_EQ(f.load(bytes), 3);
}

TEST(SymbolFileLoad, ReadsWholeBlocksOnlyAndRefusesShortFiles)
{
    Bytes bytes = qxdwriter::buildSymbolFile(program());
    bytes.resize(HeaderSize + 40000, 0xEE);
    SymbolFile f;
    ASSERT_EQ(f.load(bytes), 0);
    EXPECT_EQ(f.blockCount(), 2u);
    EXPECT_EQ(f.resetAddress(), 0x401234u);
    EXPECT_EQ(f.dataBase(), 0x500000u);
    EXPECT_EQ(f.header().fileCount, 2u);

    for (const std::size_t size : {std::size_t(0), std::size_t(100), HeaderSize - 1, HeaderSize, HeaderSize + BlockSize - 1}) {
        const Bytes cut(bytes.begin(), bytes.begin() + size);
        EXPECT_EQ(f.load(cut), 4) << size;
        EXPECT_FALSE(f.loaded()); // what was held before is gone
        EXPECT_EQ(f.lineToAddress(1, 1), CodeRange{});
    }
    // Shorter than the header but not a symbol file at all: a bad file, not a read error.
    for (const std::string& text : {std::string("MZ"), std::string("szeZ") + std::string(100, 0), std::string("PRINT \"hello\"\r\n"),
                                    std::string(HeaderSize - 1, 'x')}) {
        ASSERT_EQ(f.load(bytes), 0);
        EXPECT_EQ(f.load(Bytes(text.begin(), text.end())), 3) << text.substr(0, 20);
        EXPECT_FALSE(f.loaded());
    }
}

TEST(SymbolFileLoad, LoadsFromAPathAndReportsAMissingFile)
{
    TempDir dir;
    ASSERT_TRUE(qxdwriter::writeSymbolFile(program(), dir.path("HELLO.EXE.QXD")));
    SymbolFile f;
    EXPECT_EQ(f.loadFile(dir.path("HELLO.EXE.QXD")), 0);
    EXPECT_EQ(f.fileName(2), "C:\\PROG\\LIB.INC");
    EXPECT_EQ(f.loadFile(dir.path("MISSING.QXD")), 4);
    EXPECT_FALSE(f.loaded());
}

TEST(StreamDecoder, DecodesTheZeroRulesAndTheLongForms)
{
    const struct {
        Bytes stream;
        std::vector<std::uint32_t> numbers;
    } cases[] = {
        {{0x85}, {5}},
        {{0x7F, 0x85}, {131}},
        {{0xFF, 0x7F, 0x10}, {268}},
        {{0x00, 0x00, 0x85}, {0, 5}},  // the second zero is left for the next number
        {{0x05, 0x00, 0x86}, {5, 6}},  // a zero ends a number under way
        {{0x00, 0x05, 0x00}, {5}},     // a zero before a digit is skipped
        {{0x03, 0x7E, 0x82}, {3 + 126 + 2}},
        {{0xFF, 0x00, 0x80}, {126, 0}}, // the raw byte after 0xFF may be 0
        {{0xFF, 0xFF}, {126 + 255}},
    };
    for (const auto& c : cases) {
        Bytes stream = c.stream;
        stream.resize(128, 0xAA); // fill the node with something that is not a zero
        std::vector<std::uint32_t> got = decode(stream);
        got.resize(std::min(got.size(), c.numbers.size()));
        EXPECT_EQ(got, c.numbers) << "stream starting " << int(c.stream[0]);
    }
    // The stream ends with its last node: a number unfinished there is no number.
    Bytes full(126, 0x81);
    full.insert(full.end(), {0xFF, 0x7F});
    EXPECT_EQ(decode(full).size(), 126u);
}

TEST(StreamDecoder, CarriesNumbersAndZeroesAcrossNodes)
{
    Bytes stream(127, 0x81);                          // 127 ones
    stream.insert(stream.end(), {0xFF, 0x10});        // 142, its raw byte in the second node
    stream.insert(stream.end(), 126, 0x81);
    stream.insert(stream.end(), {0x00, 0x00, 0x83}); // the zero rule looks into the third node
    const std::vector<std::uint32_t> n = decode(stream);
    ASSERT_GE(n.size(), 256u);
    EXPECT_EQ(n[126], 1u);
    EXPECT_EQ(n[127], 142u);
    EXPECT_EQ(n[253], 1u);
    EXPECT_EQ(n[254], 0u);
    EXPECT_EQ(n[255], 3u);
}

TEST(SymbolFileLines, LineToAddressAcrossSegmentsOfTwoFiles)
{
    const SymbolFile f = loaded(program());
    const struct {
        std::uint16_t file;
        std::uint32_t line;
        CodeRange code;
    } cases[] = {
        {1, 1, {0x1000, 5}}, {1, 2, {0x1005, 0}}, {1, 3, {0x1005, 7}},
        {2, 1, {0x100C, 0}}, {2, 2, {0x100C, 3}}, {2, 3, {0x100F, 200}}, {2, 4, {0x10D7, 0}},
        {1, 4, {0x10D7, 4}}, {1, 5, {0x10DB, 0}}, {1, 7, {0x10DB, 6}}, {1, 8, {0x10E1, 2}},
        {1, 9, {0, 0}}, {2, 5, {0, 0}}, {3, 1, {0, 0}}, {1, 0, {0, 0}}, {0, 1, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.lineToAddress(c.file, c.line), c.code) << c.file << ":" << c.line;
}

TEST(SymbolFileLines, AddressToLineFindsTheFirstLineWithCode)
{
    const SymbolFile f = loaded(program());
    const struct {
        std::uint32_t offset;
        SourcePosition where;
    } cases[] = {
        {0x1000, {1, 1}}, {0x1004, {1, 1}}, // inside line 1
        {0x1005, {3, 1}},                  // line 2 has no code
        {0x100C, {2, 2}},                  // across the include's first line
        {0x100F, {3, 2}}, {0x10D6, {3, 2}},
        {0x10D7, {4, 1}},                  // back in the main file after the include
        {0x10DB, {7, 1}},                  // two lines without code
        {0x10E1, {8, 1}}, {0x10E2, {8, 1}},
        {0x0FFF, {0, 0}},                  // before the first line's code
        {0x10E3, {0, 0}},                  // past the last line
        {0xFFFFFFFF, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.addressToLine(c.offset + 1), c.where) << std::hex << c.offset;
    EXPECT_EQ(f.addressToLine(0), SourcePosition{});

    // Every line with code maps to its address and back.
    for (std::uint16_t file = 1; file <= 2; ++file) {
        for (std::uint32_t line = 1; line <= 8; ++line) {
            const CodeRange code = f.lineToAddress(file, line);
            if (code.size != 0) {
                EXPECT_EQ(f.addressToLine(code.offset + 1), (SourcePosition{line, file}));
            }
        }
    }
}

TEST(SymbolFileLines, LinesWithoutCodeAfterAnInitialOffsetShareTheNextLinesAddress)
{
    qxdwriter::SymbolDescription d;
    d.files = {"P.BAS"};
    d.segments = {{1, 3, 1}};
    d.firstLineOffset = 0x200;
    d.lineSizes = {0, 4, 0};
    const SymbolFile f = loaded(d);
    EXPECT_EQ(f.lineToAddress(1, 1), (CodeRange{0x200, 0}));
    EXPECT_EQ(f.lineToAddress(1, 2), (CodeRange{0x200, 4}));
    EXPECT_EQ(f.addressToLine(0x201), (SourcePosition{2, 1}));
}

TEST(SymbolFileLines, OnlySegmentsOfKindOneAnswerAddressToLine)
{
    // Global lines: 1-2 file 1 (kind 1), 3-4 file 2 (kind 0), 5-6 file 1 (kind 1); each line
    // has 1 byte of code from offset 0x10.
    qxdwriter::SymbolDescription d;
    d.files = {"M.BAS", "I.INC"};
    d.segments = {{1, 2, 1}, {2, 2, 0}, {1, 2, 1}};
    d.firstLineOffset = 0x10;
    d.lineSizes.assign(6, 1);
    const SymbolFile f = loaded(d);
    EXPECT_EQ(f.addressToLine(0x10 + 1), (SourcePosition{1, 1}));
    EXPECT_EQ(f.addressToLine(0x12 + 1), SourcePosition{}); // in the kind-0 segment
    EXPECT_EQ(f.addressToLine(0x14 + 1), (SourcePosition{3, 1}));

    // Segments of another kind at the head count towards their file's lines, and the index
    // is matched from the first kind-1 segment on.
    d.segments = {{1, 2, 0}, {1, 4, 1}};
    const SymbolFile g = loaded(d);
    EXPECT_EQ(g.addressToLine(0x10 + 1), (SourcePosition{3, 1}));
    EXPECT_EQ(g.addressToLine(0x13 + 1), (SourcePosition{6, 1}));
}

TEST(SymbolFileProcedures, FindsTheProcedureWithSignedBoundsEndIncluded)
{
    qxdwriter::SymbolDescription d;
    d.procedures = {{1, 0x401000, 0x10}, {9, 0, 0x7FFFFFFF}, {2, 0x401011, 0x20}, {3, -16, 0x20}};
    const SymbolFile f = loaded(d);
    const struct {
        std::uint32_t address;
        std::uint16_t procedure;
    } cases[] = {
        {0x401000, 1}, {0x401010, 1}, {0x401011, 2}, {0x401031, 2}, {0x401032, 0},
        {0x400FFF, 0}, {0xFFFFFFF0, 3}, {0x00000010, 3}, {0x00000011, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.procedureAt(c.address), c.procedure) << std::hex << c.address;

    const std::vector<qxdebug::ProcedureInfo> list = f.procedures();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].number, 9u);
    EXPECT_EQ(list[3].start, -16);
}

TEST(SymbolFileFiles, NamesFilesByNumber)
{
    const SymbolFile f = loaded(program());
    EXPECT_EQ(f.fileName(1), "C:\\PROG\\MAIN.BAS");
    EXPECT_EQ(f.fileName(2), "C:\\PROG\\LIB.INC");
    EXPECT_EQ(f.fileName(3), "");
    EXPECT_EQ(f.fileName(0), "");
    EXPECT_EQ(f.fileNames().size(), 2u);
    ASSERT_EQ(f.segments().size(), 3u);
    EXPECT_EQ(f.segments()[1].file, 2u);
    EXPECT_EQ(f.segments()[1].lineCount, 4u);
}

TEST(SymbolFileNames, HashesTheLengthByteAndTheName)
{
    EXPECT_EQ(qxdebug::nameKey("AB"), std::string("\x02" "AB"));
    EXPECT_EQ(qxdebug::nameHash(qxdebug::nameKey("AB")), 2 + 'A' + 'B');
    EXPECT_EQ(qxdebug::nameHash(qxdebug::nameKey(std::string(10, 'Z'))), (10 + 10 * 'Z') % 256);
    EXPECT_EQ(qxdebug::nameKey(std::string(256, 'Z')), "");
}

namespace {

// Variables, including two names of one hash, a hidden one, and user-defined types.
qxdwriter::SymbolDescription variables()
{
    qxdwriter::SymbolDescription d;
    d.dataBase = 0x500000;
    d.variables = {
        {"A", 0, {{4, 0, 0x02, 0x10, 0, 0}, {4, 1, 0x01, -8, 0, 0}, {36, 2, 0x20, 12, 0, 0}}},
        {"AB", 0, {{5, 0, 0x04, 0x20, 0, 0}}},
        {"BA", 0, {{23, 0, 0x02, 0x24, 0, 0}}},
        {"HIDDEN", 0x01, {{5, 0, 0x02, 0x28, 0, 0}}},
        {"P", 0, {{4, 0, 0x802, 0x30, 0, 0}}},
        {"R", 0, {{20, 0, 0x02, 0x40, 24, 70000}, {20, 1, 0x01, -40, 24, 3}}},
    };
    d.types = {
        {3, {{"X", 5, 0, 0}, {"Y", 4, 0, 4, true, 2, -1, 5}, {"A", 20, 4, 16}}},
        {4, {{"X", 11, 0, 8}}},
    };
    return d;
}

} // namespace

TEST(SymbolFileNames, FindsVariablesAndTheirInstancesInListOrder)
{
    const SymbolFile f = loaded(variables());
    const std::optional<qxdebug::NameRecord> a = f.findVariable("A");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->tag, qxdebug::TagVariable);
    const std::vector<qxdebug::VariableInstance> list = f.instances(*a);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].procedure, 0u);
    EXPECT_EQ(list[1].procedure, 1u);
    EXPECT_EQ(list[1].address, -8);
    EXPECT_EQ(list[2].type, 36u);

    // Two names of one hash chain are told apart by their bytes.
    ASSERT_TRUE(f.findVariable("AB").has_value());
    ASSERT_TRUE(f.findVariable("BA").has_value());
    EXPECT_EQ(f.instances(*f.findVariable("BA"))[0].type, 23u);
    EXPECT_FALSE(f.findVariable("B").has_value());
    EXPECT_FALSE(f.findVariable("a").has_value()); // names are stored in upper case
    EXPECT_FALSE(f.findVariable("HIDDEN").has_value());
    EXPECT_FALSE(f.findVariable("").has_value());
}

TEST(SymbolFileNames, ReadsTypeNumbersAsFourBytesForGlobalsAndTwoForLocals)
{
    const SymbolFile f = loaded(variables());
    const std::vector<qxdebug::VariableInstance> r = f.instances(*f.findVariable("R"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].typeNumber, 70000u);
    EXPECT_EQ(r[0].size, 24u);
    EXPECT_EQ(r[1].typeNumber, 3u);
}

TEST(SymbolFileNames, FindsMembersByTagNameAndOwner)
{
    const SymbolFile f = loaded(variables());
    const std::optional<qxdebug::NameRecord> x3 = f.findMember("X", false, 3);
    const std::optional<qxdebug::NameRecord> x4 = f.findMember("X", false, 4);
    ASSERT_TRUE(x3 && x4);
    EXPECT_EQ(x3->memberType, 5u);
    EXPECT_EQ(x4->memberType, 11u);
    EXPECT_EQ(x4->memberOffset, 8u);
    EXPECT_FALSE(f.findMember("X", false, 5));
    EXPECT_FALSE(f.findMember("X", true, 3)); // not an array member

    const std::optional<qxdebug::NameRecord> y = f.findMember("Y", true, 3);
    ASSERT_TRUE(y);
    EXPECT_EQ(y->tag, qxdebug::TagArrayMember);
    EXPECT_EQ(y->elementSize, 2u);
    EXPECT_EQ(y->lowerBound, -1);
    EXPECT_EQ(y->upperBound, 5);
    EXPECT_EQ(y->memberOffset, 4u);

    // A member and a variable of one name share a chain; each lookup takes its own tag.
    const std::optional<qxdebug::NameRecord> member = f.findMember("A", false, 3);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->memberTypeNumber, 4u);
    EXPECT_EQ(member->memberOffset, 16u);
    EXPECT_EQ(f.findVariable("A")->tag, qxdebug::TagVariable);
}

TEST(SymbolFileNames, NextMemberOfATypeComesFromTheFileLoadedLast)
{
    SymbolFile f = loaded(variables());
    const struct {
        std::uint32_t owner, offset;
        std::optional<std::uint32_t> next;
    } cases[] = {
        {3, 0, 4}, {3, 2, 4}, {3, 4, 16}, {3, 16, std::nullopt}, // members of 3 in three chains
        {4, 0, 8}, {4, 8, std::nullopt},                         // type 4's own member only
        {5, 0, std::nullopt}, {0x10003, 0, std::nullopt},         // no such type
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.nextMemberOffset(c.owner, c.offset), c.next) << c.owner << " after " << c.offset;

    qxdwriter::SymbolDescription other = variables();
    other.types = {{3, {{"P", 22, 0, 0}, {"Q", 5, 0, 6}}}};
    ASSERT_EQ(f.load(qxdwriter::buildSymbolFile(other)), qxdebug::SymbolLoadOk);
    EXPECT_EQ(f.nextMemberOffset(3, 0), 6u);
    EXPECT_EQ(f.nextMemberOffset(4, 0), std::nullopt);
    EXPECT_EQ(f.load(Bytes{'M', 'Z'}), qxdebug::SymbolLoadBadFormat);
    EXPECT_EQ(f.nextMemberOffset(3, 0), std::nullopt);
}

TEST(SymbolFileNames, LocatesInstancesByTheirStorageFlags)
{
    const SymbolFile f = loaded(variables());
    const std::vector<qxdebug::VariableInstance> a = f.instances(*f.findVariable("A"));
    const std::uint32_t ebp = 0x0012FF00;
    const struct {
        qxdebug::VariableInstance instance;
        std::uint32_t address;
        bool indirect;
    } cases[] = {
        {a[0], 0x500010, false},          // data base
        {a[1], ebp - 8, false},           // frame base
        {a[2], ebp + 12, true},           // by reference: frame base, then the pointer
        {{4, 0, 0x00, 0x1234, 0, 0}, 0x1234, false},          // absolute
        {{4, 0, 0x81, 0x10, 0, 0}, ebp + 0x10, false},
        {{4, 0, 0x22, 0x10, 0, 0}, ebp + 0x500010, true},     // both bases, then the pointer
    };
    for (const auto& c : cases) {
        const qxdebug::VariableLocation where = f.locate(c.instance, ebp);
        EXPECT_EQ(where.address, c.address) << std::hex << c.instance.storage;
        EXPECT_EQ(where.indirect, c.indirect) << std::hex << c.instance.storage;
    }
}

TEST(SymbolFileNames, SizesOfTypeCodes)
{
    const struct {
        unsigned code;
        int size;
    } cases[] = {{0, 1}, {2, 4}, {4, 2}, {8, 8}, {12, 10}, {16, 12}, {19, 16}, {20, 0}, {23, 4},
                 {26, 4}, {27, 99}, {31, 99}, {36, 2}, {55, 4}, {63, 99}, {64, 0}, {255, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(qxdebug::typeSize(c.code), c.size) << c.code;
}
