// Source loading: line splitting, limits, and the include files with their segments.
#include "source_loader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qxcon {

namespace fs = std::filesystem;

namespace {

// False for a missing path or a path that is not a regular file, such as a directory, so load
// reports it as not found. The file is read in binary mode so that CR bytes reach splitLines
// unchanged.
bool readWhole(const std::string& path, std::string& bytes)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching end of file sets eof and fail, which is normal here; only badbit counts as a read
    // failure.
    return !in.bad();
}

// Splits at CR LF, LF or CR; a Ctrl+Z ends the text.
std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string current;
    // True while current holds characters after the last line end. A final line without a line end
    // is kept, but a trailing line end adds no empty line. For example, "A\r\nB" gives "A","B",
    // "A\n" gives only "A", and "A\n\n" gives "A","".
    bool pending = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Bytes after Ctrl+Z are ignored, but a partial line before it is still kept by the
        // pending check.
        if (c == '\x1A')
            break;
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
            pending = false;
            // CR LF is one line end; without the skip, the LF would add an empty line.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        current.push_back(c);
        pending = true;
    }
    if (pending)
        lines.push_back(std::move(current));
    return lines;
}

// Key for the recursion and once-only checks. Lowercasing makes spellings that differ only in case
// compare equal. Errors from absolute and weakly_canonical are ignored.
std::string canonical(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    std::string s = p.generic_string();
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

class Loader {
public:
    explicit Loader(const std::vector<std::string>& dirs) : dirs_(dirs) {}

    // depth 0 is the main source, and from is where errors for this file are reported: the
    // #INCLUDE line that named it.
    void load(const std::string& path, const std::string& shownName, SourcePos from, int depth)
    {
        std::string bytes;
        if (!readWhole(path, bytes)) {
            if (depth == 0)
                throw CompileError(ErrorCode::SourceNotFound, from, shownName);
            throw CompileError(ErrorCode::IncludeNotFound, from, shownName);
        }
        const std::string key = canonical(path);
        // The recursion check must come before the done_ check, because every file on stack_ is
        // also in done_. In the other order, a self-include would be skipped silently.
        if (std::find(stack_.begin(), stack_.end(), key) != stack_.end())
            throw CompileError(ErrorCode::RecursiveInclude, from, shownName);
        // A repeated include of a finished file adds no file number, lines or segment.
        if (std::find(done_.begin(), done_.end(), key) != done_.end())
            return; // each file is compiled once
        // Checked after the read and the repeat checks, so a depth of maxIncludeDepth itself is
        // still accepted.
        if (depth > maxIncludeDepth)
            throw CompileError(ErrorCode::NestingTooDeep, from, shownName);
        out_.files.push_back(shownName);
        // The number is the count after the push, so files are numbered from 1 and the main source
        // is 1.
        const int file = static_cast<int>(out_.files.size());
        stack_.push_back(key);
        done_.push_back(key);

        const std::vector<std::string> lines = splitLines(bytes);
        int segmentStart = 0; // lines of this file not yet in a segment start here
        auto closeSegment = [&](int upTo) {
            if (upTo > segmentStart)
                out_.segments.push_back({file, upTo - segmentStart});
            segmentStart = upTo;
        };
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int lineNo = static_cast<int>(i) + 1;
            if (lineNo > maxLinesPerFile)
                throw CompileError(ErrorCode::TooManyLines, {file, lineNo, 1});
            // The reported column is the first one past the limit.
            if (lines[i].size() > maxLineLength)
                throw CompileError(ErrorCode::LineTooLong, {file, lineNo, static_cast<int>(maxLineLength) + 1});
            // The include line itself is also stored, so global line numbering counts it.
            out_.lines.push_back({file, lineNo, lines[i]});
            bool isInclude = false;
            const std::string name = includeName(lines[i], &isInclude);
            if (!isInclude)
                continue;
            const SourcePos at{file, lineNo, 1};
            if (name.empty())
                throw CompileError(ErrorCode::SyntaxError, at, "#INCLUDE needs a file name in quotes");
            closeSegment(lineNo);
            const std::string found = find(name);
            // The found path is also the shown name, so files records include paths as they were
            // found.
            load(found, found, at, depth + 1);
        }
        closeSegment(static_cast<int>(lines.size()));
        stack_.pop_back();
    }

    LoadedSource take() { return std::move(out_); }

private:
    // The first existing candidate for an include name, or the name itself.
    std::string find(const std::string& name) const
    {
        std::error_code ec;
        // A name that exists relative to the current directory, or any absolute name, is used as
        // given. An absolute name that does not exist then fails in readWhole as IncludeNotFound.
        if (fs::is_regular_file(name, ec) || fs::path(name).is_absolute())
            return name;
        for (const std::string& dir : dirs_) {
            fs::path candidate = fs::path(dir) / name;
            if (fs::is_regular_file(candidate, ec))
                return candidate.string();
        }
        return name;
    }

    // A reference: the vector given to the constructor must outlive the Loader.
    const std::vector<std::string>& dirs_;
    // Keys of the files being loaded now, innermost last; done_ holds every file ever started.
    // Both are searched linearly.
    std::vector<std::string> stack_;
    std::vector<std::string> done_;
    LoadedSource out_;
};

} // namespace

// Accepts '#' or '$' after leading spaces and tabs, then INCLUDE in any case, not followed by a
// letter, digit or underscore, so "#INCLUDES" is no include. isInclude turns true before the
// quotes are checked, so a directive without a name still reaches load's syntax error.
std::string includeName(const std::string& text, bool* isInclude)
{
    *isInclude = false;
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos || (text[i] != '#' && text[i] != '$'))
        return "";
    static const char word[] = "INCLUDE";
    for (int k = 0; k < 7; ++k)
        if (i + 1 + k >= text.size() || std::toupper(static_cast<unsigned char>(text[i + 1 + k])) != word[k])
            return "";
    // i is the sign and i+1..i+7 the word, so j is the first character after it.
    std::size_t j = i + 8;
    if (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_'))
        return "";
    *isInclude = true;
    // Any text between the word and the first quote is skipped.
    std::size_t open = text.find('"', j);
    if (open == std::string::npos)
        return "";
    std::size_t close = text.find('"', open + 1);
    if (close == std::string::npos)
        return "";
    // An empty pair of quotes gives "", which load treats like a missing name.
    return text.substr(open + 1, close - open - 1);
}

LoadedSource loadSource(const std::string& mainPath, const std::vector<std::string>& includeDirs)
{
    Loader loader(includeDirs);
    loader.load(mainPath, mainPath, {1, 1, 1}, 0);
    return loader.take();
}

} // namespace qxcon
