// The resource build: which steps a file takes by its extension, the dialog script's wrap, the
// command lines of the resource compiler and the converter, and the reading of the compiler's log.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace qxbuild {

// The steps a file goes through, each only when the one before succeeded.
struct ResourceSteps {
    bool wrap = false;    // dialog script to resource script
    bool compile = false; // resource script to .RES
    bool convert = false; // .RES to .QXR
};

// ".DLG": all three; ".RC": compile and convert; ".RES": convert; any other extension (compared
// without regard to case): none, the file is a BASIC source.
ResourceSteps resourceStepsFor(std::string_view fileName);
bool isResourceFile(std::string_view fileName);

// The resource script made from a dialog script: the include line of the id header, an empty
// line, then the script's bytes as they are.
std::string wrapDialogScript(std::string_view script);

// What runs the resource compiler. With a command interpreter:
//   <comspec> /c <compiler> [ /I<include path>] <script name> ><log>
// (two blanks after the compiler when there is no include path, nothing quoted); without one the
// same without the interpreter and the redirection.
std::string resourceCompilerCommandLine(std::string_view comspec, std::string_view compiler,
                                        std::string_view includePath, std::string_view scriptName,
                                        std::string_view logName);

// The converter's command line: its name, one blank, the .RES file's full name, neither quoted.
std::string converterCommandLine(std::string_view converter, std::string_view resourceFile);

// The first of the names a command interpreter would split or redirect wrongly when they stand
// unquoted on its command line (a blank or one of & | < > ^); empty when all are safe.
std::string firstUnsafeName(std::initializer_list<std::string_view> names, bool throughInterpreter);

// What the IDE knows after the resource compiler ended.
struct ResourceCompileResult {
    bool redirected = false;              // run through the command interpreter, output in the log
    std::optional<std::string> log;       // the log's bytes; nullopt when there is none
    bool logUnreadable = false;           // the log exists but could not be read
    bool outputExists = false;            // the .RES file is there
};

// The step's verdict and the text to show. Through the interpreter the step fails when the log
// names an error (" error RC"); without it, when there is no .RES. Either way a step that left no
// .RES has failed, whatever its log says.
struct ResourceCompileVerdict {
    bool succeeded = false;
    std::string text; // the log, or a message of the IDE's own; empty when there is nothing to say
};
ResourceCompileVerdict judgeResourceCompile(const ResourceCompileResult& result);

// Every CR LF CR LF replaced by one CR LF, scanning once from the left.
std::string collapseBlankLines(std::string_view text);

// The line of the first "(<digits>)...error RC<digits>" on one line of the log; nullopt when no
// line holds one.
std::optional<int> resourceErrorLine(std::string_view log);

} // namespace qxbuild
