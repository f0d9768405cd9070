// The .QXR writer: order of resources, the exact image layout, and its limits.
#include "qxr_writer.h"
#include "res_bytes.h"
#include "resource_walk.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace resbytes;
using qxres::ResourceSet;

namespace {

// Builds a .RES image from the entries and parses it, failing the test with the console text
// unless one resource is reported per entry.
ResourceSet readSet(const std::vector<Entry>& entries)
{
    ResourceSet set;
    set.fileBytes = file(entries);
    std::ostringstream console;
    EXPECT_EQ(qxres::parseResFile(set, "t.res", console), entries.size()) << console.str();
    return set;
}

Bytes convert(const std::vector<Entry>& entries)
{
    ResourceSet set = readSet(entries);
    return qxres::buildQxrFile(set);
}

// A directory header is three 32-bit words, the second a fixed value, then the 16-bit named and
// numbered entry counts: 16 bytes in all.
void dirHeader(Bytes& b, std::uint16_t named, std::uint16_t numbered)
{
    u32(b, 0);
    u32(b, 0x3339CAE4);
    u32(b, 0);
    u16(b, named);
    u16(b, numbered);
}

TEST(QxrWriter, OneNumberedResourceLaysOutExactly)
{
    Bytes expected;
    // Four leading bytes, then the relocation count and offsets; the offsets below are counted
    // from the root directory that follows them.
    for (unsigned char c : {0x00, 0x05, 0x43, 0x52})
        expected.push_back(c);
    u32(expected, 1);  // one relocation
    u32(expected, 72); // at the data entry's OffsetToData
    dirHeader(expected, 0, 1); // image offset 0: root
    u32(expected, 5);
    // Each directory entry is an id and an offset; the high bit is set when the offset leads to
    // another directory, here the type directory at 24.
    u32(expected, 0x80000000 + 24);
    dirHeader(expected, 0, 1); // 24: type 5
    u32(expected, 100);
    u32(expected, 0x80000000 + 48);
    dirHeader(expected, 0, 1); // 48: name 100
    u32(expected, 0x409);
    // The language entry's offset has no high bit: it points straight at the data entry at 72.
    u32(expected, 72);
    // The data entry holds the data's offset 88, its size 3 and two zero words.
    u32(expected, 88); // 72: data entry
    u32(expected, 3);
    u32(expected, 0);
    u32(expected, 0);
    for (char c : std::string("abc")) // 88: the data; the string table is empty
        expected.push_back(static_cast<unsigned char>(c));

    EXPECT_EQ(convert({{std::uint16_t{5}, std::uint16_t{100}, "abc"}}), expected);
}

TEST(QxrWriter, StringTypeAndNamesShareOneStringTableInSortedOrder)
{
    // Given B before A, the writer sorts the names so A comes first.
    const Bytes out = convert({{std::string("MYTYPE"), std::string("B"), "b"}, {std::string("MYTYPE"), std::string("A"), "a"}});
    const walk::Image image = walk::walkQxr(out);
    ASSERT_EQ(image.resources.size(), 2u);
    EXPECT_EQ(image.resources[0].name, "A");
    EXPECT_EQ(image.resources[1].name, "B");
    EXPECT_EQ(image.resources[0].data, Bytes{'a'});

    // T = 1, n = 2: data entries at 104, string table at 136, data from 160.
    Bytes strings;
    // Each string is a 16-bit length and that many 16-bit characters, no terminator: MYTYPE takes
    // 14 bytes from 136, so A lands at 150 and B at 154.
    u16(strings, 6);
    for (char c : std::string("MYTYPE"))
        u16(strings, static_cast<unsigned char>(c));
    u16(strings, 1);
    u16(strings, 'A');
    u16(strings, 1);
    u16(strings, 'B');
    const Bytes& img = image.image;
    EXPECT_EQ(Bytes(img.begin() + 136, img.begin() + 136 + static_cast<std::ptrdiff_t>(strings.size())), strings);
    EXPECT_EQ(walk::u32(img, 16), 0x80000000u + 136);        // root entry names MYTYPE
    EXPECT_EQ(walk::u32(img, 24 + 16), 0x80000000u + 150);   // A
    EXPECT_EQ(walk::u32(img, 24 + 24), 0x80000000u + 154);   // B
    // The first data starts at 160, the string table's end at 158 rounded up to four.
    EXPECT_EQ(walk::u32(img, 104), 160u);
    EXPECT_EQ(image.rootNamed, 1u);
    EXPECT_EQ(image.rootNumbered, 0u);
}

TEST(QxrWriter, RootListsStringTypesFirstThenNumbersAscending)
{
    // String types come before numbered types, strings in byte order and numbers ascending as
    // unsigned, so 0x8000 comes last as #32768.
    const Bytes out = convert({
        {std::uint16_t{300}, std::uint16_t{1}, "x"},
        {std::uint16_t{6}, std::uint16_t{1}, "x"},
        {std::string("ZED"), std::uint16_t{1}, "x"},
        {std::string("ALPHA"), std::string("N"), "x"},
        {std::uint16_t{0x8000}, std::uint16_t{1}, "x"},
    });
    const walk::Image image = walk::walkQxr(out);
    std::vector<std::string> types;
    for (const auto& r : image.resources)
        types.push_back(r.type);
    EXPECT_EQ(types, (std::vector<std::string>{"ALPHA", "ZED", "#6", "#300", "#32768"}));
    // rootNamed counts the two string types and rootNumbered the three numbered ones.
    EXPECT_EQ(image.rootNamed, 2u);
    EXPECT_EQ(image.rootNumbered, 3u);
}

TEST(QxrWriter, DataIsAlignedToFourBytesWithZeroGapsAndEndsAtTheLastByte)
{
    // Five bytes round up to 8, leaving three zero bytes; one byte rounds up to 4; the empty last
    // resource sits at that aligned offset, and the image ends right after the one byte before it.
    const Bytes out = convert({
        {std::uint16_t{10}, std::uint16_t{1}, "\xFF\xFF\xFF\xFF\xFF"},
        {std::uint16_t{10}, std::uint16_t{2}, "\xEE"},
        {std::uint16_t{10}, std::uint16_t{3}, ""},
    });
    const walk::Image image = walk::walkQxr(out);
    const Bytes& img = image.image;
    const std::uint32_t first = walk::u32(img, image.dataEntries[0]);
    const std::uint32_t second = walk::u32(img, image.dataEntries[1]);
    EXPECT_EQ(second, first + 8);
    EXPECT_EQ(Bytes(img.begin() + first + 5, img.begin() + first + 8), Bytes(3, 0));
    EXPECT_EQ(walk::u32(img, image.dataEntries[2]), second + 4);
    EXPECT_EQ(img.size(), second + 1u) << "an empty last resource adds no bytes";
}

TEST(QxrWriter, EveryLanguageBecomesUsEnglishAndDuplicateNamesStaySeparate)
{
    // Two languages of type 10, name 1 stay two resources, both written as 0x409.
    const Bytes out = convert({
        {std::uint16_t{10}, std::uint16_t{1}, "hallo", 0x407},
        {std::uint16_t{10}, std::uint16_t{1}, "hello", 0x409},
        {std::string("T"), std::string("N"), "servus", 0x0C07},
    });
    const walk::Image image = walk::walkQxr(out);
    ASSERT_EQ(image.resources.size(), 3u);
    for (const auto& r : image.resources)
        EXPECT_EQ(r.language, 0x409u);
    EXPECT_EQ(image.resources[1].name, "#1");
    EXPECT_EQ(image.resources[2].name, "#1");
    // The relocation list is exactly the list of data-entry offsets.
    EXPECT_EQ(image.relocations, image.dataEntries);
}

struct Comparison {
    resbytes::Ident a;
    resbytes::Ident b;
    // The sign that compareResIds must give for a against b.
    int expected; // sign
};

TEST(QxrWriter, ComparesNumbersAsUnsignedAfterStringsInByteOrder)
{
    const Comparison cases[] = {
        {std::uint16_t{1}, std::uint16_t{2}, -1},
        {std::uint16_t{0x8000}, std::uint16_t{1}, 1},
        {std::uint16_t{7}, std::uint16_t{7}, 0},
        {std::uint16_t{1}, std::string("Z"), 1},
        {std::string("Z"), std::uint16_t{1}, -1},
        {std::string("AB"), std::string("B"), -1},
        {std::string("A"), std::string("AB"), -1},
        {std::string("AB"), std::string("AB"), 0},
        {std::string("\xC4"), std::string("Z"), 1}, // bytes compare unsigned
        {std::string("a"), std::string("B"), 1},    // case matters
    };
    for (const auto& c : cases) {
        // The ids are taken from a parsed set because compareResIds takes the set along with the
        // two ids.
        ResourceSet set = readSet({{c.a, std::uint16_t{1}, ""}, {c.b, std::uint16_t{1}, ""}});
        const int got = qxres::compareResIds(set, set.resources[0].type, set.resources[1].type);
        // Reduces the result to -1, 0 or 1 before it is matched against the expected sign.
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << testing::PrintToString(c.a) << " vs " << testing::PrintToString(c.b);
    }
}

TEST(QxrWriter, EqualKeysKeepTheOrderTheMiddlePivotExchangesGive)
{
    // Two languages of one resource are equal keys; a stable sort would give 1, 3, 4, 2.
    ResourceSet set = readSet({
        {std::uint16_t{10}, std::uint16_t{1}, "1"},
        {std::uint16_t{20}, std::uint16_t{1}, "2"},
        {std::uint16_t{10}, std::uint16_t{1}, "3"},
        {std::uint16_t{10}, std::uint16_t{1}, "4"},
    });
    qxres::sortResources(set);
    std::vector<int> order;
    for (const auto& r : set.resources)
        order.push_back(r.index);
    // Type 20 sorts after 10, so entry 2 goes last; the three equal type-10 keys come out as 1, 4,
    // 3, the order the partition's exchanges leave.
    EXPECT_EQ(order, (std::vector<int>{1, 4, 3, 2}));
}

TEST(QxrWriter, SortsTypesThenNamesWithinEachType)
{
    ResourceSet set = readSet({
        {std::uint16_t{20}, std::string("B"), ""},
        {std::string("T"), std::uint16_t{9}, ""},
        {std::uint16_t{20}, std::uint16_t{1}, ""},
        {std::string("T"), std::string("Q"), ""},
        {std::uint16_t{3}, std::uint16_t{4}, ""},
        {std::uint16_t{20}, std::string("A"), ""},
    });
    qxres::sortResources(set);
    std::vector<int> order;
    for (const auto& r : set.resources)
        order.push_back(r.index);
    // String type T comes first, with Q before 9; then type 3; then type 20 with A, B and last 1.
    EXPECT_EQ(order, (std::vector<int>{4, 2, 5, 6, 1, 3}));
}

TEST(QxrWriter, SortsAnOrderThatDrivesTheMiddlePivotDeep)
{
    // Ascending, then descending keys that fall between them: each partition splits off
    // only a few records, so the sort must leave its plain recursion and still be right.
    std::vector<Entry> entries;
    const int half = 1500;
    for (int i = 0; i < half; ++i)
        entries.push_back({std::uint16_t(100 + 2 * i), std::uint16_t{1}, ""});
    for (int i = half; i > 0; --i)
        entries.push_back({std::uint16_t(100 + 2 * i - 1), std::uint16_t{1}, ""});
    ResourceSet set = readSet(entries);
    qxres::sortResources(set);
    for (std::size_t i = 0; i < set.resources.size(); ++i)
        ASSERT_EQ(qxres::numericValue(set.resources[i].type), 100 + i) << "at " << i;
}

TEST(QxrWriter, RefusesADirectoryTooLargeForItsCountAndWritesNothing)
{
    ResourceSet set;
    // 65536 resources of one type, named 0 to 65535, are one more than the type's 16-bit name
    // count can hold.
    set.resources.resize(0x10000);
    for (std::size_t i = 0; i < set.resources.size(); ++i) {
        set.resources[i].type = qxres::numericResId(10);
        set.resources[i].name = qxres::numericResId(static_cast<std::uint16_t>(i));
        set.resources[i].index = static_cast<int>(i + 1);
    }
    TempDir dir;
    std::ostringstream console;
    EXPECT_NE(qxres::WriteQxrFile(dir.path("big.qxr"), set, console), 0);
    EXPECT_EQ(console.str(), "Error: more than 65535 entries in one resource directory\n");
    // The error is raised before the output file is created.
    EXPECT_FALSE(dir.exists("big.qxr"));
}

} // namespace
