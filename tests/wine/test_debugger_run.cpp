// Real debug runs in the debugger window: programs compiled by the stand-in compiler with /D,
// started through Debug File and driven with the keys and commands a user gives, on the
// window messages those produce.
#include "debugger_run_fixture_win.h"

#include "build/compiler_win.h"

#include <algorithm>

using namespace qxtest;

namespace {

TEST_F(DebuggerRun, StopsAtTheFirstLineStepsIntoAProcedureAndOutOfIt)
{
    compile(stepping);
    debugFile();
    ASSERT_NE(qxdebug::debuggerWindow(), nullptr);
    EXPECT_EQ(stopLine(), 11);
    char title[300] = {};
    // The title must be the full Windows path of the source being debugged, so the buffer leaves
    // room for a long path.
    GetWindowTextA(qxdebug::debuggerWindow(), title, sizeof title);
    EXPECT_EQ(std::string(title), windowsPath(dir.path("prog.bas")));
    key(VK_F8);
    EXPECT_EQ(stopLine(), 12);
    key(VK_F8);
    EXPECT_EQ(stopLine(), 6) << "Step Into enters the procedure";
    key(VK_F8, true, true);
    EXPECT_EQ(stopLine(), 14) << "Step Out stops at the first line after the call";
    key(VK_F8, false, true);
    EXPECT_EQ(stopLine(), 12) << "Step Over goes round the loop without entering Work";
    key(VK_F8, false, true);
    EXPECT_EQ(stopLine(), 14);
}

TEST_F(DebuggerRun, StepOverStopsAtABreakpointInTheCalledProcedure)
{
    compile(stepping);
    debugFile();
    ASSERT_EQ(stopLine(), 11);
    key(VK_F8);
    ASSERT_EQ(stopLine(), 12);
    caretTo(7);
    key(VK_F9);
    EXPECT_EQ(debugSession().stopper.stops.breakpointCount(), 1);
    key(VK_F8, false, true);
    EXPECT_EQ(stopLine(), 7);
}

TEST_F(DebuggerRun, BlankLineBreakpointsAndARunToCursorTargetForestalledByABreakpoint)
{
    compile(stepping);
    debugFile();
    ASSERT_EQ(stopLine(), 11);
    caretTo(13); // blank: the breakpoint goes on the next statement
    key(VK_F9);
    ASSERT_EQ(debugSession().stopper.stops.breakpointCount(), 1);
    EXPECT_EQ(debugSession().stopper.stops.position(2).line, 14u);
    caretTo(40); // past the end of the program's code
    key(VK_F9);
    ASSERT_NE(answerer.last(), nullptr) << "the system-modal box that says the line holds no code";
    EXPECT_EQ(answerer.last()->caption, "Velbrook");
    EXPECT_EQ(debugSession().stopper.stops.breakpointCount(), 1);

    caretTo(16);
    key(VK_F8, true); // run to the cursor: the breakpoint comes first
    EXPECT_EQ(stopLine(), 14);
    command(IDM_DEBUG_CLEARBREAKS);
    EXPECT_EQ(debugSession().stopper.stops.breakpointCount(), 0);
    key(VK_F5);
    EXPECT_EQ(stopLine(), 16) << "the target stayed armed";
}

TEST_F(DebuggerRun, AProgramThatEndsLogsItsRunAndResetStartsAgainWithTheBreakpoints)
{
    compile(stepping);
    debugFile();
    ASSERT_EQ(stopLine(), 11);
    caretTo(7);
    key(VK_F9);
    command(IDM_DEBUG_CLEARBREAKS);
    caretTo(15);
    key(VK_F9);
    key(VK_F5);
    EXPECT_EQ(stopLine(), 15);
    key(VK_F5);
    ASSERT_TRUE(ended());
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Program Finished!"}));
    const std::vector<std::string> log = output();
    // A finished run leaves six log lines: the begin stamp, the program's own debug output, the
    // end stamp, the reset hint, a separator and an empty line.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].rfind("Begin Debug at ", 0), 0u);
    EXPECT_EQ(log[1], "done");
    EXPECT_EQ(log[2].rfind("End Debug at ", 0), 0u);
    EXPECT_EQ(log[3], "Press Shift+F5 to reset program");
    EXPECT_EQ(log[4], "-----");
    EXPECT_EQ(log[5], "");
    EXPECT_EQ(executionLine(), 0) << "the execution line is cleared";

    // After the end, Run, Step Over and Step Into each give a message instead of resuming. Run and
    // Step Into give the same "must reset" text, and Step Over gives "Program Terminated!".
    key(VK_F5);
    key(VK_F8, false, true);
    key(VK_F8);
    ASSERT_EQ(answerer.seen.size(), 3u);
    EXPECT_EQ(answerer.seen[0].text, "Program Finished.  You must reset the program before you can run it again.");
    EXPECT_EQ(answerer.seen[1].text, "Program Terminated!");
    EXPECT_EQ(answerer.seen[2].text, answerer.seen[0].text);

    key(VK_F5, false, true); // Program Reset: a new run, the breakpoint kept
    EXPECT_EQ(stopLine(), 11);
    key(VK_F5);
    EXPECT_EQ(stopLine(), 15);
    key(VK_F5, false, true); // reset in the middle of the run
    EXPECT_EQ(stopLine(), 11);
    EXPECT_EQ(boxes.texts.size(), 1u) << "a reset program does not say it finished";
    EXPECT_EQ(debugSession().stopper.stops.breakpointCount(), 1);
}

TEST_F(DebuggerRun, ClosingTheWindowWhileStoppedEndsTheProgram)
{
    compile(stepping);
    debugFile();
    ASSERT_EQ(stopLine(), 11);
    EXPECT_EQ(programsRunning(), 1);
    // WM_CLOSE is sent synchronously, so the window is gone by the next line. The program process
    // may take longer to exit, hence the 5000 ms wait.
    SendMessageA(qxdebug::debuggerWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(qxdebug::debuggerWindow(), nullptr);
    EXPECT_FALSE(qxdebug::debugging());
    EXPECT_TRUE(pumpUntil([] { return programsRunning() == 0; }, 5000));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(DebuggerRun, DebugFileAgainOnlyBringsTheWindowForward)
{
    compile(stepping);
    debugFile();
    ASSERT_EQ(stopLine(), 11);
    HWND first = qxdebug::debuggerWindow();
    debugFile();
    // A second Debug File while the window exists neither rebuilds, starts a second program nor
    // opens a second window.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(qxdebug::debuggerWindow(), first);
    EXPECT_EQ(programsRunning(), 1);
}

// The lines the debug thread shows in the code pane, seen as it sends them: sampling the pane
// from the test's loop could miss lines that came and went between two looks.
std::vector<int> shownLines;

LRESULT CALLBACK recordShownLine(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == qxdebug::DBGM_SHOWLINE && sent->lParam >= 0)
        shownLines.push_back(int(sent->lParam) + 1);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(DebuggerRun, AnimateShowsEveryLineUntilABreakpoint)
{
    compile(stepping);
    debugFile();
    ASSERT_EQ(stopLine(), 11);
    // A one-unit delay keeps Animate from pausing long on each line, so the run to the breakpoint
    // ends quickly.
    debugSession().stopper.animateDelay = 1;
    caretTo(16);
    key(VK_F9);
    shownLines.clear();
    // The hook is installed on the test's own thread, which owns the code pane. The debug thread's
    // sends to the pane therefore pass through it.
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, recordShownLine, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    command(IDM_DEBUG_ANIMATE);
    pumpUntil([] { return debugSession().stopper.stopped.load(); });
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(executionLine(), 16);
    EXPECT_GE(shownLines.size(), 4u) << "the execution line moved while animating";
    const auto shown = [](int line) { return std::count(shownLines.begin(), shownLines.end(), line); };
    EXPECT_EQ(shown(6), 3) << "each call of Work is stepped into";
    EXPECT_EQ(shown(15), 1);
    EXPECT_EQ(shownLines.empty() ? 0 : shownLines.back(), 16);
}

const char* const faulting =
    "#COMPILE EXE\r\n"                        // 1
    "FUNCTION QxMain () AS LONG\r\n"          // 2
    "  LOCAL p AS LONG PTR\r\n"               // 3
    "  p = 16\r\n"                            // 4
    "  @p = 5\r\n"                            // 5
    "  PRINT \"never\"\r\n"                   // 6
    "END FUNCTION\r\n";                       // 7

TEST_F(DebuggerRun, AFaultShowsItsLineAndHaltsTheProgramUntilReset)
{
    compile(faulting);
    // A console of this process's own, which the program inherits and the test can type into.
    FreeConsole();
    if (!AllocConsole())
        GTEST_SKIP() << "no console can be made here";
    debugFile();
    ASSERT_EQ(stopLine(), 4);
    key(VK_F5);
    EXPECT_TRUE(pumpUntil([] {
        const auto log = debugSession().output.all();
        return std::find(log.begin(), log.end(), "General Protection Fault!") != log.end();
    }));
    EXPECT_EQ(stopLine(), 5);
    key(VK_F5); // cannot take it further
    pumpFor(300);
    EXPECT_TRUE(qxdebug::debugging());
    EXPECT_EQ(executionLine() == 5 || executionLine() == 0, true);
    key(VK_F5, false, true);
    EXPECT_EQ(stopLine(), 4);
}

TEST_F(DebuggerRun, DebugStringsAreCutAt1023Bytes)
{
    // Forty appends of 64 characters give a 2560-byte string. The #DEBUG PRINT output logged for
    // it is cut to 1023 bytes, still starting with the string's first characters.
    compile("#COMPILE EXE\r\n"
            "FUNCTION QxMain () AS LONG\r\n"
            "  LOCAL s AS STRING, i AS LONG\r\n"
            "  FOR i = 1 TO 40\r\n"
            "    s = s + \"0123456789012345678901234567890123456789012345678901234567890123\"\r\n"
            "  NEXT\r\n"
            "  #DEBUG PRINT s\r\n"
            "END FUNCTION\r\n");
    debugFile();
    ASSERT_GT(stopLine(), 0);
    key(VK_F5);
    ASSERT_TRUE(ended());
    const std::vector<std::string> log = output();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1].size(), 1023u);
    EXPECT_EQ(log[1].substr(0, 12), "012345678901");
}

TEST_F(DebuggerRun, FailuresBeforeTheRunSayWhatIsMissing)
{
    compile(stepping);
    const std::string symbols = program + ".QXD";
    const std::string kept = program + ".kept";
    // The symbol file is moved aside rather than deleted, so it can be put back for the later
    // cases.
    ASSERT_TRUE(MoveFileA(symbols.c_str(), kept.c_str()));
    debugFile();
    ASSERT_NE(answerer.last(), nullptr);
    EXPECT_EQ(answerer.last()->text, "Debugger symbol file not found");
    EXPECT_EQ(answerer.last()->caption, "Error> " + symbols);
    EXPECT_EQ(qxdebug::debuggerWindow(), nullptr);

    // A symbol file of 2000 junk bytes is found but rejected while the process starts. The window
    // then opens and closes by itself, hence the short pump before the check.
    writeFile(dir, "prog.exe.QXD", std::string(2000, 'x'));
    debugFile();
    EXPECT_EQ(answerer.last()->text, "InitProcess Fail 3");
    pumpFor(100);
    EXPECT_EQ(qxdebug::debuggerWindow(), nullptr) << "a rejected symbol file closes the window";

    ASSERT_TRUE(DeleteFileA(symbols.c_str()));
    ASSERT_TRUE(MoveFileA(kept.c_str(), symbols.c_str()));
    // With the symbols restored but the executable deleted, the error names the program path in
    // the caption.
    ASSERT_TRUE(DeleteFileA(program.c_str()));
    debugFile();
    EXPECT_EQ(answerer.last()->text, "Program file not found");
    EXPECT_EQ(answerer.last()->caption, "Error> " + program);

    // A program path that does not end in .EXE is refused with the path in the text. An empty path
    // gets its own caption.
    program = windowsPath(dir.path("prog.com"));
    debugFile();
    EXPECT_EQ(answerer.last()->text, "Program is not an executable (.EXE) file:\r\n" + program);
    program.clear();
    debugFile();
    EXPECT_EQ(answerer.last()->text, "Program not found");
    EXPECT_EQ(answerer.last()->caption, "Program Execution Error!");
}

TEST_F(DebuggerRun, ASourceGoneFromDiskRunsToItsEnd)
{
    compile(stepping);
    const std::string source = windowsPath(dir.path("prog.bas"));
    // The source is deleted after the build but before the run. The stops then have no source to
    // show, so the program runs straight to its end.
    afterBuild = [&] { ASSERT_TRUE(DeleteFileA(source.c_str())); };
    debugFile();
    ASSERT_NE(qxdebug::debuggerWindow(), nullptr);
    // The run has begun and ended, with no stop to wait at.
    EXPECT_TRUE(pumpUntil([&] { return !boxes.texts.empty(); })) << "the stops run on without a source to show";
    ASSERT_TRUE(ended());
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Program Finished!"}));
    const std::vector<std::string> log = output();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].rfind("Begin Debug at ", 0), 0u);
    EXPECT_EQ(log[1], "done");
    EXPECT_EQ(log[2].rfind("End Debug at ", 0), 0u);
    EXPECT_EQ(log[3], "Press Shift+F5 to reset program");
}

TEST_F(DebuggerRun, ASymbolFileOfAnotherProgramEndsClearlyWithoutAHang)
{
    // The faulting program is built under another name first and its symbol file copied over the
    // stepping program's. The run may stop or end, but closing must not hang.
    compile(faulting, "other");
    const std::string foreign = program + ".QXD";
    compile(stepping);
    ASSERT_TRUE(CopyFileA(foreign.c_str(), (program + ".QXD").c_str(), FALSE));
    debugFile();
    ASSERT_NE(qxdebug::debuggerWindow(), nullptr);
    EXPECT_TRUE(pumpUntil([] {
        return debugSession().stopper.stopped.load() ||
               (!debugSession().output.all().empty() && !qxdebug::debugging());
    }))
        << "the run either stops or ends";
    const DWORD start = GetTickCount();
    SendMessageA(qxdebug::debuggerWindow(), WM_CLOSE, 0, 0);
    // The unsigned difference of tick counts stays correct even if the counter wraps between the
    // two reads.
    EXPECT_LT(GetTickCount() - start, 4000u) << "closing the window does not wait on a stuck run";
    EXPECT_EQ(qxdebug::debuggerWindow(), nullptr);
    EXPECT_FALSE(qxdebug::debugging());
    EXPECT_TRUE(pumpUntil([] { return programsRunning() == 0; }, 5000));
}

TEST_F(DebuggerRun, ClosingTheWindowAsTheProgramStartsEndsItWithoutAFinishedBox)
{
    compile(stepping);
    debugFile();
    const DWORD start = GetTickCount();
    // WM_CLOSE comes straight after Debug File, while the debug thread may still be starting the
    // process. The program must still exit and no finished box may appear later.
    SendMessageA(qxdebug::debuggerWindow(), WM_CLOSE, 0, 0); // before the debug thread has the process
    EXPECT_LT(GetTickCount() - start, 4000u) << "closing does not wait on the debug thread";
    EXPECT_EQ(qxdebug::debuggerWindow(), nullptr);
    EXPECT_TRUE(pumpUntil([] { return programsRunning() == 0; }, 5000));
    pumpFor(500);
    EXPECT_TRUE(boxes.texts.empty()) << "a closed window's run says nothing afterwards";
}

TEST_F(DebuggerRun, CompileFileIsRefusedWhileTheDebuggerWindowExists)
{
    compile(stepping);
    debugFile();
    ASSERT_EQ(stopLine(), 11);
    const std::string source = windowsPath(dir.path("prog.bas"));
    // Compiling is refused while the debugger window exists, and the stopped program is left at
    // its line.
    EXPECT_FALSE(qxbuild::CompileSource(source, false));
    ASSERT_NE(answerer.last(), nullptr);
    EXPECT_EQ(answerer.last()->text, "Can't compile while debugger is active.");
    EXPECT_EQ(executionLine(), 11) << "the stopped program is left as it was";
}

// Types a line into this process's console, which the program shares. False when it cannot.
TEST_F(DebuggerRun, CtrlBreakAndCtrlCInTheCodePaneStopTheRunningProgram)
{
    compile("#COMPILE EXE\r\n"               // 1
            "GLOBAL x AS LONG\r\n"           // 2
            "FUNCTION QxMain () AS LONG\r\n" // 3
            "  DO\r\n"                       // 4
            "    x = x + 1\r\n"              // 5
            "  LOOP UNTIL x < 0\r\n"         // 6
            "END FUNCTION\r\n");             // 7
    debugFile();
    ASSERT_GT(stopLine(), 0);
    for (const bool ctrlC : {false, true}) {
        key(VK_F5);
        pumpFor(300);
        EXPECT_FALSE(debugSession().stopper.stopped.load()) << "the loop runs on after Run";
        if (ctrlC)
            key('C', true);
        else
            key(VK_CANCEL);
        const int line = stopLine();
        EXPECT_GE(line, 4) << (ctrlC ? "Ctrl+C" : "Ctrl+Break") << " stops inside the loop";
        EXPECT_LE(line, 6);
    }
}

bool typeIntoConsole(const std::string& line)
{
    // CONIN$ opens this process's console input buffer, which the program shares. Records written
    // to it reach the program as typed keys.
    HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE)
        return false;
    std::vector<INPUT_RECORD> records;
    // A key-down and key-up pair is made for each character, followed by Enter ('\r' as
    // VK_RETURN). The low byte of VkKeyScanA is the virtual key; its shift state byte is dropped.
    for (char c : line + "\r") {
        INPUT_RECORD record{};
        record.EventType = KEY_EVENT;
        record.Event.KeyEvent.bKeyDown = TRUE;
        record.Event.KeyEvent.wRepeatCount = 1;
        record.Event.KeyEvent.wVirtualKeyCode = c == '\r' ? VK_RETURN : VkKeyScanA(c) & 0xFF;
        record.Event.KeyEvent.uChar.AsciiChar = c;
        records.push_back(record);
        record.Event.KeyEvent.bKeyDown = FALSE;
        records.push_back(record);
    }
    DWORD written = 0;
    // True only if every record was written in one call.
    const bool ok = WriteConsoleInputA(input, records.data(), DWORD(records.size()), &written) &&
                    written == records.size();
    CloseHandle(input);
    return ok;
}

TEST_F(DebuggerRun, StopWhileTheProgramWaitsForInputStopsAtTheNextLine)
{
    compile("#COMPILE EXE\r\n"                  // 1
            "FUNCTION QxMain () AS LONG\r\n"    // 2
            "  LOCAL s AS STRING\r\n"           // 3
            "  LINE INPUT s\r\n"                // 4
            "  PRINT s\r\n"                     // 5
            "  PRINT \"end\"\r\n"               // 6
            "END FUNCTION\r\n");                // 7
    // A console of this process's own, which the program inherits and the test can type into.
    FreeConsole();
    if (!AllocConsole())
        GTEST_SKIP() << "no console can be made here";
    debugFile();
    ASSERT_EQ(stopLine(), 4);
    key(VK_F5);
    pumpFor(500); // the program now waits for its line
    ASSERT_EQ(programsRunning(), 1) << "the program waits for input";
    EXPECT_FALSE(debugSession().stopper.stopped.load());
    command(IDM_DEBUG_STOP);
    pumpFor(200);
    EXPECT_FALSE(debugSession().stopper.stopped.load()) << "Stop waits for the program's next line";
    EXPECT_TRUE(typeIntoConsole("typed"));
    EXPECT_EQ(stopLine(), 5);
    key(VK_F5);
    EXPECT_TRUE(ended());
    // The console made for this test is released so it does not outlive it.
    FreeConsole();
}

} // namespace
