// The stand-in resource compiler: its command line, the windres run, and windres's messages
// retold as the resource compiler's error lines.
#include "rc_tool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qxrc;

TEST(RcTool, CommandLineAsTheIdeAndOtherCallersGiveIt)
{
    // "/I" takes its value attached, and a semicolon list splits into two directories. The output
    // name defaults to the script name with ".res": "dlg.rc" becomes "dlg.res".
    RcOptions o = parseRcArguments({"/ID:\\inc;E:\\h", "dlg.rc"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.includeDirs, (std::vector<std::string>{"D:\\inc", "E:\\h"}));
    EXPECT_EQ(o.script, "dlg.rc");
    EXPECT_EQ(o.output, "dlg.res");

    // Options may start with "-" or "/" and take their value either attached ("/dDEBUG=1") or as
    // the next argument ("-fo", "/i"). "/r" is accepted but changes none of the fields checked.
    // The dot in "a.b" belongs to a directory, so ".res" is added to the whole name.
    o = parseRcArguments({"/r", "-fo", "out\\x.res", "/dDEBUG=1", "/i", "inc", "D:\\src\\a.b\\dlg"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.output, "out\\x.res");
    EXPECT_EQ(o.defines, (std::vector<std::string>{"DEBUG=1"}));
    EXPECT_EQ(o.includeDirs, (std::vector<std::string>{"inc"}));
    EXPECT_EQ(o.script, "D:\\src\\a.b\\dlg");
    EXPECT_EQ(defaultOutputName(o.script), "D:\\src\\a.b\\dlg.res");
    EXPECT_EQ(parseRcArguments({"/FOx.res", "a.RC"}).output, "x.res");

    // Refusals: no script, two scripts (both listed, comma-separated), an unknown option, and an
    // option at the end with no value.
    EXPECT_EQ(parseRcArguments({}).error, "no resource script named");
    EXPECT_EQ(parseRcArguments({"a.rc", "b.rc"}).error, "more than one script named: a.rc, b.rc");
    EXPECT_EQ(parseRcArguments({"/q", "a.rc"}).error, "unknown option /q");
    EXPECT_EQ(parseRcArguments({"a.rc", "/fo"}).error, "option /fo needs a value");
}

TEST(RcTool, WindresRunsInsideAShellThatLeavesTheStatus)
{
    // The fixed order is -J rc -O res, then -I for each directory, -D for each define, the input
    // after -i and the output after -o.
    EXPECT_EQ(windresArguments("dlg.rc", "/tmp/q.res", {"inc", "/usr/h"}, {"X=1"}),
              (std::vector<std::string>{"-J", "rc", "-O", "res", "-I", "inc", "-I", "/usr/h", "-D", "X=1", "-i",
                                        "dlg.rc", "-o", "/tmp/q.res"}));
    // Quoting: an argument without spaces stays as it is, an empty one becomes "", inner quotes
    // get a backslash, and a backslash before the closing quote is doubled while other backslashes
    // stay single.
    EXPECT_EQ(quoteArgument("plain"), "plain");
    EXPECT_EQ(quoteArgument(""), "\"\"");
    EXPECT_EQ(quoteArgument("a b"), "\"a b\"");
    EXPECT_EQ(quoteArgument("say \"hi\""), "\"say \\\"hi\\\"\"");
    EXPECT_EQ(quoteArgument("dir\\ x\\"), "\"dir\\ x\\\\\"");
    // The shell script takes its first argument as the base path s, runs the remaining arguments
    // with stdout and stderr sent to s.out, and writes the exit status to s.st. "qxrc" fills $0,
    // and "my dlg.rc" is quoted by quoteArgument.
    EXPECT_EQ(statusShellCommand("/bin/sh", "/tmp/q", "/usr/bin/windres", {"-i", "my dlg.rc"}),
              "/bin/sh -c \"s=$1; shift; \\\"$@\\\" >\\\"$s.out\\\" 2>&1; echo $? >\\\"$s.st\\\"\" qxrc /tmp/q "
              "/usr/bin/windres -i \"my dlg.rc\"");
}

TEST(RcTool, WindresMessagesBecomeErrorLines)
{
    const std::string script = "#include \"resource.h\"\n\n1 DIALOG 0,0,10,10\nBEGIN\nEND\n7 BITMAP \"gone.bmp\"\n";
    // Maps an absolute name to a Windows-style one by adding a drive prefix. Relative names such
    // as "dlg.rc" are not passed through it.
    auto dos = [](const std::string& name) { return "Z:" + name; };
    struct Case {
        const char* what;
        const char* output;
        std::vector<std::string> lines;
        int errors;
    };
    const Case cases[] = {
        {"syntax error", "/usr/bin/i686-w64-mingw32-windres: dlg.rc:4: syntax error\n",
         {"dlg.rc(4) : error RC2104 : syntax error"}, 1},
        {"missing include",
         "dlg.rc:1:10: fatal error: resource.h: No such file or directory\n"
         "    1 | #include \"resource.h\"\n      |          ^~~~~~~~~~~~\ncompilation terminated.\n"
         "i686-w64-mingw32-windres: preprocessing failed.\n",
         {"dlg.rc(1) : error RC1015 : cannot open include file 'resource.h'."}, 1},
        {"missing bitmap", "i686-w64-mingw32-windres: can't open bitmap file `gone.bmp': No such file or directory\n",
         {"dlg.rc(6) : error RC2135 : file not found: gone.bmp (No such file or directory)"}, 1},
        {"error inside an include file keeps its name",
         "In file included from dlg.rc:1:\nsub/resource.h:3:2: error: #error stop\n    3 | #error stop\n",
         {"sub\\resource.h(3) : error RC2001 : #error stop"}, 1},
        {"absolute names become Windows names", "windres: /tmp/x/parts.rc:9: syntax error\r\n",
         {"Z:/tmp/x/parts.rc(9) : error RC2104 : syntax error"}, 1},
        {"warnings and notes",
         "dlg.rc:2: warning: \"A\" redefined\n    2 | #define A 2\n      | \ndlg.rc:1: note: previous\n"
         "i686-w64-mingw32-windres: warning: 5: 1: 1033: duplicate value\n",
         {"dlg.rc(2) : warning RC4001 : \"A\" redefined", "dlg.rc : warning RC4001 : 5: 1: 1033: duplicate value"}, 0},
        {"a failure without a place", "i686-w64-mingw32-windres: no resources\n",
         {"dlg.rc(1) : error RC2001 : no resources"}, 1},
        {"preprocessing failed alone", "x86-windres: preprocessing failed.\n",
         {"dlg.rc(1) : error RC2001 : preprocessing failed."}, 1},
        {"a line from the shell", "sh: 1: /usr/bin/windres: not found\n",
         {"dlg.rc(1) : error RC2001 : sh: 1: /usr/bin/windres: not found"}, 1},
        {"nothing", "", {}, 0},
    };
    for (const Case& c : cases) {
        // The arguments are windres's output, the name windres ran, the name to print, the script
        // text used to find a line, and the drive mapper.
        const Retold r = retellWindresOutput(c.output, "dlg.rc", "dlg.rc", script, dos);
        EXPECT_EQ(r.lines, c.lines) << c.what;
        EXPECT_EQ(r.errors, c.errors) << c.what;
    }
    // The script as windres ran it is printed under the name the caller gave.
    const Retold r = retellWindresOutput("windres: /tmp/x/dlg.rc:4: syntax error\n", "/tmp/x/dlg.rc",
                                         "D:\\src\\dlg.rc", script, dos);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"D:\\src\\dlg.rc(4) : error RC2104 : syntax error"}));
}
