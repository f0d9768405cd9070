// RC.EXE, the stand-in resource compiler: compiles a resource script into a .RES file with
// Debian's windres, which Wine starts as the Linux program it is, and prints windres's messages
// as the resource compiler's error lines on its standard output.
#include "rc_tool.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Used when QX_WINDRES is unset or empty.
constexpr char DefaultWindres[] = "/usr/bin/i686-w64-mingw32-windres";
// If windres runs longer than this, waitForStatus returns -1.
constexpr DWORD LongestRunMs = 10 * 60 * 1000; // a windres run that takes longer is given up

using UnixNameFn = char*(CDECL*)(const WCHAR*);
using DosNameFn = WCHAR*(CDECL*)(const char*);

// Every message, fatal ones included, goes to standard output.
void say(const std::string& line) { std::printf("%s\n", line.c_str()); }

int fatal(const std::string& message)
{
    say("RC : fatal error RC1001 : " + message);
    std::fflush(stdout);
    return 1;
}

// Read in binary, so \r\n line ends reach the parser unchanged.
bool readWhole(const std::string& name, std::string& text)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Wine's own translation between Windows and Linux file names.
class NameBridge {
public:
    // Both functions are looked up by name at run time. Outside Wine they come back null, and main
    // checks available() before any other use.
    NameBridge()
    {
        HMODULE kernel = GetModuleHandleA("kernel32.dll");
        toUnix_ = reinterpret_cast<UnixNameFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
        toDos_ = reinterpret_cast<DosNameFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")));
    }
    bool available() const { return toUnix_ && toDos_; }

    // First makes the name absolute against the current folder, then widens it with the ANSI code
    // page, then asks Wine for the Linux name. Any failed step gives an empty string. The buffer
    // Wine returns is released with HeapFree on the process heap.
    std::string unixName(const std::string& windowsName) const
    {
        char full[MAX_PATH * 4];
        const DWORD n = GetFullPathNameA(windowsName.c_str(), sizeof full, full, nullptr);
        if (n == 0 || n >= sizeof full)
            return {};
        WCHAR wide[MAX_PATH * 4];
        if (!MultiByteToWideChar(CP_ACP, 0, full, -1, wide, MAX_PATH * 4))
            return {};
        char* unix = toUnix_(wide);
        if (!unix)
            return {};
        std::string result = unix;
        HeapFree(GetProcessHeap(), 0, unix);
        return result;
    }

    // The reverse lookup of unixName, with the same release of the returned buffer. Empty on
    // failure.
    std::string dosName(const std::string& unixName) const
    {
        WCHAR* wide = toDos_(unixName.c_str());
        if (!wide)
            return {};
        char narrow[MAX_PATH * 4];
        const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
        HeapFree(GetProcessHeap(), 0, wide);
        return n > 0 ? std::string(narrow) : std::string();
    }

private:
    UnixNameFn toUnix_ = nullptr;
    DosNameFn toDos_ = nullptr;
};

bool isRelative(const std::string& name)
{
    // A leading slash of either kind or any colon makes a name non-relative, so "C:x.rc" goes
    // through unixName. An empty name is not relative either.
    return !name.empty() && name[0] != '\\' && name[0] != '/' && name.find(':') == std::string::npos;
}

// A name as windres, running in the same current folder, sees it: relative names keep their
// form with "/" for "\", others become Linux names.
std::string asRun(const NameBridge& bridge, const std::string& name)
{
    // "res\\app.rc" becomes "res/app.rc" with no lookup.
    if (isRelative(name)) {
        std::string run = name;
        for (char& c : run)
            if (c == '\\')
                c = '/';
        return run;
    }
    return bridge.unixName(name);
}

// Waits for the status line the shell writes when windres has ended; -1 when it never came.
int waitForStatus(const std::string& statusFile)
{
    // Pauses grow 1, 2, 4, 8, 16, 32 ms, then stay at 32. Subtracting unsigned tick counts stays
    // correct across a tick-count wraparound.
    const DWORD start = GetTickCount();
    DWORD pause = 1;
    while (GetTickCount() - start < LongestRunMs) {
        std::string text;
        // A status without its closing newline counts as not yet written.
        if (readWhole(statusFile, text) && !text.empty() && text.back() == '\n')
            return std::atoi(text.c_str());
        Sleep(pause);
        if (pause < 20)
            pause *= 2;
    }
    return -1;
}

struct TempFiles {
    std::string base; // Windows name; the shell adds .out, .st and windres writes .res
    ~TempFiles()
    {
        // Removes the three companion files and the empty base file that GetTempFileNameA created.
        // Files that do not exist just fail to delete.
        for (const char* ext : {".out", ".st", ".res", ""})
            DeleteFileA((base + ext).c_str());
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const qxrc::RcOptions options = qxrc::parseRcArguments(args);
    // Usage errors exit with 2; every other failure exits with 1.
    if (!options.error.empty()) {
        say("RC : fatal error RC1106 : " + options.error);
        say("usage: RC [/I<dir>[;<dir>...]] [/fo<file.res>] [/r] [/d<name>[=<value>]] script.rc");
        return 2;
    }
    std::string scriptText;
    // The script text is kept so retellWindresOutput can find the line that names a missing file.
    if (!readWhole(options.script, scriptText))
        return fatal("could not open " + options.script);

    const NameBridge bridge;
    if (!bridge.available())
        return fatal("this stand-in compiles with windres and runs only under Wine");
    const char* setting = std::getenv("QX_WINDRES");
    const std::string windres = setting && *setting ? setting : DefaultWindres;
    // windres is a Linux path, so its existence is checked through its Windows name.
    if (GetFileAttributesA(bridge.dosName(windres).c_str()) == INVALID_FILE_ATTRIBUTES)
        return fatal("windres not found at " + windres + " (install binutils-mingw-w64-i686 or set QX_WINDRES)");

    char tempDir[MAX_PATH];
    char tempName[MAX_PATH];
    // With unique number 0, GetTempFileNameA creates an empty file under a fresh name. From here
    // on, temp removes it and its companions on every return.
    if (!GetTempPathA(sizeof tempDir, tempDir) || !GetTempFileNameA(tempDir, "qrc", 0, tempName))
        return fatal("cannot create a temporary file");
    TempFiles temp{tempName};
    // windres writes unixBase + ".res", which is the same file main later reaches as temp.base +
    // ".res".
    const std::string unixBase = bridge.unixName(temp.base);

    const std::string script = asRun(bridge, options.script);
    std::vector<std::string> includes;
    for (const std::string& dir : options.includeDirs)
        includes.push_back(asRun(bridge, dir));
    if (script.empty() || unixBase.empty())
        return fatal("cannot name " + options.script + " for windres");

    // The shell runs windres with its combined output in base.out and its exit status in base.st.
    // Completion is learned only from that status file, so both process handles are closed unused.
    std::string command = qxrc::statusShellCommand(
        "/bin/sh", unixBase, windres, qxrc::windresArguments(script, unixBase + ".res", includes, options.defines));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return fatal("cannot start /bin/sh to run windres (error " + std::to_string(GetLastError()) + ")");
    if (process.hThread)
        CloseHandle(process.hThread);
    if (process.hProcess)
        CloseHandle(process.hProcess);
    const int status = waitForStatus(temp.base + ".st");
    if (status < 0)
        return fatal("windres did not finish");

    std::string output;
    // A missing .out leaves output empty, so nothing is retold.
    readWhole(temp.base + ".out", output);
    const qxrc::Retold retold = qxrc::retellWindresOutput(
        output, script, options.script, scriptText, [&bridge](const std::string& name) { return bridge.dosName(name); });
    for (const std::string& line : retold.lines)
        say(line);
    const bool produced = GetFileAttributesA((temp.base + ".res").c_str()) != INVALID_FILE_ATTRIBUTES;
    // The run fails on a non-zero status, any retold error, or a missing .res. If no error line
    // explained it, one RC2001 line reports the status.
    if (status != 0 || retold.errors > 0 || !produced) {
        if (retold.errors == 0)
            say(options.script + "(1) : error RC2001 : windres ended with status " + std::to_string(status));
        std::fflush(stdout);
        return 1;
    }
    // The .RES appears whole or not at all; a failed run leaves an older one as it was.
    if (!MoveFileExA((temp.base + ".res").c_str(), options.output.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        // Reached only after windres succeeded; the temporary .res is removed with the rest on
        // return.
        say("RC : fatal error RC1109 : can't write " + options.output);
        std::fflush(stdout);
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
