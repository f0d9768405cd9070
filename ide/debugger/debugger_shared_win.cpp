// The debugger windows' shared handles and look, and what the code pane asks of the stepping
// state: breakpoints and the run-to-cursor target at a line of the displayed file.
#include "debugger/code_arming_win.h"
#include "debugger/debug_protocol.h"
#include "debugger/debug_session.h"
#include "debugger/debugger_windows_win.h"

namespace qxdebug {

// Made on the first call and shared by every caller for the rest of the program.
DebuggerLook& debuggerLook()
{
    static DebuggerLook look;
    return look;
}

DebuggerWindows& debuggerWindows()
{
    static DebuggerWindows windows;
    return windows;
}

namespace {

constexpr UINT NotExecutableStyle = MB_ICONEXCLAMATION | MB_SYSTEMMODAL;

// Gives an empty LocatedStop when no file is displayed (index 0 or less) or no symbols are loaded;
// callers still pass that empty stop on to the stepping state.
LocatedStop locateLine(std::uint32_t line)
{
    DebugSession& session = debugSession();
    const int file = session.stopper.displayedFile.load();
    if (file <= 0 || !session.symbols.loaded())
        return {};
    return locateStop(session.symbols, session.imageBase.load(), line, std::uint16_t(file));
}

} // namespace

void toggleBreakpointAtLine(HWND codePane, std::uint32_t line)
{
    const LocatedStop stop = locateLine(line);
    // Only Added and Removed change the armed stops and the drawn markers; NotExecutable and Full
    // leave both as they are and only tell the user.
    switch (debugSession().stopper.stops.toggle(stop)) {
    case ToggleResult::Added:
    case ToggleResult::Removed:
        armingStopsChanged();
        InvalidateRect(codePane, nullptr, TRUE);
        break;
    case ToggleResult::NotExecutable:
        MessageBoxA(codePane, NotExecutableMessage, DebugMessageCaption, NotExecutableStyle);
        break;
    case ToggleResult::Full:
        MessageBoxA(codePane, TooManyBreakpointsMessage, DebugMessageCaption, MB_ICONEXCLAMATION);
        break;
    }
}

bool setCursorTargetAtLine(HWND codePane, std::uint32_t line)
{
    // True only when the stepping state accepts the located line; otherwise the user is told it is
    // not executable.
    if (debugSession().stopper.stops.setCursorTarget(locateLine(line))) {
        armingStopsChanged();
        return true;
    }
    MessageBoxA(codePane, NotExecutableMessage, DebugMessageCaption, NotExecutableStyle);
    return false;
}

// A null text adds nothing visible. The text is kept even without an output pane; a pane that
// exists is told by a posted message and reads the output later.
void appendOutput(const char* text)
{
    debugSession().output.append(text ? text : "");
    if (HWND pane = debuggerWindows().output)
        PostMessageA(pane, DBGM_OUTPUTADDED, 0, 0);
}

} // namespace qxdebug
