// File-name helpers: name parts, path lists, lexical resolution and file error texts.
#include "shell/file_names.h"

#include "common/text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qxshell {

namespace {

// Position of the last "\" or ":", or npos.
std::size_t lastSeparator(std::string_view name)
{
    return name.find_last_of("\\:");
}

bool isDriveLetter(char c)
{
    // Accepts ASCII letters only. hasDrive and the ":" check in normalisePathAgainst both rely on
    // this.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool hasDrive(std::string_view name)
{
    return name.size() >= 2 && name[1] == ':' && isDriveLetter(name[0]);
}

// Characters no component of a file name may hold (":" is checked apart: it may only follow a
// drive letter).
bool badNameCharacter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*';
}

// Splits an absolute name ("X:\rest" or "\\server\share\rest") into its root ("X:" or
// "\\server\share") and what follows the root. False when the name is not absolute.
bool splitRoot(std::string_view name, std::string& root, std::string_view& rest)
{
    // A drive root needs the "\" after "X:", and `rest` starts with that "\". "X:name" is
    // drive-relative and is not split here.
    if (name.size() >= 3 && hasDrive(name) && name[2] == '\\') {
        root = std::string(name.substr(0, 2));
        rest = name.substr(2);
        return true;
    }
    if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') {
        const auto serverEnd = name.find('\\', 2);
        // The server and the share must both be non-empty, so "\\", "\\\x", "\\srv" and "\\srv\"
        // fail. For "\\srv\share\a\b", the root is "\\srv\share" and the rest is "\a\b".
        if (serverEnd == std::string_view::npos || serverEnd == 2)
            return false;
        auto shareEnd = name.find('\\', serverEnd + 1);
        if (shareEnd == std::string_view::npos)
            shareEnd = name.size();
        if (shareEnd == serverEnd + 1)
            return false;
        root = std::string(name.substr(0, shareEnd));
        rest = name.substr(shareEnd);
        return true;
    }
    return false;
}

// Applies the components of `path` to `parts`: empty and "." ones are skipped, ".." removes the
// last part. False when ".." would climb above the root.
bool applyComponents(std::string_view path, std::vector<std::string_view>& parts)
{
    std::size_t pos = 0;
    // `pos` may equal the size, so the component after the last "\" is still read; a trailing "\"
    // gives an empty part, which is skipped. For "a\.\b\..\c", parts gain a and b, lose b, then
    // gain c. The views point into `path`, so `path` must outlive `parts`.
    while (pos <= path.size()) {
        auto end = path.find('\\', pos);
        if (end == std::string_view::npos)
            end = path.size();
        const auto part = path.substr(pos, end - pos);
        if (part == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = end + 1;
    }
    return true;
}

} // namespace

std::string PathPart(std::string_view name)
{
    // "D:\src\prog.bas" gives "D:\src\", and "D:prog.bas" gives "D:".
    const auto sep = lastSeparator(name);
    return sep == std::string_view::npos ? std::string() : std::string(name.substr(0, sep + 1));
}

std::string NamePart(std::string_view name)
{
    const auto sep = lastSeparator(name);
    return std::string(sep == std::string_view::npos ? name : name.substr(sep + 1));
}

std::string ExtensionPart(std::string_view name)
{
    const auto sep = lastSeparator(name);
    const auto base = sep == std::string_view::npos ? name : name.substr(sep + 1);
    // Only the last component is searched for a dot, so "D:\a.b\prog" has an empty extension.
    const auto dot = base.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(base.substr(dot));
}

std::string ChangeExtension(std::string_view name, std::string_view ext)
{
    std::string result(name);
    const auto sep = lastSeparator(name);
    const auto dot = name.rfind('.');
    // The dot is removed only when it follows the last separator, so "D:\a.b\prog" with "BAK"
    // gives "D:\a.b\prog.BAK". An empty `ext` leaves the name ending in ".".
    if (dot != std::string_view::npos && (sep == std::string_view::npos || dot > sep))
        result.erase(dot);
    if (!ext.empty() && ext.front() == '.')
        ext.remove_prefix(1);
    result += '.';
    result += ext;
    return result;
}

bool sameNameNoCase(std::string_view a, std::string_view b)
{
    return qxcommon::equalsNoCase(a, b);
}

bool isSourceName(std::string_view name)
{
    const auto ext = ExtensionPart(name);
    return sameNameNoCase(ext, ".BI") || sameNameNoCase(ext, ".BAS") || sameNameNoCase(ext, ".INC");
}

std::string commandLineFileName(std::string_view commandLine)
{
    auto name = qxcommon::trim(commandLine);
    // The quotes are removed after trimming, so blanks inside the quotes stay. A name with only a
    // trailing quote keeps it.
    if (!name.empty() && name.front() == '"') {
        name.remove_prefix(1);
        if (!name.empty() && name.back() == '"')
            name.remove_suffix(1);
    }
    return std::string(name);
}

std::string qualifyWithDirectory(std::string_view name, std::string_view currentDir)
{
    // Any "\" or ":" counts as a directory part, so "D:prog.bas" is returned unchanged.
    if (!PathPart(name).empty())
        return std::string(name);
    // One trailing "\" of the directory is dropped, so "C:\" with "a.bas" gives "C:\a.bas" with a
    // single separator.
    if (!currentDir.empty() && currentDir.back() == '\\')
        currentDir.remove_suffix(1);
    return std::string(currentDir) + "\\" + std::string(name);
}

bool isFullPathName(std::string_view name)
{
    // substr(0, 2) on a shorter name gives what there is, so one-character names simply fail the
    // test.
    return (name.size() >= 3 && hasDrive(name) && name[2] == '\\') || name.substr(0, 2) == "\\\\";
}

std::vector<std::string> splitPathList(std::string_view list)
{
    std::vector<std::string> entries;
    std::size_t pos = 0;
    // `pos` may reach the size, so an entry after the last ";" is read. An empty list yields one
    // empty entry, which is dropped, so the result is empty.
    while (pos <= list.size()) {
        auto end = list.find(';', pos);
        if (end == std::string_view::npos)
            end = list.size();
        const auto entry = qxcommon::trim(list.substr(pos, end - pos));
        if (!entry.empty())
            entries.emplace_back(entry);
        pos = end + 1;
    }
    return entries;
}

std::string joinDirectory(std::string_view dir, std::string_view name)
{
    std::string result(dir);
    // No "\" is added after ":", so "D:" with "x" stays drive-relative as "D:x".
    if (!dir.empty() && dir.back() != ':' && dir.back() != '\\')
        result += '\\';
    result += name;
    return result;
}

std::vector<std::string> pathListCandidates(std::string_view name, std::string_view currentDir,
                                            std::string_view list)
{
    if (isFullPathName(name))
        return {std::string(name)};
    std::vector<std::string> candidates{joinDirectory(currentDir, name)};
    for (const auto& dir : splitPathList(list))
        candidates.push_back(joinDirectory(dir, name));
    return candidates;
}

int normalisePathAgainst(std::string_view name, std::string_view currentDir, std::string& out)
{
    // Works on copies with "/" turned into "\". `parts` holds views into n and cur, and both live
    // until `out` is built.
    std::string n(name);
    std::replace(n.begin(), n.end(), '/', '\\');
    std::string cur(currentDir);
    std::replace(cur.begin(), cur.end(), '/', '\\');

    if (n.empty())
        return FileErrorPathNotFound;
    // Every character is checked before any splitting. ":" is allowed only at index 1 after a
    // letter, so "C:\a:b" fails.
    for (std::size_t i = 0; i < n.size(); ++i) {
        if (badNameCharacter(n[i]) || (n[i] == ':' && !(i == 1 && isDriveLetter(n[0]))))
            return FileErrorPathNotFound;
    }

    std::string root;
    std::string_view rest;
    std::vector<std::string_view> parts;
    if (!splitRoot(n, root, rest)) {
        // A name starting with "\\" that splitRoot rejected ("\\server" or "\\server\") has no
        // share, and the current directory cannot complete it.
        if (n.size() >= 2 && n[0] == '\\' && n[1] == '\\')
            return FileErrorPathNotFound;  // a server without a share
        // Relative in some way: the current directory supplies the root and, unless the name
        // starts at a root itself, the leading components.
        std::string curRoot;
        std::string_view curRest;
        const bool curAbsolute = splitRoot(cur, curRoot, curRest);
        std::string_view nameRest = n;
        // A drive-relative name on the current directory's drive continues from that directory's
        // components. On another drive it starts at that drive's root: "D:x" with currentDir
        // "C:\w" gives "D:\x".
        if (hasDrive(n)) {
            nameRest.remove_prefix(2);
            if (curAbsolute && sameNameNoCase(curRoot, n.substr(0, 2))) {
                root = curRoot;
                if (!applyComponents(curRest, parts))
                    return FileErrorPathNotFound;
            } else {
                root = n.substr(0, 2);
            }
        } else {
            if (!curAbsolute)
                return FileErrorPathNotFound;
            root = curRoot;
            // A name starting with "\" begins at the root of currentDir's drive or share and skips
            // its components: "\a" with "C:\w" gives "C:\a".
            if (n.front() != '\\' && !applyComponents(curRest, parts))
                return FileErrorPathNotFound;
        }
        rest = nameRest;
    }
    if (!applyComponents(rest, parts))
        return FileErrorPathNotFound;

    // The root always gets a "\", so with no parts the result is "C:\". For "..\b" with "C:\w\v",
    // parts become w then b, giving "C:\w\b".
    out = root;
    out += '\\';
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += '\\';
        out += parts[i];
    }
    // The name's trailing "\" is kept only when there are parts, so a bare root is not given two.
    if (!parts.empty() && n.back() == '\\')
        out += '\\';
    return FileErrorNone;
}

std::string FileErrorText(int code)
{
    static const std::array<std::pair<int, const char*>, 27> table{{
        {0, "No error"},
        {5, "Illegal function call"},
        {7, "Out of memory"},
        {9, "Subscript or pointer out of range"},
        {24, "Device time-out"},
        {51, "Internal error: Please report to Velbrook, Inc."},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File is already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {61, "Disk full"},
        {62, "Input past end"},
        {63, "Bad record number"},
        {64, "Bad file name"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {69, "Communications error"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {72, "Disk media error"},
        {74, "Rename across disks"},
        {75, "Path/file access error"},
        {76, "Path not found"},
        {241, "Memory corruption"},
        {242, "Memory corruption"},
    }};
    // Searches the table in order. Codes 241 and 242 share one text.
    for (const auto& [number, text] : table) {
        if (number == code)
            return text;
    }
    return "Unknown error, code = " + std::to_string(code);
}

} // namespace qxshell
