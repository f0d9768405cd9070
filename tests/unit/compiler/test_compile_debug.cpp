// What /D adds, read back through the debugger's own symbol-file reader: a line stop (int3)
// at the first code byte of every line with code, include segments, procedures, variables
// with their types and storage, user-defined types and the reset address.
#include "compile_helper.h"
#include "debugger/symbol_file.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qxtest;

namespace {

const char* const mainSource =
    "#COMPILE EXE\n"                              // 1
    "#DIM ALL\n"                                  // 2
    "TYPE Pair\n"                                 // 3
    "  a AS LONG\n"                               // 4
    "  b(1 TO 4) AS INTEGER\n"                    // 5
    "END TYPE\n"                                  // 6
    "GLOBAL total AS LONG\n"                      // 7
    "#INCLUDE \"helpers.inc\"\n"                  // 8
    "FUNCTION QxMain () AS LONG\n"                // 9
    "  LOCAL i AS LONG, s AS STRING\n"            // 10
    "  LOCAL p AS Pair, q AS LONG PTR\n"          // 11
    "  DIM v(1 TO 3) AS DOUBLE\n"                 // 12
    "\n"                                          // 13
    "  FOR i = 1 TO 3   ' comment\n"              // 14
    "    Add i\n"                                 // 15
    "  NEXT\n"                                    // 16
    "  s = \"x\" + _\n"                           // 17
    "      \"y\"\n"                               // 18
    "  IF i THEN PRINT s ELSE PRINT i\n"          // 19
    "END FUNCTION\n";                             // 20

const char* const helpers =
    "SUB Add(n AS LONG)\n"                        // 1
    "  total = total + n\n"                       // 2
    "END SUB\n";                                  // 3

struct Built {
    qxcon::CompileResult result;
    std::string image;
    qxdebug::SymbolFile symbols;
    // load stays -1 unless build loaded the symbol file, which happens only for a debug build.
    int load = -1;
};

void build(const TempDir& dir, Built& b, bool debug = true)
{
    // The folder itself is passed as the include path so that #INCLUDE "helpers.inc" can be found.
    b.result = compileFiles(dir, {{"main.bas", mainSource}, {"helpers.inc", helpers}}, debug, {dir.path("")});
    b.image = readText(dir.path("main.exe"));
    if (debug)
        b.load = b.symbols.loadFile(dir.path("main.exe.QXD"));
}

TEST(CompileDebug, EveryLineWithCodeStartsWithALineStop)
{
    TempDir dir;
    Built b;
    build(dir, b);
    ASSERT_TRUE(b.result.ok) << b.result.log;
    ASSERT_EQ(b.load, qxdebug::SymbolLoadOk);
    const PeImage pe(b.image);
    // File numbers in segments and lines are 1-based indexes into this list: 1 is main.bas, 2 is
    // helpers.inc. equivalent compares the files themselves, not how their paths are spelled.
    const auto files = b.symbols.fileNames();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(std::filesystem::equivalent(files[0], dir.path("main.bas")));
    EXPECT_TRUE(std::filesystem::equivalent(files[1], dir.path("helpers.inc")));

    // main.bas up to the #INCLUDE, the include, the rest of main.bas
    const auto segs = b.symbols.segments();
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_EQ(segs[0].file, 1); EXPECT_EQ(segs[0].lineCount, 8);
    EXPECT_EQ(segs[1].file, 2); EXPECT_EQ(segs[1].lineCount, 3);
    EXPECT_EQ(segs[2].file, 1); EXPECT_EQ(segs[2].lineCount, 12);

    struct Expect { std::uint16_t file; std::uint32_t line; bool code; };
    const Expect lines[] = {
        {1, 1, false}, {1, 7, false}, {1, 9, false}, {1, 10, false}, {1, 12, true}, {1, 13, false},
        {1, 14, true}, {1, 15, true}, {1, 16, true}, {1, 17, true}, {1, 18, false}, {1, 19, true},
        {1, 20, true}, {2, 1, false}, {2, 2, true}, {2, 3, true}};
    for (const Expect& e : lines) {
        const auto range = b.symbols.lineToAddress(e.file, e.line);
        EXPECT_EQ(range.size > 0, e.code) << "file " << e.file << " line " << e.line;
        if (e.code) {
            // lineToAddress gives an RVA, which byteAt takes as is. procedureAt takes an absolute
            // address, hence the added imageBase.
            EXPECT_EQ(pe.byteAt(range.offset), 0xCC) << "file " << e.file << " line " << e.line;
            EXPECT_NE(b.symbols.procedureAt(pe.imageBase() + range.offset), 0);
            // Asking for the byte after the stop shows that the whole range, not only its first
            // byte, maps back to the line.
            const auto back = b.symbols.addressToLine(range.offset + 1);
            EXPECT_EQ(back, (qxdebug::SourcePosition{e.line, e.file}));
        }
    }
    // every line of both files: code means a stop at its first byte
    for (std::uint16_t f = 1; f <= 2; ++f)
        for (std::uint32_t line = 1; line <= (f == 1 ? 20u : 3u); ++line) {
            const auto range = b.symbols.lineToAddress(f, line);
            if (range.size) {
                EXPECT_EQ(pe.byteAt(range.offset), 0xCC) << f << ":" << line;
            }
        }
    // a line without code resolves to the next line that has some
    EXPECT_EQ(b.symbols.lineToAddress(1, 13).offset, b.symbols.lineToAddress(1, 14).offset);
}

TEST(CompileDebug, ProceduresVariablesTypesAndReset)
{
    TempDir dir;
    Built b;
    build(dir, b);
    ASSERT_EQ(b.load, qxdebug::SymbolLoadOk) << b.result.log;
    const PeImage pe(b.image);
    const auto procs = b.symbols.procedures();
    // The two procedures are QxMain and Add.
    ASSERT_EQ(procs.size(), 2u);
    for (const auto& p : procs) {
        EXPECT_GT(p.size, 0);
        // p.start is absolute, so imageBase is taken off to get the RVA; each procedure must start
        // with 0x55.
        EXPECT_EQ(pe.byteAt(static_cast<std::uint32_t>(p.start) - pe.imageBase()), 0x55) << "push ebp";
    }

    struct VarCase { const char* name; int type; std::uint16_t storage; bool global; };
    // Type 11 is DOUBLE, so 11 + 32 marks V as an array of them. Storage 0x02 is global, 0x01 a
    // local, 0x801 a local pointer and 0x20 the parameter.
    const VarCase vars[] = {
        {"TOTAL", 5, 0x02, true}, {"I", 5, 0x01, false}, {"S", 23, 0x01, false},
        {"P", 20, 0x01, false},   {"Q", 5, 0x801, false}, {"V", 11 + 32, 0x01, false},
        {"N", 5, 0x20, false}};
    for (const VarCase& c : vars) {
        const auto rec = b.symbols.findVariable(c.name);
        ASSERT_TRUE(rec) << c.name;
        const auto inst = b.symbols.instances(*rec);
        ASSERT_EQ(inst.size(), 1u) << c.name;
        EXPECT_EQ(inst[0].type, c.type) << c.name;
        EXPECT_EQ(inst[0].storage, c.storage) << c.name;
        EXPECT_EQ(inst[0].procedure == 0, c.global) << c.name;
        if (!c.global) {
            // Locals must lie below -116 in the frame; the parameter, which has the 0x20 flag,
            // must lie below 100.
            EXPECT_LT(inst[0].address, c.storage & 0x20 ? 100 : -116) << c.name << ": below the error byte";
        }
    }
    const auto p = b.symbols.instances(*b.symbols.findVariable("P"))[0];
    // Pair is 12 bytes: a LONG at 0, then four 2-byte INTEGERs from offset 4 (4 + 4 × 2).
    EXPECT_EQ(p.size, 12);
    // Names are looked up in upper case. The flag is true for the array member B and false for the
    // scalar A.
    const auto member = b.symbols.findMember("B", true, p.typeNumber);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->memberOffset, 4u);
    EXPECT_EQ(member->elementSize, 2);
    EXPECT_EQ(member->lowerBound, 1);
    EXPECT_EQ(member->upperBound, 4);
    EXPECT_TRUE(b.symbols.findMember("A", false, p.typeNumber));

    // The reset address ends the program: push 0, then the call of the library's exit.
    const std::uint32_t reset = b.symbols.resetAddress() - pe.imageBase();
    // 0x68 is push imm32, 5 bytes long, so the 0xFF five bytes on starts the indirect call.
    EXPECT_EQ(pe.byteAt(reset), 0x68);
    EXPECT_EQ(pe.byteAt(reset + 5), 0xFF);
    EXPECT_GT(b.symbols.dataBase(), pe.imageBase());
}

TEST(CompileDebug, EveryProcedureOwnsItsFirstAndLastByteAndNoOther)
{
    const char* source =
        "SUB One\n"
        "  PRINT 1\n"
        "END SUB\n"
        "FUNCTION Two (n AS LONG) AS LONG\n"
        "  FUNCTION = n + 2\n"
        "END FUNCTION\n"
        "SUB Three (a AS LONG, b AS DOUBLE)\n"
        "  PRINT a; b\n"
        "END SUB\n"
        "FUNCTION QxMain () AS LONG\n"
        "  One\n"
        "  Three Two(1), 2.5\n"
        "END FUNCTION\n";
    TempDir dir;
    const auto r = compileSource(dir, source, true);
    ASSERT_TRUE(r.ok) << r.log;
    qxdebug::SymbolFile symbols;
    ASSERT_EQ(symbols.loadFile(dir.path("main.exe.QXD")), qxdebug::SymbolLoadOk);
    auto procs = symbols.procedures();
    ASSERT_EQ(procs.size(), 4u);
    // The procedures are sorted by start so that neighbours can be compared.
    std::sort(procs.begin(), procs.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    for (std::size_t i = 0; i < procs.size(); ++i) {
        const auto& p = procs[i];
        const auto first = static_cast<std::uint32_t>(p.start);
        // last is start + size, so size counts the bytes after the first: procedureAt(last) must
        // still give this procedure, and the next one begins at last + 1.
        const auto last = first + static_cast<std::uint32_t>(p.size);
        EXPECT_EQ(symbols.procedureAt(first), p.number) << "first byte of procedure " << p.number;
        EXPECT_EQ(symbols.procedureAt(last), p.number) << "last byte of procedure " << p.number;
        EXPECT_NE(symbols.procedureAt(first - 1), p.number);
        EXPECT_NE(symbols.procedureAt(last + 1), p.number);
        if (i + 1 < procs.size()) {
            // procedures follow each other without a gap and without sharing a byte
            EXPECT_EQ(last + 1, static_cast<std::uint32_t>(procs[i + 1].start)) << "after procedure " << p.number;
        }
    }
}

TEST(CompileDebug, BlockStatementsHaveCodeWhereTheyTestOrJump)
{
    const char* source =
        "FUNCTION QxMain () AS LONG\n"   // 1  no code: the frame is set up before line 2
        "  LOCAL i AS LONG\n"            // 2  declaration
        "  IF i = 1 THEN\n"              // 3  test
        "    i = 2\n"                    // 4
        "  ELSEIF i = 2 THEN\n"          // 5  test
        "    i = 3\n"                    // 6
        "  ELSE\n"                       // 7  label only
        "    i = 4\n"                    // 8
        "  END IF\n"                     // 9  label only
        "  SELECT CASE i\n"              // 10 selector
        "    CASE 1, 2\n"                // 11 tests
        "    CASE ELSE\n"                // 12 label only
        "  END SELECT\n"                 // 13 label only
        "  DO\n"                         // 14 no test at the top
        "  LOOP UNTIL i\n"               // 15 test
        "  WHILE i < 3\n"                // 16 test
        "  WEND\n"                       // 17 jump back
        "END FUNCTION\n";                // 18 return
    // The flags are indexed by line - 1 and follow the trailing comments of the source.
    const bool code[] = {false, false, true, true, true, true, false, true, false, true, true, false, false, false, true, true, true, true};
    TempDir dir;
    const auto r = compileSource(dir, source, true);
    ASSERT_TRUE(r.ok) << r.log;
    qxdebug::SymbolFile symbols;
    ASSERT_EQ(symbols.loadFile(dir.path("main.exe.QXD")), qxdebug::SymbolLoadOk);
    const PeImage pe(readText(dir.path("main.exe")));
    for (std::uint32_t line = 1; line <= 18; ++line) {
        const auto range = symbols.lineToAddress(1, line);
        EXPECT_EQ(range.size > 0, code[line - 1]) << "line " << line;
        if (range.size) {
            EXPECT_EQ(pe.byteAt(range.offset), 0xCC) << "line " << line;
        }
    }
}

TEST(CompileDebug, AnAsTypeCoversTheUntypedNamesBeforeIt)
{
    TempDir dir;
    // a has no type before "b AS DOUBLE", so it takes DOUBLE (11). c$ is a string (23). d, with no
    // type before "e AS WORD", takes WORD (1).
    const auto r = compileSource(dir, "#DIM ALL\nFUNCTION QxMain () AS LONG\n  LOCAL a, b AS DOUBLE, c$, d, e AS WORD\nEND FUNCTION\n", true);
    ASSERT_TRUE(r.ok) << r.log;
    qxdebug::SymbolFile symbols;
    ASSERT_EQ(symbols.loadFile(dir.path("main.exe.QXD")), qxdebug::SymbolLoadOk);
    const std::pair<const char*, int> expected[] = {{"A", 11}, {"B", 11}, {"C", 23}, {"D", 1}, {"E", 1}};
    for (const auto& [name, type] : expected) {
        const auto rec = symbols.findVariable(name);
        ASSERT_TRUE(rec) << name;
        EXPECT_EQ(symbols.instances(*rec).at(0).type, type) << name;
    }
}

TEST(CompileDebug, WithoutDebugThereAreNoLineStops)
{
    TempDir debugDir, plainDir;
    Built withStops, plain;
    build(debugDir, withStops);
    build(plainDir, plain, false);
    ASSERT_TRUE(plain.result.ok) << plain.result.log;
    // Without /D no symbol file is written.
    EXPECT_FALSE(plainDir.exists("main.exe.QXD"));
    const PeImage pe(plain.image);
    const std::uint32_t entry = pe.entryRva();
    // Without line stops, the entry point's first byte is push ebp (0x55) rather than int3.
    EXPECT_EQ(pe.byteAt(entry), 0x55);
}

} // namespace
