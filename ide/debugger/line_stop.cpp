// The line-stop decision and the stepping commands' answers.
#include "debugger/line_stop.h"

namespace qxdebug {

void LineStopper::startRun()
{
    displayedFile.store(-1);
    runMode.store(RunModeStop);
    stopped.store(false);
}

bool LineStopper::wantsLine(std::uint32_t exceptionAddress, std::uint32_t imageBase, LineStopHost& host)
{
    const std::uint32_t v = exceptionAddress - imageBase + 1;
    // Above the image base, or just below it: not the program's own code (the system's
    // initial breakpoint, for one).
    if (v > imageBase || v == 0)
        return false;
    if (stops.reached(v))
        runMode.store(RunModeStop);
    const std::uint16_t mode = runMode.load();
    if (mode == RunModeRun)
        return false;
    const std::uint32_t frameBase = host.readFrameBase();
    if (mode == RunModeStepOver && frameBase < savedFrameBase.load())
        return false; // a procedure called from the stepped line
    if (mode == RunModeStepOut && frameBase <= savedFrameBase.load())
        return false; // still in the frame being left, or deeper
    return true;
}

std::uint32_t LineStopper::onBreakpoint(std::uint32_t exceptionAddress, std::uint32_t imageBase,
                                        const SymbolFile& symbols, LineStopHost& host)
{
    if (!wantsLine(exceptionAddress, imageBase, host))
        return DbgContinue;
    const SourcePosition where = symbols.addressToLine(exceptionAddress - imageBase + 1);
    if (where.file == 0)
        return DbgContinue;
    current = where;
    if (displayedFile.load() != where.file) {
        displayedFile.store(where.file);
        host.loadSourceFile(where.file);
    }
    host.showExecutionLine(where.line);
    host.refreshWatches();
    host.notifyStopped();

    const std::uint16_t mode = runMode.load();
    if (mode == RunModeStop || mode == RunModeStepOver || mode == RunModeStepOut) {
        // A file the pane could not show gives nothing to stop at: the program runs on.
        if (host.codePaneLineCount() > 0) {
            stopped.store(true);
            host.waitForContinue();
        }
    } else if (mode == RunModeAnimate) {
        if (host.codePaneLineCount() > 0)
            host.pause(animateDelay);
    }
    return DbgContinue;
}

CommandAnswer LineStopper::command(StepCommand command, bool debugging, std::uint32_t lastFrameBase)
{
    CommandAnswer answer;
    if (!debugging) {
        switch (command) {
        case StepCommand::Run:
        case StepCommand::StepInto:
        case StepCommand::Animate: answer.message = FinishedMessage; break;
        case StepCommand::StepOver:
        case StepCommand::StepOut: answer.message = TerminatedMessage; break;
        default: break;
        }
        return answer;
    }
    if (!stopped.load()) {
        if (command == StepCommand::Stop)
            runMode.store(RunModeStop); // the next line stops
        return answer;
    }

    // Stopped: a resuming command sets the mode, lets go of the stop and signals.
    auto resume = [&](RunMode mode) {
        runMode.store(mode);
        stopped.store(false);
        answer.signal = true;
    };
    switch (command) {
    case StepCommand::Run:
        resume(RunModeRun);
        answer.clearExecutionLine = true;
        break;
    case StepCommand::StepInto: resume(RunModeStop); break;
    case StepCommand::StepOver:
        savedFrameBase.store(lastFrameBase);
        resume(RunModeStepOver);
        break;
    case StepCommand::StepOut:
        savedFrameBase.store(lastFrameBase);
        resume(RunModeStepOut);
        break;
    case StepCommand::Animate: resume(RunModeAnimate); break;
    case StepCommand::RunToCursor: answer.setCursorTarget = true; break;
    case StepCommand::ClearBreakpoints:
        stops.clearBreakpoints();
        answer.repaint = true;
        break;
    case StepCommand::Stop: break;
    }
    return answer;
}

} // namespace qxdebug
