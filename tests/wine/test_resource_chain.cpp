// The resource build in the running IDE with the real RC.EXE, QXRES.EXE and cmd.exe: the files
// each document type gives, the log and the caret on the error line, the settings that change
// what is kept and shown, and every failure the user is told about.
#include "build/compiler_win.h"
#include "build/resource_chain_win.h"
#include "editor/edit_protocol.h"
#include "resources/resource_ids.h"
#include "settings/settings_store_win.h"
#include "shell/document_win.h"
#include "shell/file_names.h"
#include "shell/shell_state_win.h"
#include "shell/startup_win.h"

#include "dialog_answerer_win.h"
#include "message_pump_win.h"
#include "test_files_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace qxshell;

namespace {

// A program the build puts beside QXIDE.EXE (build/win32/ide), or one beside this test.
std::string builtTool(const std::string& name, bool besideIde = true)
{
    // The directory of the running test program, found by cutting the path at its last backslash.
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string dir = module;
    dir = dir.substr(0, dir.find_last_of('\\'));
    if (!besideIde)
        return dir + "\\" + name;
    // One folder up, then into its ide sibling: with the test at C:\b\tests\t.exe this gives
    // C:\b\ide\RC.EXE.
    return dir.substr(0, dir.find_last_of('\\')) + "\\ide\\" + name;
}

// Reads at most 299 characters of the window title.
std::string titleOf(HWND hwnd)
{
    char text[300] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// Uses IDC_OK, which only resource.h written in SetUp defines; for .dlg files the chain puts the
// #include of that header in front of the script (see the .rc expected in the first test).
const char DialogScript[] = "1 DIALOG 0, 0, 120, 40\r\n"
                            "CAPTION \"Hello\"\r\n"
                            "BEGIN\r\n"
                            "    PUSHBUTTON \"OK\", IDC_OK, 10, 10, 50, 14\r\n"
                            "END\r\n";

class ResourceChainTest : public testing::Test {
protected:
    // comspec is saved once for the suite, so tests that remove the variable can have it restored
    // afterwards.
    static void SetUpTestSuite()
    {
        int exitCode = 0;
        ASSERT_TRUE(startIde(GetModuleHandleA(nullptr), "", exitCode));
        pump();
        char value[MAX_PATH] = {};
        GetEnvironmentVariableA("comspec", value, sizeof value);
        comspec_ = value;
    }

    // Each test gets its own folder, named from the tick count and a counter, so two tests within
    // one tick still get different folders.
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        dir_ = std::string(temp) + "qxrc" + std::to_string(GetTickCount()) + "-" + std::to_string(counter_++);
        CreateDirectoryA(dir_.c_str(), nullptr);
        // The tools point to the built RC.EXE and QXRES.EXE, and the include folder is the test
        // folder so resource.h is found; DispResults, CreateLog and BeepDone are off, so only
        // failures raise boxes unless a test turns them on.
        const std::string key = qxsettings::settingsPlace().compilerKey;
        qxsettings::PutString(key, "RcCompiler", builtTool("RC.EXE"));
        qxsettings::PutString(key, "QxRes", builtTool("QXRES.EXE"));
        qxsettings::PutString(key, "RcInclude", dir_);
        qxsettings::PutString(key, "DispResults", "No");
        qxsettings::PutString(key, "CreateLog", "No");
        qxsettings::PutString(key, "BeepDone", "No");
        qxsettings::putEditorString("AutosaveEdit", "Yes");
        qxsettings::putEditorString("AskExit", "No");
        SetEnvironmentVariableA("comspec", comspec_.c_str());
        writeFile(file("resource.h"), "#define IDC_OK 100\r\n");
        answers_.clear();
    }

    // comspec is restored before anything else, in case the test removed it.
    void TearDown() override
    {
        SetEnvironmentVariableA("comspec", comspec_.c_str());
        // Four "No" answers are queued for prompts that closing the documents may raise; leftovers
        // are cleared once the documents are closed.
        for (int i = 0; i < 4; ++i)
            answers_.answer(IDNO);
        closeAllDocuments();
        pump();
        answers_.clear();
        removeFolder(dir_);
    }

    std::string file(const std::string& name) const { return dir_ + "\\" + name; }

    static void setting(const char* name, const std::string& value)
    {
        qxsettings::PutString(qxsettings::settingsPlace().compilerKey, name, value);
    }

    // Opens the file and chooses Compile File, as a user does.
    void compile(const std::string& name)
    {
        // Opens the file as a user would and then sends the frame's Compile File command, pumping
        // after each step so the build finishes before the test checks the files.
        OpenDocumentWindow(file(name), 0, true);
        pump();
        SendMessageA(shell().frame, WM_COMMAND, IDM_RUN_COMPILE, 0);
        pump();
    }

    std::string seenText(std::size_t i) const { return i < answers_.seen.size() ? answers_.seen[i].text : "<none>"; }
    std::string seenCaption(std::size_t i) const
    {
        return i < answers_.seen.size() ? answers_.seen[i].caption : "<none>";
    }

    DialogAnswerer answers_;
    std::string dir_;
    // Shared by every test of the suite: comspec_ holds the value saved at start, and counter_
    // keeps each folder name unique.
    static inline std::string comspec_;
    static inline int counter_ = 0;
};

TEST_F(ResourceChainTest, ADialogScriptGivesTheResourceScriptTheResAndTheQxrAndKeepsTheOldRes)
{
    writeFile(file("dlg.dlg"), DialogScript);
    // An older .res exists before the build; it must survive as dlg.r16 with its contents
    // unchanged.
    writeFile(file("dlg.res"), "the previous build");
    // Set to a file name so the check at the end shows that the resource build cleared it.
    qxbuild::Target() = file("old.exe");
    compile("dlg.dlg");
    EXPECT_TRUE(answers_.seen.empty()) << seenText(0);
    EXPECT_EQ(readFile(file("dlg.r16")), "the previous build");
    // The generated .rc is the include line, a blank line, and then the dialog script unchanged.
    EXPECT_EQ(readFile(file("dlg.rc")), std::string("#include \"resource.h\"\r\n\r\n") + DialogScript);
    const std::string res = readFile(file("dlg.res"));
    ASSERT_GT(res.size(), 32u);
    EXPECT_EQ(res.substr(0, 8), std::string("\0\0\0\0\x20\0\0\0", 8)); // the empty first entry
    // The start of the converted file is compared byte for byte against the converter's header.
    EXPECT_EQ(readFile(file("dlg.qxr")).substr(0, 4), std::string("\0\x05" "CR", 4));
    // With CreateLog "No" the log file is not kept.
    EXPECT_FALSE(exists(file("dlg.rclog")));
    EXPECT_EQ(qxbuild::Target(), ""); // nothing to run after a resource build
}

TEST_F(ResourceChainTest, AnErrorShowsTheLogAndPutsTheCaretOnItsLine)
{
    setting("CreateLog", "Yes");
    writeFile(file("bad.rc"), "#include \"resource.h\"\r\n\r\n1 DIALOG 0, 0, 120, 40\r\nBEGIN\r\n"
                              "    PUSHBUTTON \"OK\", IDC_OK, 10, 10, 50, 14\r\nEND\r\n"
                              "    PUSHBUTTON \"Stray\" 1, 2\r\n");
    compile("bad.rc");
    ASSERT_EQ(answers_.seen.size(), 1u) << seenText(1);
    EXPECT_EQ(seenCaption(0), "Resource Compiler");
    EXPECT_NE(seenText(0).find("bad.rc(7) : error RC2104"), std::string::npos) << seenText(0);
    ASSERT_NE(activeDocument(), nullptr);
    // Titles are compared without regard to case, because the title may spell the path in a
    // different case.
    EXPECT_TRUE(sameNameNoCase(titleOf(activeDocument()), file("bad.rc"))) << titleOf(activeDocument());
    EXPECT_EQ(SendMessageA(activeEditControl(), qxedit::EDM_GETCARETLINE, 0, 0), 6);
    EXPECT_TRUE(exists(file("bad.rclog"))); // CreateLog keeps it
    // After the error neither output exists, so no file from an earlier run can be mistaken for
    // this one.
    EXPECT_FALSE(exists(file("bad.res")));
    EXPECT_FALSE(exists(file("bad.qxr")));
}

TEST_F(ResourceChainTest, WithoutACommandInterpreterTheResAloneDecides)
{
    // With the variable removed the build has no command interpreter; success must then be judged
    // from the .res alone.
    SetEnvironmentVariableA("comspec", nullptr);
    writeFile(file("good.rc"), std::string("#include \"resource.h\"\r\n") + DialogScript);
    compile("good.rc");
    EXPECT_TRUE(answers_.seen.empty()) << seenText(0);
    EXPECT_TRUE(exists(file("good.res")));
    EXPECT_TRUE(exists(file("good.qxr")));
    EXPECT_FALSE(exists(file("good.rclog")));

    // The same kind of stray statement; without an interpreter the user gets a generic failure box
    // and then a second box saying the error details could not be found.
    writeFile(file("broken.rc"), "1 DIALOG 0, 0, 10, 10\r\nBEGIN\r\n  PUSHBUTTON \"x\" 1, 2\r\nEND\r\n");
    answers_.clear();
    compile("broken.rc");
    ASSERT_EQ(answers_.seen.size(), 2u);
    EXPECT_EQ(seenText(0), "Error creating .RES resource.");
    EXPECT_EQ(seenCaption(0), "Resource Compiler");
    EXPECT_EQ(seenText(1), "Error information not found");
    EXPECT_EQ(seenCaption(1), "Error Finding Error");
    EXPECT_FALSE(exists(file("broken.qxr")));
}

TEST_F(ResourceChainTest, AResDocumentOnlyConvertsAndDispResultsReportsEachStep)
{
    // A ready .res fixture is compiled directly; only the conversion step runs, so neither .rc nor
    // .r16 appears.
    CopyFileA((std::string(QX_FIXTURE_DIR) + "/program.res").c_str(), file("prog.res").c_str(), FALSE);
    setting("DispResults", "Yes");
    compile("prog.res");
    ASSERT_EQ(answers_.seen.size(), 1u);
    EXPECT_EQ(seenText(0), "Successfully created " + file("prog.qxr"));
    // The conversion step reports under its own caption, unlike RC's "Resource Compiler".
    EXPECT_EQ(seenCaption(0), "Velbrook Resource Compiler");
    EXPECT_FALSE(exists(file("prog.rc")));
    EXPECT_FALSE(exists(file("prog.r16")));

    // An .rc goes through both steps, and with DispResults on each step reports once, in order.
    writeFile(file("two.rc"), std::string("#include \"resource.h\"\r\n") + DialogScript);
    answers_.clear();
    compile("two.rc");
    ASSERT_EQ(answers_.seen.size(), 2u);
    EXPECT_EQ(seenText(0), "Successfully created " + file("two.res"));
    EXPECT_EQ(seenCaption(0), "Resource Compiler");
    EXPECT_EQ(seenText(1), "Successfully created " + file("two.qxr"));
}

TEST_F(ResourceChainTest, ToolsThatCannotBeFoundOrStartedAreNamed)
{
    writeFile(file("a.rc"), std::string("#include \"resource.h\"\r\n") + DialogScript);
    writeFile(file("notaprogram.exe"), "plain text");
    // One row per failing tool: the compiler and converter names to use, whether comspec is set,
    // and the start of the message expected.
    struct Case {
        const char* what;
        const char* compiler;
        const char* converter;
        bool interpreter;
        std::string message;
    };
    // Messages are compared as prefixes (see the check below), so the file name and "\r\n" at the
    // start are enough even when more text follows.
    const Case cases[] = {
        {"compiler missing", "none.exe", "QXRES.EXE", true, "Unable to locate resource compiler."},
        {"compiler not a program", "notaprogram.exe", "QXRES.EXE", false,
         "Can't compile resource file " + file("a.rc") + "\r\n"},
        {"converter missing", "RC.EXE", "none.exe", true, "Unable to locate Velbrook resource compiler."},
        {"converter not a program", "RC.EXE", "notaprogram.exe", true,
         "Can't convert resource file " + file("a.res") + "\r\n"},
    };
    for (const Case& c : cases) {
        // The two real tool names resolve to the built programs; any other name lands in the test
        // folder, where none.exe does not exist and notaprogram.exe is plain text.
        auto place = [this](const std::string& name) {
            return name == "RC.EXE" || name == "QXRES.EXE" ? builtTool(name) : file(name);
        };
        setting("RcCompiler", place(c.compiler));
        setting("QxRes", place(c.converter));
        SetEnvironmentVariableA("comspec", c.interpreter ? comspec_.c_str() : nullptr);
        answers_.clear();
        compile("a.rc");
        ASSERT_FALSE(answers_.seen.empty()) << c.what;
        EXPECT_EQ(seenText(0).substr(0, c.message.size()), c.message) << c.what << ": " << seenText(0);
        EXPECT_EQ(seenCaption(0), "Compile Error!") << c.what;
        // Exactly one box each: the build stops at the first failing tool.
        EXPECT_EQ(answers_.seen.size(), 1u) << c.what;
        EXPECT_FALSE(exists(file("a.qxr"))) << c.what;
    }
}

TEST_F(ResourceChainTest, BadInputIsReportedAndNeverLosesAFile)
{
    // A resource compiler that says nothing and writes nothing has not succeeded.
    setting("RcCompiler", builtTool("args_probe.exe", false));
    writeFile(file("quiet.rc"), DialogScript);
    compile("quiet.rc");
    ASSERT_GE(answers_.seen.size(), 1u);
    EXPECT_EQ(seenText(0), "Error creating .RES resource.");
    EXPECT_FALSE(exists(file("quiet.qxr")));
    // The real compiler is restored for the cases that follow.
    setting("RcCompiler", builtTool("RC.EXE"));

    // A folder with a blank is refused before anything runs or is deleted.
    CreateDirectoryA(file("my dir (x)").c_str(), nullptr);
    writeFile(file("my dir (x)\\spaced.rc"), DialogScript);
    writeFile(file("my dir (x)\\spaced.res"), "kept");
    answers_.clear();
    compile("my dir (x)\\spaced.rc");
    ASSERT_EQ(answers_.seen.size(), 1u) << seenText(1);
    EXPECT_NE(seenText(0).find("cannot carry a name with a blank"), std::string::npos) << seenText(0);
    EXPECT_EQ(readFile(file("my dir (x)\\spaced.res")), "kept");

    // The resource script cannot be written: told, and the old .RES is kept as .r16.
    writeFile(file("blocked.dlg"), DialogScript);
    writeFile(file("blocked.res"), "older");
    // A folder named blocked.rc occupies the script's name, so the .rc cannot be created.
    CreateDirectoryA(file("blocked.rc").c_str(), nullptr);
    answers_.clear();
    compile("blocked.dlg");
    ASSERT_EQ(answers_.seen.size(), 1u);
    EXPECT_EQ(seenText(0), "Unable to create " + file("blocked.rc"));
    // The old .res was already moved to .r16 before the write failed, and the .dlg source is
    // untouched.
    EXPECT_EQ(readFile(file("blocked.r16")), "older");
    EXPECT_EQ(readFile(file("blocked.dlg")), DialogScript);

    // A script that includes itself, and a dialog script whose id header is missing.
    writeFile(file("self.rc"), "#include \"self.rc\"\r\n");
    answers_.clear();
    compile("self.rc");
    ASSERT_FALSE(answers_.seen.empty());
    EXPECT_EQ(seenCaption(0), "Resource Compiler");
    EXPECT_NE(seenText(0).find("error RC"), std::string::npos) << seenText(0);
    EXPECT_FALSE(exists(file("self.qxr")));

    DeleteFileA(file("resource.h").c_str());
    writeFile(file("nohdr.dlg"), DialogScript);
    answers_.clear();
    compile("nohdr.dlg");
    ASSERT_FALSE(answers_.seen.empty());
    EXPECT_NE(seenText(0).find("nohdr.rc(1) : error RC1015 : cannot open include file 'resource.h'."),
              std::string::npos)
        << seenText(0);
    EXPECT_TRUE(sameNameNoCase(titleOf(activeDocument()), file("nohdr.rc"))) << titleOf(activeDocument());
    EXPECT_EQ(readFile(file("nohdr.dlg")), DialogScript);

    // A dialog script of 50 MB (comments after one dialog), too long for an editor window, goes
    // through the chain whole and stays as it was.
    std::string big = DialogScript;
    // Each comment line is 100 bytes: "// " (3), 95 letters and "\r\n" (2); lines are added until
    // the text reaches 50 MiB.
    const std::string comment = "// " + std::string(95, 'c') + "\r\n";
    big.reserve(50u * 1024 * 1024 + 200);
    while (big.size() < 50u * 1024 * 1024)
        big += comment;
    writeFile(file("big.dlg"), big);
    // resource.h was deleted by the case above, so it is written again for this build.
    writeFile(file("resource.h"), "#define IDC_OK 100\r\n");
    answers_.clear();
    SetCurrentDirectoryA(dir_.c_str());
    // Called directly instead of through compile(), because the text is too long to open in an
    // editor window; the current directory is first set to the test folder.
    qxbuild::BuildResourceFile(file("big.dlg"));
    pump();
    // Any box at all counts as a failure here; only the first 200 characters of its text are
    // printed.
    for (const auto& seen : answers_.seen)
        ADD_FAILURE() << seen.caption << ": " << seen.text.substr(0, 200);
    EXPECT_TRUE(exists(file("big.qxr")));
    EXPECT_EQ(readFile(file("big.dlg")).size(), big.size());
    // 25 extra bytes: the include line "#include \"resource.h\"" is 21 bytes, followed by
    // "\r\n\r\n" (4).
    EXPECT_EQ(readFile(file("big.rc")).size(), big.size() + 25);

    // A damaged .RES gives no .QXR.
    writeFile(file("cut.res"), readFile(std::string(QX_FIXTURE_DIR) + "/program.res").substr(0, 70));
    answers_.clear();
    compile("cut.res");
    ASSERT_EQ(answers_.seen.size(), 1u);
    EXPECT_EQ(seenText(0), "Error creating .QXR resource.");
    EXPECT_EQ(seenCaption(0), "Compile Error!");
}

} // namespace
