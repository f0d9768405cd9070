// Files on disk for the IDE: existence, canonical names, path resolution and search, reading a
// whole file, and writing a document through a temporary file with an optional backup.
// Results are the IDE's file error codes (see file_names.h); no message boxes here.
#pragma once

#include "shell/save_file.h"

#include <string>
#include <string_view>

namespace qxshell {

// The file error code for a Win32 error number (GetLastError).
int fileErrorFromSystem(unsigned long win32Error);

// True when FindFirstFile finds the name (a file or a directory). Names with wildcards never
// exist.
bool FileExists(const std::string& name);

// The name with every component as the file system stores it: long names in their case on
// disk. "/" becomes "\"; a leading drive ("X:") or "\\server" is kept as typed, as is a "\"
// after it; from the first component that is not found, the rest is kept as typed.
std::string CanonicalName(const std::string& name);

// Makes a name absolute against the current directory and resolves "." and "..". Returns 0 with
// the result in `out`, or 76 when the name cannot be resolved.
int NormalisePath(const std::string& name, std::string& out);

// Makes `dir` the current directory (its drive first, when it names one). An empty `dir` does
// nothing. False when the directory could not be entered.
bool ChangeToDirectory(const std::string& dir);

// Looks for a file along a ";"-separated directory list: a name with a drive and ":\" or with
// "\\" in front is used as it is when it exists; otherwise the current directory and then each
// listed directory are tried in order. Returns the found file's normalised full name, or an
// empty string when it is found nowhere.
std::string FindInPathList(const std::string& name, const std::string& list);

// Reads a whole file as bytes into `bytes`. Returns 0 or the file error code.
int readWholeFile(const std::string& name, std::string& bytes);

// Writes a document's text to `target` (see saveTextToFile): through target + ".QXsave", and,
// with `backup` and an existing target, keeping the old file as the target with extension "BAK".
SaveOutcome writeDocumentFile(const std::string& target, std::string_view text, bool backup);

} // namespace qxshell
