// The IDE's frame and document windows as a user meets them: documents opened, typed into,
// saved with a backup and closed with the save question; menus, toolbar and status bar in
// step; the recent files; the command-line file; the placement kept at exit.
#include "build/compiler_win.h"
#include "build/launch_win.h"
#include "common/window_guard_win.h"
#include "editor/edit_protocol.h"
#include "editor/editor_settings.h"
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

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

using namespace qxshell;
using namespace qxedit;

namespace {

void command(int id)
{
    // The command is sent synchronously, and the queue is then pumped so that any posted follow-up
    // work (menu, toolbar and status updates) runs before the test checks anything.
    SendMessageA(shell().frame, WM_COMMAND, static_cast<WPARAM>(id), 0);
    pump();
}

std::string statusText(int part)
{
    // Part 0 carries menu help and part 1 the caret position, as the tests below read them.
    char text[256] = {};
    SendMessageA(shell().statusBar, SB_GETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
    return text;
}

std::string titleOf(HWND hwnd)
{
    char text[300] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

std::string menuText(int id)
{
    char text[300] = {};
    if (!GetMenuStringA(shell().mainMenu, static_cast<UINT>(id), text, sizeof text, MF_BYCOMMAND))
        return "<none>";
    return text;
}

bool menuGrayed(int id)
{
    return (GetMenuState(shell().mainMenu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED) != 0;
}

class ShellWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The IDE is started once, with an empty command line, for all tests in the suite. Its
        // frame lives on from test to test until the last test closes it, so the tests run in the
        // order they are written.
        int exitCode = 0;
        ASSERT_TRUE(startIde(GetModuleHandleA(nullptr), "", exitCode));
        pump();
    }

    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        // The tick count is joined with a counter, so two tests that start within the same tick
        // still get different folders.
        dir_ = std::string(temp) + "qxshell" + std::to_string(GetTickCount()) + "-" + std::to_string(counter_++);
        CreateDirectoryA(dir_.c_str(), nullptr);
        // Backups are switched on for the save tests, and the exit question is turned off.
        qxsettings::putEditorString("BakEdit", "Yes");
        qxsettings::putEditorString("NewFileWindow", "2");
        qxsettings::putEditorString("AskExit", "No");
        answers_.clear();
    }

    void TearDown() override
    {
        // The fault hook is removed first, so that an unfired fault cannot fire during cleanup.
        qxcommon::testFaultHook = nullptr;
        // Four "No" answers are queued so that closing modified documents throws their changes
        // away instead of waiting on the save question. Leftover answers are cleared afterwards.
        for (int i = 0; i < 4; ++i)
            answers_.answer(IDNO);
        closeAllDocuments();
        pump();
        answers_.clear();
        removeFolder(dir_);
    }

    std::string file(const std::string& name) const { return dir_ + "\\" + name; }

    HWND open(const std::string& name)
    {
        // The result is null when the file cannot be shown; those cases appear in the tests
        // further down.
        HWND document = OpenDocumentWindow(name, 0, true);
        pump();
        return document;
    }

    static void type(HWND document, const std::string& text)
    {
        // Each character is delivered as one WM_CHAR with a repeat count of 1, so "\r" works as
        // Enter.
        for (char c : text)
            SendMessageA(editOf(document), WM_CHAR, static_cast<unsigned char>(c), 1);
        pump();
    }

    // The count of the shell's document list, which the tests also pad by hand.
    static int documentCount() { return static_cast<int>(shell().DocumentList.size()); }

    DialogAnswerer answers_;
    std::string dir_;
    static inline int counter_ = 0;
};

TEST_F(ShellWindowTest, NewDocumentsAreNumberedOnAndNeverReuseANumber)
{
    // Numbers come from the shell's counter and are not taken back when a document closes. With a
    // counter of 3 the documents are NoName4 and NoName5, and after one of them closes the next is
    // NoName6.
    const int before = shell().newDocumentCounter;
    HWND first = NewFile();
    HWND second = NewFile();
    pump();
    EXPECT_EQ(titleOf(first), "NoName" + std::to_string(before + 1) + ".Bas");
    EXPECT_EQ(titleOf(second), "NoName" + std::to_string(before + 2) + ".Bas");
    // An untitled document starts in source mode.
    EXPECT_NE(SendMessageA(editOf(first), EDM_GETSOURCEMODE, 0, 0), 0);
    SendMessageA(first, WM_CLOSE, 0, 0);
    pump();
    EXPECT_EQ(titleOf(NewFile()), "NoName" + std::to_string(before + 3) + ".Bas");
    // TearDown closed every document, so the only ones left are the second document and the third
    // new one.
    EXPECT_EQ(documentCount(), 2);
}

TEST_F(ShellWindowTest, SourceModeFollowsTheExtension)
{
    // Matching ignores case, and only the last extension counts, so "f.bas.txt" is plain text and
    // a name with no extension is plain text too.
    const std::pair<const char*, bool> cases[] = {
        {"a.inc", true}, {"b.BI", true}, {"c.Bas", true}, {"d.txt", false}, {"e", false}, {"f.bas.txt", false},
    };
    for (const auto& [name, source] : cases) {
        writeFile(file(name), "print 1\r\n");
        HWND document = open(file(name));
        ASSERT_NE(document, nullptr) << name;
        EXPECT_EQ(SendMessageA(editOf(document), EDM_GETSOURCEMODE, 0, 0) != 0, source) << name;
        // Loading a file does not mark the document modified.
        EXPECT_EQ(SendMessageA(editOf(document), EDM_GETMODIFY, 0, 0), 0) << name;
    }
}

TEST_F(ShellWindowTest, FilesThatCannotBeShownOpenNoWindow)
{
    std::string big;
    // The file has 65521 lines, one more than the limit named in the message.
    for (int i = 0; i < 65521; ++i)
        big += "x\r\n";
    writeFile(file("big.bas"), big);
    const int before = documentCount();
    EXPECT_EQ(open(file("big.bas")), nullptr);
    ASSERT_NE(answers_.last(), nullptr);
    EXPECT_EQ(answers_.last()->caption, "Load File Error");
    EXPECT_EQ(answers_.last()->text, "Loaded file has too many lines\r\nMax 65520 lines allowed !");

    EXPECT_EQ(open(file("missing.bas")), nullptr);
    EXPECT_EQ(answers_.last()->caption, "Load File");
    EXPECT_EQ(answers_.last()->text, "Unable to load file " + file("missing.bas") + "\r\nFile not found");
    EXPECT_EQ(documentCount(), before);
}

TEST_F(ShellWindowTest, ClosingAModifiedDocumentAsksAndHonoursEachAnswer)
{
    writeFile(file("q.bas"), "old\r\n");
    HWND document = open(file("q.bas"));
    type(document, "new ");

    // Cancel makes WM_CLOSE return -1 and leaves both the window and its modified flag in place.
    answers_.answer(IDCANCEL);
    EXPECT_EQ(SendMessageA(document, WM_CLOSE, 0, 0), -1);
    EXPECT_TRUE(IsWindow(document));
    EXPECT_NE(SendMessageA(editOf(document), EDM_GETMODIFY, 0, 0), 0);
    EXPECT_EQ(answers_.last()->text, "Save current changes? ");
    // The caption joins the product name to the file's name part.
    EXPECT_EQ(answers_.last()->caption, "Velbrook - q.bas");

    answers_.answer(IDNO);
    EXPECT_EQ(SendMessageA(document, WM_CLOSE, 0, 0), 0);
    pump();
    EXPECT_FALSE(IsWindow(document));
    // Answering "No" closes the window and leaves the file on disk unchanged.
    EXPECT_EQ(readFile(file("q.bas")), "old\r\n");

    document = open(file("q.bas"));
    type(document, "new ");
    answers_.answer(IDYES);
    EXPECT_EQ(SendMessageA(document, WM_CLOSE, 0, 0), 0);
    pump();
    // The caret starts at the beginning of the text, so the typed "new " ends up in front of
    // "old".
    EXPECT_EQ(readFile(file("q.bas")), "new old\r\n");
}

TEST_F(ShellWindowTest, MenusToolbarAndStatusBarFollowTheDocuments)
{
    HWND document = NewFile();
    type(document, "abc");
    EXPECT_FALSE(menuGrayed(IDM_FILE_CLOSE));
    EXPECT_FALSE(menuGrayed(IDM_FILE_SAVE));
    EXPECT_EQ(SendMessageA(shell().toolbar, TB_GETSTATE, IDM_RUN_COMPILE, 0) & TBSTATE_ENABLED, TBSTATE_ENABLED);
    EXPECT_EQ(statusText(1), " 1 : 4");

    SendMessageA(editOf(document), EDM_SETSEL, MAKEWPARAM(0, 3), MAKELPARAM(0, 0));
    pump();
    // A non-empty selection enables Copy.
    EXPECT_FALSE(menuGrayed(IDM_EDIT_COPY_MAIN));

    answers_.answer(IDNO);
    SendMessageA(document, WM_CLOSE, 0, 0);
    pump();
    ASSERT_EQ(documentCount(), 0);
    // With no documents left, the whole Edit and Run menus are grayed, at positions 1 and 2.
    EXPECT_NE(GetMenuState(shell().mainMenu, 1, MF_BYPOSITION) & MF_GRAYED, 0u); // &Edit
    EXPECT_NE(GetMenuState(shell().mainMenu, 2, MF_BYPOSITION) & MF_GRAYED, 0u); // &Run
    for (int id : {IDM_FILE_INSERT, IDM_FILE_SAVE, IDM_FILE_SAVEAS, IDM_FILE_PRINT, IDM_FILE_CLOSE, IDM_WINDOW_CASCADE})
        EXPECT_TRUE(menuGrayed(id)) << id;
    EXPECT_NE(SendMessageA(shell().toolbar, TB_GETSTATE, IDM_SEARCH_FIND, 0) & TBSTATE_INDETERMINATE, 0);
    EXPECT_EQ(statusText(1), "");
}

TEST_F(ShellWindowTest, ClosingThePrimaryModuleForgetsIt)
{
    HWND first = NewFile();
    HWND second = NewFile();
    pump();
    // The primary module is set directly. Closing another document keeps it, and closing the
    // primary module itself clears it.
    shell().PrimaryModule = first;
    SendMessageA(second, WM_CLOSE, 0, 0);
    pump();
    EXPECT_EQ(shell().PrimaryModule, first);
    SendMessageA(first, WM_CLOSE, 0, 0);
    pump();
    EXPECT_EQ(shell().PrimaryModule, nullptr);
}

TEST_F(ShellWindowTest, SavingKeepsThePreviousContentInTheBackup)
{
    const std::string name = file("prog.bas");
    writeFile(name, "first\r\n");
    HWND document = open(name);
    type(document, "second ");
    command(IDM_FILE_SAVE);
    EXPECT_EQ(readFile(name), "second first\r\n");
    // The backup replaces the extension, so prog.bas becomes prog.BAK. It holds what the file
    // contained before this save, and the temporary ".QXsave" file does not remain afterwards.
    EXPECT_EQ(readFile(file("prog.BAK")), "first\r\n");
    EXPECT_FALSE(exists(name + ".QXsave"));
    EXPECT_EQ(SendMessageA(editOf(document), EDM_GETMODIFY, 0, 0), 0);
    // A saved, unmodified document has Save grayed.
    EXPECT_TRUE(menuGrayed(IDM_FILE_SAVE));

    type(document, "third ");
    command(IDM_FILE_SAVE);
    // The second save backs up the first save's result rather than the original file. With a name
    // already known, no dialog is shown.
    EXPECT_EQ(readFile(file("prog.BAK")), "second first\r\n");
    EXPECT_TRUE(answers_.seen.empty());
}

TEST_F(ShellWindowTest, SaveAsAsksBeforeReplacingAndRenamesTheDocument)
{
    writeFile(file("one.txt"), "one\r\n");
    writeFile(file("two.bas"), "two\r\n");
    HWND document = open(file("one.txt"));
    type(document, "print ");

    // The script chooses two.bas, declines to replace it, and then cancels the file dialog when it
    // is shown again. seen[0] is the file dialog and seen[1] is the replace question.
    answers_.chooseFile(file("two.bas"));
    answers_.answer(IDNO);
    answers_.chooseFile(""); // then cancel the dialog shown again
    command(IDM_FILE_SAVEAS);
    EXPECT_EQ(readFile(file("two.bas")), "two\r\n");
    ASSERT_GE(answers_.seen.size(), 2u);
    EXPECT_EQ(answers_.seen[1].text, file("two.bas") + "\r\nThis file already exists.\r\nDo you want to replace it?");

    answers_.clear();
    answers_.chooseFile(file("two.bas"));
    answers_.answer(IDYES);
    command(IDM_FILE_SAVEAS);
    // The document became program source under its new name: keywords are written in upper case.
    EXPECT_EQ(readFile(file("two.bas")), "PRINT one\r\n");
    EXPECT_EQ(titleOf(document), file("two.bas"));
    EXPECT_NE(SendMessageA(editOf(document), EDM_GETSOURCEMODE, 0, 0), 0);
    const std::string recent = qxsettings::editorString("IDERecentFiles");
    // The recent-file text ends with the new full name followed by its tab, so the last name plus
    // one character is compared.
    EXPECT_EQ(recent.substr(recent.size() - file("two.bas").size() - 1), file("two.bas") + "\t");
}

TEST_F(ShellWindowTest, AFailedSaveTellsWhyAndKeepsTheDocumentModified)
{
    const std::string name = file("gone.bas");
    writeFile(name, "keep\r\n");
    HWND document = open(name);
    type(document, "more ");
    DeleteFileA(name.c_str());
    // With a folder in the file's place, the file cannot be created. Only the start of the message
    // is checked, because the system's reason follows it.
    CreateDirectoryA(name.c_str(), nullptr); // a folder now stands where the file was
    command(IDM_FILE_SAVE);
    ASSERT_NE(answers_.last(), nullptr);
    EXPECT_EQ(answers_.last()->caption, "Save File");
    EXPECT_EQ(answers_.last()->text.rfind("Unable to create file " + name + "\r\n", 0), 0u) << answers_.last()->text;
    EXPECT_NE(SendMessageA(editOf(document), EDM_GETMODIFY, 0, 0), 0);
    RemoveDirectoryA(name.c_str());

    const std::string locked = file("locked.bas");
    writeFile(locked, "ro\r\n");
    // The read-only file is refused with a warning, and a file dialog is offered instead. That
    // dialog is cancelled, so the file keeps its text and the document stays modified.
    SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY);
    document = open(locked);
    type(document, "x");
    answers_.clear();
    answers_.chooseFile("");
    command(IDM_FILE_SAVE);
    ASSERT_GE(answers_.seen.size(), 2u);
    EXPECT_EQ(answers_.seen[0].text, locked + "\r\nThis file exists with Read Only attributes.\r\nPlease use a different file name.");
    EXPECT_TRUE(answers_.seen[1].fileDialog);
    EXPECT_EQ(readFile(locked), "ro\r\n");
    EXPECT_NE(SendMessageA(editOf(document), EDM_GETMODIFY, 0, 0), 0);
    SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The next message `message` that reaches `window`'s procedure fails inside its handler.
struct InjectedFault {
    // The hook lambda has no captures, so the target window and message are kept in static fields
    // that it can read.
    static inline HWND window = nullptr;
    static inline UINT message = 0;

    static void arm(HWND target, UINT failing)
    {
        window = target;
        message = failing;
        // The hook removes itself before throwing, so exactly one matching message fails and the
        // rest run normally.
        qxcommon::testFaultHook = [](HWND hwnd, UINT msg) {
            if (hwnd != window || msg != message)
                return;
            qxcommon::testFaultHook = nullptr;
            throw std::bad_alloc();
        };
    }
};

TEST_F(ShellWindowTest, AFailingHandlerIsReportedAndTheIdeGoesOnWithItsDocuments)
{
    const std::string name = file("kept.bas");
    writeFile(name, "first\r\n");
    HWND document = open(name);
    type(document, "second ");

    // The frame's command handler fails: nothing is saved, the document stays modified.
    InjectedFault::arm(shell().frame, WM_COMMAND);
    command(IDM_FILE_SAVE);
    ASSERT_EQ(answers_.seen.size(), 1u);
    EXPECT_EQ(answers_.seen[0].caption, "QX/CON");
    // The report carries the exception's what() text.
    EXPECT_EQ(answers_.seen[0].text, "Internal error: std::bad_alloc");
    EXPECT_EQ(readFile(name), "first\r\n");
    EXPECT_NE(SendMessageA(editOf(document), EDM_GETMODIFY, 0, 0), 0);

    // The edit control's key handler fails: that key is lost, the text is as it was.
    answers_.clear();
    // The edit control's key handler is armed to fail.
    InjectedFault::arm(editOf(document), WM_CHAR);
    type(document, "x");
    ASSERT_EQ(answers_.seen.size(), 1u);
    EXPECT_EQ(answers_.seen[0].text, "Internal error: std::bad_alloc");
    type(document, "third ");

    // The IDE goes on: the same command now saves everything that was typed.
    answers_.clear();
    EXPECT_TRUE(IsWindow(shell().frame));
    command(IDM_FILE_SAVE);
    EXPECT_TRUE(answers_.seen.empty());
    // The text has no "x", which shows that the failed key was dropped rather than delivered
    // later.
    EXPECT_EQ(readFile(name), "second third first\r\n");
    EXPECT_EQ(SendMessageA(editOf(document), EDM_GETMODIFY, 0, 0), 0);
}

TEST_F(ShellWindowTest, RecentFilesKeepTheLastFourNewestFirst)
{
    // Five files are opened and the list keeps four. The newest sits at the highest id with label
    // &1, and the oldest sits at IDM_FILE_RECENT_FIRST with label &4. The registry text lists them
    // oldest first, each one ending in a tab.
    for (int i = 1; i <= 5; ++i) {
        writeFile(file("r" + std::to_string(i) + ".bas"), "x\r\n");
        open(file("r" + std::to_string(i) + ".bas"));
    }
    EXPECT_EQ(menuText(IDM_FILE_RECENT_FIRST + 3), "&1 " + file("r5.bas"));
    EXPECT_EQ(menuText(IDM_FILE_RECENT_FIRST), "&4 " + file("r2.bas"));
    EXPECT_EQ(qxsettings::editorString("IDERecentFiles"),
              file("r2.bas") + "\t" + file("r3.bas") + "\t" + file("r4.bas") + "\t" + file("r5.bas") + "\t");
    // The last folder used is stored with a trailing backslash.
    EXPECT_EQ(qxsettings::editorString("FilePath"), dir_ + "\\");

    // Reopening an open file activates it; a file that is gone says so and opens nothing.
    command(IDM_FILE_RECENT_FIRST);
    EXPECT_EQ(titleOf(activeDocument()), file("r2.bas"));
    SendMessageA(activeDocument(), WM_CLOSE, 0, 0);
    pump();
    DeleteFileA(file("r2.bas").c_str());
    const int before = documentCount();
    command(IDM_FILE_RECENT_FIRST);
    EXPECT_EQ(answers_.last()->text, "Source file not found!\r\n" + file("r2.bas"));
    EXPECT_EQ(answers_.last()->caption, "File Error!");
    EXPECT_EQ(documentCount(), before);
    // The missing file leaves the list, the menu and the registry.
    EXPECT_EQ(menuText(IDM_FILE_RECENT_FIRST), "&3 " + file("r3.bas"));
    EXPECT_EQ(menuText(IDM_FILE_RECENT_FIRST + 2), "&1 " + file("r5.bas"));
    EXPECT_EQ(menuText(IDM_FILE_RECENT_FIRST + 3), "<none>");
    EXPECT_EQ(qxsettings::editorString("IDERecentFiles"),
              file("r3.bas") + "\t" + file("r4.bas") + "\t" + file("r5.bas") + "\t");
}

TEST_F(ShellWindowTest, ANewDocumentSavedWithoutAnExtensionBecomesBasicSource)
{
    HWND document = NewFile();
    pump();
    ASSERT_NE(document, nullptr);
    // The name part of the title, for example "NoName7.Bas", is what the Save dialog caption is
    // expected to name.
    const std::string untitled = NamePart(titleOf(document));
    type(document, "print 1\r");
    answers_.chooseFile(file("hello"));
    command(IDM_FILE_SAVE);
    ASSERT_FALSE(answers_.seen.empty());
    EXPECT_TRUE(answers_.seen[0].fileDialog);
    EXPECT_EQ(answers_.seen[0].caption, "Save " + untitled + " As") << "the dialog says which window it is for";
    // A name chosen without an extension is saved with ".bas", no file without the extension is
    // created, and the text becomes source with its keywords in upper case.
    EXPECT_EQ(readFile(file("hello.bas")), "PRINT 1\r\n");
    EXPECT_EQ(GetFileAttributesA(file("hello").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(titleOf(document), file("hello.bas"));
    EXPECT_NE(SendMessageA(editOf(document), EDM_GETSOURCEMODE, 0, 0), 0);

    // Save As of a named document names it in the title as well.
    answers_.clear();
    // An empty choice cancels the dialog; only its caption is checked.
    answers_.chooseFile("");
    command(IDM_FILE_SAVEAS);
    ASSERT_FALSE(answers_.seen.empty());
    EXPECT_EQ(answers_.seen[0].caption, "Save hello.bas As");
}

TEST_F(ShellWindowTest, HelpWithoutTheHelpFileSaysWhereItWasLookedFor)
{
    // The program folder is expected to end with a backslash, and the test needs no help file in
    // it.
    const std::string helpPath = shell().programDir + "QXCON.HLP";
    ASSERT_EQ(GetFileAttributesA(helpPath.c_str()), INVALID_FILE_ATTRIBUTES) << "the test needs no help file";
    command(IDM_HELP_CONTENTS);
    ASSERT_NE(answers_.last(), nullptr);
    EXPECT_EQ(answers_.last()->caption, "Help");
    EXPECT_NE(answers_.last()->text.find("QXCON.HLP"), std::string::npos) << answers_.last()->text;
    std::string folder = shell().programDir;
    // Trailing backslashes are removed so the folder matches the message whether or not the
    // message ends it with one.
    while (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    EXPECT_NE(answers_.last()->text.find(folder), std::string::npos) << answers_.last()->text;

    // F1 in an editor on no word opens the same file's contents.
    answers_.clear();
    HWND document = NewFile();
    pump();
    // The new document is empty, so there is no word under the caret.
    SendMessageA(editOf(document), WM_HELP, 0, 0);
    pump();
    ASSERT_EQ(answers_.seen.size(), 1u);
    EXPECT_EQ(answers_.seen[0].caption, "Help");
}

TEST_F(ShellWindowTest, TheProcedureListRefillsWhenAnotherDocumentCloses)
{
    writeFile(file("a.bas"), "SUB Alpha\r\nEND SUB\r\n");
    writeFile(file("b.bas"), "SUB Beta\r\nEND SUB\r\n");
    HWND a = open(file("a.bas"));
    HWND b = open(file("b.bas"));
    // Document b was opened last, so a is activated explicitly before b closes.
    SendMessageA(shell().mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    pump();
    ASSERT_EQ(activeDocument(), a);
    SendMessageA(b, WM_CLOSE, 0, 0);
    pump();
    ASSERT_EQ(activeDocument(), a);
    // The list is filled again from a's text and holds two entries, one of them Alpha.
    EXPECT_EQ(SendMessageA(shell().procList, CB_GETCOUNT, 0, 0), 2);
    EXPECT_NE(SendMessageA(shell().procList, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Alpha")), CB_ERR);
}

TEST_F(ShellWindowTest, CommandLineFileGetsBasWhenItsNameAloneIsMissing)
{
    writeFile(file("start.bas"), "x\r\n");
    // The name is quoted and has no extension. Because "start" does not exist, ".bas" is appended.
    std::string line = "\"" + file("start") + "\"";
    SendMessageA(shell().frame, IDEM_OPENCMDLINE, reinterpret_cast<WPARAM>(line.c_str()), 0);
    pump();
    ASSERT_NE(activeDocument(), nullptr);
    EXPECT_EQ(titleOf(activeDocument()), file("start.bas"));

    const int before = documentCount();
    // Neither "nowhere" nor "nowhere.bas" exists, so nothing opens.
    line = file("nowhere");
    SendMessageA(shell().frame, IDEM_OPENCMDLINE, reinterpret_cast<WPARAM>(line.c_str()), 0);
    pump();
    EXPECT_EQ(answers_.last()->text, "Command Line File Not Found");
    EXPECT_EQ(answers_.last()->caption, "Open File Error");
    EXPECT_EQ(documentCount(), before);
}

TEST_F(ShellWindowTest, CommandLineNamesWithAFolderBecomeFullNames)
{
    CreateDirectoryA(file("sub").c_str(), nullptr);
    writeFile(file("sub\\prog.bas"), "x\r\n");
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof before, before);
    ASSERT_TRUE(SetCurrentDirectoryA(dir_.c_str()));
    // Three forms are tried: a relative name, a quoted name with "." and ".." and no extension,
    // and a name with forward slashes. Each one must resolve against the current folder to the
    // same full name.
    for (const std::string line : {"sub\\prog.bas", "\".\\sub\\..\\sub\\prog\"", "sub/prog.bas"}) {
        SendMessageA(shell().frame, IDEM_OPENCMDLINE, reinterpret_cast<WPARAM>(line.c_str()), 0);
        pump();
        ASSERT_NE(activeDocument(), nullptr) << line;
        EXPECT_EQ(titleOf(activeDocument()), file("sub\\prog.bas")) << line;
        SendMessageA(activeDocument(), WM_CLOSE, 0, 0);
        pump();
    }
    SetCurrentDirectoryA(before);
    // The recent files hold the file once, under its full name.
    const std::string recent = qxsettings::editorString("IDERecentFiles");
    EXPECT_NE(recent.find(file("sub\\prog.bas") + "\t"), std::string::npos) << recent;
    // find and rfind give the same position only when "prog.bas" occurs once in the list.
    EXPECT_EQ(recent.find("prog.bas"), recent.rfind("prog.bas")) << recent;
}

TEST_F(ShellWindowTest, InsertFileOnAFileThatCannotBeReadSaysWhyAndChangesNothing)
{
    writeFile(file("doc.bas"), "keep\r\n");
    writeFile(file("part.txt"), "part ");
    writeFile(file("locked.txt"), "never");
    HWND document = open(file("doc.bas"));
    ASSERT_NE(document, nullptr);
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof before, before); // Insert File moves into the file's folder
    auto text = [&] {
        std::string all;
        // EDM_GETTEXT fills the std::string whose address is passed in wParam.
        SendMessageA(editOf(document), EDM_GETTEXT, reinterpret_cast<WPARAM>(&all), 0);
        return all;
    };

    answers_.chooseFile(file("part.txt"));
    command(IDM_FILE_INSERT);
    // The inserted text lands at the caret, which is at the start of the document.
    EXPECT_EQ(text(), "part keep\r\n");
    // The modified flag is cleared so the next check can show that a failed insert does not set it
    // again.
    SendMessageA(editOf(document), EDM_SETMODIFY, 0, 0);

    // Held open by another program that shares it with nobody.
    const HANDLE held = CreateFileA(file("locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    answers_.chooseFile(file("locked.txt"));
    command(IDM_FILE_INSERT);
    CloseHandle(held);
    ASSERT_NE(answers_.last(), nullptr);
    // The last answer is the error box, not the file dialog that chose the file.
    EXPECT_FALSE(answers_.last()->fileDialog);
    EXPECT_EQ(answers_.last()->text, "Unable to read " + file("locked.txt") + "\r\nPermission denied");
    EXPECT_EQ(answers_.last()->caption, "Insert File");
    EXPECT_EQ(text(), "part keep\r\n");
    EXPECT_EQ(SendMessageA(editOf(document), EDM_GETMODIFY, 0, 0), 0);
    SetCurrentDirectoryA(before);
}

TEST_F(ShellWindowTest, MenuHelpTooltipsAndTheHighlightSwitch)
{
    // Menu help goes into part 0 of the status bar. All recent-file ids share one text.
    SendMessageA(shell().frame, WM_MENUSELECT, MAKEWPARAM(IDM_FILE_SAVE, MF_STRING), reinterpret_cast<LPARAM>(shell().mainMenu));
    EXPECT_EQ(statusText(0), "Save file");
    SendMessageA(shell().frame, WM_MENUSELECT, MAKEWPARAM(IDM_FILE_RECENT_FIRST, MF_STRING),
                 reinterpret_cast<LPARAM>(shell().mainMenu));
    EXPECT_EQ(statusText(0), "Open this document");
    // Flags of 0xFFFF with no menu handle mean the menu was closed, which clears the help text.
    SendMessageA(shell().frame, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(statusText(0), "");

    NMTTDISPINFOA info{};
    info.hdr.code = TTN_NEEDTEXTA;
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(shell().procList);
    // Tooltips are looked up by window handle for the procedure list, and by command id for
    // toolbar buttons, as the second request shows.
    info.uFlags = TTF_IDISHWND;
    SendMessageA(shell().frame, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(info.lpszText, "Function / sub finder");
    info = {};
    info.hdr.code = TTN_NEEDTEXTA;
    info.hdr.idFrom = IDM_RUN_BUILDEXECUTE;
    SendMessageA(shell().frame, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(info.lpszText, "Build and Execute current file");

    const bool highlight = editorSettings().highlight;
    // The switch is flipped twice so that the setting ends as it started.
    command(IDM_EDIT_HIGHLIGHT);
    EXPECT_NE(editorSettings().highlight, highlight);
    command(IDM_EDIT_HIGHLIGHT);
    EXPECT_EQ(editorSettings().highlight, highlight);
}

TEST_F(ShellWindowTest, A256thDocumentIsRefusedAndTheOthersStayAsTheyWere)
{
    writeFile(file("kept.bas"), "kept\r\n");
    HWND kept = open(file("kept.bas"));
    type(kept, "still ");
    // The list is filled up to its room (with the one real document) rather than with 255 windows.
    const std::vector<HWND> realList = shell().DocumentList;
    // The list is padded with copies of the one real handle up to MaxDocuments. Opening a file and
    // creating a new document are each refused with a message box, which gives two answers in all.
    // The real list is restored afterwards so that TearDown closes only real windows.
    shell().DocumentList.resize(MaxDocuments, kept);
    answers_.clear();
    EXPECT_EQ(OpenDocumentWindow(file("kept.bas"), 0, true), nullptr);
    EXPECT_EQ(NewFile(), nullptr);
    ASSERT_EQ(answers_.seen.size(), 2u);
    EXPECT_EQ(answers_.seen[0].caption, "Open File");
    EXPECT_EQ(answers_.seen[0].text, "Unable to open " + file("kept.bas") +
                                         "\r\nAt most 255 documents can be open at one time. Please close one first.");
    EXPECT_EQ(documentCount(), MaxDocuments);
    EXPECT_NE(SendMessageA(editOf(kept), EDM_GETMODIFY, 0, 0), 0);
    shell().DocumentList = realList;
}

TEST_F(ShellWindowTest, TheFrameStartsWhereTheLastSessionLeftItOrAtItsOwnSize)
{
    HWND frame = shell().frame;
    // The frame is shown normally first, as it would be at start-up.
    ShowWindow(frame, SW_SHOWNORMAL); // as at start-up, where the frame has not been shown yet
    qxsettings::putEditorString("IDEState", "2");
    // The saved placement puts the left edge at 30 and gives a width of 700, so the third field is
    // read as a width, not as a right edge.
    qxsettings::putEditorString("IDELastPos", "30,40,700,500,0");
    showFrameAtStart(frame);
    RECT r{};
    GetWindowRect(frame, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.right - r.left, 700);
    EXPECT_FALSE(IsZoomed(frame));

    // A placement never saved leaves the frame its size instead of shrinking it to nothing.
    qxsettings::putEditorString("IDELastPos", "0,0,0,0,0");
    showFrameAtStart(frame);
    GetWindowRect(frame, &r);
    EXPECT_EQ(r.right - r.left, 700);
    EXPECT_EQ(r.bottom - r.top, 500);
    // The state setting is put back for the tests that follow.
    qxsettings::putEditorString("IDEState", "1");
}

// Waits until a file another program writes is there with something in it and closed again:
// the writer holds it open without sharing until it is done.
bool writtenAndClosed(const std::string& name, DWORD milliseconds)
{
    // The file is polled every 50 ms. Opening with a share mode of 0 succeeds only after the
    // writer has closed it, and the size must also be above zero. Subtracting tick counts as
    // unsigned DWORDs still works when the counter wraps.
    const DWORD start = GetTickCount();
    for (;;) {
        HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            const DWORD size = GetFileSize(file, nullptr);
            CloseHandle(file);
            if (size > 0 && size != INVALID_FILE_SIZE)
                return true;
        }
        if (GetTickCount() - start > milliseconds)
            return false;
        Sleep(50);
    }
}

// The stand-in compiler the build puts beside QXIDE.EXE (tests/.. /ide).
std::string builtCompiler()
{
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string dir = module;
    // Two folder levels are stripped from the test program's path. C:\b\tests\run.exe becomes
    // C:\b, and the result is C:\b\ide\QXCON.EXE.
    dir = dir.substr(0, dir.find_last_of('\\'));
    return dir.substr(0, dir.find_last_of('\\')) + "\\ide\\QXCON.EXE";
}

TEST_F(ShellWindowTest, CompileShowsTheLogAndSetsTheTargetOrGoesToTheError)
{
    const std::string compilerKey = qxsettings::settingsPlace().compilerKey;
    qxsettings::PutString(compilerKey, "Compiler", builtCompiler());
    qxsettings::PutString(compilerKey, "DispResults", "Yes");
    qxsettings::PutString(compilerKey, "CreateLog", "No");
    qxsettings::PutString(compilerKey, "Include", "");
    // With autosave on, the compile first saves the modified document, which the check on the
    // modified flag below relies on.
    qxsettings::putEditorString("AutosaveEdit", "Yes");

    writeFile(file("good.bas"), "FUNCTION QxMain () AS LONG\r\n    PRINT \"hi\"\r\nEND FUNCTION\r\n");
    HWND good = open(file("good.bas"));
    type(good, "' ok\r");
    command(IDM_RUN_COMPILE);
    ASSERT_NE(answers_.last(), nullptr);
    EXPECT_EQ(answers_.last()->caption, "Velbrook Console Compiler");
    EXPECT_NE(answers_.last()->text.find("Target compilation:"), std::string::npos) << answers_.last()->text;
    // A successful compile sets the target to the ".exe" next to the source.
    EXPECT_EQ(qxbuild::Target(), file("good.exe"));
    EXPECT_TRUE(exists(file("good.exe")));
    EXPECT_FALSE(exists(file("good.log"))); // CreateLog is off
    EXPECT_EQ(SendMessageA(editOf(good), EDM_GETMODIFY, 0, 0), 0); // saved before the compile

    // An error inside an include file opens that file with the caret on the error.
    writeFile(file("part.inc"), "SUB Helper\r\n    PRINT (\r\nEND SUB\r\n");
    writeFile(file("bad.bas"), "#INCLUDE \"part.inc\"\r\nFUNCTION QxMain () AS LONG\r\nEND FUNCTION\r\n");
    open(file("bad.bas"));
    answers_.clear();
    command(IDM_RUN_COMPILE);
    ASSERT_FALSE(answers_.seen.empty());
    EXPECT_NE(answers_.seen[0].text.find("part.inc(2:"), std::string::npos) << answers_.seen[0].text;
    EXPECT_EQ(qxbuild::Target(), "");
    ASSERT_NE(activeDocument(), nullptr);
    // Names are compared without regard to case, because the opened include file's title may
    // differ in case.
    EXPECT_TRUE(sameNameNoCase(titleOf(activeDocument()), file("part.inc"))) << titleOf(activeDocument());
    EXPECT_EQ(SendMessageA(activeEditControl(), EDM_GETCARETLINE, 0, 0), 1);

    // Without a compiler to run, nothing is started and the user is told.
    qxsettings::PutString(compilerKey, "Compiler", file("none.exe"));
    const std::string beside = qxsettings::settingsPlace().ideDirectory + "QXCON.EXE";
    // toolPath falls back to the IDE folder, so the "not found" message can only be checked when
    // no compiler lies there.
    if (!exists(beside)) {
        answers_.clear();
        command(IDM_RUN_COMPILE);
        EXPECT_EQ(answers_.last()->text, "Unable to locate Velbrook compiler.");
        EXPECT_EQ(answers_.last()->caption, "Compile Error!");
    }
}

TEST_F(ShellWindowTest, TheProgramStartsInItsFolderWithTheArgumentsEntered)
{
    // Arguments entered, kept on Cancel, emptied by OK on an empty field.
    answers_.handleDialog([](HWND d) {
        SetDlgItemTextA(d, IDC_CMDLINE_ARGS, "a b");
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    command(IDM_RUN_COMMANDLINE);
    EXPECT_EQ(qxbuild::CmdArgs(), "a b");
    std::string shown;
    // The field shows the arguments kept from the previous OK. Cancel then drops the edit.
    answers_.handleDialog([&shown](HWND d) {
        char text[300] = {};
        GetDlgItemTextA(d, IDC_CMDLINE_ARGS, text, sizeof text);
        shown = text;
        SetDlgItemTextA(d, IDC_CMDLINE_ARGS, "changed");
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    command(IDM_RUN_COMMANDLINE);
    EXPECT_EQ(shown, "a b");
    EXPECT_EQ(qxbuild::CmdArgs(), "a b");
    ASSERT_EQ(answers_.seen.size(), 2u);
    EXPECT_EQ(answers_.seen[0].caption, "Command Line");

    // The program, copied to this test's folder, reports how it was started.
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string probe = module;
    // The probe lies beside the test program and is copied into the test folder. It writes its
    // command line, a newline and its working folder, which must be the program's own folder
    // without a trailing backslash.
    probe = probe.substr(0, probe.find_last_of('\\') + 1) + "args_probe.exe";
    const std::string target = file("probe.exe");
    ASSERT_TRUE(CopyFileA(probe.c_str(), target.c_str(), FALSE));
    qxbuild::Target() = target;
    qxbuild::launchTarget(shell().frame);
    // The program runs on its own, and on a busy machine Wine can take many seconds to start it.
    EXPECT_TRUE(writtenAndClosed(file("args.txt"), 60000)) << "the program wrote nothing";
    EXPECT_EQ(readFile(file("args.txt")), "\"" + target + "\" a b\n" + dir_);

    answers_.clear();
    // An empty target reports "Program not found", and a target that is not an .exe is refused
    // with its own message.
    qxbuild::Target() = "";
    qxbuild::launchTarget(shell().frame);
    qxbuild::Target() = file("prog.dll");
    qxbuild::launchTarget(shell().frame);
    ASSERT_EQ(answers_.seen.size(), 2u);
    EXPECT_EQ(answers_.seen[0].text, "Program not found");
    EXPECT_EQ(answers_.seen[1].text, "Program is not an executable (.EXE) file:\r\n" + file("prog.dll"));
    EXPECT_EQ(answers_.seen[1].caption, "Program Execution Error!");

    // OK on an empty field clears the arguments.
    answers_.handleDialog([](HWND d) {
        SetDlgItemTextA(d, IDC_CMDLINE_ARGS, "");
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    command(IDM_RUN_COMMANDLINE);
    EXPECT_EQ(qxbuild::CmdArgs(), "");
}

TEST_F(ShellWindowTest, PrimaryModuleIsChosenByFileNameAmongTheOpenDocuments)
{
    CreateDirectoryA(file("other").c_str(), nullptr);
    writeFile(file("same.bas"), "x\r\n");
    writeFile(file("other\\same.bas"), "y\r\n");
    HWND first = open(file("same.bas"));
    HWND second = open(file("other\\same.bas"));
    std::vector<std::string> items;
    // The list starts with "(none)" and then names each document by its name part. The two files
    // named same.bas are told apart only by the window handle kept as each item's data, which is
    // how the second is selected.
    answers_.handleDialog([&items, second](HWND d) {
        HWND list = GetDlgItem(d, IDC_PRIMARY_LIST);
        const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[300] = {};
            SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(text);
            if (reinterpret_cast<HWND>(SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == second)
                SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        }
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    command(IDM_RUN_PRIMARY);
    EXPECT_EQ(items, (std::vector<std::string>{"(none)", "same.bas", "same.bas"}));
    EXPECT_EQ(shell().PrimaryModule, second);
    EXPECT_NE(first, second);

    // Cancel keeps the choice; "(none)" clears it.
    answers_.handleDialog([](HWND d) { PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    command(IDM_RUN_PRIMARY);
    EXPECT_EQ(shell().PrimaryModule, second);
    answers_.handleDialog([](HWND d) {
        SendDlgItemMessageA(d, IDC_PRIMARY_LIST, CB_SETCURSEL, 0, 0);
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    command(IDM_RUN_PRIMARY);
    EXPECT_EQ(shell().PrimaryModule, nullptr);
}

// Last: it ends the frame.
TEST_F(ShellWindowTest, ZzClosingAMinimizedFrameKeepsItsNormalPlacement)
{
    qxsettings::putEditorString("IDEState", "2");
    HWND frame = shell().frame;
    ShowWindow(frame, SW_SHOWNORMAL);
    // The frame is given a known normal placement before it is minimized, so that closing it has
    // to store the normal placement rather than the minimized one.
    MoveWindow(frame, 30, 40, 700, 500, TRUE);
    ShowWindow(frame, SW_MINIMIZE);
    pump();
    SendMessageA(frame, WM_CLOSE, 0, 0);
    pump();
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(qxsettings::editorString("IDELastPos"), "30,40,700,500,0");
    // The state setting is put back; this test closes the frame, so it runs last.
    qxsettings::putEditorString("IDEState", "1");
}

} // namespace
