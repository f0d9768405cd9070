// The resource build's rules: steps by extension, the wrap, the command lines, the verdict and
// the error line.
#include "build/resource_chain.h"

#include <gtest/gtest.h>

#include <string>

using namespace qxbuild;

// resourceStepsFor chooses the steps from the final extension, ignoring case. .dlg is wrapped,
// compiled and converted; .rc is compiled and converted; .res is only converted; every other name
// gets no steps.
TEST(ResourceChain, StepsFollowTheExtensionInAnyCase)
{
    struct Case {
        const char* name;
        bool wrap, compile, convert;
    };
    // "x.rc\\prog" shows that a dot in a folder name is not an extension. "prog.rc.bas" shows that
    // only the last extension counts, and "a.r16" is not taken for .res.
    const Case cases[] = {
        {"D:\\src\\dlg.dlg", true, true, true},  {"DLG.DLG", true, true, true},
        {"D:\\src\\a.Rc", false, true, true},     {"a.RES", false, false, true},
        {"prog.bas", false, false, false},        {"D:\\x.rc\\prog", false, false, false},
        {"prog.rc.bas", false, false, false},     {"noext", false, false, false},
        {"a.r16", false, false, false},
    };
    for (const Case& c : cases) {
        const ResourceSteps s = resourceStepsFor(c.name);
        EXPECT_EQ(s.wrap, c.wrap) << c.name;
        EXPECT_EQ(s.compile, c.compile) << c.name;
        EXPECT_EQ(s.convert, c.convert) << c.name;
        // isResourceFile gives the same answer as the convert step in every case.
        EXPECT_EQ(isResourceFile(c.name), c.convert) << c.name;
    }
}

TEST(ResourceChain, WrapKeepsTheScriptsBytes)
{
    // The wrap puts this include line and a blank line in front of the script.
    const std::string header = "#include \"resource.h\"\r\n\r\n";
    EXPECT_EQ(wrapDialogScript("DLG DIALOG 0,0,10,10\r\nBEGIN\r\nEND\r\n"),
              header + "DLG DIALOG 0,0,10,10\r\nBEGIN\r\nEND\r\n");
    EXPECT_EQ(wrapDialogScript("no final break"), header + "no final break");
    // The explicit length keeps the embedded NUL. The wrap must pass NUL, a lone LF, a CR and 0xFF
    // through unchanged.
    const std::string withNul("a\0b\n\r\xff", 6);
    EXPECT_EQ(wrapDialogScript(withNul), header + withNul);
    // An empty script gives the header alone.
    EXPECT_EQ(wrapDialogScript(""), header);
}

TEST(ResourceChain, CompilerCommandLineWithAndWithoutInterpreterAndIncludePath)
{
    // With an interpreter the line is: interpreter, /c, compiler, two blanks, /I and the include
    // list, the script, then '>' and the log name.
    EXPECT_EQ(resourceCompilerCommandLine("D:\\WIN\\CMD.EXE", "D:\\qx\\RC.EXE", "D:\\inc", "dlg.rc",
                                          "D:\\src\\dlg.rclog"),
              "D:\\WIN\\CMD.EXE /c D:\\qx\\RC.EXE  /ID:\\inc dlg.rc >D:\\src\\dlg.rclog");
    // The two blanks stay even when there is no include list.
    EXPECT_EQ(resourceCompilerCommandLine("D:\\WIN\\CMD.EXE", "D:\\qx\\RC.EXE", "", "dlg.rc", "D:\\src\\dlg.rclog"),
              "D:\\WIN\\CMD.EXE /c D:\\qx\\RC.EXE  dlg.rc >D:\\src\\dlg.rclog");
    // With no interpreter there is nothing to redirect, so the log name is dropped, as "ignored"
    // below also shows.
    EXPECT_EQ(resourceCompilerCommandLine("", "D:\\qx\\RC.EXE", "D:\\inc;E:\\h", "dlg.rc", "D:\\src\\dlg.rclog"),
              "D:\\qx\\RC.EXE  /ID:\\inc;E:\\h dlg.rc");
    EXPECT_EQ(resourceCompilerCommandLine("", "D:\\qx\\RC.EXE", "", "dlg.rc", "ignored"), "D:\\qx\\RC.EXE  dlg.rc");
    // The converter line is the program, one blank and the .res name, with no quotes.
    EXPECT_EQ(converterCommandLine("D:\\qx\\QXRES.EXE", "D:\\src\\dlg.res"), "D:\\qx\\QXRES.EXE D:\\src\\dlg.res");
}

TEST(ResourceChain, NamesTheInterpreterWouldSplitAreFound)
{
    // firstUnsafeName returns the first name that would split the command line, or "" when none
    // does. Empty names pass. With the flag true, parentheses alone are allowed but a blank is
    // not.
    EXPECT_EQ(firstUnsafeName({"D:\\qx\\RC.EXE", "", "dlg.rc", "D:\\a(1)\\dlg.rclog"}, true), "");
    EXPECT_EQ(firstUnsafeName({"D:\\qx\\RC.EXE", "", "dlg.rc", "D:\\my dir (x)\\dlg.rclog"}, true),
              "D:\\my dir (x)\\dlg.rclog");
    // '&' is refused only when the flag is true, while a blank is refused either way.
    EXPECT_EQ(firstUnsafeName({"D:\\R&D\\RC.EXE", "dlg.rc"}, true), "D:\\R&D\\RC.EXE");
    EXPECT_EQ(firstUnsafeName({"D:\\R&D\\RC.EXE", "dlg.rc"}, false), "");
    EXPECT_EQ(firstUnsafeName({"D:\\qx\\RC.EXE", "my dlg.rc"}, false), "my dlg.rc");
}

TEST(ResourceChain, VerdictByLogOrByOutput)
{
    struct Case {
        const char* what;
        // Going by the case labels, the fields are: interpreter used, log text (nullopt when there
        // is no log), log unreadable, and output written.
        ResourceCompileResult result;
        bool succeeded;
        const char* text;
    };
    const std::string errorLog = "dlg.rc(7) : error RC2104 : undefined keyword\r\n";
    // Output written with no error line is a success, and any log text is passed on as is. An
    // error line fails and returns the log. An unreadable log still succeeds, with a fixed note.
    // With no output the compile fails, and the log text, if any, comes first and is followed by a
    // blank line.
    const Case cases[] = {
        {"clean log", {true, std::string(""), false, true}, true, ""},
        {"no log", {true, std::nullopt, false, true}, true, ""},
        {"warnings only", {true, std::string("dlg.rc(3) : warning RC4005 : x\r\n"), false, true}, true,
         "dlg.rc(3) : warning RC4005 : x\r\n"},
        {"error in log", {true, errorLog, false, true}, false, errorLog.c_str()},
        {"unreadable log", {true, std::nullopt, true, true}, true, "Can't access resource compiler results."},
        {"nothing said, nothing written", {true, std::string(""), false, false}, false,
         "Error creating .RES resource."},
        {"a line but no output", {true, std::string("Bad command\r\n"), false, false}, false,
         "Bad command\r\n\r\nError creating .RES resource."},
        {"no interpreter, output", {false, std::nullopt, false, true}, true, ""},
        {"no interpreter, no output", {false, std::nullopt, false, false}, false, "Error creating .RES resource."},
    };
    for (const Case& c : cases) {
        const ResourceCompileVerdict v = judgeResourceCompile(c.result);
        EXPECT_EQ(v.succeeded, c.succeeded) << c.what;
        EXPECT_EQ(v.text, c.text) << c.what;
    }
}

TEST(ResourceChain, BlankLinesCollapseOnceFromTheLeft)
{
    // Each pair of CRLFs, taken from the left without overlap, becomes one. So three become two
    // (the pair collapses, the third stays), four become two, and a bare LF is left alone.
    EXPECT_EQ(collapseBlankLines("a\r\n\r\nb\r\n"), "a\r\nb\r\n");
    EXPECT_EQ(collapseBlankLines("a\r\n\r\n\r\nb"), "a\r\n\r\nb");
    EXPECT_EQ(collapseBlankLines("a\r\n\r\n\r\n\r\nb"), "a\r\n\r\nb");
    EXPECT_EQ(collapseBlankLines("a\n\nb"), "a\n\nb");
    EXPECT_EQ(collapseBlankLines(""), "");
}

// resourceErrorLine gives the number in the first "(digits)" on the first line that, after at
// least one more character, holds "error RC" followed by digits.
TEST(ResourceChain, FirstErrorLineOfTheLogWins)
{
    struct Case {
        const char* log;
        int line; // 0: no match
    };
    // Non-numeric parentheses are skipped, as "(x) (4)" shows, and a warning line does not stop
    // the search. "error" in lower case, a line break, or having no "(n)" at all means no match.
    const Case cases[] = {
        {"dlg.rc(7) : error RC2104 : undefined keyword\r\n", 7},
        {"Compiling\r\nres.h(12) : error RC1004 : eof\r\ndlg.rc(3) : error RC2104 : x\r\n", 12},
        {"dlg.rc(3) : warning RC4005 : x\r\ndlg.rc(9) : error RC2135 : y\r\n", 9},
        {"a(1) b(2) error RC10", 1},
        {"dlg.rc(x) (4) : error RC2001 : q", 4},
        {"dlg.rc(7)error RC2104", 0},            // nothing between the number and the mark
        {"dlg.rc(7) : error RC", 0},             // no number after RC
        {"dlg.rc(7) :\r\nerror RC2104", 0},      // not on one line
        {"dlg.rc(7) : error rc2104", 0},
        {"fatal error RC1015: cannot open include file", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        const auto line = resourceErrorLine(c.log);
        if (c.line == 0) {
            EXPECT_FALSE(line) << c.log;
        } else {
            ASSERT_TRUE(line) << c.log;
            EXPECT_EQ(*line, c.line) << c.log;
        }
    }
}

TEST(ResourceChain, LargeLogsAreReadInOnePass)
{
    // Each filler line holds "(3)" and "(1)" but no error mark, so the 10 MiB log has to be
    // scanned to the end with no match before the final error line is appended.
    std::string log;
    const std::string filler = "dlg.rc(3) : warning RC4005 : a (1) line that is not an error\r\n";
    while (log.size() < 10 * 1024 * 1024)
        log += filler;
    EXPECT_FALSE(resourceErrorLine(log));
    log += "dlg.rc(123456) : error RC2104 : last\r\n";
    EXPECT_EQ(resourceErrorLine(log), 123456);
    // 10 MiB of '(' with no digits must not match, and collapsing 10 MiB of bare LFs must change
    // nothing.
    const std::string oneLine(10 * 1024 * 1024, '(');
    EXPECT_FALSE(resourceErrorLine(oneLine));
    EXPECT_EQ(collapseBlankLines(std::string(10 * 1024 * 1024, '\n')).size(), 10u * 1024 * 1024);
}
