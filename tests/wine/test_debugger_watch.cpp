// The watch pane in real debug runs: the registers of the stopped program against the context
// the test reads itself, the watches and the error code refreshed at every stop, scrolling and a
// pane of no rows; "Console on top" kept in the registry; what leaving the debugger undoes.
#include "debugger_run_fixture_win.h"

#include "debugger/watch_rows.h"
#include "settings/settings_store_win.h"

#include <algorithm>
#include <cstdio>

using namespace qxtest;

namespace {

const char* const ProgramName = "watched";

const char* const watched =
    "#COMPILE EXE\r\n"                    // 1
    "#DIM ALL\r\n"                        // 2
    "GLOBAL gCount AS LONG\r\n"           // 3
    "GLOBAL gName AS STRING\r\n"          // 4
    "SUB Work(BYVAL n AS LONG)\r\n"       // 5
    "  LOCAL t AS LONG\r\n"               // 6
    "  t = n * 2\r\n"                     // 7
    "  gCount = gCount + t\r\n"           // 8
    "END SUB\r\n"                         // 9
    "FUNCTION QxMain () AS LONG\r\n"      // 10
    "  gName = \"abc\"\r\n"               // 11
    "  ERROR 5\r\n"                       // 12
    "  Work 7\r\n"                        // 13
    "  PRINT gCount\r\n"                  // 14
    "END FUNCTION\r\n";                   // 15

// A row without the blanks it is padded with.
std::string trimmed(const std::string& row)
{
    const auto end = row.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : row.substr(0, end + 1);
}

class DebuggerWatch : public DebuggerRun {
protected:
    DebuggerWatch() { checkedProgram = std::string(ProgramName) + ".exe"; }

    static void SetUpTestSuite()
    {
        DebuggerRun::SetUpTestSuite();
        // Settings of a version of this run's own, removed afterwards.
        version() = "w" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
        qxsettings::initSettingsPlace(version(), "C:\\QX\\BIN\\QXIDE.EXE");
    }
    static void TearDownTestSuite()
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, (std::string(qxsettings::BaseKey) + "\\" + version()).c_str());
    }
    static std::string& version()
    {
        static std::string v;
        return v;
    }

    void TearDown() override
    {
        if (qxdebug::cpuDisplayOn() && qxdebug::debuggerWindow())
            command(IDM_DEBUG_CPU); // the view's switch outlives the window
        DebuggerRun::TearDown();
        debugSession().watches.clear();
        if (frame)
            DestroyWindow(frame);
    }

    void compile(const char* source) { DebuggerRun::compile(source, ProgramName); }

    static HWND pane() { return debuggerWindows().watch; }

    // The programs' console windows there are now.
    static std::vector<HWND> consoles()
    {
        std::vector<HWND> found;
        HWND console = nullptr;
        while ((console = FindWindowExA(nullptr, console, nullptr, qxdebug::ConsoleTitle)) != nullptr)
            found.push_back(console);
        return found;
    }
    // Waits until a console that is not among `earlier` shows and the debugger is in front of it
    // again, as a user leaving the debugger has seen. A run left before its console has shown
    // could have it show after the debugger has gone and take the keyboard away as it goes.
    bool newConsoleShown(const std::vector<HWND>& earlier)
    {
        return pumpUntil(
            [&] {
                bool shown = false;
                for (HWND console : consoles())
                    shown = shown || (IsWindowVisible(console) &&
                                      std::find(earlier.begin(), earlier.end(), console) == earlier.end());
                return shown && GetForegroundWindow() == qxdebug::debuggerWindow();
            },
            10000);
    }

    int stopLine()
    {
        const int line = DebuggerRun::stopLine();
        pumpFor(20); // the refresh's repaint
        return line;
    }
    // Step Into until the program stops at `line`.
    bool stepTo(int line)
    {
        for (int steps = 0; steps < 20; ++steps) {
            command(IDM_DEBUG_STEPINTO);
            if (stopLine() == line)
                return true;
        }
        return false;
    }

    static std::vector<std::string> rows()
    {
        std::vector<std::string> shown;
        for (const std::string& row : qxdebug::watchPaneText(pane()))
            shown.push_back(trimmed(row));
        return shown;
    }

    // The running program's process id, 0 when there is none.
    static DWORD programId()
    {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        DWORD id = 0;
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
            if (lstrcmpiA(entry.szExeFile, (std::string(ProgramName) + ".exe").c_str()) == 0)
                id = entry.th32ProcessID;
        CloseHandle(snapshot);
        return id;
    }
    static int programsRunning() { return programId() != 0 ? 1 : 0; }

    // The context of the program's thread that stopped in its own code, read by the test.
    static bool stoppedContext(CONTEXT& context)
    {
        const DWORD pid = programId();
        if (!pid)
            return false;
        const std::uint32_t base = debugSession().imageBase.load();
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        THREADENTRY32 entry{};
        entry.dwSize = sizeof entry;
        bool found = false;
        for (BOOL more = Thread32First(snapshot, &entry); more && !found; more = Thread32Next(snapshot, &entry)) {
            if (entry.th32OwnerProcessID != pid)
                continue;
            HANDLE thread = OpenThread(THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
            if (!thread)
                continue;
            context = CONTEXT{};
            context.ContextFlags = CONTEXT_FULL;
            found = GetThreadContext(thread, &context) && context.Eip - base < 0x1000000;
            CloseHandle(thread);
        }
        CloseHandle(snapshot);
        return found;
    }

    static std::string hexRow(const char* name, DWORD value, const char* segment = nullptr, DWORD selector = 0)
    {
        char text[64];
        if (segment)
            std::snprintf(text, sizeof text, "%s = %08lX    %s = %04lX", name, value, segment, selector & 0xFFFF);
        else
            std::snprintf(text, sizeof text, "%s = %08lX", name, value);
        return text;
    }
    static std::string bits18(DWORD value)
    {
        std::string bits;
        for (int bit = 17; bit >= 0; --bit)
            bits += char('0' + ((value >> bit) & 1));
        return bits;
    }
};

TEST_F(DebuggerWatch, CpuRowsShowTheContextOfTheLastStop)
{
    compile(watched);
    debugFile();
    ASSERT_EQ(stopLine(), 11);
    EXPECT_EQ(rows().at(0), "ERR = 0") << "the registers are off at first";
    command(IDM_DEBUG_CPU);
    for (const int line : {12, 7}) {
        ASSERT_TRUE(stepTo(line));
        CONTEXT c{};
        ASSERT_TRUE(stoppedContext(c));
        const std::vector<std::string> shown = rows();
        ASSERT_GE(shown.size(), 15u);
        EXPECT_EQ(shown[0], hexRow("EAX", c.Eax, "CS", c.SegCs));
        EXPECT_EQ(shown[1], hexRow("EBX", c.Ebx, "DS", c.SegDs));
        EXPECT_EQ(shown[2], hexRow("ECX", c.Ecx, "ES", c.SegEs));
        EXPECT_EQ(shown[3], hexRow("EDX", c.Edx, "SS", c.SegSs));
        EXPECT_EQ(shown[4], hexRow("ESI", c.Esi, "FS", c.SegFs));
        EXPECT_EQ(shown[5], hexRow("EDI", c.Edi, "GS", c.SegGs));
        EXPECT_EQ(shown[6], hexRow("EIP", c.Eip + 1)) << "one past the stopped address";
        EXPECT_EQ(shown[7], hexRow("ESP", c.Esp));
        EXPECT_EQ(shown[8], hexRow("EBP", c.Ebp));
        EXPECT_EQ(shown[9], "FLG = " + bits18(c.EFlags));
        EXPECT_EQ(shown[10], "Flags = " + qxdebug::flagText(c.EFlags));
        EXPECT_EQ(shown[11].find_first_not_of('-'), std::string::npos);
        EXPECT_GE(shown[11].size(), 30u) << "the row of dashes spans the pane";
        EXPECT_EQ(shown[12].rfind("ERR = ", 0), 0u);
        EXPECT_EQ(shown[13], "");
    }

    // Drawn: the pane's first row holds text, and the CS selector is not cut off at the edge.
    HWND watch = pane();
    UpdateWindow(watch);
    RECT client{};
    GetClientRect(watch, &client);
    HDC dc = GetDC(watch);
    const COLORREF back = GetSysColor(COLOR_WINDOW);
    int inked = 0, inkedRight = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < client.right; ++x)
            if (GetPixel(dc, x, y) != back) {
                ++inked;
                if (x > client.right - 4 * 8)
                    ++inkedRight;
            }
    ReleaseDC(watch, dc);
    EXPECT_GT(inked, 50) << "the first register row is drawn";
    EXPECT_GT(inkedRight, 0) << "the selector's digits reach the right part of the pane";

    command(IDM_DEBUG_CPU);
    EXPECT_EQ(rows().at(0).rfind("ERR = ", 0), 0u) << "toggled off, the error row leads again";
    command(IDM_DEBUG_CPU);
    command(IDM_DEBUG_RUN);
    ASSERT_TRUE(pumpUntil([] { return !qxdebug::debugging(); }));
    EXPECT_EQ(rows().at(0).rfind("ERR = ", 0), 0u) << "no registers once the program has ended";
}

TEST_F(DebuggerWatch, WatchesAndTheErrorCodeAreRefreshedAtEveryStop)
{
    compile(watched);
    debugFile();
    ASSERT_EQ(stopLine(), 11);
    for (const char* name : {"gCount", "t", "gName", "nosuch(1)"})
        ASSERT_TRUE(debugSession().watches.add(name));
    qxdebug::refreshWatchValues(); // as the Watch dialog's Add does
    pumpFor(20);
    std::vector<std::string> shown = rows();
    ASSERT_GE(shown.size(), 7u);
    EXPECT_EQ(shown[0], "ERR = 0");
    EXPECT_EQ(shown[1], "");
    EXPECT_EQ(shown[2], "gCount = 0");
    EXPECT_EQ(shown[3], "t = ????") << "a local of another procedure";
    EXPECT_EQ(shown[4], "gName = \"\"");
    EXPECT_EQ(shown[5], "nosuch(1) = ????");
    EXPECT_EQ(shown[6], "") << "blank below the last watch";

    ASSERT_TRUE(stepTo(8)); // inside Work, after t = n * 2
    shown = rows();
    EXPECT_EQ(shown[2], "gCount = 0");
    EXPECT_EQ(shown[3], "t = 14");
    EXPECT_EQ(shown[4], "gName = \"abc\"");

    ASSERT_TRUE(stepTo(14)); // back in QxMain, after ERROR 5 and the call
    shown = rows();
    EXPECT_EQ(shown[0], "ERR = 5");
    EXPECT_EQ(shown[2], "gCount = 14");
    EXPECT_EQ(shown[3], "t = ????");
}

TEST_F(DebuggerWatch, ALongWatchListScrollsBelowTheFixedRows)
{
    compile(watched);
    debugFile();
    ASSERT_EQ(stopLine(), 11);
    for (std::size_t i = 0; i < qxdebug::MaxWatches; ++i)
        ASSERT_TRUE(debugSession().watches.add("w" + std::to_string(i)));
    qxdebug::refreshWatchValues();
    pumpFor(50);
    int low = 0, high = 0;
    GetScrollRange(pane(), SB_VERT, &low, &high);
    const std::vector<std::string> top = rows();
    const int wholeRows = int(top.size()) - 1; // the last one may be cut
    EXPECT_GT(high, 0);
    EXPECT_EQ(top[2], "w0 = ????");

    SendMessageA(pane(), WM_VSCROLL, SB_BOTTOM, 0);
    std::vector<std::string> bottom = rows();
    EXPECT_EQ(bottom[0], "ERR = 0") << "the error row stays";
    int lastShown = -1;
    for (int row = 0; row < int(bottom.size()); ++row)
        if (bottom[row] == "w200 = ????")
            lastShown = row;
    EXPECT_GE(lastShown, 2) << "the last watch can be reached";
    EXPECT_LE(lastShown, wholeRows) << "in a whole row";
    EXPECT_EQ(GetScrollPos(pane(), SB_VERT), high);

    SendMessageA(pane(), WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(GetScrollPos(pane(), SB_VERT), high - 1);
    SendMessageA(pane(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(rows()[2], "w0 = ????");
}

TEST_F(DebuggerWatch, APaneOfNoRowsDrawsNothingAndTheRunGoesOn)
{
    compile(watched);
    debugFile();
    ASSERT_EQ(stopLine(), 11);
    debugSession().watches.add("gCount");
    command(IDM_DEBUG_CPU);
    HWND watch = pane();
    SetWindowPos(watch, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE);
    RedrawWindow(watch, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(rows().empty());
    for (const WPARAM request : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_LINEUP, SB_TOP})
        SendMessageA(watch, WM_VSCROLL, request, 0);
    SendMessageA(watch, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);

    // The whole window too small for its panes.
    SetWindowPos(qxdebug::debuggerWindow(), nullptr, 0, 0, 40, 30, SWP_NOZORDER | SWP_NOMOVE);
    ASSERT_TRUE(stepTo(12));
    RedrawWindow(watch, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(IsWindow(watch));

    SetWindowPos(qxdebug::debuggerWindow(), nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOMOVE);
    pumpFor(50);
    const std::vector<std::string> shown = rows();
    ASSERT_GE(shown.size(), 15u) << "the rows come back with the size";
    EXPECT_EQ(shown[12], "ERR = 0");
    EXPECT_EQ(shown[14], "gCount = 0");
}

TEST_F(DebuggerWatch, ConsoleOnTopComesFromTheSettingAndIsWrittenBackOnClose)
{
    compile(watched);
    const std::string editorKey = qxsettings::settingsPlace().editorKey;
    auto checked = [] {
        return (GetMenuState(GetMenu(qxdebug::debuggerWindow()), IDM_DEBUG_CONSOLEONTOP, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    ASSERT_TRUE(qxsettings::PutString(editorKey, "ConsoleOnTop", "Yes"));
    FreeConsole(); // the program gets a console window of its own, as under the IDE
    debugFile();
    ASSERT_EQ(stopLine(), 11);
    EXPECT_TRUE(checked());
    // The debug thread looks for the console at the program's events: the next line finds it,
    // and the code pane's paint of that stop puts it on top.
    ASSERT_TRUE(pumpUntil([] { return FindWindowA(nullptr, "QX/CON Debugger") != nullptr; }, 10000));
    pumpFor(250);
    ASSERT_TRUE(stepTo(12));
    HWND console = qxdebug::consoleWindow();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console, FindWindowA(nullptr, "QX/CON Debugger"));
    EXPECT_TRUE(GetWindowLongA(console, GWL_EXSTYLE) & WS_EX_TOPMOST) << "applied after the first paint";
    command(IDM_DEBUG_CONSOLEONTOP);
    EXPECT_FALSE(checked());
    EXPECT_FALSE(GetWindowLongA(console, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(qxdebug::debuggerWindow(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    command(IDM_DEBUG_CONSOLE); // the toolbar's Bring console on top
    HWND above = console;
    while ((above = GetWindow(above, GW_HWNDPREV)) != nullptr)
        EXPECT_NE(above, qxdebug::debuggerWindow()) << "the console is above the debugger window";
    SendMessageA(qxdebug::debuggerWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(qxsettings::GetString(editorKey, "ConsoleOnTop"), "No");

    debugFile();
    ASSERT_EQ(stopLine(), 11);
    EXPECT_TRUE(newConsoleShown({console})) << "the second run's console shows";
    EXPECT_FALSE(checked()) << "the next debugger window starts from the stored choice";
    CheckMenuItem(GetMenu(qxdebug::debuggerWindow()), IDM_DEBUG_CONSOLEONTOP, MF_BYCOMMAND | MF_CHECKED);
    SendMessageA(qxdebug::debuggerWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(qxsettings::GetString(editorKey, "ConsoleOnTop"), "Yes");
}

TEST_F(DebuggerWatch, LeavingTheDebuggerClearsItsStateAndRestoresTheMinimisedFrame)
{
    compile(watched);
    ASSERT_TRUE(qxsettings::PutString(qxsettings::settingsPlace().compilerKey, "MinimizeIde", "Yes"));
    frame = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(frame, nullptr);
    FreeConsole(); // the program gets a console window of its own, as under the IDE
    const std::vector<HWND> earlier = consoles();
    debugFile();
    ASSERT_EQ(stopLine(), 11);
    EXPECT_TRUE(newConsoleShown(earlier)) << "the console shows and the debugger stays in front";
    EXPECT_TRUE(IsIconic(frame)) << "MinimizeIde";
    SendMessageA(code(), qxdebug::DBGM_GOTOLINE, 8, 0);
    SendMessageA(code(), WM_KEYDOWN, VK_F9, 0);
    SendMessageA(code(), qxdebug::DBGM_GOTOLINE, 13, 0);
    SendMessageA(code(), WM_KEYDOWN, VK_F9, 0);
    ASSERT_EQ(debugSession().stopper.stops.breakpointCount(), 2);

    HWND main = qxdebug::debuggerWindow();
    DestroyWindow(main); // without WM_CLOSE: nothing of the run may outlive the window
    EXPECT_EQ(qxdebug::debuggerWindow(), nullptr);
    EXPECT_EQ(debuggerWindows().code, nullptr);
    EXPECT_EQ(debuggerWindows().watch, nullptr);
    EXPECT_EQ(debuggerWindows().output, nullptr);
    EXPECT_FALSE(qxdebug::debugging());
    EXPECT_TRUE(pumpUntil([] { return programsRunning() == 0; }, 5000));
    EXPECT_EQ(debugSession().stopper.stops.breakpointCount(), 0);
    EXPECT_TRUE(debugSession().programPath.empty());
    EXPECT_TRUE(debugSession().symbolPath.empty());
    EXPECT_FALSE(IsIconic(frame)) << "the frame is restored";
    // The ended program's console goes away a moment after the reset, and the X server may move
    // the input focus once more when it does: the frame must hold the focus after that too.
    EXPECT_TRUE(pumpUntil([&] { return GetFocus() == frame; }, 10000)) << "focus is on " << GetFocus();
    ASSERT_TRUE(qxsettings::PutString(qxsettings::settingsPlace().compilerKey, "MinimizeIde", "No"));
}

} // namespace
