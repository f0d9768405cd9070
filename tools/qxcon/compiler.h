// One compilation as the command line asks for it: source to program, log and symbol file.
#pragma once

#include <string>
#include <vector>

namespace qxcon {

struct CompileRequest {
    std::string source;                    // as given on the command line
    std::vector<std::string> includeDirs;  // from /I
    bool debug = false;                    // /D
    std::string runtimeDir;                // where QXRT.DLL lies (the compiler's own folder)
};

struct CompileResult {
    bool ok = false;
    std::string log;                       // the log's text, CR LF lines
    std::string logPath;
    std::string programPath;               // full name of the program written
};

// Parses the command line words after the program name. Returns false when no source is given.
bool parseCommandLine(const std::vector<std::string>& words, CompileRequest& request);

// Compiles and writes the program, the runtime copy, the symbol file (with /D) and the log.
CompileResult compileFile(const CompileRequest& request);

// The name with its extension replaced ("prog.bas", ".log" -> "prog.log").
std::string changeExtension(const std::string& path, const std::string& extension);

} // namespace qxcon
