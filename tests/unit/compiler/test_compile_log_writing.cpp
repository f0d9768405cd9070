// The compiler's log: the success line the IDE takes the program from, error lines with file,
// line and column (include files too), and bad input that must end in an error line.
#include "compile_helper.h"

#include <gtest/gtest.h>

using namespace qxtest;

namespace {

// A complete program for tests where the content does not matter; its lines end in CRLF, while the
// other sources in this file use bare LF, so both line endings get compiled.
const char* const minimal = "#COMPILE EXE\r\nFUNCTION QxMain () AS LONG\r\n  PRINT 1\r\nEND FUNCTION\r\n";

// Returns the log up to its first CRLF; with no CRLF, find returns npos and substr takes the whole
// log.
std::string firstLine(const std::string& log) { return log.substr(0, log.find("\r\n")); }

TEST(CompileLog, SuccessNamesTheProgramAndWritesNoSymbolsWithoutDebug)
{
    TempDir dir;
    // A leftover symbol file is planted before the build, so the last check can show that a build
    // without debug removes it.
    writeText(dir, "main.exe.QXD", "stale");
    const auto r = compileSource(dir, minimal);
    ASSERT_TRUE(r.ok) << r.log;
    // The log written beside the source must match the returned log byte for byte.
    EXPECT_EQ(readText(dir.path("main.log")), r.log);
    ASSERT_EQ(r.log.rfind("Target compilation:", 0), 0u);
    // Skips the 19 characters of "Target compilation:"; the next line skips any padding blanks, so
    // the program path may follow any number of spaces.
    const std::string rest = firstLine(r.log).substr(19);
    const std::string name = rest.substr(rest.find_first_not_of(' '));
    // equivalent compares the files themselves, so a path spelled differently still matches the
    // program beside the source.
    EXPECT_TRUE(std::filesystem::equivalent(name, dir.path("main.exe")));
    EXPECT_FALSE(hasErrorLine(r.log));
    EXPECT_TRUE(PeImage(readText(dir.path("main.exe"))).valid());
    EXPECT_FALSE(dir.exists("main.exe.QXD")) << "a stale symbol file must not outlive a build without /D";
}

// One row of the error table: a source, its expected error code and the 1-based line and column of
// the reported position.
struct ErrorCase {
    const char* source;
    int code;
    int line;
    int column;
};

// Lets gtest name a failing row by its code and position instead of dumping the struct's bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << "error " << c.code << " at " << c.line << ":" << c.column; }

class CompileErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CompileErrors, OneErrorLineWithPositionAndMessage)
{
    const ErrorCase& c = GetParam();
    TempDir dir;
    const auto r = compileSource(dir, c.source);
    ASSERT_FALSE(r.ok);
    // A failed build must leave no program behind.
    EXPECT_FALSE(dir.exists("main.exe")) << r.log;
    // The position is the source's full path followed by (line:column); in the first row "  PRINT
    // (1 + " is 13 characters, so column 14 is just past the line's end, where the missing operand
    // was expected.
    const std::string expected = "Error " + std::to_string(c.code) + " in " + dir.path("main.bas") + "(" +
                                 std::to_string(c.line) + ":" + std::to_string(c.column) + ")";
    EXPECT_EQ(firstLine(r.log), expected) << r.log;
    // Everything after the first CRLF is the message; it must hold at least one character before
    // its closing CRLF.
    const std::string message = r.log.substr(r.log.find("\r\n") + 2);
    EXPECT_GT(message.size(), 2u);
    EXPECT_EQ(message.substr(message.size() - 2), "\r\n");
}

// Columns count from 1: in the second row "  x = 1" puts x at column 3. Sources here use LF only,
// and several rows declare or use a name the language also uses, such as len, name or TIMER.
const ErrorCase errorCases[] = {
    {"FUNCTION QxMain () AS LONG\n  PRINT (1 + \nEND FUNCTION\n", 401, 2, 14},
    {"#DIM ALL\nFUNCTION QxMain () AS LONG\n  x = 1\nEND FUNCTION\n", 402, 3, 3},
    {"FUNCTION QxMain () AS LONG\n  Missing 1\nEND FUNCTION\n", 403, 2, 3},
    {"FUNCTION QxMain () AS LONG\n  LOCAL a AS LONG\n  a = \"text\"\nEND FUNCTION\n", 404, 3, 3},
    {"FUNCTION QxMain () AS LONG\n  LOCAL a AS LONG\n  LOCAL a AS LONG\nEND FUNCTION\n", 405, 3, 9},
    {"FUNCTION QxMain () AS LONG\n  GOTO there\nEND FUNCTION\n", 406, 2, 3},
    {"SUB Other\nEND SUB\n", 413, 1, 1},
    {"FUNCTION QxMain () AS LONG\n  FOR i& = 1 TO 2\nEND FUNCTION\n", 414, 2, 3},
    {"SUB S(a AS LONG)\nEND SUB\nFUNCTION QxMain () AS LONG\n  S 1, 2\nEND FUNCTION\n", 415, 4, 3},
    {"FUNCTION QxMain () AS LONG\n  PRINT 1 2\nEND FUNCTION\n", 418, 2, 11},
    {"FUNCTION QxMain () AS LONG\n  LOCAL r AS Nothing\nEND FUNCTION\n", 421, 2, 14},
    {"FUNCTION QxMain () AS LONG\n  EXIT FOR\nEND FUNCTION\n", 422, 2, 3},
    {"FUNCTION QxMain () AS LONG\n  LOCAL a() AS LONG\n  a = 1\nEND FUNCTION\n", 419, 3, 3},
    {"FUNCTION QxMain () AS LONG\n  PRINT \"open\nEND FUNCTION\n", 401, 2, 9},
    {"FUNCTION QxMain () AS LONG\n  LOCAL big AS STRING * 600000\nEND FUNCTION\n", 420, 2, 9},
    {"FUNCTION QxMain () AS LONG\n  LOCAL len AS LONG\nEND FUNCTION\n", 405, 2, 9},
    {"FUNCTION QxMain () AS STRING\nEND FUNCTION\n", 413, 1, 1},
    {"FUNCTION QxMain () AS LONG\n  PRINT TIMER\nEND FUNCTION\n", 406, 2, 9},
    {"TYPE A\n x AS LONG\nEND TYPE\nTYPE B\n x AS LONG\nEND TYPE\nFUNCTION QxMain () AS LONG\n  LOCAL a AS A, b AS B\n  a = b\nEND FUNCTION\n", 404, 9, 7},
    {"FUNCTION QxMain () AS LONG\n  CLS\nEND FUNCTION\n", 406, 2, 3},
    {"FUNCTION QxMain () AS LONG\n  LOCAL name AS LONG\nEND FUNCTION\n", 405, 2, 9},
};

INSTANTIATE_TEST_SUITE_P(Table, CompileErrors, ::testing::ValuesIn(errorCases));

TEST(CompileLog, WaitkeyAloneIsAStatement)
{
    TempDir dir;
    // WAITKEY$ appears as a bare statement and in both branches of a one-line IF, once with empty
    // parentheses; all of these must compile.
    const auto r = compileSource(dir, "FUNCTION QxMain () AS LONG\n  PRINT \"Press any key\"\n  WAITKEY$\n"
                                      "  IF 1 THEN WAITKEY$ ELSE WAITKEY$()\nEND FUNCTION\n");
    EXPECT_TRUE(r.ok) << r.log;
}

// The message line names an identifier as the source spells it, type suffix included.
struct MessageCase {
    const char* body;
    const char* message;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.message; }

class CompileMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(CompileMessages, KeepTheSuffix)
{
    TempDir dir;
    // Each body goes inside QxMain, and the source ends with SUB Two and FUNCTION Half$, so calls
    // to those names find a definition and only the argument count can be wrong.
    const auto r = compileSource(dir, std::string("FUNCTION QxMain () AS LONG\n") + GetParam().body + "END FUNCTION\n"
                                      "SUB Two(a AS LONG, b AS LONG)\nEND SUB\nFUNCTION Half$(BYVAL s AS STRING)\nEND FUNCTION\n");
    ASSERT_FALSE(r.ok);
    // The log must be exactly the error line plus this one message line; the name is upper-cased
    // but keeps its suffix, so Missing$ is reported as MISSING$.
    const std::string second = r.log.substr(r.log.find("\r\n") + 2);
    EXPECT_EQ(second, std::string(GetParam().message) + "\r\n");
}

const MessageCase messageCases[] = {
    {"  Missing$ 1\n", "Undefined SUB or FUNCTION: MISSING$"},
    {"  CALL Gone&(1)\n", "Undefined SUB or FUNCTION: GONE&"},
    {"  WAITKEY$ 1\n", "Wrong number of arguments: WAITKEY$"},
    {"  LEFT$ \"a\", 1\n", "Not supported by this compiler: LEFT$"},
    {"  LOCAL t$\n  DIM t$\n", "Duplicate definition: T$"},
    {"  PRINT n%(1)\n", "Variable not defined: N%"},
    {"  x$ = \"a\"\n  PRINT x$(1)\n", "Array dimension error: X$ is not an array"},
    {"  PRINT Half$(\"a\", \"b\")\n", "Wrong number of arguments: HALF$"},
};

INSTANTIATE_TEST_SUITE_P(Table, CompileMessages, ::testing::ValuesIn(messageCases));

TEST(CompileLog, ErrorInAnIncludeFileNamesThatFile)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path("inc"));
    writeText(dir, "inc/lib.inc", "SUB Helper\n  PRINT 1\n  PRINT 2 +\nEND SUB\n");
    // The include path lists only the inc folder, so lib.inc is found there and not beside
    // main.bas.
    const auto r = compileFiles(dir, {{"main.bas", "#INCLUDE \"lib.inc\"\nFUNCTION QxMain () AS LONG\nEND FUNCTION\n"}},
                                false, {dir.path("inc")});
    ASSERT_FALSE(r.ok);
    const std::string line = firstLine(r.log);
    EXPECT_EQ(line.rfind("Error 401 in ", 0), 0u) << line;
    EXPECT_NE(line.find("lib.inc(3:12)"), std::string::npos) << line;
    // Skips the 13 characters of "Error 401 in " and takes the path up to the opening parenthesis,
    // which must name the include file, not main.bas.
    EXPECT_TRUE(std::filesystem::equivalent(line.substr(13, line.find('(') - 13), dir.path("inc/lib.inc")));
}

// Input that must end in one error line, never a crash or a hang.
struct BadInput {
    const char* name;
    int code;
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class CompileBadInput : public ::testing::TestWithParam<BadInput> {};

// Builds depth copies of open, then middle, then depth copies of close; depth 2 with "(", ")" and
// "1" gives ((1)).
std::string nested(int depth, const char* open, const char* close, const char* middle)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += open;
    s += middle;
    for (int i = 0; i < depth; ++i)
        s += close;
    return s;
}

TEST_P(CompileBadInput, EndsInAnErrorLine)
{
    const BadInput& c = GetParam();
    const std::string name = c.name;
    TempDir dir;
    const std::string head = "FUNCTION QxMain () AS LONG\n";
    const std::string tail = "END FUNCTION\n";
    qxcon::CompileResult r;
    // The case name picks how the bad input is built; a name matching no branch leaves r
    // default-constructed.
    if (name == "missing source") {
        qxcon::CompileRequest request;
        request.source = dir.path("absent.bas");
        // Calls compileFile directly with a source path that was never written, bypassing the
        // helper.
        r = qxcon::compileFile(request);
    } else if (name == "missing include") {
        r = compileSource(dir, "#INCLUDE \"absent.inc\"\n" + head + tail);
    } else if (name == "folder as include") {
        std::filesystem::create_directories(dir.path("sub.inc"));
        r = compileSource(dir, "#INCLUDE \"sub.inc\"\n" + head + tail);
    } else if (name == "recursive include") {
        writeText(dir, "a.inc", "#INCLUDE \"b.inc\"\n");
        writeText(dir, "b.inc", "' b\n#INCLUDE \"a.inc\"\n");
        // a.inc and b.inc include each other; the temporary folder itself is the include path, so
        // both files are found.
        r = compileFiles(dir, {{"main.bas", "#INCLUDE \"a.inc\"\n" + head + tail}}, false, {dir.path("")});
    } else if (name == "long line") {
        r = compileSource(dir, head + "  PRINT \"" + std::string(100000, 'A') + "\"\n" + tail);
    } else if (name == "70000 lines") {
        std::string text = head;
        for (int i = 0; i < 70000; ++i)
            text += "  PRINT 1\n";
        r = compileSource(dir, text + tail);
    } else if (name == "blocks 200 deep") {
        // Two hundred nested IF blocks around one PRINT.
        r = compileSource(dir, head + nested(200, "IF 1 THEN\n", "END IF\n", "PRINT 1\n") + tail);
    } else if (name == "parentheses 200 deep") {
        r = compileSource(dir, head + "PRINT " + nested(200, "(", ")", "1") + "\n" + tail);
    } else if (name == "operator chain") {
        // Each of the 5000 additions ends its line with " _", so the chain is one statement spread
        // over 5001 lines.
        std::string text = head + "  x& = 1";
        for (int i = 0; i < 5000; ++i)
            text += " + _\n    1";
        r = compileSource(dir, text + "\n" + tail);
    } else if (name == "binary garbage") {
        std::string junk;
        // A linear congruential sequence from a fixed seed yields the same 4096 bytes on every
        // run; each byte is bits 16 to 23 of the state.
        unsigned v = 12345;
        for (int i = 0; i < 4096; ++i) {
            v = v * 1103515245u + 12345u;
            junk += static_cast<char>(v >> 16);
        }
        r = compileSource(dir, junk);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(hasErrorLine(r.log)) << r.log;
    // Having an error line is not enough: the log must begin with this case's own code.
    EXPECT_EQ(r.log.rfind("Error " + std::to_string(c.code) + " in ", 0), 0u) << r.log;
}

const BadInput badInputs[] = {
    {"missing source", 400},     {"missing include", 407}, {"folder as include", 407},
    {"recursive include", 408},  {"long line", 409},       {"70000 lines", 410},
    {"blocks 200 deep", 411},    {"parentheses 200 deep", 411}, {"operator chain", 411},
    {"binary garbage", 412},
};

// gtest test names may contain only letters, digits and underscores, so every other character
// becomes an underscore; "70000 lines" becomes 70000_lines.
INSTANTIATE_TEST_SUITE_P(Table, CompileBadInput, ::testing::ValuesIn(badInputs),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(CompileCommandLine, TakesTheIdeForm)
{
    TempDir dir;
    writeText(dir, "p.bas", minimal);
    qxcon::CompileRequest r;
    // The IDE form: source path, switches, and /I followed by a semicolon-separated list of
    // folders.
    ASSERT_TRUE(qxcon::parseCommandLine({dir.path("p.bas"), "/Q", "/L", "/Ic:\\inc;d:\\lib", "/D"}, r));
    EXPECT_EQ(r.source, dir.path("p.bas"));
    EXPECT_TRUE(r.debug);
    EXPECT_EQ(r.includeDirs, (std::vector<std::string>{"c:\\inc", "d:\\lib"}));
    qxcon::CompileRequest blanks;
    // A folder containing a blank arrives split over two arguments; parsing must join "/IC:\My"
    // and "Includes;D:\lib" with one space.
    ASSERT_TRUE(qxcon::parseCommandLine({dir.path("p.bas"), "/Q", "/L", "/IC:\\My", "Includes;D:\\lib", "/D"}, blanks));
    EXPECT_EQ(blanks.includeDirs, (std::vector<std::string>{"C:\\My Includes", "D:\\lib"}));
    EXPECT_TRUE(blanks.debug);
    qxcon::CompileRequest none;
    // Without a source path, parsing fails.
    EXPECT_FALSE(qxcon::parseCommandLine({"/Q", "/L"}, none));
}

} // namespace
