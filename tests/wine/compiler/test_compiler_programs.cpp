// Real programs compiled by QXCON.EXE and run under Windows: each statement and type of the
// compiled subset, checked by the console output the program writes.
#include "process_win.h"

#include <gtest/gtest.h>

using namespace qxtest;

namespace {

// One row of the table below; its name becomes the suffix of the test's name, so it must be unique
// and made only of letters, digits and underscores, as every row's is.
struct ProgramCase {
    const char* name;
    const char* body;      // statements of QxMain (declarations above it go in `top`)
    // Text placed between the #COMPILE EXE line and FUNCTION QxMain, such as the SUBs, FUNCTIONs,
    // TYPEs and GLOBALs a row needs; it is joined to a std::string, so it is "" rather than
    // nullptr when a row has none.
    const char* top;
    const char* input;     // console input, or nullptr
    // Compared byte for byte, so it spells out the CRLF line ends and the leading space the
    // program puts before non-negative numbers, as in " 1-2 3".
    const char* expected;  // console output
};

// Lets gtest show only the row's name in failure messages instead of the whole program text.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

// Each expected string is the exact console output of its body. The rows use "\n" while the
// wrapper in the test adds "\r\n", so each compiled file mixes both line ends. In integer_types
// the narrow types wrap: BYTE 300 prints 44 (300 - 256), WORD 70000 prints 4464 (70000 - 65536),
// DWORD -1 prints 4294967295, INTEGER 40000 prints -25536 (40000 - 65536), and INCR on a LONG of
// 2147483647 gives -2147483648.
const ProgramCase programs[] = {
    {"print_forms",
     "  PRINT \"a\"; \"b\"\n  PRINT 1; -2; 3\n  PRINT \"x\", \"y\"\n  PRINT \"no newline\";\n  PRINT\n"
     "  PRINT 1.5; 1 / 4; 1E20; 2.5E-7\n",
     "", nullptr,
     "ab\r\n 1-2 3\r\nx             y\r\nno newline\r\n 1.5 0.25 1E+20 2.5E-7\r\n"},
    {"integer_types",
     "  LOCAL b AS BYTE, w AS WORD, d AS DWORD, i AS INTEGER, l AS LONG, q AS QUAD\n"
     "  b = 300: w = 70000: d = -1: i = 40000: l = 2147483647\n"
     "  PRINT b; w; d; i; l\n  INCR l\n  PRINT l\n  q = 3000000000 * 3\n  PRINT q\n"
     "  x% = 5: y& = 6: z?? = 7\n  PRINT x% + y& + z??\n  q = 9007199254740993: PRINT q - 9007199254740992; q\n  q = -9223372036854775807: PRINT q\n",
     "", nullptr, " 44 4464 4294967295-25536 2147483647\r\n-2147483648\r\n 9000000000\r\n 18\r\n 1 9007199254740993\r\n-9223372036854775807\r\n"},
    {"floating_and_currency",
     "  LOCAL s AS SINGLE, d AS DOUBLE, e AS EXT, c AS CURRENCY, x AS CURRENCYX\n"
     "  s = 1 / 3: d = 1 / 3: e = 2 ^ 0.5\n  PRINT s; d; e\n"
     "  c = 12.34567: x = 9.999\n  PRINT c; x\n  PRINT 7 / 2; 7 \\ 2; 7 MOD 3; -7 \\ 2\n"
     "  PRINT INT(-2.5); FIX(-2.5); ABS(-3); SQR(16)\n  d = 2.5: l& = d: PRINT l&;: d = 3.5: l& = d: PRINT l&\n",
     "", nullptr,
     " 0.3333333 0.3333333333333333 1.41421356237309505\r\n 12.3457 10\r\n 3.5 3 1-3\r\n-3-2 3 4\r\n 2 4\r\n"},
    {"strings",
     "  LOCAL s AS STRING, f AS STRING * 5, z AS ASCIIZ * 6\n"
     "  s = \"Hello\" + \", \" + \"World\"\n  PRINT s; LEN(s)\n"
     "  PRINT LEFT$(s, 4); \"|\"; RIGHT$(s, 3); \"|\"; MID$(s, 8); \"|\"; MID$(s, 2, 3)\n"
     "  PRINT UCASE$(s); \"|\"; LCASE$(\"ABC\"); \"|\"; TRIM$(\"  in  \"); \"|\"\n"
     "  PRINT STR$(42); \"|\"; STR$(-1.5); \"|\"; VAL(\" 12.5xyz\"); VAL(\"abc\")\n"
     "  PRINT CHR$(65) + CHR$(66); ASC(\"a\"); ASC(\"\")\n"
     "  f = \"ab\": PRINT \"[\"; f; \"]\"; LEN(f)\n  f = \"abcdefgh\": PRINT \"[\"; f; \"]\"\n"
     "  z = \"toolongtext\": PRINT \"[\"; z; \"]\"\n"
     "  IF \"abc\" < \"abd\" AND \"b\" > \"abc\" AND s = \"Hello, World\" THEN PRINT \"order\"\n",
     "", nullptr,
     "Hello, World 12\r\nHell|rld|World|ell\r\nHELLO, WORLD|abc|in|\r\n 42|-1.5| 12.5 0\r\n"
     "AB 97-1\r\n[ab   ] 5\r\n[abcde]\r\n[toolo]\r\norder\r\n"},
    {"if_and_select",
     "  FOR i& = 1 TO 4\n    IF i& = 1 THEN\n      PRINT \"one\";\n    ELSEIF i& = 2 THEN\n      PRINT \"two\";\n"
     "    ELSE\n      PRINT \"many\";\n    END IF\n"
     "    IF i& MOD 2 THEN PRINT \" odd\" ELSE PRINT \" even\"\n  NEXT\n"
     "  FOR i& = 0 TO 12 STEP 3\n    SELECT CASE i&\n      CASE 0\n        PRINT \"zero\";\n"
     "      CASE 1 TO 5, 12\n        PRINT \"low\";\n      CASE IS >= 9\n        PRINT \"high\";\n"
     "      CASE ELSE\n        PRINT \"mid\";\n    END SELECT\n  NEXT\n  PRINT\n"
     "  SELECT CASE \"pear\"\n    CASE \"apple\": PRINT \"a\"\n    CASE \"pear\": PRINT \"p\"\n  END SELECT\n",
     "", nullptr,
     "one odd\r\ntwo even\r\nmany odd\r\nmany even\r\nzerolowmidhighlow\r\np\r\n"},
    {"loops",
     "  FOR i& = 10 TO 1 STEP -4: PRINT i&;: NEXT: PRINT\n"
     "  FOR d# = 0 TO 1 STEP 0.5: PRINT d#;: NEXT: PRINT\n"
     "  FOR i& = 5 TO 1: PRINT \"never\": NEXT\n"
     "  n& = 0\n  DO WHILE n& < 3\n    INCR n&\n  LOOP\n  DO\n    n& = n& + 10\n  LOOP UNTIL n& > 30\n"
     "  DO UNTIL n& = 0\n    DECR n&, 11\n    IF n& < 5 THEN EXIT DO\n  LOOP\n  PRINT n&\n"
     "  WHILE n& < 8\n    INCR n&, 2\n  WEND\n  PRINT n&\n"
     "  FOR i& = 1 TO 100\n    IF i& = 3 THEN EXIT FOR\n  NEXT\n  PRINT i&\n"
     "  DO\n    k& = k& + 1\n    IF k& = 4 THEN EXIT DO\n  LOOP\n  PRINT k&\n",
     "", nullptr, " 10 6 2\r\n 0 0.5 1\r\n 0\r\n 8\r\n 3\r\n 4\r\n"},
    {"procedures",
     "  LOCAL a AS LONG, s AS STRING\n  a = 5\n  Twice a\n  PRINT a\n  Twice (a)\n  PRINT a\n"
     "  PRINT Fact(10); Half(7)\n  s = \"x\"\n  AddTo s\n  PRINT s; Greeting$(\"Bo\")\n"
     "  CALL Twice(a)\n  PRINT a\n  PRINT Early(1); Early(2)\n",
     "SUB Twice(n AS LONG)\n  n = n * 2\nEND SUB\n"
     "FUNCTION Fact(BYVAL n AS LONG) AS LONG\n  IF n <= 1 THEN FUNCTION = 1: EXIT FUNCTION\n"
     "  FUNCTION = n * Fact(n - 1)\nEND FUNCTION\n"
     "FUNCTION Half(BYVAL v AS DOUBLE) AS DOUBLE\n  Half = v / 2\nEND FUNCTION\n"
     "SUB AddTo(t AS STRING)\n  t = t + \"yz\"\nEND SUB\n"
     "FUNCTION Greeting$(BYVAL who AS STRING)\n  who = \"Hi \" + who\n  FUNCTION = who\nEND FUNCTION\n"
     "FUNCTION Early(BYVAL k AS LONG) AS LONG\n  IF k = 1 THEN EXIT FUNCTION\n  FUNCTION = 7\nEND FUNCTION\n",
     nullptr, " 10\r\n 20\r\n 3628800 3.5\r\nxyzHi Bo\r\n 40\r\n 0 7\r\n"},
    {"arrays",
     "  DIM a(1 TO 3) AS LONG, m(2, 1 TO 2, 3) AS INTEGER\n  LOCAL t() AS STRING\n"
     "  FOR i& = 1 TO 3: a(i&) = i& * i&: NEXT\n  PRINT a(1); a(2); a(3); LBOUND(a); UBOUND(a)\n"
     "  m(2, 2, 3) = 7: m(0, 1, 0) = -1\n  PRINT m(2, 2, 3); m(0, 1, 0); UBOUND(m, 1); LBOUND(m, 2); UBOUND(m, 3)\n"
     "  REDIM t(4)\n  t(4) = \"last\"\n  PRINT t(4); t(0); UBOUND(t)\n  REDIM t(1 TO 2)\n  PRINT \"[\"; t(2); \"]\"; LBOUND(t)\n"
     "  a(7) = 5\n  PRINT \"ERR\"; ERR; a(3)\n  ShowSum a()\n  PRINT g(2)\n",
     "GLOBAL g() AS DOUBLE\n"
     "SUB ShowSum(v() AS LONG)\n  LOCAL s AS LONG\n  FOR i& = LBOUND(v) TO UBOUND(v)\n    s = s + v(i&)\n  NEXT\n"
     "  PRINT \"sum\"; s\n  DIM g(3)\n  g(2) = 2.5\nEND SUB\n",
     nullptr,
     " 1 4 9 1 3\r\n 7-1 2 1 3\r\nlast 4\r\n[] 1\r\nERR 9 9\r\nsum 14\r\n 2.5\r\n"},
    {"types_and_pointers",
     "  LOCAL r AS Person, p AS LONG PTR, pr AS Person PTR, n AS LONG\n"
     "  r.age = 42: r.name = \"Ann\": r.tags(3) = 5: r.home.zip = 1234: r.home.city = \"Oslo\"\n"
     "  PRINT r.age; \"[\"; r.name; \"]\"; r.tags(3); r.home.zip; \" \"; r.home.city; LEN(r)\n"
     "  r.tags(9) = 1\n  PRINT \"ERR\"; ERR\n"
     "  n = 10: p = VARPTR(n): @p = @p + 1: PRINT n\n"
     "  DIM v(0 TO 4) AS LONG\n  v(3) = 33: p = VARPTR(v(0)): PRINT @p[3]\n"
     "  pr = VARPTR(r): PRINT @pr.age\n  DIM ps(1 TO 2) AS Address\n  ps(2).zip = 9: ps(2).city = \"Rome\": PRINT ps(2).zip; ps(2).city\n  ps(1) = ps(2): r.home = ps(1): PRINT r.home.zip; r.home.city; r.age\n",
     "TYPE Address\n  zip AS LONG\n  city AS STRING * 6\nEND TYPE\n"
     "TYPE Person\n  age AS INTEGER\n  name AS ASCIIZ * 10\n  tags(1 TO 3) AS BYTE\n  home AS Address\nEND TYPE\n",
     nullptr, " 42[Ann] 5 1234 Oslo   25\r\nERR 9\r\n 11\r\n 33\r\n 42\r\n 9Rome  \r\n 9Rome   42\r\n"},
    {"input",
     "  LOCAL a AS LONG, b AS STRING, c AS DOUBLE, t AS STRING\n  INPUT \"Values\"; a, b, c\n"
     "  PRINT a + 1; \"[\"; b; \"]\"; c\n  LINE INPUT \"Line: \"; t\n  PRINT \"[\"; t; \"]\"\n"
     "  PRINT WAITKEY$; WAITKEY$\n  WAITKEY$\n  LINE INPUT t\n  PRINT \"[\"; t; \"]\"\n",
     "", "41, two words ,2.5\r\n  keeps, commas  \r\nZYQrest",
     "Values?  42[two words] 2.5\r\nLine: [  keeps, commas  ]\r\nZY\r\n[rest]\r\n"},
    {"errors_and_misc",
     "  PRINT ERR\n  ERROR 5\n  PRINT ERR\n  ERROR 300\n  PRINT ERR\n  PRINT 1 \\ 0; ERR\n  SLEEP 10\n"
     "  #DEBUG PRINT \"quiet\"\n  $DEBUG PRINT 5\n  REM a remark\n  PRINT \"long \" + _\n        \"line\"  ' comment\n"
     "  PRINT NOT 0; 6 AND 3; 6 OR 3; 6 XOR 3; 2 + 3 * 4 ^ 2; (2 + 3) * 4; -2 ^ 2; 1 < 2; 2 < 1\n",
     "", nullptr, " 0\r\n 5\r\n 44\r\n 0 11\r\nlong line\r\n-1 2 7 5 50 20-4-1 0\r\n"},
};

// An empty fixture, needed only so that TEST_P can take a ProgramCase as its parameter.
class CompiledPrograms : public ::testing::TestWithParam<ProgramCase> {};

// For one row: builds the source, compiles it, writes the console input if the row has any, runs
// the program and compares what it printed.
TEST_P(CompiledPrograms, PrintWhatTheyShould)
{
    const ProgramCase& c = GetParam();
    TempDir dir;
    // The source is laid out as the #COMPILE EXE line, the row's top, then QxMain wrapping the
    // body. No row sets QxMain's result, so the exit code is not checked here.
    const std::string source = std::string("#COMPILE EXE\r\n") + c.top + "FUNCTION QxMain () AS LONG\r\n" + c.body + "END FUNCTION\r\n";
    writeFile(dir, "prog.bas", source);
    const Compiled compiled = compileWithQxcon(dir, "prog.bas");
    // Stops the test on a failed compile and shows the compiler's log, so a compile error is never
    // reported as wrong output.
    ASSERT_TRUE(compiled.ok) << compiled.log;
    // Left empty when the row has no input, the same value the other tests pass directly.
    std::string inputPath;
    if (c.input) {
        writeFile(dir, "input.txt", c.input);
        inputPath = windowsPath(dir.path("input.txt"));
    }
    // The program's path is quoted because it becomes a command line, and the run's directory is
    // the temporary one the program was built in.
    const ProcessRun run = runProcess("\"" + compiled.program + "\"", windowsPath(dir.path("")), inputPath,
                                      windowsPath(dir.path("output.txt")));
    // Kept apart from the output check so that a program that never ends is reported as a hang
    // rather than as a mismatch.
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.finished) << "the program did not end";
    EXPECT_EQ(run.output, c.expected);
}

// The last argument names each instance after the row's name instead of its index.
INSTANTIATE_TEST_SUITE_P(Table, CompiledPrograms, ::testing::ValuesIn(programs),
                         [](const auto& info) { return std::string(info.param.name); });

// A program built with /D, the option used when debugging, must still run when no debugger is
// attached.
TEST(CompiledProgram, BuiltForDebuggingItStillRunsOnItsOwn)
{
    TempDir dir;
    writeFile(dir, "dbg.bas", "#COMPILE EXE\r\nSUB Show(BYVAL n AS LONG)\r\n  PRINT n;\r\nEND SUB\r\n"
                              "FUNCTION QxMain () AS LONG\r\n  FOR i& = 1 TO 3\r\n    Show i&\r\n  NEXT\r\n"
                              "  PRINT\r\n  FUNCTION = 4\r\nEND FUNCTION\r\n");
    // Options are passed with their own leading space, as in the include test below.
    const Compiled compiled = compileWithQxcon(dir, "dbg.bas", " /D");
    ASSERT_TRUE(compiled.ok) << compiled.log;
    const ProcessRun run = runProcess("\"" + compiled.program + "\"", windowsPath(dir.path("")), "",
                                      windowsPath(dir.path("out.txt")));
    ASSERT_TRUE(run.finished);
    // Each PRINT n; leaves the line open, and the bare PRINT ends it once, so the three numbers
    // share a single line.
    EXPECT_EQ(run.output, " 1 2 3\r\n");
    // FUNCTION = 4 in QxMain becomes the process's exit code, compared as unsigned.
    EXPECT_EQ(run.exitCode, 4u);
}

// util.inc sits in lib/ while main.bas names it without a directory, so it is found only through
// the /I option. QxMain's result of 7 must come back as the exit code.
TEST(CompiledProgram, ExitCodeIsQxMainsResultAndIncludesAreFound)
{
    TempDir dir;
    // The directory must exist before writeFile puts util.inc into it.
    std::filesystem::create_directories(dir.path("lib"));
    writeFile(dir, "lib/util.inc", "FUNCTION Answer() AS LONG\r\n  Answer = 42\r\nEND FUNCTION\r\n");
    writeFile(dir, "main.bas", "#COMPILE EXE\r\n#INCLUDE \"util.inc\"\r\nFUNCTION QxMain () AS LONG\r\n"
                               "  PRINT Answer\r\n  FUNCTION = 7\r\nEND FUNCTION\r\n");
    // The /I option is followed directly by the directory, with no space between them.
    const Compiled compiled = compileWithQxcon(dir, "main.bas", " /I" + windowsPath(dir.path("lib")));
    ASSERT_TRUE(compiled.ok) << compiled.log;
    const ProcessRun run = runProcess("\"" + compiled.program + "\"", windowsPath(dir.path("")), "",
                                      windowsPath(dir.path("out.txt")));
    EXPECT_EQ(run.output, " 42\r\n");
    EXPECT_EQ(run.exitCode, 7u);
}

} // namespace
