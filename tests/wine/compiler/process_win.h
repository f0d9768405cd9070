// Running QXCON.EXE and the programs it writes from the Windows tests: a source in a fresh
// folder, the compiler's log, and a program run with its console input and output in files.
#pragma once

#include "temp_dir.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

namespace qxtest {

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const TempDir& dir, const std::string& name, const std::string& text)
{
    dir.write(name, std::vector<unsigned char>(text.begin(), text.end()));
}

inline std::string windowsPath(std::string p)
{
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return p;
}

struct ProcessRun {
    bool started = false;
    bool finished = false;      // ended within the time allowed
    DWORD exitCode = 0;
    std::string output;         // what it wrote to its standard output
};

// Runs a command line with standard input from inputPath (or nothing) and standard output
// into outputPath, in the given directory; kills it after timeoutMs. The limit only ends a
// program that hangs: on a busy machine Wine can take many seconds to start one.
inline ProcessRun runProcess(const std::string& commandLine, const std::string& directory,
                             const std::string& inputPath, const std::string& outputPath,
                             DWORD timeoutMs = 120000)
{
    ProcessRun run;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
    HANDLE in = CreateFileA(inputPath.empty() ? "NUL" : inputPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &sa,
                            OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = out;
    PROCESS_INFORMATION pi{};
    std::string cmd = commandLine;
    run.started = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 directory.empty() ? nullptr : directory.c_str(), &si, &pi) != 0;
    if (run.started) {
        run.finished = WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0;
        if (!run.finished)
            TerminateProcess(pi.hProcess, 99);
        GetExitCodeProcess(pi.hProcess, &run.exitCode);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    if (in != INVALID_HANDLE_VALUE)
        CloseHandle(in);
    run.output = readFile(outputPath);
    return run;
}

// The compiler as built beside QXIDE.EXE.
inline std::string compilerPath() { return QX_QXCON_PATH; }

struct Compiled {
    bool ok = false;
    std::string log;
    std::string program;   // Windows path of the .exe
};

// Compiles name (already written in dir) the way the IDE does.
inline Compiled compileWithQxcon(const TempDir& dir, const std::string& name, const std::string& extra = "")
{
    const std::string source = windowsPath(dir.path(name));
    const std::string folder = windowsPath(dir.path(""));
    const std::string cmd = "\"" + compilerPath() + "\" \"" + source + "\" /Q /L" + extra;
    runProcess(cmd, folder, "", windowsPath(dir.path("compiler.out")));
    Compiled c;
    const std::string base = source.substr(0, source.find_last_of('.'));
    c.log = readFile(base + ".log");
    c.ok = c.log.rfind("Target compilation:", 0) == 0;
    c.program = base + ".exe";
    return c;
}

} // namespace qxtest
