// The resource build's steps as the IDE runs them: files written and deleted, the resource
// compiler and the converter started and waited for, and what the user is told.
#include "build/resource_chain_win.h"

#include "build/compiler_win.h"
#include "build/resource_chain.h"
#include "common/win32_helpers_win.h"
#include "settings/settings_store_win.h"
#include "shell/file_io_win.h"
#include "shell/file_names.h"
#include "shell/shell_services_win.h"

#include <windows.h>

#include <algorithm>

namespace qxbuild {

namespace {

constexpr char CompileErrorCaption[] = "Compile Error!";
constexpr char ResourceCompilerCaption[] = "Resource Compiler";

void compileError(const std::string& text) { qxshell::messageBox(text, CompileErrorCaption, MB_ICONEXCLAMATION); }

// The command interpreter from the environment; empty when "comspec" is not set.
std::string commandInterpreter()
{
    char value[MAX_PATH * 2] = {};
    const DWORD n = GetEnvironmentVariableA("comspec", value, sizeof value);
    // GetEnvironmentVariableA gives 0 when the variable is unset and the needed size, larger than
    // the buffer, when it does not fit; both give an empty name, so the compiler then runs
    // directly and without a log.
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

// Writes the whole text to a new file; a file left half written is removed.
bool writeNewFile(const std::string& name, const std::string& bytes)
{
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        // At most 16 MiB (1 << 24) per call, so the count fits a DWORD; a short write ends the
        // loop as a failure.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 24));
        DWORD written = 0;
        ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written == chunk;
        done += written;
    }
    // A failed close counts as a failure too, and the file is then deleted, so no partial script
    // is left for the compiler.
    ok = CloseHandle(file) && ok;
    if (!ok)
        DeleteFileA(name.c_str());
    return ok;
}

} // namespace

bool WrapDialogScript(const std::string& dialogScript, std::string& resourceScript)
{
    qxcommon::WaitCursor waiting;
    std::string script;
    if (qxshell::readWholeFile(dialogScript, script) != 0) {
        // The wait cursor is put back before each message box, so the user does not read the
        // message under the busy cursor.
        waiting.restore();
        compileError("Unable to read " + dialogScript);
        return false;
    }
    // The resource file the script built last time is kept as .r16.
    const std::string previous = qxshell::ChangeExtension(dialogScript, "res");
    const std::string kept = qxshell::ChangeExtension(dialogScript, "r16");
    if (qxshell::FileExists(previous)) {
        // The old .r16 goes first because MoveFileA does not replace an existing file.
        DeleteFileA(kept.c_str());
        MoveFileA(previous.c_str(), kept.c_str());
    }
    resourceScript = qxshell::ChangeExtension(dialogScript, "rc");
    // Removed first because writeNewFile opens with CREATE_NEW, which fails when the file already
    // exists.
    DeleteFileA(resourceScript.c_str());
    const bool written = writeNewFile(resourceScript, wrapDialogScript(script));
    waiting.restore();
    if (!written) {
        compileError("Unable to create " + resourceScript);
        return false;
    }
    return true;
}

void ShowResourceError(const std::string& resourceScript, const std::string& log, const std::string& includePath)
{
    const auto line = resourceErrorLine(log);
    // Shown when no log line holds both a number in parentheses and an error mark, for example
    // when the step failed only because no .RES appeared.
    if (!line) {
        qxshell::messageBox("Error information not found", "Error Finding Error", MB_ICONEXCLAMATION);
        return;
    }
    qxshell::OpenFileAt(resourceScript, includePath, *line, 0);
}

bool CompileResourceScript(const std::string& resourceScript, std::string& resourceFile)
{
    const std::string compiler = qxsettings::toolPath("RcCompiler", "RC.EXE");
    if (compiler.empty()) {
        compileError("Unable to locate resource compiler.");
        return false;
    }
    resourceFile = qxshell::ChangeExtension(resourceScript, "res");
    const std::string logName = qxshell::ChangeExtension(resourceScript, "rclog");
    const std::string comspec = commandInterpreter();
    const std::string includePath = qxsettings::rcIncludePath();
    // Only the script's name goes on the command line, so the compiler finds it through the
    // current directory.
    const std::string scriptName = qxshell::NamePart(resourceScript);
    // Nothing on this command line is quoted: a name the interpreter would cut in two would run
    // the wrong program or send the log somewhere else, so it is refused before anything runs.
    const std::string unsafe = comspec.empty()
                                   ? firstUnsafeName({scriptName, includePath}, false)
                                   : firstUnsafeName({compiler, includePath, scriptName, logName}, true);
    if (!unsafe.empty()) {
        compileError("Can't compile resource file " + resourceScript +
                     "\r\nThe resource compiler's command line cannot carry a name with a blank or one of & | < > ^:\r\n" +
                     unsafe);
        return false;
    }
    // The old .RES is removed before the run so the existence test afterwards reflects this run
    // only.
    DeleteFileA(resourceFile.c_str());
    const DWORD code =
        RunToolWaiting(resourceCompilerCommandLine(comspec, compiler, includePath, scriptName, logName));
    // A nonzero code is a system error from starting or waiting for the tool; errors inside the
    // compile are judged from the log and the .RES below.
    if (code != 0) {
        compileError("Can't compile resource file " + resourceScript + "\r\n" + SystemErrorText(code));
        return false;
    }

    ResourceCompileResult result;
    result.redirected = !comspec.empty();
    // A missing log leaves both log and logUnreadable unset; a log that is there is deleted after
    // reading unless the CreateLog setting keeps it.
    if (result.redirected && qxshell::FileExists(logName)) {
        std::string log;
        if (qxshell::readWholeFile(logName, log) == 0)
            result.log = std::move(log);
        else
            result.logUnreadable = true;
        if (!qxsettings::compilerBool("CreateLog"))
            DeleteFileA(logName.c_str());
    }
    result.outputExists = qxshell::FileExists(resourceFile);
    const ResourceCompileVerdict verdict = judgeResourceCompile(result);

    if (qxsettings::compilerBool("BeepDone"))
        MessageBeep(0);
    // Results show when DispResults is set and always on failure; a failure's text is never empty,
    // so the empty-text branch only ever reports success.
    if (qxsettings::compilerBool("DispResults") || !verdict.succeeded) {
        if (verdict.text.empty()) {
            qxshell::messageBox("Successfully created " + resourceFile, ResourceCompilerCaption, MB_ICONINFORMATION);
        } else {
            // The box shows the text with doubled line ends collapsed, but the error search gets
            // the text as it was.
            qxshell::messageBox(collapseBlankLines(verdict.text), ResourceCompilerCaption, MB_ICONINFORMATION);
            if (!verdict.succeeded)
                ShowResourceError(resourceScript, verdict.text, includePath);
        }
    }
    return verdict.succeeded;
}

bool ConvertResourceFile(const std::string& resourceFile, std::string& convertedFile)
{
    const std::string converter = qxsettings::toolPath("QxRes", "QXRES.EXE");
    if (converter.empty()) {
        compileError("Unable to locate Velbrook resource compiler.");
        return false;
    }
    convertedFile = qxshell::ChangeExtension(resourceFile, "qxr");
    // Deleted first so the existence check below tells whether this run made one; the converter's
    // exit code itself is not read.
    DeleteFileA(convertedFile.c_str());
    const DWORD code = RunToolWaiting(converterCommandLine(converter, resourceFile));
    if (code != 0) {
        compileError("Can't convert resource file " + resourceFile + "\r\n" + SystemErrorText(code));
        return false;
    }
    if (!qxshell::FileExists(convertedFile)) {
        compileError("Error creating .QXR resource.");
        return false;
    }
    if (qxsettings::compilerBool("BeepDone"))
        MessageBeep(0);
    if (qxsettings::compilerBool("DispResults"))
        qxshell::messageBox("Successfully created " + convertedFile, "Velbrook Resource Compiler", MB_ICONINFORMATION);
    return true;
}

void BuildResourceFile(const std::string& file)
{
    const ResourceSteps steps = resourceStepsFor(file);
    // script and resources start as the file itself, so an .RC file goes straight to the compile
    // step and a .RES straight to conversion; any other extension runs no step.
    std::string script = file;
    if (steps.wrap && !WrapDialogScript(file, script))
        return;
    std::string resources = script;
    if (steps.compile && !CompileResourceScript(script, resources))
        return;
    std::string converted;
    if (steps.convert)
        ConvertResourceFile(resources, converted);
}

} // namespace qxbuild
