// The compiler's command line and what the IDE reads from its log.
#include "build/compile_log.h"

#include <gtest/gtest.h>

using namespace qxbuild;

// compilerCommandLine takes the compiler, the source, the include list and the debug flag, and its
// result is compared character for character.
TEST(CompileLog, CommandLineQuotesTheNamesButNotTheIncludePath)
{
    // The compiler and source are quoted and followed by /Q /L. The include list comes after /I
    // with no quotes and no blank, so the ';' between folders stays inside one argument. /D comes
    // last because the debug flag is true.
    EXPECT_EQ(compilerCommandLine("D:\\qx\\QXCON.EXE", "D:\\src\\prog.bas", "D:\\inc;D:\\lib", true),
              "\"D:\\qx\\QXCON.EXE\" \"D:\\src\\prog.bas\" /Q /L /ID:\\inc;D:\\lib /D");
    // With an empty include list and the flag false, neither /I nor /D appears. The quotes keep
    // names with blanks in them whole.
    EXPECT_EQ(compilerCommandLine("C:\\Program Files\\QXCON.EXE", "C:\\my src\\a.bas", "", false),
              "\"C:\\Program Files\\QXCON.EXE\" \"C:\\my src\\a.bas\" /Q /L");
}

TEST(CompileLog, ErrorLinesArePlacesOnOneLine)
{
    struct Case {
        const char* log;
        const char* match; // nullptr: none
    };
    // In order, the cases show: the match stops before the CR; a line with two places matches
    // whole; "in (1:2)" has no name, so the next line wins; a place on the following line does not
    // count; a missing number or column rejects the line; a success line is not an error.
    const Case cases[] = {
        {"Error 426 in D:\\src\\prog.bas(12:5)\r\nUndefined\r\n", "Error 426 in D:\\src\\prog.bas(12:5)"},
        {"Compiling...\r\nError 7 in x(1:2) and y(3:4)\r\n", "Error 7 in x(1:2) and y(3:4)"},
        {"Error 7 in (1:2)\r\nError 8 in f.bas(3:4)", "Error 8 in f.bas(3:4)"},
        {"Error 7 in f.bas\r\n(1:2)", nullptr},
        {"Error in f.bas(1:2)", nullptr},
        {"Error 5 in f.bas(1:)", nullptr},
        {"Target compilation: C:\\a.exe\r\n", nullptr},
    };
    for (const Case& c : cases) {
        const std::string_view log = c.log;
        const auto found = findErrorLine(log);
        if (!c.match) {
            EXPECT_FALSE(found) << c.log;
            continue;
        }
        ASSERT_TRUE(found) << c.log;
        // found gives a start and a length into the log, so this compares the exact slice; a slice
        // that took in the CR would fail here.
        EXPECT_EQ(log.substr(found->start, found->length), c.match);
    }
}

TEST(CompileLog, ErrorPlaceNamesNumberFileLineAndColumn)
{
    ErrorPlace p = errorPlace("Error 426 in D:\\src\\prog.bas(12:5)");
    EXPECT_EQ(p.number, 426);
    EXPECT_EQ(p.file, "D:\\src\\prog.bas");
    EXPECT_EQ(p.line, 12);
    EXPECT_EQ(p.column, 5);
    // Forward slashes in the name come back as backslashes. The "(x)" inside the name is kept, and
    // the last parenthesised group gives the line and column.
    p = errorPlace("Error 12 in inc/win (x).inc(3:14)");
    EXPECT_EQ(p.file, "inc\\win (x).inc");
    EXPECT_EQ(p.line, 3);
    EXPECT_EQ(p.column, 14);
}

TEST(CompileLog, VerdictAndTarget)
{
    // The blanks after the colon are skipped, and targetEndsAtCr records that a CR ended the
    // target name.
    CompileVerdict v = judgeLog("Target compilation:   C:\\src\\prog.exe\r\n");
    EXPECT_TRUE(v.succeeded);
    EXPECT_EQ(v.target, "C:\\src\\prog.exe");
    EXPECT_TRUE(v.targetEndsAtCr);
    // Without a final break the target runs to the end of the log, and targetEndsAtCr is false.
    v = judgeLog("Target compilation: C:\\p.exe");
    EXPECT_TRUE(v.succeeded);
    EXPECT_EQ(v.target, "C:\\p.exe");
    EXPECT_FALSE(v.targetEndsAtCr);
    // An error line after the success line makes the compile a failure.
    EXPECT_FALSE(judgeLog("Target compilation: x\r\nError 1 in a.bas(1:1)\r\n").succeeded);
    EXPECT_FALSE(judgeLog("something else\r\n").succeeded);
    EXPECT_FALSE(judgeLog("").succeeded);
}

#include "build/launch.h"

TEST(Launch, TheProgramIsQuotedAndFollowedByABlankAndItsArguments)
{
    EXPECT_EQ(launchCommandLine("C:\\my progs\\p.exe", "a b"), "\"C:\\my progs\\p.exe\" a b");
    // The blank after the quoted program is always written, even when there are no arguments.
    EXPECT_EQ(launchCommandLine("C:\\p.exe", ""), "\"C:\\p.exe\" ");
    // isExecutableName needs a ".exe" ending in any letter case; a bare "exe" and an empty name
    // are rejected.
    const std::pair<const char*, bool> names[] = {
        {"C:\\p.exe", true}, {"C:\\P.EXE", true}, {"p.Exe", true}, {"C:\\p.dll", false}, {"exe", false}, {"", false},
    };
    for (const auto& [name, executable] : names)
        EXPECT_EQ(isExecutableName(name), executable) << name;
}
