// Converts .RES files written by the resource compiler and takes the images apart again:
// every resource must be found through the directories with its own bytes.
#include "command_line.h"
#include "resource_walk.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// Strings first in byte order, then numbers ascending: the order the directories must keep.
bool identLess(const std::string& a, const std::string& b)
{
    // Numbered ids are written as # and decimal digits; a string sorts before any number, numbers
    // by value, strings by std::string comparison.
    const bool numA = a[0] == '#';
    const bool numB = b[0] == '#';
    if (numA != numB)
        return !numA;
    if (numA)
        return std::stoi(a.substr(1)) < std::stoi(b.substr(1));
    return a < b;
}

struct Converted {
    std::vector<walk::Resource> expected; // from the .RES, as the image must hold them
    walk::Image image;
};

// Copies the fixture .RES into a fresh folder, converts it by its name without the extension, and
// expects only the success line.
Converted convertFixture(const std::string& name)
{
    TempDir dir;
    const walk::Bytes res = walk::readFile(walk::fixturePath(name + ".res"));
    dir.write(name + ".res", res);
    std::ostringstream console;
    EXPECT_EQ(qxres::runQxres(dir.path(name), console), 0);
    EXPECT_EQ(console.str(), dir.path(name + ".qxr") + " created successfully\n");

    Converted c;
    for (walk::Resource r : walk::readRes(res)) {
        // Types 17 and 0 are left out of the expectation, so the image must not hold them; the
        // rest are expected with language 0x409.
        if (r.type == "#17" || r.type == "#0")
            continue;
        r.language = 0x409;
        c.expected.push_back(r);
    }
    // The image is read before dir goes out of scope.
    c.image = walk::walkQxr(walk::readFile(dir.path(name + ".qxr")));
    return c;
}

auto byContent(std::vector<walk::Resource> v)
{
    // Sorting by type, name and data lets two lists compare equal whatever order they came in.
    std::sort(v.begin(), v.end(), [](const walk::Resource& a, const walk::Resource& b) {
        return std::tie(a.type, a.name, a.data) < std::tie(b.type, b.name, b.data);
    });
    return v;
}

class ConvertedFixture : public testing::TestWithParam<const char*> {};

TEST_P(ConvertedFixture, HoldsEveryResourceInOrderWithAlignedZeroPaddedData)
{
    const Converted c = convertFixture(GetParam());
    ASSERT_FALSE(c.expected.empty());
    // The image holds the same resources with the same bytes as the .RES, ignoring order.
    EXPECT_EQ(byContent(c.image.resources), byContent(c.expected));

    const auto& got = c.image.resources;
    // Within one type the names must not go down, and wherever the type changes it must go up,
    // both by identLess.
    for (std::size_t i = 1; i < got.size(); ++i) {
        if (got[i - 1].type == got[i].type)
            EXPECT_FALSE(identLess(got[i].name, got[i - 1].name)) << got[i - 1].name << " before " << got[i].name;
        else
            EXPECT_TRUE(identLess(got[i - 1].type, got[i].type)) << got[i - 1].type << " before " << got[i].type;
    }
    // Counts each run of one string type once; with the order checked above, each string type
    // forms one run.
    std::size_t stringTypes = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
        if ((i == 0 || got[i].type != got[i - 1].type) && got[i].type[0] != '#')
            ++stringTypes;
    EXPECT_EQ(c.image.rootNamed, stringTypes);

    // One relocation per resource, each at a data entry, in data-entry order, laid out
    // one after another.
    EXPECT_EQ(c.image.relocations, c.image.dataEntries);
    // Data entries are 16 bytes each, one right after another.
    for (std::size_t i = 1; i < c.image.dataEntries.size(); ++i)
        EXPECT_EQ(c.image.dataEntries[i], c.image.dataEntries[i - 1] + 16);

    // Each resource's data follows the previous one at the next 4-byte boundary; gaps are zero.
    const auto& img = c.image.image;
    std::uint32_t previousEnd = 0;
    for (std::size_t i = 0; i < c.image.dataEntries.size(); ++i) {
        const std::uint32_t at = walk::u32(img, c.image.dataEntries[i]);
        const std::uint32_t size = walk::u32(img, c.image.dataEntries[i] + 4);
        if (i > 0) {
            // Rounds the previous end up to a multiple of four: 13 becomes 16, 16 stays 16.
            EXPECT_EQ(at, (previousEnd + 3) & ~3u);
            for (std::uint32_t p = previousEnd; p < at; ++p)
                EXPECT_EQ(img[p], 0) << "gap byte at " << p;
        }
        previousEnd = at + size;
    }
}

INSTANTIATE_TEST_SUITE_P(ResourceCompilerOutput, ConvertedFixture,
                         testing::Values("program", "user_types", "languages", "german"));

TEST(ConvertedFixtures, ProgramLosesItsDialogIncludeAndKeepsTheRest)
{
    const Converted c = convertFixture("program");
    for (const auto& r : c.image.resources)
        EXPECT_NE(r.type, "#17");
    // Looks for a resource of the given type and name in the converted image.
    const auto has = [&](const std::string& type, const std::string& name) {
        return std::any_of(c.image.resources.begin(), c.image.resources.end(),
                           [&](const walk::Resource& r) { return r.type == type && r.name == name; });
    };
    EXPECT_TRUE(has("#4", "MAINMENU"));
    EXPECT_TRUE(has("#5", "ASKNAME"));
    EXPECT_TRUE(has("#5", "#200"));
    EXPECT_TRUE(has("#9", "MAINACCEL"));
    EXPECT_TRUE(has("#14", "MAINICON"));
    EXPECT_TRUE(has("#2", "#7"));
    EXPECT_TRUE(has("#16", "#1"));
    EXPECT_TRUE(has("#6", "#1"));   // strings 1 to 15
    EXPECT_TRUE(has("#6", "#251")); // string 4000
}

TEST(ConvertedFixtures, UserTypesKeepTheirNamesAndOrder)
{
    const Converted c = convertFixture("user_types");
    std::vector<std::string> listing;
    for (const auto& r : c.image.resources)
        listing.push_back(r.type + "/" + r.name);
    // Strings before numbers at both levels: LONGER comes before LONGERNAME as its prefix, and
    // EMPTY before #500 under #900.
    EXPECT_EQ(listing, (std::vector<std::string>{"MYTYPE/A", "MYTYPE/B", "MYTYPE/#3", "OTHER/A", "OTHER/LONGER",
                                                  "OTHER/LONGERNAME", "#10/MYTYPE", "#900/EMPTY", "#900/#500",
                                                  "#901/#5"}));
    // Two string types, MYTYPE and OTHER, and three numbered ones, #10, #900 and #901.
    EXPECT_EQ(c.image.rootNamed, 2u);
    EXPECT_EQ(c.image.rootNumbered, 3u);
}

TEST(ConvertedFixtures, BothLanguagesStaySeparateUnderOneLanguage)
{
    const Converted c = convertFixture("languages");
    std::size_t hundreds = 0;
    for (const auto& r : c.image.resources) {
        EXPECT_EQ(r.language, 0x409u);
        // Counts the type 10, name 100 resources; the fixture holds that resource in two
        // languages.
        hundreds += r.type == "#10" && r.name == "#100";
    }
    EXPECT_EQ(hundreds, 2u);
}

TEST(ConvertedFixtures, NothingButADialogIncludeHasNoObjects)
{
    TempDir dir;
    dir.write("include_only.res", walk::readFile(walk::fixturePath("include_only.res")));
    std::ostringstream console;
    // With the dialog include dropped nothing is left, so the command fails with code 1 and writes
    // no file.
    EXPECT_EQ(qxres::runQxres(dir.path("include_only.res"), console), 1);
    EXPECT_EQ(console.str(), "Error: " + dir.path("include_only.res") + " has no objects!\n");
    EXPECT_FALSE(dir.exists("include_only.qxr"));
}

} // namespace
