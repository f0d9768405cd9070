// #RESOURCE: the converted resource file becomes the program's resource section, moved to the
// section's place; a missing or damaged file is an error line at the directive.
#include "compile_helper.h"
#include "qxr_writer.h"
#include "res_reader.h"
#include "resource_walk.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace qxtest;

namespace {

// Converts a .res fixture into the converted resource format and returns its bytes; a read that
// returns zero fails the test and shows what the reader printed.
std::string qxrOf(const std::string& fixture)
{
    qxres::ResourceSet set;
    std::ostringstream console;
    EXPECT_GT(qxres::ReadResFile(walk::fixturePath(fixture + ".res"), set, console), 0u) << console.str();
    const std::vector<unsigned char> bytes = qxres::buildQxrFile(set);
    return std::string(bytes.begin(), bytes.end());
}

// Reads four bytes little-endian, so bytes 01 02 03 04 give 0x04030201; at() throws if the range
// runs past the string.
std::uint32_t get32(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b.at(at + static_cast<std::size_t>(i)));
    return v;
}

// Writes v as four little-endian bytes, the inverse of get32.
void put32(std::string& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(at + static_cast<std::size_t>(i)) = static_cast<char>(v >> (8 * i));
}

// "#RESOURCE " is 10 characters, so the file name starts at column 11, the position the error
// cases expect.
const char Program[] = "#RESOURCE \"res.qxr\"\nFUNCTION QxMain () AS LONG\n  PRINT \"hi\"\nEND FUNCTION\n";

} // namespace

TEST(CompileResource, TheImageIsTheResourceSectionMovedToItsPlace)
{
    for (const char* fixture : {"program", "user_types", "languages"}) {
        TempDir dir;
        const std::string qxr = qxrOf(fixture);
        writeText(dir, "res.qxr", qxr);
        const qxcon::CompileResult r = compileSource(dir, Program);
        ASSERT_TRUE(r.ok) << fixture << ": " << r.log;
        const std::string bytes = readText(r.programPath);
        const PeImage pe(bytes);
        ASSERT_TRUE(pe.valid());
        // In the PE format, offset 0x3C holds the file offset of the PE header.
        const std::size_t peAt = get32(bytes, 0x3C);
        // The optional header starts 24 bytes into the PE header, and its data directories start
        // 96 bytes into that; entry 2, at eight bytes per entry, holds the resource directory's
        // address and size.
        const std::uint32_t rva = get32(bytes, peAt + 24 + 96 + 8 * 2);
        const std::uint32_t size = get32(bytes, peAt + 24 + 96 + 8 * 2 + 4);
        ASSERT_NE(rva, 0u) << fixture;

        // The section as the loader sees it: the image, each data entry's address moved by rva.
        const std::uint32_t relocations = get32(qxr, 4);
        // The converted file holds a relocation count at offset 4, then that many 4-byte offsets
        // starting at offset 8, then the section image.
        std::string expected = qxr.substr(8 + 4 * relocations);
        // Pads the image to a multiple of 4, so a 13-byte image is expected as 16 bytes.
        expected.resize((expected.size() + 3) / 4 * 4, '\0');
        // Each listed offset names a 32-bit value in the image that must be increased by the
        // section's address.
        for (std::uint32_t i = 0; i < relocations; ++i) {
            const std::uint32_t at = get32(qxr, 8 + 4 * i);
            put32(expected, at, get32(expected, at) + rva);
        }
        ASSERT_EQ(size, expected.size()) << fixture;
        std::string section;
        // byteAt reads by virtual address, so the section is checked where the loader maps it.
        for (std::uint32_t i = 0; i < size; ++i)
            section += static_cast<char>(pe.byteAt(rva + i));
        EXPECT_EQ(section, expected) << fixture;

        // The section is named, follows the data and the image's size covers it.
        const std::size_t sections = peAt + 24 + get32(bytes, peAt + 20) % 0x10000;
        // NumberOfSections is the low 16 bits at offset 6.
        const unsigned count = get32(bytes, peAt + 6) % 0x10000;
        ASSERT_EQ(count, 4u);
        // Section headers are 40 bytes each, so the fourth starts 120 bytes in; the resource
        // section must be the last one.
        const std::size_t last = sections + 40 * 3;
        EXPECT_EQ(bytes.substr(last, 6), std::string(".rsrc\0", 6));
        // The section's VirtualAddress, 12 bytes into its header, must match the data directory.
        EXPECT_EQ(get32(bytes, last + 12), rva);
        EXPECT_GE(get32(bytes, peAt + 24 + 56), rva + size); // SizeOfImage
    }
}

TEST(CompileResource, AProgramWithoutTheDirectiveHasNoResourceSection)
{
    TempDir dir;
    const qxcon::CompileResult r = compileSource(dir, "FUNCTION QxMain () AS LONG\nEND FUNCTION\n");
    ASSERT_TRUE(r.ok) << r.log;
    const std::string bytes = readText(r.programPath);
    const std::size_t peAt = get32(bytes, 0x3C);
    // Without the directive, the resource directory entry is empty and there is one section fewer.
    EXPECT_EQ(get32(bytes, peAt + 24 + 96 + 16), 0u);
    EXPECT_EQ(get32(bytes, peAt + 6) % 0x10000, 3u);
}

TEST(CompileResource, MissingOrDamagedFilesAreErrorsAtTheDirective)
{
    const std::string good = qxrOf("program");
    std::string unlisted = good; // a relocation that is not a data entry's address
    // Moving the first offset by 4 points it past the data entry's address.
    put32(unlisted, 8, get32(unlisted, 8) + 4);
    std::string tooMany = good;
    // A relocation count far larger than the file could hold.
    put32(tooMany, 4, 0x40000000);
    struct Case {
        const char* what;
        const char* source;
        std::string qxr; // written as res.qxr unless empty
        const char* message;
        const char* place;
    };
    // Each case expects the error at the directive; "no name" checks only the line, and "twice"
    // expects the second directive, indented and spelled $RESOURCE, at 2:3.
    const Case cases[] = {
        {"missing", Program, "", "Resource file not found: res.qxr", "(1:11)"},
        {"truncated in the middle", Program, good.substr(0, good.size() / 2), "Resource file damaged", "(1:11)"},
        {"cut inside the header", Program, good.substr(0, 10), "Resource file damaged", "(1:11)"},
        {"not a converted file", Program, "RIFF and something else", "not a converted resource file", "(1:11)"},
        {"one byte", Program, std::string("\0", 1), "not a converted resource file", "(1:11)"},
        {"relocation list too long", Program, tooMany, "the relocation list runs past the end", "(1:11)"},
        {"relocation off a data entry", Program, unlisted, "does not name every data entry once", "(1:11)"},
        {"no name", "#RESOURCE\nFUNCTION QxMain () AS LONG\nEND FUNCTION\n", good, "needs a file name", "(1:"},
        {"twice", "#RESOURCE \"res.qxr\"\n  $RESOURCE \"res.qxr\"\nFUNCTION QxMain () AS LONG\nEND FUNCTION\n", good,
         "Duplicate definition", "(2:3)"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (!c.qxr.empty())
            writeText(dir, "res.qxr", c.qxr);
        // A program from an earlier build is planted, so the last check can show that a failed
        // build leaves it untouched.
        writeText(dir, "main.exe", "a program from an earlier build");
        const qxcon::CompileResult r = compileSource(dir, c.source);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(hasErrorLine(r.log)) << c.what << ": " << r.log;
        EXPECT_NE(r.log.find(c.message), std::string::npos) << c.what << ": " << r.log;
        EXPECT_NE(r.log.find(std::string("main.bas") + c.place), std::string::npos) << c.what << ": " << r.log;
        EXPECT_EQ(readText(dir.path("main.exe")), "a program from an earlier build") << c.what;
    }
}

TEST(CompileResource, TheFileIsFoundBesideTheSourceAndAlongTheIncludePath)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path("inc"));
    writeText(dir, "inc/res.qxr", qxrOf("german"));
    // res.qxr exists only in the inc folder, so it must be found through the include path.
    const qxcon::CompileResult r = compileFiles(dir, {{"main.bas", Program}}, false, {dir.path("inc")});
    EXPECT_TRUE(r.ok) << r.log;
}
