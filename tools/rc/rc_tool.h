// The stand-in resource compiler's rules: its command line, the windres run it asks for, and
// windres's messages retold as "file(line) : error RCnnnn : message" lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qxrc {

// What the command line asks for: [/I<dirs>] [/fo<file>] [/r] [/d<name>[=value]] script.rc.
struct RcOptions {
    std::vector<std::string> includeDirs; // in the order given; "a;b" gives two
    std::vector<std::string> defines;     // name or name=value
    std::string output;                   // /fo; empty: the script's name with ".res"
    std::string script;
    std::string error; // why the command line cannot be used; empty when it can
};
RcOptions parseRcArguments(const std::vector<std::string>& args);

// The .RES name beside a script: its extension replaced by ".res", or ".res" added.
std::string defaultOutputName(std::string_view script);

// windres's arguments for one compile (its own program name not included). Names are as
// windres sees them.
std::vector<std::string> windresArguments(const std::string& script, const std::string& output,
                                          const std::vector<std::string>& includeDirs,
                                          const std::vector<std::string>& defines);

// One argument written for a command line that is split by the usual rules (blanks separate,
// double quotes group, backslashes escape only a quote).
std::string quoteArgument(std::string_view arg);

// The shell command that runs `program` with `args`, its standard output and errors to
// <base>.out, and then writes its exit status and a line break to <base>.st: the way to learn
// when a Linux program started from a Windows program has ended.
std::string statusShellCommand(const std::string& shell, const std::string& base, const std::string& program,
                               const std::vector<std::string>& args);

// Turns windres's (and its preprocessor's) output into the resource compiler's lines.
// `scriptAsRun` is the script's name as windres was given it and `scriptAsGiven` the name to
// print for it; `toDosName` turns another absolute Linux name into a Windows one; `scriptText`
// is searched for the files windres could not open, which it names without a line.
struct Retold {
    std::vector<std::string> lines; // CR LF not included
    int errors = 0;
};
Retold retellWindresOutput(std::string_view output, const std::string& scriptAsRun, const std::string& scriptAsGiven,
                           std::string_view scriptText,
                           const std::function<std::string(const std::string&)>& toDosName);

} // namespace qxrc
