// What the IDE gives the console compiler and reads back from its log: the command line, the
// error line that names where a compile failed, and the program a compile produced.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qxbuild {

// "compiler" "source" /Q /L[ /I<include path>][ /D]: names in double quotes, the include path not.
std::string compilerCommandLine(std::string_view compiler, std::string_view source, std::string_view includePath,
                                bool debug);

// The first text matching  Error <digits> in <text>(<digits>:<digits>)  within one line of the log
// (the text between " in " and the parenthesis runs as far along its line as it can).
struct ErrorLine {
    std::size_t start = 0;  // offset of "Error" in the log
    std::size_t length = 0; // up to and including ")"
};
std::optional<ErrorLine> findErrorLine(std::string_view log);

// Where an error line points.
struct ErrorPlace {
    int number = 0;   // the error number
    std::string file; // as the log names it, "/" read as "\"
    int line = 0;     // 1-based
    int column = 0;   // 1-based
};
ErrorPlace errorPlace(std::string_view errorLine);

// The log's verdict: failed when it holds an error line; else succeeded when it holds
// "Target compilation:", with the program's name after it (leading blanks dropped, up to a CR;
// `targetEndsAtCr` tells whether a CR ended it, which is when the caller puts it in canonical
// form); else failed.
struct CompileVerdict {
    bool succeeded = false;
    std::string target;
    bool targetEndsAtCr = false;
};
CompileVerdict judgeLog(std::string_view log);

} // namespace qxbuild
