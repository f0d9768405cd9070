// The program runs at its own speed between stops: the debugger silences the line stops that
// cannot stop it and restores them when they can. These tests read the debugged program's code
// through a handle of their own and drive the debugger window as a user does.
#include "debugger_run_fixture_win.h"

#include "debugger/code_arming_win.h"
#include "debugger/debug_target_win.h"
#include "debugger/evaluator.h"

#include <algorithm>
#include <map>

using namespace qxtest;
using qxdebug::LineStopState;

namespace {

const char* const looping =
    "#COMPILE EXE\r\n"               // 1
    "GLOBAL gTotal AS LONG\r\n"      // 2
    "SUB Add(BYVAL n AS LONG)\r\n"   // 3
    "  gTotal = gTotal + n\r\n"      // 4
    "END SUB\r\n"                    // 5
    "SUB Spare()\r\n"                // 6
    "  gTotal = 0\r\n"               // 7
    "END SUB\r\n"                    // 8
    "FUNCTION QxMain () AS LONG\r\n" // 9
    "  LOCAL i AS LONG\r\n"          // 10
    "  DO\r\n"                       // 11
    "    INCR i\r\n"                 // 12
    "    Add i\r\n"                  // 13
    "  LOOP UNTIL i < 0\r\n"         // 14
    "  Spare\r\n"                    // 15
    "END FUNCTION\r\n";              // 16

// The bytes of the debugged program at the line stops the debugger keeps, read through a handle
// of the test's own.
class ProgramCode {
public:
    ProgramCode()
    {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
            if (ownProgram(entry, "prog.exe"))
                process_ = OpenProcess(PROCESS_VM_READ | PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE,
                                       entry.th32ProcessID);
        CloseHandle(snapshot);
    }
    ~ProgramCode()
    {
        if (process_)
            CloseHandle(process_);
    }
    ProgramCode(const ProgramCode&) = delete;
    ProgramCode& operator=(const ProgramCode&) = delete;

    HANDLE process() const { return process_; }
    bool alive() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

    // A global variable's value now, read while the program runs.
    std::string global(const char* name) const
    {
        qxdebug::ProcessTarget target(process_, qxdebug::lastContext());
        return qxdebug::Evaluator(debugSession().symbols, target).evaluate(name);
    }

    // The byte at each address; false when the program's memory cannot be read.
    bool read(const std::vector<std::uint32_t>& addresses, std::vector<std::uint8_t>& bytes) const
    {
        bytes.assign(addresses.size(), 0);
        if (addresses.empty())
            return true;
        const std::uint32_t from = addresses.front();
        std::vector<std::uint8_t> span(addresses.back() - from + 1);
        SIZE_T got = 0;
        if (!ReadProcessMemory(process_, reinterpret_cast<LPCVOID>(std::uintptr_t(from)), span.data(), span.size(), &got) ||
            got != span.size())
            return false;
        for (std::size_t i = 0; i < addresses.size(); ++i)
            bytes[i] = span[addresses[i] - from];
        return true;
    }

private:
    HANDLE process_ = nullptr;
};

std::uint32_t lineAddress(std::uint32_t line)
{
    return debugSession().imageBase.load() + debugSession().symbols.lineToAddress(1, line).offset;
}

class DebuggerArming : public DebuggerRun {
protected:
    void TearDown() override
    {
        DebuggerRun::TearDown();
        SetEnvironmentVariableA("QX_DEBUG_ALL_LINES", nullptr);
    }

    // The lines of the source whose line stop holds 0xCC now, as 1-based numbers; lines that
    // share their code with the next line count once, as that line.
    std::vector<int> armedLines(const ProgramCode& code, int lastLine)
    {
        std::map<std::uint32_t, int> lineOf;
        for (int line = lastLine; line >= 1; --line)
            if (debugSession().symbols.lineToAddress(1, std::uint32_t(line)).size != 0)
                lineOf[lineAddress(std::uint32_t(line))] = line;
        std::vector<std::uint32_t> addresses;
        for (const auto& [address, line] : lineOf)
            addresses.push_back(address);
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(code.read(addresses, bytes));
        std::vector<int> armed;
        for (std::size_t i = 0; i < addresses.size(); ++i)
            if (bytes[i] == 0xCC)
                armed.push_back(lineOf[addresses[i]]);
        return armed;
    }
};

TEST_F(DebuggerArming, EachStopLeavesLineStopsExactlyWhereTheModeCanStop)
{
    compile(looping);
    debugFile();
    ASSERT_EQ(stopLine(), 12);
    ProgramCode code;
    ASSERT_TRUE(code.alive());
    const std::vector<int> all = {4, 5, 7, 8, 12, 13, 14, 15, 16};
    EXPECT_EQ(armedLines(code, 16), all) << "the compiler put a line stop on every line with code";

    caretTo(4);
    key(VK_F9);
    key(VK_F5);
    ASSERT_EQ(stopLine(), 4);
    EXPECT_EQ(armedLines(code, 16), std::vector<int>{4}) << "running: only the breakpoint";
    for (LineStopState s : qxdebug::armingView().states)
        EXPECT_NE(s, LineStopState::Unmanaged);

    key(VK_F8);
    ASSERT_EQ(stopLine(), 5);
    EXPECT_EQ(armedLines(code, 16), all) << "stepping into: every line";

    key(VK_F8, false, true);
    ASSERT_EQ(stopLine(), 14);
    // Stepping over from Add's last line: Add and QxMain, which called it, and the first line of
    // each procedure QxMain calls (Spare's END SUB stays silent).
    EXPECT_EQ(armedLines(code, 16), (std::vector<int>{4, 5, 7, 12, 13, 14, 15, 16}));

    key(VK_F8, true, true);
    EXPECT_EQ(stopLine(), 4) << "Step Out of QxMain stops only at the breakpoint in Add";
    EXPECT_EQ(armedLines(code, 16), std::vector<int>{4});
}

TEST_F(DebuggerArming, TheTestSwitchKeepsEveryLineStopLive)
{
    SetEnvironmentVariableA("QX_DEBUG_ALL_LINES", "1");
    compile(looping);
    debugFile();
    ASSERT_EQ(stopLine(), 12);
    ProgramCode code;
    caretTo(4);
    key(VK_F9);
    key(VK_F5);
    ASSERT_EQ(stopLine(), 4);
    EXPECT_TRUE(qxdebug::armingView().allLines);
    EXPECT_EQ(armedLines(code, 16), (std::vector<int>{4, 5, 7, 8, 12, 13, 14, 15, 16}));
}

// What the program's line stops held when the debugger let it go, read by the release probe.
struct ReleaseSeen {
    const ProgramCode* code = nullptr;
    std::vector<std::uint32_t> addresses;
    int releases = 0;
    bool alive = false;
    std::vector<std::uint8_t> bytes;
};
ReleaseSeen released;

void probeRelease()
{
    ++released.releases;
    released.alive = released.code->alive();
    released.code->read(released.addresses, released.bytes);
}

TEST_F(DebuggerArming, AProgramLetGoByResetOrByClosingTheWindowHasEveryLineStopBack)
{
    for (const bool closeWindow : {true, false}) {
        SCOPED_TRACE(closeWindow ? "window closed while running" : "Program Reset while stopped");
        compile(looping);
        debugFile();
        ASSERT_EQ(stopLine(), 12);
        ProgramCode code;
        released = ReleaseSeen{};
        released.code = &code;
        released.addresses = qxdebug::armingView().addresses;
        ASSERT_EQ(released.addresses.size(), 9u);
        if (!closeWindow) {
            caretTo(4);
            key(VK_F9);
        }
        key(VK_F5);
        if (closeWindow)
            pumpFor(300);
        else
            ASSERT_EQ(stopLine(), 4);
        EXPECT_EQ(armedLines(code, 16).size(), closeWindow ? 0u : 1u) << "the run has silenced the others";

        qxdebug::setArmingReleaseProbe(probeRelease);
        if (closeWindow)
            SendMessageA(qxdebug::debuggerWindow(), WM_CLOSE, 0, 0);
        else
            key(VK_F5, false, true);
        qxdebug::setArmingReleaseProbe(nullptr);
        EXPECT_EQ(released.releases, 1);
        EXPECT_TRUE(released.alive) << "let go alive";
        EXPECT_EQ(released.bytes, std::vector<std::uint8_t>(9, 0xCC)) << "with every line stop back";
        EXPECT_TRUE(pumpUntil([&] { return !code.alive(); }, 8000)) << "and then ended";
        if (!closeWindow) {
            EXPECT_EQ(stopLine(), 12) << "the new run starts as always";
            command(IDM_DEBUG_CLEARBREAKS);
        }
    }
}

// The file offset of a code address of a program file (its first section holds the code).
std::size_t fileOffsetOfRva(const std::string& image, std::uint32_t rva)
{
    auto u16 = [&](std::size_t at) { return std::uint32_t(std::uint8_t(image[at]) | std::uint8_t(image[at + 1]) << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    const std::size_t pe = u32(0x3C);
    const std::size_t sections = pe + 24 + u16(pe + 20);
    for (std::uint32_t i = 0; i < u16(pe + 6); ++i) {
        const std::size_t s = sections + i * 40;
        const std::uint32_t va = u32(s + 12), size = u32(s + 16), raw = u32(s + 20);
        if (rva >= va && rva < va + size)
            return raw + (rva - va);
    }
    return 0;
}

TEST_F(DebuggerArming, LineAddressesThatHoldNoLineStopAreNeverWritten)
{
    compile(looping);
    // The symbol file names line 13's first byte, but the program holds CLC there (a damaged
    // pair of files): the debugger must leave it alone in every mode, and as the table does not
    // fit the program, it silences no other line either.
    qxdebug::SymbolFile symbols;
    ASSERT_EQ(symbols.loadFile(program + ".QXD"), qxdebug::SymbolLoadOk);
    std::string image = readFile(program);
    const std::size_t at = fileOffsetOfRva(image, symbols.lineToAddress(1, 13).offset);
    ASSERT_NE(at, 0u);
    ASSERT_EQ(std::uint8_t(image[at]), 0xCC);
    image[at] = char(0xF8);
    writeFile(dir, "prog.exe", image);

    debugFile();
    ASSERT_EQ(stopLine(), 12);
    ProgramCode code;
    const std::vector<std::uint32_t> line13 = {lineAddress(13)};
    auto byte13 = [&] {
        std::vector<std::uint8_t> b;
        EXPECT_TRUE(code.read(line13, b));
        return b.empty() ? 0 : b[0];
    };
    caretTo(4);
    key(VK_F9);
    key(VK_F5);
    ASSERT_EQ(stopLine(), 4);
    EXPECT_EQ(byte13(), 0xF8) << "not silenced while running";
    EXPECT_EQ(armedLines(code, 16), (std::vector<int>{4, 5, 7, 8, 12, 14, 15, 16})) << "nothing silenced";
    key(VK_F8);
    ASSERT_EQ(stopLine(), 5);
    EXPECT_EQ(byte13(), 0xF8) << "not made a line stop while stepping";
    key(VK_F5);
    ASSERT_EQ(stopLine(), 4) << "the loop goes round through the untouched line";
    EXPECT_EQ(byte13(), 0xF8);
}

TEST_F(DebuggerArming, ABreakpointToggledAThousandTimesWhileRunningNeverGivesAWrongOrMissedStop)
{
    compile(looping);
    debugFile();
    ASSERT_EQ(stopLine(), 12);
    ProgramCode code;
    caretTo(4);
    key(VK_F5);
    pumpFor(100);
    int stops = 0;
    std::vector<int> wrong;
    for (int i = 0; i < 1000; ++i) {
        key(VK_F9);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        if (debugSession().stopper.stopped.load()) {
            if (pumpUntil(stopped, 2000) && executionLine() != 4)
                wrong.push_back(executionLine());
            ++stops;
            key(VK_F5);
        }
    }
    EXPECT_TRUE(wrong.empty()) << "a stop at line " << wrong.front();
    EXPECT_EQ(debugSession().stopper.stops.breakpointCount(), 0);
    // A stop the last breakpoint began before it went may still arrive, however late the debug
    // thread gets to it; once the program is seen counting on, none is on its way.
    bool runsOn = false;
    for (int late = 0; late < 3 && !runsOn; ++late) {
        const std::string total = code.global("gTotal");
        ASSERT_TRUE(pumpUntil([&] { return stopped() || code.global("gTotal") != total; }))
            << "the program neither stops nor runs on";
        runsOn = !stopped();
        if (!runsOn) {
            EXPECT_EQ(late, 0) << "one late stop at most";
            EXPECT_EQ(executionLine(), 4);
            key(VK_F5);
        }
    }
    EXPECT_TRUE(runsOn);
    pumpFor(300);
    EXPECT_FALSE(debugSession().stopper.stopped.load()) << "without the breakpoint the loop runs on";
    EXPECT_TRUE(armedLines(code, 16).empty());
    key(VK_F9);
    EXPECT_EQ(stopLine(), 4) << "the breakpoint set last stops the loop (" << stops << " stops on the way)";
}

// A loop calling a procedure of 100 lines, for more line stops than are restored byte by byte.
std::string manyLines()
{
    std::string source = "#COMPILE EXE\r\nGLOBAL g AS LONG\r\nSUB Work()\r\n"; // lines 1-3
    for (int i = 0; i < 100; ++i)
        source += "  g = g + 1\r\n";                                          // lines 4-103
    source += "END SUB\r\n"                                                    // 104
              "FUNCTION QxMain () AS LONG\r\n"                                 // 105
              "  DO\r\n"                                                       // 106
              "    Work\r\n"                                                   // 107
              "  LOOP UNTIL 1 = 0\r\n"                                         // 108
              "END FUNCTION\r\n";                                              // 109
    return source;
}

TEST_F(DebuggerArming, StopWhileATightLoopRunsStopsAtTheNextLine)
{
    const std::string many = manyLines();
    const struct {
        const char* source;
        int firstStop, lastLine;
        std::vector<int> loopLines;
    } programs[] = {
        {looping, 12, 16, {4, 5, 12, 13, 14}},
        {many.c_str(), 107, 109, {}},
    };
    for (const auto& p : programs) {
        compile(p.source);
        debugFile();
        ASSERT_EQ(stopLine(), p.firstStop);
        ProgramCode code;
        const std::vector<int> all = armedLines(code, p.lastLine);
        for (int round = 0; round < 3; ++round) {
            key(VK_F5);
            pumpFor(200);
            ASSERT_FALSE(debugSession().stopper.stopped.load());
            EXPECT_LE(armedLines(code, p.lastLine).size(), 1u) << "running without a breakpoint";
            command(IDM_DEBUG_STOP);
            const int line = stopLine();
            if (!p.loopLines.empty())
                EXPECT_NE(std::find(p.loopLines.begin(), p.loopLines.end(), line), p.loopLines.end()) << line;
            else
                EXPECT_TRUE(line >= 4 && line <= 108 && line != 105 && line != 106) << line;
            EXPECT_EQ(armedLines(code, p.lastLine), all);
        }
        SendMessageA(qxdebug::debuggerWindow(), WM_CLOSE, 0, 0);
    }
}

} // namespace
