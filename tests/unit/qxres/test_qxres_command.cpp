// The QXRES command: its argument, its output name, and every line it prints.
#include "command_line.h"
#include "res_bytes.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

const std::string Usage = "QXRES - Velbrook Resource Converter\n"
                          "Copyright (C) Velbrook Software. All rights reserved.\n"
                          "\n"
                          "Usage:  QXRES filename[.res]\n";

// Runs the command on a tail and returns all it printed, storing the exit code when a pointer is
// given.
std::string run(const std::string& tail, int* exitCode = nullptr)
{
    std::ostringstream console;
    const int code = qxres::runQxres(tail, console);
    if (exitCode)
        *exitCode = code;
    return console.str();
}

// One resource, type 10 name 1 holding abc, as a .RES image.
resbytes::Bytes smallRes() { return resbytes::file({{std::uint16_t{10}, std::uint16_t{1}, "abc"}}); }

TEST(QxresCommand, TailLosesBlanksAndSurroundingQuotes)
{
    // Blanks and tabs are trimmed, then a leading quote is removed along with a matching trailing
    // one; a lone trailing quote stays, and inner blanks are kept.
    const std::pair<const char*, const char*> cases[] = {
        {"  prog.res  ", "prog.res"},
        {"\"C:\\My Files\\prog.res\"", "C:\\My Files\\prog.res"},
        {"  \"prog\" ", "prog"},
        {"\"prog", "prog"},
        {"prog\"", "prog\""},
        {"\t\"\"\t", ""},
        {"my prog.res", "my prog.res"},
    };
    for (const auto& [tail, arg] : cases)
        EXPECT_EQ(qxres::inputArgument(tail), arg) << tail;
}

TEST(QxresCommand, ArgumentsAreJoinedIntoOneTail)
{
    const char* argv[] = {"qxres", "C:\\My", "Files\\prog.res"};
    // The arguments after the program name are joined by single blanks, so a path split at its
    // blank comes back whole; with no arguments the tail is empty.
    EXPECT_EQ(qxres::commandTail(3, argv), "C:\\My Files\\prog.res");
    EXPECT_EQ(qxres::commandTail(1, argv), "");
}

TEST(QxresCommand, OutputNameReplacesTheExtensionAsTyped)
{
    // Only a dot after the last backslash, slash or drive colon starts an extension, so dots in a
    // folder name stay; the new extension is lower case whatever case was typed.
    const std::pair<const char*, const char*> cases[] = {
        {"prog", "prog.qxr"},
        {"prog.res", "prog.qxr"},
        {"PROG.RES", "PROG.qxr"},
        {"prog.rc2", "prog.qxr"},
        {"my.dir\\prog", "my.dir\\prog.qxr"},
        {"my.dir/prog", "my.dir/prog.qxr"},
        {"C:prog", "C:prog.qxr"},
        {"a.b.c", "a.b.qxr"},
    };
    for (const auto& [arg, out] : cases)
        EXPECT_EQ(qxres::outputNameFor(arg), out) << arg;
}

TEST(QxresCommand, NoArgumentOrAQuestionPrintsTheUsageOnly)
{
    // A /? anywhere in the tail, even in quotes or inside a word, prints the usage, as does an
    // empty or blank tail, with exit code 0.
    for (const char* tail : {"", "   ", "/?", "prog.res /?", "\"/?\"", "x/?y"}) {
        int code = -1;
        EXPECT_EQ(run(tail, &code), Usage) << tail;
        EXPECT_EQ(code, 0);
    }
}

TEST(QxresCommand, ConvertsAndNamesTheOutput)
{
    TempDir dir;
    dir.write("prog.res", smallRes());
    int code = -1;
    // A quoted argument without an extension finds prog.res, and the message names the output with
    // .qxr.
    EXPECT_EQ(run(" \"" + dir.path("prog") + "\" ", &code), dir.path("prog.qxr") + " created successfully\n");
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(dir.exists("prog.qxr"));

    dir.write("other.rc2", smallRes());
    // A typed extension other than .res is used as given for the input and still replaced for the
    // output.
    EXPECT_EQ(run(dir.path("other.rc2")), dir.path("other.qxr") + " created successfully\n");
    EXPECT_TRUE(dir.exists("other.qxr"));
}

TEST(QxresCommand, FailuresPrintOneMessageAndWriteNothing)
{
    TempDir dir;
    dir.write("empty.res", {});
    // broken.res is the small file with its last eight bytes cut off, so its entry at offset 32
    // overruns the end.
    dir.write("broken.res", [] { auto b = smallRes(); b.erase(b.end() - 8, b.end()); return b; }());
    int code = 0;
    // A missing input is reported with .res added to the name it tried, and exit code 1.
    EXPECT_EQ(run(dir.path("missing"), &code), "File not found:  Unable to locate " + dir.path("missing.res") + "\n");
    EXPECT_EQ(code, 1);
    // An empty file is refused as not being a 32-bit resource file.
    EXPECT_EQ(run(dir.path("empty.res")), "Error: Not a 32-bit Resource File\n"
                                          "(make sure you are using the 32-bit Resource Compiler)\n");
    EXPECT_EQ(run(dir.path("broken.res")), "Error: " + dir.path("broken.res") +
                                               " is damaged: the resource entry at offset 32 runs past the end of the file\n");
    EXPECT_FALSE(dir.exists("missing.qxr"));
    EXPECT_FALSE(dir.exists("empty.qxr"));
    EXPECT_FALSE(dir.exists("broken.qxr"));
}

TEST(QxresCommand, UnwritableOutputIsReportedWithoutSuccess)
{
    TempDir dir;
    dir.write("prog.res", smallRes());
    std::filesystem::create_directory(dir.path("prog.qxr")); // a folder stands where the output goes
    int code = 0;
    // Opening the folder as a file fails, so the output error replaces the success line and the
    // code is 1.
    EXPECT_EQ(run(dir.path("prog.res"), &code), "Error: unable to open output file " + dir.path("prog.qxr") + "\n");
    EXPECT_EQ(code, 1);
}

} // namespace
