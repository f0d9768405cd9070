// qxdump on a file the writer makes, and its one-line refusals of damaged files.
#include "qxd_dump.h"
#include "sample_symbols.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace sample;

namespace {

// Everything one run of qxdump::run leaves behind: its return code and the full text it wrote to
// each of its two streams.
struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Passes argc 2, with the program name and the one path, and collects both streams in memory so
// that each test can compare the whole text.
Outcome runOn(const std::string& path)
{
    std::ostringstream out, err;
    const char* argv[] = {"qxdump", path.c_str()};
    const int code = qxdump::run(2, argv, out, err);
    return {code, out.str(), err.str()};
}

// Replaces the variables and types of program() with a name A that has a global instance (storage
// 0x02, address 0x10) and one in procedure 1 (storage 0x01, address -8), and with Y, an array
// member of type 3 with bounds -1 to 5.
qxdwriter::SymbolDescription dumped()
{
    qxdwriter::SymbolDescription d = program();
    d.variables = {{"A", 0, {{4, 0, 0x02, 0x10, 0, 0}, {4, 1, 0x01, -8, 0, 0}}}};
    d.types = {{3, {{"Y", 4, 0, 4, true, 2, -1, 5}}}};
    return d;
}

} // namespace

// In the expected text each line's offset is the one before it plus that line's size (0x1005 + 7 =
// 0x100C), and a procedure's end is start plus size (0x40100C + 202 = 0x4010D6).
TEST(Qxdump, PrintsEveryPartOfTheFile)
{
    TempDir dir;
    const std::string path = dir.path("P.EXE.QXD");
    ASSERT_TRUE(qxdwriter::writeSymbolFile(dumped(), path));
    const Outcome r = runOn(path);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Symbol file: " + path + "\n"
                     "Writer version: 0x0210.0x20, oldest reader: 0x0210.0x20\n"
                     "Data base: 0x00500000\n"
                     "Reset address: 0x00401234\n"
                     "Blocks: 1\n"
                     "Source files: 2 (header: 2)\n"
                     "  1  C:\\PROG\\MAIN.BAS\n"
                     "  2  C:\\PROG\\LIB.INC\n"
                     "Segments: 3\n"
                     "  1  file 1  kind 1  lines 1-3  (global 1-3)\n"
                     "  2  file 2  kind 1  lines 1-4  (global 4-7)\n"
                     "  3  file 1  kind 1  lines 4-8  (global 8-12)\n"
                     "Line map: 12 lines\n"
                     "  file 1  line 1  offset 0x00001000  size 5\n"
                     "  file 1  line 2  offset 0x00001005  size 0\n"
                     "  file 1  line 3  offset 0x00001005  size 7\n"
                     "  file 2  line 1  offset 0x0000100C  size 0\n"
                     "  file 2  line 2  offset 0x0000100C  size 3\n"
                     "  file 2  line 3  offset 0x0000100F  size 200\n"
                     "  file 2  line 4  offset 0x000010D7  size 0\n"
                     "  file 1  line 4  offset 0x000010D7  size 4\n"
                     "  file 1  line 5  offset 0x000010DB  size 0\n"
                     "  file 1  line 6  offset 0x000010DB  size 0\n"
                     "  file 1  line 7  offset 0x000010DB  size 6\n"
                     "  file 1  line 8  offset 0x000010E1  size 2\n"
                     "Procedures: 3\n"
                     "  1  start 0x00401000  size 11  end 0x0040100B\n"
                     "  2  start 0x0040100C  size 202  end 0x004010D6\n"
                     "  3  start 0x004010D7  size 11  end 0x004010E2\n"
                     "Names:\n"
                     "  A  variable  flags 0x00\n"
                     "    global  type 4  storage 0x0002  address 0x00000010  size 0  type number 0\n"
                     "    procedure 1  type 4  storage 0x0001  address 0xFFFFFFF8 (-8)  size 0  type number 0\n"
                     "  Y  array member of type 3  type 4  type number 0  offset 4  element size 2  bounds -1 to 5\n");
}

TEST(Qxdump, RefusesUnreadableRefusedAndDamagedFilesInOneLine)
{
    TempDir dir;
    const Bytes good = qxdwriter::buildSymbolFile(dumped());

    // A single changed byte at offset 0 of the header is enough to fail the magic check.
    Bytes badMagic = good;
    badMagic[0] = 'X';
    // Writing the first segment's own reference into its next field makes the list point back to
    // itself.
    Bytes looping = good;
    const std::uint32_t firstSegment = get32(looping, FirstSegmentAt);
    set32(looping, recordAt(looping, firstSegment), firstSegment);
    Bytes missingBlock = good;
    // Block 3, slot 2, in a file of one block: (3 << 17) | 2 is the 0x00060002 in the expected
    // message.
    set32(missingBlock, FirstProcedureAt, (3u << 17) | 2u);
    // Alone in the file, the name record of A is the last record of its block.
    qxdwriter::SymbolDescription onlyA;
    onlyA.variables = {{"A", 0, {}}};
    Bytes overlongName = qxdwriter::buildSymbolFile(onlyA);
    // Byte 5 of a name record is the name length, so 255 makes the name run past the end of the
    // block.
    overlongName[recordAt(overlongName, get32(overlongName, NameHashAt + 4 * (1 + 'A'))) + 5] = 255;
    Bytes shortStream = good;
    // With no stream nodes, not one of the 13 numbers can be read: the first line offset plus the
    // 12 line sizes.
    set32(shortStream, FirstStreamNodeAt, 0);

    // Each says is a piece of the message, matched as a substring.
    const struct {
        const char* name;
        Bytes bytes;
        std::string says;
    } cases[] = {
        {"TRUNC.QXD", Bytes(good.begin(), good.begin() + 2000), "cannot be read"},
        {"MAGIC.QXD", badMagic, "wrong magic or version"},
        {"LOOP.QXD", looping, "segment list loops back"},
        {"BLOCK.QXD", missingBlock, "procedure list: reference 0x00060002 leads outside"},
        {"NAME.QXD", overlongName, "runs past its block"},
        {"STREAM.QXD", shortStream, "line-size stream ends after 0 of 13 numbers"},
    };
    // The one-line check alone would also pass on empty err, because npos equals size() - 1 when
    // size() is 0; the substring check before it rules that out.
    for (const auto& c : cases) {
        dir.write(c.name, c.bytes);
        const Outcome r = runOn(dir.path(c.name));
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err; // exactly one line
    }
    // A path that does not exist gets the same code 1 as a damaged file.
    EXPECT_EQ(runOn(dir.path("MISSING.QXD")).code, 1);

    std::ostringstream out, err;
    const char* argv[] = {"qxdump"};
    // With no path argument the code is 2, so usage errors stay apart from file errors.
    EXPECT_EQ(qxdump::run(1, argv, out, err), 2);
}
