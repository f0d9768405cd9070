// The resource build's rules that need no window: steps, wrap, command lines and the log.
#include "build/resource_chain.h"

#include "common/text.h"

#include <algorithm>

namespace qxbuild {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool endsLine(char c) { return c == '\r' || c == '\n'; }

// The extension of the name's last part, from its last dot on; empty without one.
std::string_view extensionOf(std::string_view name)
{
    // Only the part after the last \, / or : is searched for a dot, so in dir.v2\MAIN the folder's
    // dot yields no extension.
    const std::size_t slash = name.find_last_of("\\/:");
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : last.substr(dot);
}

// The first "(<digits>)" in [from, end): the position of ")", or npos.
std::size_t firstNumberInParens(std::string_view s, std::size_t from, std::size_t end, std::size_t& open)
{
    // Each "(" before end is tried in turn; in "f(x) (7)" the "(" at 1 has no digits after it, so
    // the match is the "(" at 5 with ")" at 7.
    for (std::size_t at = s.find('(', from); at != std::string_view::npos && at < end; at = s.find('(', at + 1)) {
        std::size_t close = at + 1;
        while (close < end && isDigit(s[close]))
            ++close;
        if (close > at + 1 && close < end && s[close] == ')') {
            open = at;
            return close;
        }
    }
    return std::string_view::npos;
}

// The start of the last "error RC<digit>" in [from, end), or npos.
std::size_t lastErrorMark(std::string_view s, std::size_t from, std::size_t end)
{
    constexpr std::string_view Mark = "error RC";
    const std::string_view line = s.substr(from, end - from);
    // Searches backwards from the end; the at == 0 test ends the loop, since at - 1 would wrap
    // round to a huge position.
    for (std::size_t at = line.rfind(Mark); at != std::string_view::npos; at = at == 0 ? std::string_view::npos
                                                                                         : line.rfind(Mark, at - 1)) {
        const std::size_t digit = at + Mark.size();
        if (digit < line.size() && isDigit(line[digit]))
            return from + at;
    }
    return std::string_view::npos;
}

} // namespace

ResourceSteps resourceStepsFor(std::string_view fileName)
{
    const std::string_view ext = extensionOf(fileName);
    if (qxcommon::equalsNoCase(ext, ".DLG"))
        return {true, true, true};
    if (qxcommon::equalsNoCase(ext, ".RC"))
        return {false, true, true};
    if (qxcommon::equalsNoCase(ext, ".RES"))
        return {false, false, true};
    return {};
}

// Every extension that has any step also has the convert step, so convert alone tells a resource
// file from a BASIC source.
bool isResourceFile(std::string_view fileName) { return resourceStepsFor(fileName).convert; }

std::string wrapDialogScript(std::string_view script)
{
    std::string text = "#include \"resource.h\"\r\n\r\n";
    text.append(script);
    return text;
}

std::string resourceCompilerCommandLine(std::string_view comspec, std::string_view compiler,
                                        std::string_view includePath, std::string_view scriptName,
                                        std::string_view logName)
{
    std::string line;
    if (!comspec.empty())
        line.append(comspec).append(" /c ");
    line.append(compiler).append(" ");
    if (!includePath.empty())
        line.append(" /I").append(includePath);
    line.append(" ").append(scriptName);
    if (!comspec.empty())
        line.append(" >").append(logName);
    return line;
}

std::string converterCommandLine(std::string_view converter, std::string_view resourceFile)
{
    return std::string(converter) + " " + std::string(resourceFile);
}

std::string firstUnsafeName(std::initializer_list<std::string_view> names, bool throughInterpreter)
{
    const std::string_view unsafe = throughInterpreter ? std::string_view(" &|<>^") : std::string_view(" ");
    for (std::string_view name : names)
        if (name.find_first_of(unsafe) != std::string_view::npos)
            return std::string(name);
    return {};
}

ResourceCompileVerdict judgeResourceCompile(const ResourceCompileResult& result)
{
    constexpr char NoOutput[] = "Error creating .RES resource.";
    ResourceCompileVerdict verdict;
    // An unreadable log becomes the IDE's own message, which holds no " error RC" and so passes
    // until the .RES check; with no log at all the empty text passes too.
    if (result.redirected) {
        if (result.logUnreadable)
            verdict.text = "Can't access resource compiler results.";
        else if (result.log)
            verdict.text = *result.log;
        verdict.succeeded = verdict.text.find(" error RC") == std::string::npos;
    } else {
        // Without the interpreter there is no log to read, so only the .RES check below can fail
        // the step.
        verdict.succeeded = true;
    }
    // A compiler that could not run, or ran and wrote nothing, has not succeeded.
    if (verdict.succeeded && !result.outputExists) {
        verdict.succeeded = false;
        if (!verdict.text.empty())
            verdict.text += "\r\n";
        verdict.text += NoOutput;
    }
    return verdict;
}

std::string collapseBlankLines(std::string_view text)
{
    constexpr std::string_view Twice = "\r\n\r\n";
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    // Each match resumes after the four bytes it consumed, so "a" CR LF CR LF CR LF "b" becomes
    // "a" CR LF CR LF "b": the third line end is not joined to the first two.
    for (std::size_t at = text.find(Twice); at != std::string_view::npos; at = text.find(Twice, from)) {
        out.append(text.substr(from, at - from)).append("\r\n");
        from = at + Twice.size();
    }
    out.append(text.substr(from));
    return out;
}

std::optional<int> resourceErrorLine(std::string_view log)
{
    std::size_t lineStart = 0;
    // Lines end at CR or at LF, so a CR LF pair leaves an empty line between them, which holds no
    // match and is passed over.
    while (lineStart < log.size()) {
        std::size_t lineEnd = lineStart;
        while (lineEnd < log.size() && !endsLine(log[lineEnd]))
            ++lineEnd;
        std::size_t open = 0;
        const std::size_t close = firstNumberInParens(log, lineStart, lineEnd, open);
        if (close != std::string_view::npos) {
            // The mark is searched only after the ")", on the same line. Trace: in x.rc(12) :
            // error RC2104 the ")" is at 7 and the mark at 11, at least 9, so 12 is returned.
            const std::size_t mark = lastErrorMark(log, close + 1, lineEnd);
            // At least one character between the parenthesis and the mark.
            if (mark != std::string_view::npos && mark >= close + 2) {
                long long line = 0;
                for (std::size_t i = open + 1; i < close; ++i)
                    line = std::min<long long>(line * 10 + (log[i] - '0'), 0x7FFFFFFF);
                return static_cast<int>(line);
            }
        }
        // A line with a number in parentheses but no mark after it is passed over; the first line
        // that has both decides.
        lineStart = lineEnd + 1;
    }
    return std::nullopt;
}

} // namespace qxbuild
