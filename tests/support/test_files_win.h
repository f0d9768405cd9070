// Whole files read and written as bytes, and whether a name exists, for the Wine tests that
// check what the IDE left on disk.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <fstream>
#include <sstream>
#include <string>

inline std::string readFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::string& name, const std::string& text)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << text;
}

inline bool exists(const std::string& name) { return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Removes folder `dir` with everything in it, without asking.
inline void removeFolder(const std::string& dir)
{
    SHFILEOPSTRUCTA op{};
    const std::string from = dir + std::string(1, '\0');
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    SHFileOperationA(&op);
}
