// The compiler's command line and the reading of its log.
#include "build/compile_log.h"

namespace qxbuild {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool endsLine(char c) { return c == '\r' || c == '\n'; }

// Reads digits at `at`; the position after them, or npos when there are none.
std::size_t skipDigits(std::string_view s, std::size_t at)
{
    // `from` remembers the start, so zero digits can be told apart from a run that ends at the end
    // of `s`.
    const std::size_t from = at;
    while (at < s.size() && isDigit(s[at]))
        ++at;
    return at == from ? std::string_view::npos : at;
}

// Reads the leading digits only and stops at the first non-digit, so "12:5)" gives 12. Empty text
// or text that starts with a non-digit gives 0. Values above 0x7FFFFFFF are held at that value
// instead of overflowing int.
int toNumber(std::string_view digits)
{
    long long value = 0;
    for (char c : digits) {
        if (!isDigit(c))
            break;
        value = value * 10 + (c - '0');
        if (value > 0x7FFFFFFF)
            return 0x7FFFFFFF;
    }
    return static_cast<int>(value);
}

// The end (after ")") of the last "(<digits>:<digits>)" that starts at or after `from` and closes
// before `lineEnd`; npos when there is none.
std::size_t lastPlaceEnd(std::string_view log, std::size_t from, std::size_t lineEnd)
{
    // Every "(" on the line is tried and each later match replaces `best`, so "a(1:2)b(3:4)" ends
    // after "(3:4)". A file name may itself hold such a parenthesis.
    std::size_t best = std::string_view::npos;
    for (std::size_t open = from; open < lineEnd; ++open) {
        if (log[open] != '(')
            continue;
        std::size_t at = skipDigits(log, open + 1);
        // skipDigits stops at CR or LF because they are not digits, so reaching `lineEnd` means
        // the line ended before the ":" or ")" it needs.
        if (at == std::string_view::npos || at >= lineEnd || log[at] != ':')
            continue;
        at = skipDigits(log, at + 1);
        if (at == std::string_view::npos || at >= lineEnd || log[at] != ')')
            continue;
        best = at + 1;
    }
    return best;
}

} // namespace

std::string compilerCommandLine(std::string_view compiler, std::string_view source, std::string_view includePath,
                                bool debug)
{
    // The compiler and source paths are quoted so that blanks in them survive. The include path is
    // not quoted, so a blank in it splits the /I argument.
    std::string line = "\"" + std::string(compiler) + "\" \"" + std::string(source) + "\" /Q /L";
    if (!includePath.empty())
        line += " /I" + std::string(includePath);
    if (debug)
        line += " /D";
    return line;
}

std::optional<ErrorLine> findErrorLine(std::string_view log)
{
    constexpr std::string_view Error = "Error ";
    constexpr std::string_view In = " in ";
    // A failed candidate resumes the search one character on, so text such as "Error x" earlier in
    // the log does not hide a later real error line.
    for (std::size_t start = log.find(Error); start != std::string_view::npos; start = log.find(Error, start + 1)) {
        const std::size_t digitsEnd = skipDigits(log, start + Error.size());
        // The digits must be followed directly by " in ". "Error 12 at" is skipped.
        if (digitsEnd == std::string_view::npos || log.substr(digitsEnd, In.size()) != In)
            continue;
        const std::size_t textStart = digitsEnd + In.size();
        std::size_t lineEnd = textStart;
        while (lineEnd < log.size() && !endsLine(log[lineEnd]))
            ++lineEnd;
        // At least one character of text comes before the parenthesis.
        const std::size_t end = lastPlaceEnd(log, textStart + 1, lineEnd);
        if (end != std::string_view::npos)
            return ErrorLine{start, end - start};
    }
    return std::nullopt;
}

ErrorPlace errorPlace(std::string_view errorLine)
{
    ErrorPlace place;
    // This assumes the line begins with "Error " (6 characters), as findErrorLine's matches do.
    // The min keeps substr in range for shorter input.
    place.number = toNumber(errorLine.substr(std::min<std::size_t>(6, errorLine.size())));
    const std::size_t in = errorLine.find(" in ");
    if (in == std::string_view::npos)
        return place;
    const std::string_view rest = errorLine.substr(in + 4);
    const std::size_t open = rest.rfind('(');
    if (open == std::string_view::npos)
        return place;
    place.file = std::string(rest.substr(0, open));
    for (char& c : place.file)
        if (c == '/')
            c = '\\';
    const std::size_t colon = rest.find(':', open);
    place.line = toNumber(rest.substr(open + 1));
    if (colon != std::string_view::npos)
        place.column = toNumber(rest.substr(colon + 1));
    return place;
}

CompileVerdict judgeLog(std::string_view log)
{
    CompileVerdict verdict;
    // An error line decides the verdict even when "Target compilation:" appears too.
    if (findErrorLine(log))
        return verdict;
    constexpr std::string_view Marker = "Target compilation:";
    const std::size_t at = log.find(Marker);
    if (at == std::string_view::npos)
        return verdict;
    std::string_view rest = log.substr(at + Marker.size());
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    // Only a CR ends the target. Without one, the target runs to the end of the log and keeps any
    // LF or trailing text.
    const std::size_t cr = rest.find('\r');
    verdict.succeeded = true;
    verdict.targetEndsAtCr = cr != std::string_view::npos;
    verdict.target = std::string(verdict.targetEndsAtCr ? rest.substr(0, cr) : rest);
    return verdict;
}

} // namespace qxbuild
