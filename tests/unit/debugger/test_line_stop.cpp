// Stopping line by line: the stop value of a pane line, the stop table, the decision at each
// line's breakpoint exception in every run mode, and the stepping commands by program state.
#include "debugger/line_stop.h"
#include "debugger/stop_table.h"
#include "debugger/symbol_file.h"
#include "sample_symbols.h"

#include <gtest/gtest.h>

#include <string>

using namespace sample;
using qxdebug::LineStopper;
using qxdebug::LocatedStop;
using qxdebug::SourcePosition;
using qxdebug::StepCommand;
using qxdebug::SymbolFile;
using qxdebug::ToggleResult;

namespace {

// Builds the binary symbol file from a description and loads it; 0 from load means success, and
// the check runs here so every test fails at once on a bad sample.
SymbolFile symbolsOf(const qxdwriter::SymbolDescription& d)
{
    SymbolFile f;
    EXPECT_EQ(f.load(qxdwriter::buildSymbolFile(d)), 0);
    return f;
}

// n lines of 2 code bytes each from offset 0x1000, all in procedure 1.
qxdwriter::SymbolDescription straight(int n)
{
    qxdwriter::SymbolDescription d;
    d.files = {"S.BAS"};
    d.segments = {{1, static_cast<std::uint16_t>(n), 1}};
    d.firstLineOffset = 0x1000;
    d.lineSizes.assign(n, 2);
    // The procedure starts at the image address of the first line, and 2n-1 makes it end on the
    // last code byte. For n = 20 that is offset 0x1027.
    d.procedures = {{1, static_cast<std::int32_t>(ImageBase + 0x1000), 2 * n - 1}};
    return d;
}

// Records what the line-stop decision asks of the debug thread, as one line of text.
class RecordingStopHost : public qxdebug::LineStopHost {
public:
    // Equal to the saved frame base the tests use, so by default the stop reads as the same frame.
    std::uint32_t ebp = 0x12FF00;
    // Returned as the code pane's line count; 0 models a pane with no lines, for which the
    // decision logs no wait.
    int paneLines = 10;
    std::string log;

    // Logs "context" and then returns ebp, so the log shows whenever the decision read the frame
    // base.
    std::uint32_t readFrameBase() override { return note("context"), ebp; }
    void loadSourceFile(std::uint16_t file) override { note("load " + std::to_string(file)); }
    void showExecutionLine(std::uint32_t line) override { note("show " + std::to_string(line)); }
    void refreshWatches() override { note("watches"); }
    void notifyStopped() override { note("stopped"); }
    int codePaneLineCount() override { return paneLines; }
    void waitForContinue() override { note("wait"); }
    void pause(std::uint32_t ms) override { note("pause " + std::to_string(ms)); }

    // Hands back the log and empties it, so the next check sees only later calls.
    std::string take()
    {
        std::string s = log;
        log.clear();
        return s;
    }

private:
    // Joins entries with commas, with no comma before the first.
    void note(const std::string& what) { log += (log.empty() ? "" : ",") + what; }
};

// The exception address of the first code byte of a line of the sample program.
std::uint32_t lineAddress(const SymbolFile& f, std::uint16_t file, std::uint32_t line)
{
    // lineToAddress gives an offset in the image; adding ImageBase gives the address a breakpoint
    // exception reports.
    return ImageBase + f.lineToAddress(file, line).offset;
}

} // namespace

TEST(LocateStop, ResolvesLinesWithoutCodeAndTestsForAProcedure)
{
    qxdwriter::SymbolDescription d = program();
    d.procedures.pop_back(); // MAIN.BAS lines 4-8 now lie outside every procedure
    const SymbolFile f = symbolsOf(d);
    const struct {
        std::uint16_t file;
        std::uint32_t line;
        std::uint32_t value;
        SourcePosition where;
        bool executable;
    } cases[] = {
        {1, 1, 0x1001, {1, 1}, true},
        {1, 2, 0x1006, {3, 1}, true}, // a blank line resolves to the next statement
        {2, 1, 0x100D, {2, 2}, true},
        {1, 4, 0x10D8, {4, 1}, false}, // code, but in no procedure
        {1, 9, 1, {0, 0}, false},      // past the end of the file
        {3, 1, 1, {0, 0}, false},
    };
    for (const auto& c : cases) {
        // The argument order is image base, then line, then file.
        const LocatedStop stop = qxdebug::locateStop(f, ImageBase, c.line, c.file);
        EXPECT_EQ(stop.value, c.value) << c.file << ":" << c.line;
        EXPECT_EQ(stop.position, c.where) << c.file << ":" << c.line;
        EXPECT_EQ(stop.executable, c.executable) << c.file << ":" << c.line;
    }
}

TEST(StopTable, TogglesABlankLineOnItsStatementAndOffAgainFromThere)
{
    const SymbolFile f = symbolsOf(program());
    qxdebug::StopTable table;
    // The first breakpoint lands in slot 2, because slot 1 holds the run-to-cursor target (see the
    // end of the next test).
    EXPECT_EQ(table.toggle(qxdebug::locateStop(f, ImageBase, 2, 1)), ToggleResult::Added);
    EXPECT_EQ(table.value(2), 0x1006u);
    EXPECT_EQ(table.position(2), (SourcePosition{3, 1}));
    EXPECT_EQ(table.toggle(qxdebug::locateStop(f, ImageBase, 3, 1)), ToggleResult::Removed);
    EXPECT_EQ(table.breakpointCount(), 0);
    EXPECT_EQ(table.value(2), 0u);

    // Outside every procedure: nothing changes.
    EXPECT_EQ(table.toggle(qxdebug::locateStop(f, ImageBase, 9, 1)), ToggleResult::NotExecutable);
    EXPECT_EQ(table.breakpointCount(), 0);
    EXPECT_EQ(table.toggle(LocatedStop{0, {}, true}), ToggleResult::NotExecutable); // 0 marks empty slots
}

TEST(StopTable, KeepsFourteenBreakpointsPackedAndRefusesAFifteenth)
{
    const SymbolFile f = symbolsOf(straight(20));
    qxdebug::StopTable table;
    for (std::uint32_t line = 1; line <= 14; ++line)
        ASSERT_EQ(table.toggle(qxdebug::locateStop(f, ImageBase, line, 1)), ToggleResult::Added);
    EXPECT_EQ(table.toggle(qxdebug::locateStop(f, ImageBase, 15, 1)), ToggleResult::Full);
    EXPECT_EQ(table.breakpointCount(), 14);

    EXPECT_EQ(table.toggle(qxdebug::locateStop(f, ImageBase, 1, 1)), ToggleResult::Removed);
    EXPECT_EQ(table.breakpointCount(), 13);
    for (int slot = 2; slot <= 14; ++slot) {
        EXPECT_EQ(table.value(slot), 0x1000u + 2 * (slot - 1) + 1) << slot;
        EXPECT_EQ(table.position(slot).line, std::uint32_t(slot)) << slot;
    }
    EXPECT_EQ(table.value(15), 0u);
    EXPECT_EQ(table.position(15), SourcePosition{});
    EXPECT_EQ(table.toggle(qxdebug::locateStop(f, ImageBase, 15, 1)), ToggleResult::Added);
    EXPECT_EQ(table.value(15), 0x1000u + 2 * 14 + 1);

    // Clearing leaves the run-to-cursor target armed.
    ASSERT_TRUE(table.setCursorTarget(qxdebug::locateStop(f, ImageBase, 20, 1)));
    table.clearBreakpoints();
    EXPECT_EQ(table.breakpointCount(), 0);
    for (int slot = 2; slot < qxdebug::StopSlotCount; ++slot)
        EXPECT_EQ(table.value(slot), 0u);
    EXPECT_EQ(table.value(1), 0x1000u + 2 * 19 + 1);
    EXPECT_FALSE(table.setCursorTarget(qxdebug::locateStop(f, ImageBase, 30, 1)));
    EXPECT_EQ(table.value(1), 0x1000u + 2 * 19 + 1);
}

// Each case sets the run mode (0 step into, 1 step over, 2 run, 3 animate, 4 step out, 5 reset),
// the frame base the host reports, and the exception address. Addresses outside the image log
// nothing. Step over stops unless the frame is deeper, meaning a lower EBP. Step out stops only in
// a shallower frame. A breakpoint stops even run and step over, and sets the mode to 0. Animate
// pauses instead of waiting. A pane without lines and reset do not wait, and leave stopped false.
TEST(LineStop, DecidesEachLineByRunModeFrameAndStops)
{
    const SymbolFile f = symbolsOf(program());
    const std::uint32_t line1 = lineAddress(f, 1, 1);
    const std::uint32_t line3 = lineAddress(f, 1, 3);
    const std::uint32_t saved = 0x12FF00;
    // A full stop reads the frame, loads file 1 since nothing is displayed yet, shows the line,
    // refreshes watches, notifies, and then blocks until continued.
    const std::string stopsAtLine3 = "context,load 1,show 3,watches,stopped,wait";
    const struct {
        const char* what;
        std::uint16_t mode;
        std::uint32_t ebp;
        std::uint32_t address;
        bool breakpointOnLine3;
        int paneLines;
        std::string log;
        std::uint16_t modeAfter;
        bool stoppedAfter;
    } cases[] = {
        {"system breakpoint", 0, saved, 0x7BC01000, false, 10, "", 0, false},
        {"just below the image", 0, saved, ImageBase - 1, false, 10, "", 0, false},
        {"step into", 0, saved, line3, false, 10, stopsAtLine3, 0, true},
        {"run", 2, saved, line3, false, 10, "", 2, false},
        {"run to a breakpoint", 2, saved, line3, true, 10, stopsAtLine3, 0, true},
        {"step over, deeper frame", 1, saved - 0x40, line3, false, 10, "context", 1, false},
        {"step over, same frame", 1, saved, line3, false, 10, stopsAtLine3, 1, true},
        {"step over, shallower frame", 1, saved + 0x40, line3, false, 10, stopsAtLine3, 1, true},
        {"step over into a breakpoint", 1, saved - 0x40, line3, true, 10, stopsAtLine3, 0, true},
        {"step out, same frame", 4, saved, line3, false, 10, "context", 4, false},
        {"step out, deeper frame", 4, saved - 0x40, line3, false, 10, "context", 4, false},
        {"step out, shallower frame", 4, saved + 0x40, line3, false, 10, stopsAtLine3, 4, true},
        {"animate", 3, saved, line3, false, 10, "context,load 1,show 3,watches,stopped,pause 250", 3, false},
        {"pane without lines", 0, saved, line3, false, 0, "context,load 1,show 3,watches,stopped", 0, false},
        {"animate, pane without lines", 3, saved, line3, false, 0, "context,load 1,show 3,watches,stopped", 3, false},
        {"no line at the address", 0, saved, ImageBase + 0x2000, false, 10, "context", 0, false},
        {"reset", 5, saved, line1, false, 10, "context,load 1,show 1,watches,stopped", 5, false},
    };
    for (const auto& c : cases) {
        LineStopper stopper;
        stopper.animateDelay = 250;
        stopper.runMode = c.mode;
        stopper.savedFrameBase = saved;
        if (c.breakpointOnLine3)
            stopper.stops.toggle(qxdebug::locateStop(f, ImageBase, 3, 1));
        RecordingStopHost host;
        host.ebp = c.ebp;
        host.paneLines = c.paneLines;
        // Every outcome returns DbgContinue, even a stop; the blocking happens inside the host's
        // waitForContinue, which here only logs.
        EXPECT_EQ(stopper.onBreakpoint(c.address, ImageBase, f, host), qxdebug::DbgContinue) << c.what;
        EXPECT_EQ(host.log, c.log) << c.what;
        EXPECT_EQ(stopper.runMode.load(), c.modeAfter) << c.what;
        EXPECT_EQ(stopper.stopped.load(), c.stoppedAfter) << c.what;
    }
}

// After startRun nothing is displayed. The first stop loads file 1. The second, also in file 1,
// only shows its line. Moving to file 2 loads it, and returning to file 1 loads that file again.
TEST(LineStop, LoadsAFileOnlyWhenTheStopChangesFiles)
{
    const SymbolFile f = symbolsOf(program());
    LineStopper stopper;
    stopper.startRun();
    RecordingStopHost host;
    stopper.onBreakpoint(lineAddress(f, 1, 1), ImageBase, f, host);
    stopper.onBreakpoint(lineAddress(f, 1, 3), ImageBase, f, host);
    stopper.onBreakpoint(lineAddress(f, 2, 2), ImageBase, f, host);
    stopper.onBreakpoint(lineAddress(f, 1, 4), ImageBase, f, host);
    const std::string each = ",watches,stopped,wait";
    EXPECT_EQ(host.take(), "context,load 1,show 1" + each + ",context,show 3" + each +
                               ",context,load 2,show 2" + each + ",context,load 1,show 4" + each);
    EXPECT_EQ(stopper.current, (SourcePosition{4, 1}));
    EXPECT_EQ(stopper.displayedFile.load(), 1);
}

TEST(LineStop, ARunToCursorTargetForestalledByABreakpointStaysArmed)
{
    const SymbolFile f = symbolsOf(program());
    LineStopper stopper;
    RecordingStopHost host;
    stopper.stops.toggle(qxdebug::locateStop(f, ImageBase, 3, 1));
    ASSERT_TRUE(stopper.stops.setCursorTarget(qxdebug::locateStop(f, ImageBase, 4, 1)));
    // command acts only when stopped and clears stopped, so each run sets it again first.
    auto run = [&] {
        stopper.stopped = true;
        stopper.command(StepCommand::Run, true, host.ebp);
    };

    run();
    stopper.onBreakpoint(lineAddress(f, 1, 3), ImageBase, f, host); // the breakpoint first
    EXPECT_EQ(stopper.runMode.load(), qxdebug::RunModeStop);
    EXPECT_NE(stopper.stops.value(qxdebug::CursorSlot), 0u);

    run();
    stopper.onBreakpoint(lineAddress(f, 1, 4), ImageBase, f, host); // then the target, once
    EXPECT_EQ(stopper.runMode.load(), qxdebug::RunModeStop);
    EXPECT_EQ(stopper.stops.value(qxdebug::CursorSlot), 0u);

    run();
    host.take();
    stopper.onBreakpoint(lineAddress(f, 1, 4), ImageBase, f, host);
    EXPECT_EQ(host.take(), "");
    EXPECT_EQ(stopper.runMode.load(), qxdebug::RunModeRun);
}

// startRun sets the mode to Stop, clears stopped and marks no file as displayed (-1), but keeps
// the breakpoint table.
TEST(LineStop, ANewRunStartsAtTheFirstLineAndKeepsTheBreakpoints)
{
    const SymbolFile f = symbolsOf(program());
    LineStopper stopper;
    stopper.stops.toggle(qxdebug::locateStop(f, ImageBase, 3, 1));
    stopper.runMode = qxdebug::RunModeRun;
    stopper.stopped = true;
    stopper.displayedFile = 2;
    stopper.startRun();
    EXPECT_EQ(stopper.runMode.load(), qxdebug::RunModeStop);
    EXPECT_FALSE(stopper.stopped.load());
    EXPECT_EQ(stopper.displayedFile.load(), -1);
    EXPECT_EQ(stopper.stops.breakpointCount(), 1);
}

// The second argument of command says whether the program is still alive. Once ended, Run,
// StepInto and Animate answer FinishedMessage, StepOver and StepOut answer TerminatedMessage, and
// the rest answer nothing. While running, only Stop has an effect: it sets mode 0 without a
// signal. When stopped, each stepping command signals, clears stopped and sets its mode. StepOver
// and StepOut save EBP for the frame comparison, and only Run clears the execution line.
TEST(StepCommands, AnswerByProgramState)
{
    using qxdebug::FinishedMessage;
    using qxdebug::TerminatedMessage;
    enum State { Ended, Running, Stopped };
    const std::uint32_t ebp = 0x0012FE80;
    const struct {
        StepCommand command;
        State state;
        const char* message;
        std::uint16_t mode;  // run mode after (the mode before is 2 when running, else 0)
        bool signal;
        bool stoppedAfter;
        bool savesFrame;
        bool clearsLine;
    } cases[] = {
        {StepCommand::Run, Ended, FinishedMessage, 0, false, false, false, false},
        {StepCommand::StepInto, Ended, FinishedMessage, 0, false, false, false, false},
        {StepCommand::Animate, Ended, FinishedMessage, 0, false, false, false, false},
        {StepCommand::StepOver, Ended, TerminatedMessage, 0, false, false, false, false},
        {StepCommand::StepOut, Ended, TerminatedMessage, 0, false, false, false, false},
        {StepCommand::Stop, Ended, nullptr, 0, false, false, false, false},
        {StepCommand::RunToCursor, Ended, nullptr, 0, false, false, false, false},
        {StepCommand::Run, Running, nullptr, 2, false, false, false, false},
        {StepCommand::StepOver, Running, nullptr, 2, false, false, false, false},
        {StepCommand::Stop, Running, nullptr, 0, false, false, false, false},
        {StepCommand::Run, Stopped, nullptr, 2, true, false, false, true},
        {StepCommand::StepInto, Stopped, nullptr, 0, true, false, false, false},
        {StepCommand::StepOver, Stopped, nullptr, 1, true, false, true, false},
        {StepCommand::StepOut, Stopped, nullptr, 4, true, false, true, false},
        {StepCommand::Animate, Stopped, nullptr, 3, true, false, false, false},
        {StepCommand::Stop, Stopped, nullptr, 0, false, true, false, false},
    };
    for (const auto& c : cases) {
        LineStopper stopper;
        stopper.runMode = c.state == Running ? qxdebug::RunModeRun : qxdebug::RunModeStop;
        stopper.stopped = c.state == Stopped;
        const qxdebug::CommandAnswer answer = stopper.command(c.command, c.state != Ended, ebp);
        const std::string what = std::to_string(int(c.command)) + " in state " + std::to_string(c.state);
        EXPECT_STREQ(answer.message, c.message) << what;
        EXPECT_EQ(stopper.runMode.load(), c.mode) << what;
        EXPECT_EQ(answer.signal, c.signal) << what;
        EXPECT_EQ(stopper.stopped.load(), c.stoppedAfter) << what;
        // A new stopper's saved frame base is 0, so any other value came from this command.
        EXPECT_EQ(stopper.savedFrameBase.load(), c.savesFrame ? ebp : 0u) << what;
        EXPECT_EQ(answer.clearExecutionLine, c.clearsLine) << what;
    }
}

// While not stopped, RunToCursor asks for no target and ClearBreakpoints neither repaints nor
// clears. When stopped, RunToCursor asks for a target but sends no signal and stays stopped, and
// the clear empties the table.
TEST(StepCommands, RunToCursorAndClearActOnlyWhenStopped)
{
    const SymbolFile f = symbolsOf(program());
    LineStopper stopper;
    stopper.stops.toggle(qxdebug::locateStop(f, ImageBase, 3, 1));

    EXPECT_FALSE(stopper.command(StepCommand::RunToCursor, true, 0).setCursorTarget);
    EXPECT_FALSE(stopper.command(StepCommand::ClearBreakpoints, true, 0).repaint);
    EXPECT_EQ(stopper.stops.breakpointCount(), 1);

    stopper.stopped = true;
    const qxdebug::CommandAnswer toCursor = stopper.command(StepCommand::RunToCursor, true, 0);
    EXPECT_TRUE(toCursor.setCursorTarget);
    EXPECT_FALSE(toCursor.signal); // the pane gives Run after arming the target
    EXPECT_TRUE(stopper.stopped.load());
    EXPECT_TRUE(stopper.command(StepCommand::ClearBreakpoints, true, 0).repaint);
    EXPECT_EQ(stopper.stops.breakpointCount(), 0);
}
