// The .RES reader: what it keeps, how it names, and how it refuses broken files.
#include "res_bytes.h"
#include "res_reader.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace resbytes;
using qxres::ResourceSet;

namespace {

// The two-line refusal for bytes that do not open as a 32-bit resource file; the empty, too-short
// and 16-bit cases expect exactly this text and nothing more.
constexpr const char* NotResMessage = "Error: Not a 32-bit Resource File\n"
                                      "(make sure you are using the 32-bit Resource Compiler)\n";

// Runs the parser the way the tests need it: the bytes go into set.fileBytes because parseResFile
// reads from the set, "t.res" is the name that appears in every expected message, and the console
// text is captured so it can be compared exactly.
std::size_t parse(const Bytes& bytes, ResourceSet& set, std::string& console)
{
    std::ostringstream out;
    set.fileBytes = bytes;
    const std::size_t n = qxres::parseResFile(set, "t.res", out);
    console = out.str();
    return n;
}

// Builds the bytes ident() appends for a string name and returns them as a std::string, so they
// can be compared with what nameBytes gives back.
std::string utf16z(const std::string& ascii)
{
    Bytes b;
    ident(b, ascii);
    return std::string(b.begin(), b.end());
}

// Overwrites the four bytes starting at `at` with the encoding u32 gives v. The buffer is taken by
// value, so the caller's original stays unchanged; `at` must leave four bytes in b.
Bytes withU32(Bytes b, std::size_t at, std::uint32_t v)
{
    Bytes w;
    u32(w, v);
    std::copy(w.begin(), w.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
}

// A one-entry file with numeric type 10, numeric name 1 and data "abc". The cases that patch
// single size fields at fixed offsets start from it.
Bytes oneNumbered() { return file({{std::uint16_t{10}, std::uint16_t{1}, "abc"}}); }

// One refusal case: `what` labels it and becomes the test name, `bytes` is the input, and
// `message` is the whole console text expected.
struct BadInput {
    const char* what;
    Bytes bytes;
    std::string message;
};

// gtest calls this to print a parameter, so a failure shows the short label instead of dumping
// every byte.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.what; }

class ReaderRefuses : public testing::TestWithParam<BadInput> {};

// A refusal must return 0 and print exactly the one expected message, with no further lines.
TEST_P(ReaderRefuses, WithOneMessageAndNoResources)
{
    ResourceSet set;
    std::string console;
    EXPECT_EQ(parse(GetParam().bytes, set, console), 0u);
    EXPECT_EQ(console, GetParam().message);
}

// Common start of the damaged-entry messages; each case appends its own reason. Every patched case
// reports offset 32, so the entry at fault always lies there.
const std::string Damaged = "Error: t.res is damaged: the resource entry at offset 32 ";

// Data size 0 and header size 64, then numeric type 10 and "NAME" as 16-bit units with no zero
// unit, and the file ends. The 64 already runs past the end, yet the expected message is the
// missing-zero one, so that check is what gets reported.
Bytes unterminatedName()
{
    Bytes b = signature();
    u32(b, 0);
    u32(b, 64);
    ident(b, std::uint16_t{10});
    for (char c : std::string("NAME"))
        u16(b, static_cast<unsigned char>(c));
    return b;
}

Bytes sixteenBit()
{
    // A 16-bit file starts straight with its first resource: 0xFF and a type word.
    return {0xFF, 0x0A, 0x00, 0xFF, 0x01, 0x00, 0x30, 0x10, 3, 0, 0, 0, 'a', 'b', 'c'};
}

// The damaged-size cases include 0xFFFFFFFF, which must still read as running past the end rather
// than wrap around into range. Header sizes 0 and 12 are refused as shorter than the header's own
// fields. Entries of type 17 or type 0 alone leave nothing to keep.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, ReaderRefuses,
    testing::Values(
        BadInput{"empty", {}, NotResMessage},
        BadInput{"shorter than a header", {0, 0, 0, 0, 0x20}, NotResMessage},
        BadInput{"16-bit", sixteenBit(), NotResMessage},
        BadInput{"first entry cut", [] { Bytes b = signature(); b.resize(20); return b; }(),
                 "Error: t.res is damaged: its first entry runs past the end of the file\n"},
        BadInput{"no entries", signature(), "Error: t.res has no objects!\n"},
        BadInput{"only dialog include", file({{std::uint16_t{17}, std::uint16_t{1}, "x.h"}}),
                 "Error: t.res has no objects!\n"},
        BadInput{"only type 0", file({{std::uint16_t{0}, std::uint16_t{1}, "zero"}}), "Error: t.res has no objects!\n"},
        BadInput{"header size past the end", withU32(oneNumbered(), 36, 4000), Damaged + "runs past the end of the file\n"},
        BadInput{"data size past the end", withU32(oneNumbered(), 32, 5), Damaged + "runs past the end of the file\n"},
        BadInput{"huge data size", withU32(oneNumbered(), 32, 0xFFFFFFFF), Damaged + "runs past the end of the file\n"},
        BadInput{"header size zero", withU32(oneNumbered(), 36, 0), Damaged + "has a header shorter than its own fields\n"},
        BadInput{"header size inside its fields", withU32(oneNumbered(), 36, 12),
                 Damaged + "has a header shorter than its own fields\n"},
        BadInput{"name without terminating zero", unterminatedName(), Damaged + "has a name without its terminating zero\n"},
        BadInput{"header cut after its sizes", [] { Bytes b = signature(); u32(b, 4); u16(b, 1); return b; }(),
                 Damaged + "runs past the end of the file\n"},
        BadInput{"numeric type cut short", [] { Bytes b = signature(); u32(b, 0); u32(b, 32); u16(b, 0xFFFF); return b; }(),
                 Damaged + "runs past the end of the file\n"}),
    [](const testing::TestParamInfo<BadInput>& info) {
        // gtest accepts only letters, digits and underscores in test names, so every other
        // character becomes '_', for example "16-bit" becomes "16_bit".
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(Reader, KeepsResourcesInFileOrderWithoutDialogIncludeOrTypeZero)
{
    // Four entries, of which type 17 and type 0 are dropped, so the two kept are the file's second
    // and fourth entries.
    const Bytes bytes = file({
        {std::uint16_t{17}, std::uint16_t{1}, "dialogs.h"},
        {std::uint16_t{10}, std::uint16_t{5}, "first"},
        {std::uint16_t{0}, std::uint16_t{9}, "zero"},
        {std::string("MYTYPE"), std::string("NAME"), "second!"},
    });
    ResourceSet set;
    std::string console;
    ASSERT_EQ(parse(bytes, set, console), 2u);
    EXPECT_EQ(console, "");
    const auto& r = set.resources;
    EXPECT_EQ(r[0].type, qxres::numericResId(10));
    EXPECT_EQ(r[0].name, qxres::numericResId(5));
    // The index counts kept resources from 1 in file order, not file positions: "first" is the
    // second entry in the file but has index 1.
    EXPECT_EQ(r[0].index, 1);
    EXPECT_EQ(set.data(r[0]), "first");
    EXPECT_EQ(r[1].index, 2);
    EXPECT_EQ(r[1].size, 7u);
    EXPECT_EQ(set.data(r[1]), "second!");
    // String ids are looked up through nameBytes and give back the same bytes ident() wrote.
    EXPECT_EQ(set.nameBytes(r[1].type), utf16z("MYTYPE"));
    EXPECT_EQ(set.nameBytes(r[1].name), utf16z("NAME"));
}

TEST(Reader, SharesStringTypesButNeverStringNames)
{
    const Bytes bytes = file({
        {std::uint16_t{10}, std::string("MYTYPE"), "a name spelled like a type"},
        {std::string("MYTYPE"), std::string("X"), "1"},
        {std::string("MYTYPE"), std::string("X"), "2"},
        {std::string("OTHER"), std::uint16_t{3}, "3"},
    });
    ResourceSet set;
    std::string console;
    ASSERT_EQ(parse(bytes, set, console), 4u);
    const auto& r = set.resources;
    // The type finds the earlier name entry with the same bytes and shares it.
    EXPECT_EQ(r[0].name, 1u);
    EXPECT_EQ(r[1].type, 1u);
    EXPECT_EQ(r[2].type, 1u);
    // Equal names are never shared: the two "X" names get 2 and 3, so names holds MYTYPE, X, X and
    // OTHER, four entries in all. Numeric ids take no entry.
    EXPECT_EQ(r[1].name, 2u);
    EXPECT_EQ(r[2].name, 3u);
    EXPECT_EQ(r[3].type, 4u);
    EXPECT_EQ(set.names.size(), 4u);
}

TEST(Reader, CarriesTheWordAfterTheNameField)
{
    // Numeric type and name end on a 4-byte boundary, so the word after them is DataVersion's low half.
    Bytes bytes = withU32(oneNumbered(), 48, 0xBEEF);
    ResourceSet set;
    std::string console;
    ASSERT_EQ(parse(bytes, set, console), 1u);
    // Patching the field shows the value comes from the file and not from a default.
    EXPECT_EQ(set.resources[0].wordAfterName, 0xBEEF);
}

TEST(Reader, TakesTrailingZeroBytesAsPadding)
{
    // The 40 zero bytes after the last entry must give neither another resource nor a message.
    Bytes bytes = oneNumbered();
    bytes.resize(bytes.size() + 40, 0);
    ResourceSet set;
    std::string console;
    EXPECT_EQ(parse(bytes, set, console), 1u);
    EXPECT_EQ(console, "");
}

TEST(Reader, EntryWithoutPaddingAtTheEndOfTheFile)
{
    Bytes bytes = file({{std::uint16_t{10}, std::uint16_t{1}, "abcde"}});
    // The 5 data bytes need 3 padding bytes to reach 8, so dropping 3 leaves the data as the
    // file's last bytes; the last entry must not need its padding.
    bytes.resize(bytes.size() - 3); // data ends the file, unpadded
    ResourceSet set;
    std::string console;
    ASSERT_EQ(parse(bytes, set, console), 1u);
    EXPECT_EQ(set.data(set.resources[0]), "abcde");
}

TEST(ReadResFile, ReportsFileProblemsWithTheNameItLookedFor)
{
    TempDir dir;
    std::ostringstream out;
    ResourceSet set;
    const std::string missing = dir.path("my.dir/prog");
    EXPECT_EQ(qxres::ReadResFile(missing, set, out), 0u);
    // The name is reported with ".res" added, and the dot in "my.dir" does not count as an
    // extension. The text has two spaces after the colon and must match exactly.
    EXPECT_EQ(out.str(), "File not found:  Unable to locate " + missing + ".res\n");

    // A directory exists but cannot be read as a file: one of the two file messages.
    std::filesystem::create_directory(dir.path("folder.res"));
    std::ostringstream out2;
    EXPECT_EQ(qxres::ReadResFile(dir.path("folder"), set, out2), 0u);
    const std::string name = dir.path("folder.res");
    // Either message is accepted because the test does not fix which step fails for a directory.
    EXPECT_TRUE(out2.str() == "Error opening file " + name + "\n" || out2.str() == "Error reading from file " + name + "\n")
        << out2.str();
}

TEST(ReadResFile, ReadsTheNameWithResAddedOrAsGiven)
{
    TempDir dir;
    dir.write("prog.res", oneNumbered());
    dir.write("prog.rc2", oneNumbered());
    // "prog" gets ".res" added, while "prog.res" and "prog.rc2" are opened as given: an existing
    // extension is never replaced.
    for (const char* arg : {"prog", "prog.res", "prog.rc2"}) {
        ResourceSet set;
        std::ostringstream out;
        EXPECT_EQ(qxres::ReadResFile(dir.path(arg), set, out), 1u) << arg;
        EXPECT_EQ(out.str(), "") << arg;
    }
}

struct ExtensionCase {
    const char* name;
    const char* withRes;
};

TEST(ReadResFile, ExtensionIsTheLastDotAfterAnySeparator)
{
    // ".res" is added only when the part after the last \, / or : has no dot. "a.b:prog" shows
    // that a colon counts as a separator, and ".hidden" is taken as already having an extension.
    const ExtensionCase cases[] = {
        {"prog", "prog.res"},           {"prog.res", "prog.res"},         {"prog.rc2", "prog.rc2"},
        {"my.dir\\prog", "my.dir\\prog.res"}, {"my.dir/prog", "my.dir/prog.res"}, {"a.b:prog", "a.b:prog.res"},
        {"dir\\x.y.res", "dir\\x.y.res"}, {".hidden", ".hidden"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qxres::withResExtension(c.name), c.withRes) << c.name;
}

} // namespace
