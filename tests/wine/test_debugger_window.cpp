// The debugger window itself, with real debug runs: its Goto Line dialog, the code pane's
// right-click menu, where the keyboard goes when the window comes forward, and programs that
// end at once, never reach a line of code, or lie at the end of a long path.
#include "debugger_run_fixture_win.h"

#include "resources/search_ids.h"

#include <filesystem>

using namespace qxtest;

namespace {

// The code pane's caret row, from where its caret stands (the code pane must have the focus).
int caretRow()
{
    POINT at{};
    GetCaretPos(&at);
    const int lineHeight = qxdebug::debuggerLook().lineHeight;
    return (at.y + 2) / lineHeight - 1;
}

// What the code pane's right-click menu showed while it was open, and the item chosen in it.
struct MenuVisit {
    UINT command = 0;        // the item chosen, with the arrow keys and Enter
    bool seen = false;
    RECT at{};               // screen rectangle of the menu
    int items = 0;
    UINT firstItem = 0;      // command of the first item
    int ticks = 0;
};
MenuVisit* menuVisit = nullptr;

BOOL CALLBACK findMenuWindow(HWND window, LPARAM found)
{
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "#32768" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Runs inside the menu's own message loop: notes the menu, then goes down to the item and
// presses Enter. A menu that does not close is ended, so a fault cannot hang the test.
void CALLBACK lookAtMenu(HWND, UINT, UINT_PTR, DWORD)
{
    MenuVisit& v = *menuVisit;
    ++v.ticks;
    HWND menuWindow = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findMenuWindow, reinterpret_cast<LPARAM>(&menuWindow));
    if (menuWindow && !v.seen) {
        v.seen = true;
        GetWindowRect(menuWindow, &v.at);
        HMENU menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
        v.items = GetMenuItemCount(menu);
        v.firstItem = GetMenuItemID(menu, 0);
        for (int i = 0; i < v.items; ++i) {
            const UINT id = GetMenuItemID(menu, i);
            if (id != 0) // a separator is passed over
                PostMessageA(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
            if (id == v.command)
                break;
        }
        PostMessageA(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
    } else if (menuWindow && v.ticks > 100) {
        EndMenu();
    }
}

void pressKey(WORD vk)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = vk;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

class DebuggerWindow : public DebuggerRun {
protected:
    // Right-clicks the code pane at the row of a 1-based line (the pane's top line is 1) and
    // chooses a command from the menu that opens.
    MenuVisit rightClick(int line, UINT command)
    {
        MenuVisit visit;
        visit.command = command;
        menuVisit = &visit;
        const int lineHeight = qxdebug::debuggerLook().lineHeight;
        const POINT client{120, (line - 1) * lineHeight + lineHeight / 2};
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, lookAtMenu);
        SendMessageA(code(), WM_RBUTTONUP, 0, MAKELPARAM(client.x, client.y));
        KillTimer(nullptr, timer);
        menuVisit = nullptr;
        POINT screen = client;
        ClientToScreen(code(), &screen);
        clickedAt = screen;
        return visit;
    }
    POINT clickedAt{};

    // A key pressed as the system's input, which goes wherever the keyboard is; the line of the
    // stop it led to, or the line the program still stands at when the key went elsewhere.
    int stopAfterPressing(WORD vk)
    {
        const int before = executionLine();
        pressKey(vk);
        pumpUntil([&] { return !debugSession().stopper.stopped.load() || executionLine() != before; }, 10000);
        return stopLine();
    }

    // A program file and its symbol file copied into a folder whose program path is `length`
    // characters long; its run-time library beside it.
    std::string deepProgram(std::size_t length)
    {
        std::string folder = windowsPath(dir.path("deep"));
        const std::size_t folderLength = length - std::string("\\prog.exe").size();
        while (folder.size() < folderLength) {
            const std::size_t left = folderLength - folder.size(); // a backslash and a name
            std::size_t part = std::min<std::size_t>(60, left - 1);
            if (left - (part + 1) == 1) // room for a backslash alone would be left
                --part;
            folder += "\\" + std::string(part, 'd');
        }
        std::error_code failed;
        std::filesystem::create_directories(std::filesystem::path(folder), failed);
        const std::string deep = folder + "\\prog.exe";
        const std::string from = program.substr(0, program.find_last_of('\\'));
        EXPECT_TRUE(CopyFileA(program.c_str(), deep.c_str(), FALSE)) << deep;
        CopyFileA((program + ".QXD").c_str(), (deep + ".QXD").c_str(), FALSE);
        EXPECT_TRUE(CopyFileA((from + "\\QXRT.DLL").c_str(), (folder + "\\QXRT.DLL").c_str(), FALSE));
        return deep;
    }
};

TEST_F(DebuggerWindow, GotoLineShowsTheLastAndCurrentLineAndTakesOnlyALineOfTheFile)
{
    compile(stepping); // 17 lines
    debugFile();
    ASSERT_EQ(stopLine(), 11);

    struct Typed {
        const char* text;
        bool okEnabled;
    };
    const Typed cases[] = {{"", false}, {"0", false}, {"18", false}, {"65547", false}, {"17", true}, {"1", true}};
    std::string lastLine, currentLine;
    std::vector<bool> enabled;
    answerer.handleDialog([&](HWND dialog) {
        char text[16] = {};
        GetDlgItemTextA(dialog, IDC_GOTO_LASTLINE, text, sizeof text);
        lastLine = text;
        GetDlgItemTextA(dialog, IDC_GOTO_CURRENTLINE, text, sizeof text);
        currentLine = text;
        HWND ok = GetDlgItem(dialog, IDC_GOTO_OK);
        for (const Typed& typed : cases) {
            SetDlgItemTextA(dialog, IDC_GOTO_LINE, typed.text);
            enabled.push_back(IsWindowEnabled(ok) != FALSE);
        }
        SetDlgItemTextA(dialog, IDC_GOTO_LINE, "18");
        SendMessageA(dialog, WM_COMMAND, IDOK, 0); // Enter: ignored while OK is disabled
        SetDlgItemTextA(dialog, IDC_GOTO_LINE, "15");
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_GOTO_OK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    });
    command(IDM_SEARCH_GOTOLINE);
    ASSERT_NE(answerer.last(), nullptr);
    EXPECT_EQ(answerer.last()->caption, "Goto Line");
    EXPECT_EQ(lastLine, "17");
    EXPECT_EQ(currentLine, "11") << "the execution line";
    ASSERT_EQ(enabled.size(), std::size(cases));
    for (std::size_t i = 0; i < enabled.size(); ++i)
        EXPECT_EQ(enabled[i], cases[i].okEnabled) << "typed \"" << cases[i].text << "\"";

    // Line 15 of 17 (not 18, which Enter would have given): the top line becomes 12 and the
    // caret stands on row 3, on line 15.
    SetFocus(code());
    EXPECT_EQ(caretRow(), 3);
    key(VK_F9);
    ASSERT_EQ(debugSession().stopper.stops.breakpointCount(), 1);
    EXPECT_EQ(debugSession().stopper.stops.position(qxdebug::FirstBreakpointSlot).line, 15u);

    // Cancel, and the close box, change nothing.
    for (const bool closeBox : {false, true}) {
        answerer.handleDialog([closeBox](HWND dialog) {
            SetDlgItemTextA(dialog, IDC_GOTO_LINE, "5");
            if (closeBox)
                PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            else
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        command(IDM_SEARCH_GOTOLINE);
        SetFocus(code());
        EXPECT_EQ(caretRow(), 3) << (closeBox ? "close box" : "Cancel");
    }
    key(VK_F9); // on line 15 still: the breakpoint goes
    EXPECT_EQ(debugSession().stopper.stops.breakpointCount(), 0);
    EXPECT_EQ(executionLine(), 11) << "the program stays where it stopped";
}

TEST_F(DebuggerWindow, TheRightClickMenuOpensAtTheMouseAndItsCommandsReachTheDebugger)
{
    compile(stepping);
    debugFile();
    ASSERT_EQ(stopLine(), 11);

    // Run to Cursor, which the code pane carries out itself at the row clicked.
    MenuVisit visit = rightClick(16, IDM_DEBUG_RUNTOCURSOR);
    ASSERT_TRUE(visit.seen) << "a menu opened";
    EXPECT_EQ(visit.at.left, clickedAt.x);
    EXPECT_EQ(visit.at.top, clickedAt.y);
    EXPECT_EQ(visit.firstItem, UINT(IDM_DEBUG_RUN)) << "the Debug menu of the debugger's menu bar";
    EXPECT_EQ(visit.items, GetMenuItemCount(GetSubMenu(GetMenu(qxdebug::debuggerWindow()), 0)));
    EXPECT_EQ(stopLine(), 16);

    // Step Into, which the pane hands to the debugger window.
    visit = rightClick(3, IDM_DEBUG_STEPINTO);
    ASSERT_TRUE(visit.seen);
    EXPECT_EQ(stopLine(), 17);

    // Goto Line: the debugger window's dialog comes up over it.
    answerer.handleDialog([](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    rightClick(1, IDM_SEARCH_GOTOLINE);
    pumpFor(100);
    ASSERT_NE(answerer.last(), nullptr);
    EXPECT_EQ(answerer.last()->caption, "Goto Line");
}

// A program that stops at most at its last line, and one that never reaches a line of its own
// (its run-time library is gone, so the system ends it while loading it): each run ends with
// the closing lines and "Program Finished!", and runs again after Program Reset.
TEST_F(DebuggerWindow, ProgramsThatEndAtOnceOrNeverReachALineEndCleanly)
{
    struct Case {
        const char* name;
        const char* source;
        bool removeRuntime;
        int stop; // the one line it stops at, 0 for none
    };
    const Case cases[] = {
        {"empty main", "#COMPILE EXE\r\nFUNCTION QxMain () AS LONG\r\nEND FUNCTION\r\n", false, 3},
        {"no run-time library", stepping, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        compile(c.source);
        if (c.removeRuntime) {
            const std::string runtime = program.substr(0, program.find_last_of('\\')) + "\\QXRT.DLL";
            ASSERT_TRUE(DeleteFileA(runtime.c_str()));
        }
        boxes.texts.clear();
        debugFile();
        ASSERT_NE(qxdebug::debuggerWindow(), nullptr);
        for (int run = 1; run <= 2; ++run) {
            if (c.stop) {
                EXPECT_EQ(stopLine(), c.stop);
                key(VK_F5);
            }
            ASSERT_TRUE(pumpUntil([&] { return int(boxes.texts.size()) == run; })) << "run " << run << " ends";
            ASSERT_TRUE(ended());
            EXPECT_EQ(boxes.texts.back(), "Program Finished!");
            const std::vector<std::string> log = output();
            ASSERT_EQ(log.size(), 5u * run) << "each run adds its five lines";
            const std::size_t first = log.size() - 5;
            EXPECT_EQ(log[first].rfind("Begin Debug at ", 0), 0u);
            EXPECT_EQ(log[first + 1].rfind("End Debug at ", 0), 0u);
            EXPECT_EQ(log[first + 2], "Press Shift+F5 to reset program");
            EXPECT_EQ(log[first + 3], "-----");
            EXPECT_EQ(executionLine(), 0);
            if (run == 1)
                command(IDM_DEBUG_RESET);
        }
        SendMessageA(qxdebug::debuggerWindow(), WM_CLOSE, 0, 0);
        EXPECT_EQ(qxdebug::debuggerWindow(), nullptr);
        EXPECT_TRUE(pumpUntil([] { return programsRunning() == 0; }, 5000));
    }
}

// A program path of 255 characters leaves room for ".QXD" and debugs; at 259 the symbol file
// cannot be named within the system's path limit, which is said, and nothing starts.
TEST_F(DebuggerWindow, ProgramPathsAtTheLengthLimit)
{
    compile(stepping);
    const std::string built = program;
    program = deepProgram(255);
    ASSERT_EQ(program.size(), 255u);
    debugFile();
    ASSERT_NE(qxdebug::debuggerWindow(), nullptr);
    EXPECT_EQ(stopLine(), 11);
    key(VK_F5);
    EXPECT_TRUE(ended());
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Program Finished!"}));
    SendMessageA(qxdebug::debuggerWindow(), WM_CLOSE, 0, 0);

    program = built;
    program = deepProgram(259);
    ASSERT_EQ(program.size(), 259u);
    answerer.clear();
    debugFile();
    ASSERT_NE(answerer.last(), nullptr);
    EXPECT_EQ(answerer.last()->text, "Debugger symbol file not found");
    EXPECT_EQ(answerer.last()->caption, "Error> " + program + ".QXD");
    EXPECT_EQ(qxdebug::debuggerWindow(), nullptr);
    EXPECT_EQ(programsRunning(), 0);
}

// The program's console appears after its first stop and takes the keyboard; the debugger
// takes it back for the stopped program. Debug File while debugging brings the window forward,
// from behind another window or minimised, with the keys in the code pane. Keys are given as
// the system's input, so they go wherever the keyboard is.
TEST_F(DebuggerWindow, KeysReachTheCodePaneWhenTheWindowComesForward)
{
    compile(stepping);
    FreeConsole(); // the program gets a console window of its own, as under the IDE
    debugFile();
    ASSERT_EQ(stopLine(), 11);
    const bool consoleCame = pumpUntil(
        [] {
            HWND console = FindWindowA(nullptr, qxdebug::ConsoleTitle);
            return console && IsWindowVisible(console);
        },
        5000);
    // The console takes the keyboard as it shows (a moment after it is seen), and the debugger's
    // watch for it takes it back at its next look, however late that comes on a busy machine:
    // once the console has been up a second, the debugger must have the keyboard.
    const DWORD consoleSeen = GetTickCount();
    pumpUntil([&] {
        return GetTickCount() - consoleSeen >= 1000 &&
               (!consoleCame || GetForegroundWindow() == qxdebug::debuggerWindow()) && GetFocus() == code();
    }, 10000);
    if (consoleCame) {
        EXPECT_EQ(GetForegroundWindow(), qxdebug::debuggerWindow()) << "ahead of the program's console";
    }
    EXPECT_EQ(GetFocus(), code());
    EXPECT_EQ(stopAfterPressing(VK_F8), 12);

    HWND frame = CreateWindowExA(0, "STATIC", "stand-in frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    const int expected[] = {6, 7};
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "behind another window");
        if (minimised)
            ShowWindow(qxdebug::debuggerWindow(), SW_MINIMIZE);
        SetForegroundWindow(frame);
        SetFocus(frame);
        ASSERT_TRUE(pumpUntil([&] { return GetFocus() == frame; }, 5000)) << "focus is on " << GetFocus();
        debugFile();
        EXPECT_EQ(builds, 1) << "no new build";
        EXPECT_FALSE(IsIconic(qxdebug::debuggerWindow()));
        EXPECT_EQ(GetFocus(), code());
        EXPECT_EQ(stopAfterPressing(VK_F8), expected[minimised]);
    }
    DestroyWindow(frame);
}

} // namespace
