// File-name helpers used throughout the IDE: name parts, extensions, the command-line name,
// path lists, the lexical resolution of "." and "..", and the texts of file error codes.
// Pure string work on ANSI names; "\" and ":" separate, "/" is read as "\" where names are
// resolved. Nothing here touches the file system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qxshell {

// File error codes the IDE shows (FileErrorText gives their texts).
constexpr int FileErrorNone = 0;
constexpr int FileErrorOutOfMemory = 7;
constexpr int FileErrorBadFileName = 52;
constexpr int FileErrorNotFound = 53;
constexpr int FileErrorDeviceIO = 57;
constexpr int FileErrorAlreadyExists = 58;
constexpr int FileErrorDiskFull = 61;
constexpr int FileErrorPermissionDenied = 70;
constexpr int FileErrorAccess = 75;
constexpr int FileErrorPathNotFound = 76;

// The name up to and including its last "\" or ":"; empty when it has neither.
std::string PathPart(std::string_view name);

// What follows the last "\" or ":" (the whole name when there is none).
std::string NamePart(std::string_view name);

// From the last "." of NamePart on, the dot included; empty when NamePart has no dot.
std::string ExtensionPart(std::string_view name);

// The name with its extension replaced by `ext` (a leading dot of `ext` is ignored); a name
// without an extension gets one. D:\src\prog.bas with "BAK" gives D:\src\prog.BAK.
std::string ChangeExtension(std::string_view name, std::string_view ext);

// Whether a document of this name is program source: its extension is ".BI", ".BAS" or ".INC"
// in any case.
bool isSourceName(std::string_view name);

// ASCII comparison without regard to case, as file names are compared.
bool sameNameNoCase(std::string_view a, std::string_view b);

// The file named by the program's command line: blanks around it dropped, then a leading
// double quote dropped and, only then, a trailing one too.
std::string commandLineFileName(std::string_view commandLine);

// A name without a directory part gets `currentDir` (with or without a trailing "\") in front.
std::string qualifyWithDirectory(std::string_view name, std::string_view currentDir);

// Whether a name is used as it is when searched for: a drive with ":\", or "\\" in front.
bool isFullPathName(std::string_view name);

// The directory entries of a ";"-separated list, blanks around each entry dropped, empty
// entries skipped.
std::vector<std::string> splitPathList(std::string_view list);

// Directory + name, with a "\" between them unless the directory is empty or ends in ":" or "\".
std::string joinDirectory(std::string_view dir, std::string_view name);

// The names a search along a path list tries, in order: a full path name alone; otherwise the
// name in `currentDir`, then in each directory of `list`.
std::vector<std::string> pathListCandidates(std::string_view name, std::string_view currentDir,
                                            std::string_view list);

// Makes `name` absolute against `currentDir` (itself absolute: "X:\..." or "\\server\share...")
// and resolves "." and ".." components; "/" is read as "\" and repeated separators count as one.
// A drive-relative name ("D:prog.bas") on another drive than `currentDir` is taken from that
// drive's root. A trailing "\" is kept. Returns FileErrorNone with the result in `out`, or
// FileErrorPathNotFound when the name is empty, holds a character no file name may hold, climbs
// above its root, or `currentDir` is needed but is not absolute.
int normalisePathAgainst(std::string_view name, std::string_view currentDir, std::string& out);

// The text shown for a file error code; codes outside the table give
// "Unknown error, code = " and the code in decimal.
std::string FileErrorText(int code);

} // namespace qxshell
