// The stand-in resource compiler's rules, free of any system call.
#include "rc_tool.h"

#include <algorithm>
#include <cctype>

namespace qxrc {

namespace {

// Only ASCII 0 to 9, whatever the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Empty items are dropped, so "a;;b;" gives "a" and "b".
void splitList(std::string_view list, std::vector<std::string>& into)
{
    while (!list.empty()) {
        const std::size_t semi = list.find(';');
        const std::string_view item = list.substr(0, semi);
        if (!item.empty())
            into.emplace_back(item);
        if (semi == std::string_view::npos)
            break;
        list.remove_prefix(semi + 1);
    }
}

// A message's place: "file:line:column: rest" or "file:line: rest".
struct Place {
    std::string file;
    int line = 0;
    std::string rest;
};

bool readPlace(std::string_view text, Place& place)
{
    for (std::size_t colon = text.find(':'); colon != std::string_view::npos; colon = text.find(':', colon + 1)) {
        std::size_t at = colon + 1;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        if (at == colon + 1 || at >= text.size() || text[at] != ':' || colon == 0)
            continue;
        place.file = std::string(text.substr(0, colon));
        long long line = 0;
        for (std::size_t i = colon + 1; i < at; ++i)
            line = std::min<long long>(line * 10 + (text[i] - '0'), 0x7FFFFFFF);
        place.line = static_cast<int>(line);
        std::size_t rest = at + 1;
        std::size_t col = rest; // an optional column
        while (col < text.size() && isDigit(text[col]))
            ++col;
        // A column is skipped only when its digits end in a colon. So "a.rc:3:7: error: x" leaves
        // "error: x", while "a.rc:3: 7 apples" keeps "7 apples".
        if (col > rest && col < text.size() && text[col] == ':')
            rest = col + 1;
        while (rest < text.size() && text[rest] == ' ')
            ++rest;
        place.rest = std::string(text.substr(rest));
        return true;
    }
    return false;
}

bool isDecoration(std::string_view line)
{
    if (line.empty() || line == "compilation terminated.")
        return true;
    if (line.rfind("In file included from ", 0) == 0)
        return true;
    std::size_t at = 0;
    while (at < line.size() && line[at] == ' ')
        ++at;
    // Only indented "from " lines count, which are the later lines of an include chain.
    if (at > 0 && line.substr(at).rfind("from ", 0) == 0)
        return true;
    // A quoted source line and its marker: "    3 | text", "      |   ^~~"
    while (at < line.size() && isDigit(line[at]))
        ++at;
    while (at < line.size() && line[at] == ' ')
        ++at;
    // Matches both "    3 | text" and "      |   ^": optional digits between spaces, then "|".
    return at < line.size() && line[at] == '|';
}

// Strips "program: " from a line written by windres or one of its helpers.
bool stripProgram(std::string_view& line)
{
    // The prefix must contain no space and name windres, cc1 or gcc, as
    // "/usr/bin/i686-w64-mingw32-windres: " does. Otherwise the line stays unchanged and false is
    // returned.
    const std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos)
        return false;
    const std::string_view program = line.substr(0, colon);
    if (program.find(' ') != std::string_view::npos)
        return false;
    if (program.find("windres") == std::string_view::npos && program != "cc1" && program.find("gcc") == std::string_view::npos)
        return false;
    line.remove_prefix(colon + 2);
    return true;
}

// The 1-based line of the script that names `file`; 1 when none does.
int lineNaming(std::string_view text, std::string_view file)
{
    int line = 1;
    std::size_t start = 0;
    // Using <= also checks an empty last line after a final newline. The break at end == size
    // stops the loop there.
    while (start <= text.size()) {
        // A plain substring search: the first line containing the name wins, so "app.ico" named on
        // the third line gives 3.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (text.substr(start, end - start).find(file) != std::string_view::npos)
            return line;
        if (end == text.size())
            break;
        start = end + 1;
        ++line;
    }
    return 1;
}

} // namespace

RcOptions parseRcArguments(const std::vector<std::string>& args)
{
    RcOptions options;
    // The first error stops parsing and is returned with whatever was parsed so far.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Empty arguments are skipped, not treated as a script.
        if (arg.empty())
            continue;
        if (arg[0] != '/' && arg[0] != '-') {
            if (!options.script.empty()) {
                options.error = "more than one script named: " + options.script + ", " + arg;
                return options;
            }
            options.script = arg;
            continue;
        }
        // Options match by case-insensitive prefix after "/" or "-", so any option starting with i
        // or d takes the rest as its value.
        const std::string_view option = std::string_view(arg).substr(1);
        // An option's value follows it directly or as the next argument.
        auto value = [&](std::size_t nameLength, std::string& into) {
            // "/foout.res" gives "out.res"; "/fo out.res" consumes the next argument by advancing
            // i.
            if (option.size() > nameLength) {
                into = std::string(option.substr(nameLength));
                return true;
            }
            if (i + 1 < args.size()) {
                into = args[++i];
                return true;
            }
            options.error = "option " + arg + " needs a value";
            return false;
        };
        std::string text;
        if (startsWithNoCase(option, "fo")) {
            if (!value(2, options.output))
                return options;
        } else if (startsWithNoCase(option, "i")) {
            if (!value(1, text))
                return options;
            // "/Ia;b" adds two folders.
            splitList(text, options.includeDirs);
        } else if (startsWithNoCase(option, "d")) {
            if (!value(1, text))
                return options;
            // Kept as written, e.g. "NAME=1", and passed on through windres's -D.
            options.defines.push_back(text);
        } else if (option.size() == 1 && (std::tolower(static_cast<unsigned char>(option[0])) == 'r' ||
                                          std::tolower(static_cast<unsigned char>(option[0])) == 'v')) {
            // /r: compile only, which is all this compiler does; /v: verbose, ignored.
        } else {
            options.error = "unknown option " + arg;
            return options;
        }
    }
    // Filled in only after every argument is read, so a /fo anywhere wins.
    if (options.script.empty())
        options.error = "no resource script named";
    else if (options.output.empty())
        options.output = defaultOutputName(options.script);
    return options;
}

std::string defaultOutputName(std::string_view script)
{
    const std::size_t slash = script.find_last_of("\\/:");
    const std::size_t dot = script.rfind('.');
    // A dot counts only after the last separator: "app.rc" gives "app.res", while "dir.v\\app"
    // gives "dir.v\\app.res".
    const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    return std::string(hasExtension ? script.substr(0, dot) : script) + ".res";
}

std::vector<std::string> windresArguments(const std::string& script, const std::string& output,
                                          const std::vector<std::string>& includeDirs,
                                          const std::vector<std::string>& defines)
{
    std::vector<std::string> args = {"-J", "rc", "-O", "res"};
    for (const std::string& dir : includeDirs) {
        args.push_back("-I");
        args.push_back(dir);
    }
    for (const std::string& define : defines) {
        args.push_back("-D");
        args.push_back(define);
    }
    args.insert(args.end(), {"-i", script, "-o", output});
    return args;
}

std::string quoteArgument(std::string_view arg)
{
    // Windows command-line quoting. A non-empty argument with no space, tab or quote stays bare.
    // Otherwise it is quoted: `a"b` becomes `"a\"b"` and `x y\` becomes `"x y\\"`.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(arg);
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // A run of n backslashes before a quote becomes 2n + 1 backslashes; elsewhere it stays n.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

std::string statusShellCommand(const std::string& shell, const std::string& base, const std::string& program,
                               const std::vector<std::string>& args)
{
    // $1 is the base name; the program and its arguments follow. The status is written in one
    // piece, so a reader that sees its line break has all of it.
    const std::string script = "s=$1; shift; \"$@\" >\"$s.out\" 2>&1; echo $? >\"$s.st\"";
    // "qxrc" fills $0, the base fills $1, and after shift "$@" is the program with its arguments.
    std::string line = quoteArgument(shell) + " -c " + quoteArgument(script) + " qxrc " + quoteArgument(base) + " " +
                       quoteArgument(program);
    for (const std::string& arg : args)
        line += " " + quoteArgument(arg);
    return line;
}

Retold retellWindresOutput(std::string_view output, const std::string& scriptAsRun, const std::string& scriptAsGiven,
                           std::string_view scriptText,
                           const std::function<std::string(const std::string&)>& toDosName)
{
    Retold retold;
    auto nameOf = [&](const std::string& file) {
        if (file == scriptAsRun)
            return scriptAsGiven;
        if (!file.empty() && file[0] == '/') {
            const std::string dos = toDosName(file);
            if (!dos.empty())
                return dos;
        }
        std::string name = file;
        for (char& c : name)
            if (c == '/')
                c = '\\';
        return name;
    };
    auto error = [&](const std::string& file, int line, int code, const std::string& message) {
        retold.lines.push_back(file + "(" + std::to_string(line) + ") : error RC" + std::to_string(code) + " : " +
                               message);
        ++retold.errors;
    };
    auto warning = [&](const std::string& where, const std::string& message) {
        retold.lines.push_back(where + " : warning RC4001 : " + message);
    };

    std::size_t start = 0;
    // A missing final newline still yields the last line, and a trailing \r is dropped.
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos)
            end = output.size();
        std::string_view line = output.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (isDecoration(line))
            continue;
        // Stripped first, so "windres: a.rc:3: error" reads file a.rc rather than taking "windres:
        // a.rc" as the file.
        const bool fromProgram = stripProgram(line);
        Place place;
        if (readPlace(line, place)) {
            const std::string file = nameOf(place.file);
            std::string_view rest = place.rest;
            // Notes are dropped, and warnings become RC4001 lines that do not count as errors.
            if (rest.rfind("note: ", 0) == 0)
                continue;
            if (rest.rfind("warning: ", 0) == 0) {
                warning(file + "(" + std::to_string(place.line) + ")", std::string(rest.substr(9)));
                continue;
            }
            const bool fatal = rest.rfind("fatal error: ", 0) == 0;
            if (fatal)
                rest.remove_prefix(13);
            else if (rest.rfind("error: ", 0) == 0)
                rest.remove_prefix(7);
            constexpr std::string_view Missing = ": No such file or directory";
            // "fatal error: x.h: No such file or directory" becomes RC1015 "cannot open include
            // file 'x.h'.". The size test keeps the name non-empty.
            if (fatal && rest.size() > Missing.size() && rest.substr(rest.size() - Missing.size()) == Missing)
                error(file, place.line, 1015,
                      "cannot open include file '" + std::string(rest.substr(0, rest.size() - Missing.size())) + "'.");
            else if (rest.find("syntax error") != std::string_view::npos)
                error(file, place.line, 2104, std::string(rest));
            else
                error(file, place.line, 2001, std::string(rest));
            continue;
        }
        // An unplaced line from an unrecognised source still counts as an error, so unexpected
        // output fails the run.
        if (!fromProgram) {
            error(scriptAsGiven, 1, 2001, std::string(line));
            continue;
        }
        if (line.rfind("warning: ", 0) == 0) {
            warning(scriptAsGiven, std::string(line.substr(9)));
            continue;
        }
        // This adds a line only when no earlier error already explained the failure.
        if (line == "preprocessing failed.") {
            if (retold.errors == 0)
                error(scriptAsGiven, 1, 2001, "preprocessing failed.");
            continue;
        }
        // can't open bitmap file `name': reason
        const std::size_t open = line.find(" file `");
        // The rfind takes the last "': ", and close > open + 7 keeps the quoted name non-empty.
        // The error points at the script line naming that file.
        const std::size_t close = line.rfind("': ");
        if (line.rfind("can't open ", 0) == 0 && open != std::string_view::npos && close != std::string_view::npos &&
            close > open + 7) {
            const std::string file(line.substr(open + 7, close - open - 7));
            error(scriptAsGiven, lineNaming(scriptText, file), 2135,
                  "file not found: " + file + " (" + std::string(line.substr(close + 3)) + ")");
            continue;
        }
        error(scriptAsGiven, 1, 2001, std::string(line));
    }
    return retold;
}

} // namespace qxrc
