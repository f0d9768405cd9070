// Building with the console compiler: what is saved first, the process and its wait, the log and
// its verdict, and the way to the first error.
#include "build/compiler_win.h"

#include "build/compile_log.h"
#include "build/resource_chain.h"
#include "build/resource_chain_win.h"
#include "common/win32_helpers_win.h"
#include "debugger/debugger_entry_win.h"
#include "editor/edit_protocol.h"
#include "settings/settings_store_win.h"
#include "shell/file_io_win.h"
#include "shell/file_names.h"
#include "shell/shell_services_win.h"

#include <cstdio>

namespace qxbuild {

namespace {

constexpr char CompileErrorCaption[] = "Compile Error!";
constexpr int IgnoredErrorNumber = 496; // an error the compiler reports without a place to show

void compileError(const std::string& text)
{
    qxshell::messageBox(text, CompileErrorCaption, MB_ICONEXCLAMATION);
}

// The program named at the start of a command line: up to the closing quote, or the first blank.
std::string programOf(const std::string& commandLine)
{
    // A quoted program runs to the closing quote, or to the end when the quote is never closed. An
    // unquoted one runs up to the first blank, or is the whole line when there is none.
    if (!commandLine.empty() && commandLine.front() == '"') {
        const auto close = commandLine.find('"', 1);
        return commandLine.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return commandLine.substr(0, commandLine.find(' '));
}

} // namespace

// Shared state: every compile clears it first and a successful compile sets it, so after a failure
// or a resource build it holds nothing.
std::string& Target()
{
    static std::string target;
    return target;
}

std::string SystemErrorText(DWORD code)
{
    char* text = nullptr;
    // FormatMessageA allocates the text itself, which is why `text` is released with LocalFree. A
    // code the system cannot describe falls back to a hex form, e.g. 0x1234 gives "Unknown error,
    // code = &H00001234".
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                        reinterpret_cast<char*>(&text), 0, nullptr);
    if (length == 0 || !text) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08lX", static_cast<unsigned long>(code));
        return std::string("Unknown error, code = &H") + hex;
    }
    std::string result(text, length);
    LocalFree(text);
    return result;
}

DWORD RunProgram(const std::string& commandLine, bool wait)
{
    DWORD flags = NORMAL_PRIORITY_CLASS;
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    // The separate-VDM flag is added only on NT-family systems of major version 5 or later;
    // elsewhere the process starts with normal priority alone.
    if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5)
        flags |= CREATE_SEPARATE_WOW_VDM;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string line = commandLine; // CreateProcess may write into it
    // When CreateProcessA fails without setting a last error, the result is 1 if the program file
    // exists and 2 if not. Either way the caller gets a non-zero code it can pass to
    // SystemErrorText.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup, &process)) {
        const DWORD code = GetLastError();
        if (code != 0)
            return code;
        return qxshell::FileExists(programOf(commandLine)) ? 1 : 2;
    }
    // The thread handle is not needed. The process handle is held only for the wait, and the exit
    // code is never read, so 0 means the program started, not that it succeeded.
    CloseHandle(process.hThread);
    if (wait)
        WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    return 0;
}

void ShowCompileError(const std::string& log, const std::string& includePath)
{
    const auto found = findErrorLine(log);
    if (!found) {
        qxshell::messageBox("Error information not found", "Error Finding Error", MB_ICONEXCLAMATION);
        return;
    }
    const ErrorPlace place = errorPlace(std::string_view(log).substr(found->start, found->length));
    // Error 496 carries no place to open, so it is dropped silently.
    if (place.number == IgnoredErrorNumber)
        return;
    qxshell::OpenFileAt(place.file, includePath, place.line, place.column);
}

DWORD RunToolWaiting(const std::string& commandLine)
{
    HWND frame = qxshell::frameWindow();
    DWORD code = 0;
    {
        // WaitForSingleObject blocks this thread without running messages, so the frame is
        // disabled for the whole wait. The inner scope ends the wait cursor before the frame is
        // enabled again and brought to the front.
        qxcommon::WaitCursor waiting;
        EnableWindow(frame, FALSE);
        code = RunProgram(commandLine, true);
    }
    EnableWindow(frame, TRUE);
    SetFocus(frame);
    SetForegroundWindow(frame);
    return code;
}

bool CompileSource(const std::string& source, bool debug)
{
    // Cleared first, so any early return below leaves no target from an earlier compile.
    Target().clear();
    if (qxdebug::debuggerWindow()) {
        compileError("Can't compile while debugger is active.");
        return false;
    }
    const std::string compiler = qxsettings::toolPath("Compiler", "QXCON.EXE");
    if (compiler.empty()) {
        compileError("Unable to locate Velbrook compiler.");
        return false;
    }
    const std::string logName = qxshell::ChangeExtension(source, "log");
    // The old log is deleted before the run, so a compiler that writes no log cannot be judged by
    // a stale one.
    DeleteFileA(logName.c_str());
    const std::string includePath = qxsettings::includePath();
    const std::string commandLine = compilerCommandLine(compiler, source, includePath, debug);

    const DWORD code = RunToolWaiting(commandLine);
    if (code != 0) {
        compileError("Can't compile BASIC file " + source + "\r\n" + SystemErrorText(code));
        return false;
    }

    std::string log;
    // A log that exists but cannot be read counts as no log. Below, that becomes "Can't access
    // compiler results." and a failed compile.
    if (qxshell::FileExists(logName) && qxshell::readWholeFile(logName, log) != 0)
        log.clear();
    // The log has already been read into memory, so deleting the file here does not affect the
    // verdict.
    if (!qxsettings::compilerBool("CreateLog"))
        DeleteFileA(logName.c_str());

    const CompileVerdict verdict = judgeLog(log);
    if (verdict.succeeded) {
        std::string target = verdict.target;
        // The target is normalised and made canonical only when a CR ended it. If NormalisePath
        // fails, the raw name is canonicalised instead.
        if (verdict.targetEndsAtCr) {
            std::string normal;
            if (qxshell::NormalisePath(target, normal) == 0)
                target = normal;
            target = qxshell::CanonicalName(target);
        }
        Target() = target;
    }
    if (qxsettings::compilerBool("BeepDone"))
        MessageBeep(0);
    if (log.empty()) {
        compileError("Can't access compiler results.");
        return false;
    }
    // A failed compile always shows the log before the jump to the error, even when DispResults is
    // off.
    if (qxsettings::compilerBool("DispResults") || !verdict.succeeded)
        qxshell::messageBox(log, "Velbrook Console Compiler", MB_ICONINFORMATION);
    if (!verdict.succeeded)
        ShowCompileError(log, includePath);
    return verdict.succeeded;
}

bool BuildCurrent(bool debug)
{
    using namespace qxshell;
    // The primary module, when one is set, is built in place of the active document.
    HWND document = primaryModule() ? primaryModule() : activeDocument();
    HWND edit = editOf(document);
    if (!edit)
        return false;
    if (qxsettings::editorBool("AutosaveEdit")) {
        if (!SaveAllModified()) {
            compileError("File(s) not saved. Compile canceled.");
            return false;
        }
    } else if (SendMessageA(edit, qxedit::EDM_GETMODIFY, 0, 0) && !SaveDocument(document, false)) {
        compileError("Primary file not saved. Compile canceled.");
        return false;
    }
    // Saving may have given a new document its name.
    const std::string source = documentPath(document);
    // CreateProcessA is given no directory, so the compiler inherits this one: the source's own
    // folder.
    ChangeToDirectory(PathPart(source));
    if (!FileExists(source)) {
        compileError("Source file not found!");
        return false;
    }
    if (isResourceFile(source)) {
        // A resource build produces no program.
        Target().clear();
        BuildResourceFile(source);
        // A resource build reports false, and the cleared Target leaves callers no program to run.
        return false;
    }
    return CompileSource(source, debug);
}

} // namespace qxbuild
