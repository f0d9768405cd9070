// Files on disk through the Win32 file API: the IDE's view of names, reading and saving.
#include "shell/file_io_win.h"

#include "shell/file_names.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <vector>

namespace qxshell {

namespace {

// Both FileExists and CanonicalName test for "*" or "?" before calling FindFirstFileA.
// FindFirstFileA treats those as a pattern and would report any file that fits it as found.
bool hasWildcard(std::string_view name)
{
    return name.find_first_of("*?") != std::string_view::npos;
}

// GetCurrentDirectoryA with a zero-length buffer returns the size needed, including the
// terminator. The second call returns the length without it. If the second length does not fit the
// buffer, the directory changed between the calls, and an empty string is returned. An empty
// result makes relative names fail in NormalisePath, because normalisePathAgainst needs an
// absolute current directory.
std::string currentDirectory()
{
    const DWORD size = GetCurrentDirectoryA(0, nullptr);
    if (size == 0)
        return {};
    std::vector<char> buffer(size + 1);
    const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0 || length >= buffer.size())
        return {};
    return std::string(buffer.data(), length);
}

// The current directory of another drive ("D:"), as the system keeps it for each drive.
std::string driveDirectory(const std::string& drive)
{
    char buffer[MAX_PATH];
    // GetFullPathNameA on a bare "D:" yields that drive's current directory. When the call fails
    // or the result does not fit MAX_PATH, the drive root "D:\" is used instead.
    const DWORD length = GetFullPathNameA(drive.c_str(), MAX_PATH, buffer, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return drive + "\\";
    return std::string(buffer, length);
}

// The save steps on real files.
class Win32SaveFileSystem : public SaveFileSystem {
public:
    // Closes a handle that create opened but writeAndClose did not close.
    ~Win32SaveFileSystem() override
    {
        if (file_ != INVALID_HANDLE_VALUE)
            CloseHandle(file_);
    }

    // Missing covers every failure of GetFileAttributesA, not only a name that does not exist. A
    // directory is reported as Directory even when it is read-only.
    Kind kind(const std::string& name) override
    {
        const DWORD attributes = GetFileAttributesA(name.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return Kind::Missing;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return Kind::Directory;
        return (attributes & FILE_ATTRIBUTE_READONLY) ? Kind::ReadOnlyFile : Kind::File;
    }

    int create(const std::string& name) override
    {
        // CREATE_ALWAYS truncates an existing file of this name. A share mode of 0 keeps everyone
        // else from opening the file while it is written. The handle stays in file_ until
        // writeAndClose.
        file_ = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        return file_ == INVALID_HANDLE_VALUE ? fileErrorFromSystem(GetLastError()) : 0;
    }

    int writeAndClose(std::string_view bytes) override
    {
        // Each WriteFile call writes at most 1 MiB, so every length fits a DWORD. A 3 MiB text
        // takes three calls, or more if WriteFile writes less than asked, since only the bytes
        // actually written are dropped from the front.
        constexpr std::size_t Chunk = 1 << 20;
        DWORD error = 0;
        while (!bytes.empty() && error == 0) {
            const auto length = static_cast<DWORD>(std::min(bytes.size(), Chunk));
            DWORD written = 0;
            // A call that succeeds but writes nothing would make the loop spin forever, so it
            // counts as a full disk.
            if (!WriteFile(file_, bytes.data(), length, &written, nullptr))
                error = GetLastError();
            else if (written == 0)
                error = ERROR_DISK_FULL;
            else
                bytes.remove_prefix(written);
        }
        // The data must be on the disk before the file takes the target's place.
        if (error == 0 && !FlushFileBuffers(file_))
            error = GetLastError();
        // The handle is closed even after a write or flush error, and the first error found is the
        // one returned. file_ is reset so the destructor does not close the handle a second time.
        if (!CloseHandle(file_) && error == 0)
            error = GetLastError();
        file_ = INVALID_HANDLE_VALUE;
        return error ? fileErrorFromSystem(error) : 0;
    }

    int remove(const std::string& name) override
    {
        // Like every step here, returns 0 or the IDE code for the system error.
        return DeleteFileA(name.c_str()) ? 0 : fileErrorFromSystem(GetLastError());
    }

    int rename(const std::string& from, const std::string& to, bool replace) override
    {
        // Without `replace`, MoveFileExA fails when `to` already exists (ERROR_ALREADY_EXISTS,
        // which maps to FileErrorAlreadyExists).
        return MoveFileExA(from.c_str(), to.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)
                   ? 0
                   : fileErrorFromSystem(GetLastError());
    }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

} // namespace

// Codes with a named constant in file_names.h use it; the others are literal numbers whose texts
// FileErrorText gives. Any error not listed becomes FileErrorAccess (75). ERROR_SUCCESS gives 0,
// so a caller may pass GetLastError's value without checking it first.
int fileErrorFromSystem(unsigned long win32Error)
{
    switch (win32Error) {
    case ERROR_SUCCESS:
        return FileErrorNone;
    case ERROR_FILE_NOT_FOUND:
        return FileErrorNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
        return FileErrorPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
        return 67;  // Too many files
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
        return FileErrorPermissionDenied;
    case ERROR_INVALID_HANDLE:
        return FileErrorBadFileName;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return FileErrorOutOfMemory;
    case ERROR_NOT_READY:
        return 71;  // Disk not ready
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_SEEK:
        return 72;  // Disk media error
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return FileErrorDeviceIO;
    case ERROR_HANDLE_EOF:
        return 62;  // Input past end
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return FileErrorDiskFull;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return FileErrorAlreadyExists;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return 64;  // Bad file name
    case ERROR_NOT_SAME_DEVICE:
        return 74;  // Rename across disks
    case ERROR_DEV_NOT_EXIST:
    case ERROR_REM_NOT_LIST:
        return 68;  // Device unavailable
    case ERROR_SEM_TIMEOUT:
        return 24;  // Device time-out
    default:
        return FileErrorAccess;
    }
}

// FindFirstFileA also finds directories, so a directory name counts as existing. An empty name or
// a wildcard name gives false without any search.
bool FileExists(const std::string& name)
{
    if (name.empty() || hasWildcard(name))
        return false;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(name.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

// Rebuilds the name one component at a time. Each component is looked up under the prefix built so
// far, and the cFileName that FindFirstFileA reports (the long name in its stored case) replaces
// the typed one. For "c:\progra~1\x.bas", the prefix stays "c:\" and "progra~1" becomes its stored
// long name when found. Empty, "." and ".." components are copied unchanged.
std::string CanonicalName(const std::string& name)
{
    std::string s = name;
    std::replace(s.begin(), s.end(), '/', '\\');

    std::string out;
    std::size_t pos = 0;
    // For a UNC name, "\\server" is kept as typed. A name that is only "\\server" is returned
    // whole, with its "/" already turned into "\".
    if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') {
        pos = s.find('\\', 2);
        if (pos == std::string::npos)
            return s;
    } else if (s.size() >= 2 && s[1] == ':') {
        pos = 2;
    }
    // The root's "\" goes into the prefix, so the first lookup is made against the root and not
    // against the drive's current directory.
    if (pos < s.size() && s[pos] == '\\')
        ++pos;
    out = s.substr(0, pos);

    while (pos < s.size()) {
        auto end = s.find('\\', pos);
        if (end == std::string::npos)
            end = s.size();
        const std::string component = s.substr(pos, end - pos);
        // A wildcard component would match other names, so it and everything after it are copied
        // as typed.
        if (hasWildcard(component)) {
            out += s.substr(pos);
            return out;
        }
        if (component.empty() || component == "." || component == "..") {
            out += component;
        } else {
            WIN32_FIND_DATAA found;
            const HANDLE search = FindFirstFileA((out + component).c_str(), &found);
            // Once one component is not found, no later component can be looked up, so the rest is
            // copied as typed.
            if (search == INVALID_HANDLE_VALUE) {
                out += s.substr(pos);
                return out;
            }
            FindClose(search);
            out += found.cFileName;
        }
        // Separators are put back only between components. A trailing "\" of the input is kept,
        // because `end` is still short of the size there.
        if (end < s.size())
            out += '\\';
        pos = end + 1;
    }
    return out;
}

// Relative names resolve against the process's current directory. A drive-relative name on another
// drive ("D:prog.bas" while the current directory is on C:) uses the directory the system keeps
// for D: instead. The name then resolves inside that directory rather than at D:\.
int NormalisePath(const std::string& name, std::string& out)
{
    std::string current = currentDirectory();
    const bool driveRelative = name.size() >= 2 && name[1] == ':' &&
                               (name.size() == 2 || (name[2] != '\\' && name[2] != '/'));
    if (driveRelative && !sameNameNoCase(current.substr(0, 2), name.substr(0, 2)))
        current = driveDirectory(name.substr(0, 2));
    return normalisePathAgainst(name, current, out);
}

bool ChangeToDirectory(const std::string& dir)
{
    // An empty name counts as success and changes nothing.
    if (dir.empty())
        return true;
    // Setting the bare drive ("D:") first makes D: the current drive, so a drive-relative dir such
    // as "D:src" is entered from D:'s own current directory. Only the result of the final call is
    // returned.
    if (dir.size() >= 2 && dir[1] == ':')
        SetCurrentDirectoryA(dir.substr(0, 2).c_str());
    return SetCurrentDirectoryA(dir.c_str()) != 0;
}

std::string FindInPathList(const std::string& name, const std::string& list)
{
    // A full path name that exists is returned as given, without normalising. Otherwise the first
    // candidate that exists wins, in pathListCandidates' order. A candidate that exists but cannot
    // be normalised is passed over.
    if (isFullPathName(name))
        return FileExists(name) ? name : std::string();
    for (const auto& candidate : pathListCandidates(name, currentDirectory(), list)) {
        std::string full;
        if (FileExists(candidate) && NormalisePath(candidate, full) == FileErrorNone)
            return full;
    }
    return {};
}

int readWholeFile(const std::string& name, std::string& bytes)
{
    // Other processes may keep the file open for reading or writing while it is read here.
    const HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return fileErrorFromSystem(GetLastError());
    int code = FileErrorNone;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) {
        code = fileErrorFromSystem(GetLastError());
    } else if (size.QuadPart > 0x7FFFFFFF) {
        code = FileErrorOutOfMemory;
    } else {
        try {
            // The string is sized from the file size up front. A failed allocation is caught and
            // reported as FileErrorOutOfMemory.
            std::string content(static_cast<std::size_t>(size.QuadPart), '\0');
            std::size_t have = 0;
            while (have < content.size()) {
                DWORD got = 0;
                if (!ReadFile(file, content.data() + have, static_cast<DWORD>(content.size() - have), &got, nullptr)) {
                    code = fileErrorFromSystem(GetLastError());
                    break;
                }
                if (got == 0)
                    break;  // the file got shorter while it was read
                have += got;
            }
            // A file that shrank during the read gives only the bytes actually read. On a read
            // error, `bytes` is left as it was.
            content.resize(have);
            if (code == FileErrorNone)
                bytes = std::move(content);
        } catch (const std::bad_alloc&) {
            code = FileErrorOutOfMemory;
        }
    }
    CloseHandle(file);
    return code;
}

SaveOutcome writeDocumentFile(const std::string& target, std::string_view text, bool backup)
{
    // The file system object lives only for this one save, and its destructor closes any handle
    // still open.
    Win32SaveFileSystem fs;
    return saveTextToFile(fs, target, text, backup);
}

} // namespace qxshell
