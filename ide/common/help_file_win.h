// The product help file is opened with the system help viewer only when it is there; otherwise
// the user is told which file was looked for and in which folder, instead of the viewer's own
// complaint about a file it cannot find.
#pragma once

#include <windows.h>

#include <string>

namespace qxcommon {

// True when `file` exists as a file. Otherwise shows a message owned by `owner` that names the
// file and its folder, and returns false.
inline bool helpFileAvailable(HWND owner, const std::string& file)
{
    const DWORD attributes = GetFileAttributesA(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    const auto separator = file.find_last_of("\\:");
    const std::string name = separator == std::string::npos ? file : file.substr(separator + 1);
    const std::string folder = separator == std::string::npos ? std::string(".") : file.substr(0, separator + 1);
    const std::string text = "The help file " + name + " was not found.\r\nIt was looked for in " + folder;
    MessageBoxA(owner, text.c_str(), "Help", MB_ICONINFORMATION);
    return false;
}

} // namespace qxcommon
