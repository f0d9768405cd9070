// The fixture of the Wine tests that debug real programs: a program compiled by the stand-in
// compiler with /D, Debug File as the IDE asks for it, the keys and commands a user gives, a
// message pump that answers the boxes the debug thread shows, and a count of programs left
// running.
#pragma once

#include "process_win.h"

#include "debugger/debug_protocol.h"
#include "debugger/debug_session.h"
#include "debugger/debug_thread_win.h"
#include "debugger/debugger_entry_win.h"
#include "debugger/debugger_windows_win.h"
#include "dialog_answerer_win.h"
#include "resources/resource_ids.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <functional>
#include <string>
#include <vector>

namespace qxtest {

using qxdebug::debugSession;
using qxdebug::debuggerWindows;


const char* const stepping =
    "#COMPILE EXE\r\n"                 // 1
    "#DIM ALL\r\n"                     // 2
    "GLOBAL gCount AS LONG\r\n"        // 3
    "SUB Work(BYVAL n AS LONG)\r\n"    // 4
    "  LOCAL t AS LONG\r\n"            // 5
    "  t = n * 2\r\n"                  // 6
    "  gCount = gCount + t\r\n"        // 7
    "END SUB\r\n"                      // 8
    "FUNCTION QxMain () AS LONG\r\n"   // 9
    "  LOCAL i AS LONG\r\n"            // 10
    "  FOR i = 1 TO 3\r\n"             // 11
    "    Work i\r\n"                   // 12
    "\r\n"                             // 13
    "  NEXT\r\n"                       // 14
    "  #DEBUG PRINT \"done\"\r\n"      // 15
    "  PRINT \"end\"\r\n"              // 16
    "END FUNCTION\r\n";                // 17

// A message box another thread of this process shows: its text, then OK.
struct ForeignBoxes {
    std::vector<std::string> texts;
    HWND answered = nullptr;
    void answer()
    {
        HWND box = nullptr;
        while ((box = FindWindowExA(nullptr, box, "#32770", "Velbrook")) != nullptr) {
            DWORD process = 0;
            const DWORD thread = GetWindowThreadProcessId(box, &process);
            // Another test program on the same display may be showing a box of its own; a box
            // exists before its text does, so it is read once it shows, fully made.
            if (process != GetCurrentProcessId() || thread == GetCurrentThreadId() || box == answered ||
                !IsWindowVisible(box))
                continue;
            answered = box;
            char text[512] = {};
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            texts.push_back(text);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            Sleep(50);
            return;
        }
    }
};

// Whether a process is a program of the file name `exe` that this test process started:
// another test program running meanwhile may debug programs of the same name.
inline bool ownProgram(const PROCESSENTRY32& entry, const std::string& exe)
{
    return lstrcmpiA(entry.szExeFile, exe.c_str()) == 0 && entry.th32ParentProcessID == GetCurrentProcessId();
}

class DebuggerRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool registered = qxdebug::registerDebuggerClasses(GetModuleHandleA(nullptr));
        ASSERT_TRUE(registered);
    }

    void TearDown() override
    {
        if (HWND main = qxdebug::debuggerWindow())
            SendMessageA(main, WM_CLOSE, 0, 0);
        pumpFor(50);
        EXPECT_EQ(programsRunning(checkedProgram), 0) << "no program is left running";
    }

    void compile(const char* source, const std::string& name = "prog")
    {
        writeFile(dir, name + ".bas", source);
        const Compiled compiled = compileWithQxcon(dir, name + ".bas", " /D");
        ASSERT_TRUE(compiled.ok) << compiled.log;
        program = compiled.program;
    }

    void debugFile()
    {
        qxdebug::DebugRequest request;
        request.instance = GetModuleHandleA(nullptr);
        request.frame = frame;
        request.editorFont = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
        request.build = [this] {
            ++builds;
            if (afterBuild)
                afterBuild();
            return true;
        };
        request.target = [this] { return program; };
        request.commandArgs = commandArgs;
        qxdebug::debugCurrentFile(request);
    }

    // Runs the messages until `done` holds or the time is up.
    bool pumpUntil(const std::function<bool()>& done, DWORD milliseconds = 15000)
    {
        const DWORD start = GetTickCount();
        for (;;) {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
            boxes.answer();
            if (done())
                return true;
            if (GetTickCount() - start > milliseconds)
                return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, pumpWait, QS_ALLINPUT);
        }
    }
    void pumpFor(DWORD milliseconds)
    {
        pumpUntil([] { return false; }, milliseconds);
    }

    static HWND code() { return debuggerWindows().code; }
    static int executionLine() { return code() ? int(SendMessageA(code(), qxdebug::DBGM_EXECLINE, 0, 0)) + 1 : 0; }

    static bool stopped() { return debugSession().stopper.stopped.load() && executionLine() > 0; }

    // Waits for the next stop; its 1-based line, -1 when none comes in time.
    int stopLine(DWORD milliseconds = 15000) { return pumpUntil(stopped, milliseconds) ? executionLine() : -1; }

    // A key as the code pane gets it, with the modifiers held.
    void key(WPARAM vk, bool ctrl = false, bool shift = false)
    {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageA(code(), WM_KEYDOWN, vk, 0);
        keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    }
    // Puts the code pane's caret on a 1-based line.
    void caretTo(int line) { SendMessageA(code(), qxdebug::DBGM_GOTOLINE, WPARAM(line), 0); }
    void command(int id) { SendMessageA(qxdebug::debuggerWindow(), WM_COMMAND, WPARAM(id), 0); }

    bool ended()
    {
        return pumpUntil([] { return !qxdebug::debugging(); });
    }

    std::vector<std::string> output() const { return debugSession().output.all(); }

    // The running programs of the file name `exe` that this test process started.
    static int programsRunning(const std::string& exe = "prog.exe")
    {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        int count = 0;
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
            if (ownProgram(entry, exe))
                ++count;
        CloseHandle(snapshot);
        return count;
    }

    TempDir dir;
    std::string program;
    std::string checkedProgram = "prog.exe"; // the program none of which may outlive a test
    HWND frame = nullptr;                    // the IDE's frame, when a test gives one
    DWORD pumpWait = 5;                      // ms the pump waits for a message between checks
    std::string commandArgs;
    int builds = 0;
    std::function<void()> afterBuild; // runs once the build step of Debug File has succeeded
    ForeignBoxes boxes;
    DialogAnswerer answerer;
};

} // namespace qxtest
