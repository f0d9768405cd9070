// Small Win32 helpers the IDE's windows share: string resources, check boxes, the product help
// file, and the wait cursor.
#pragma once

#include <windows.h>

#include <string>

namespace qxcommon {

// String resource `id` of `instance`, cut to `maxLength` characters; empty when there is none.
inline std::string loadString(HINSTANCE instance, UINT id, int maxLength = 260)
{
    std::string text(static_cast<std::size_t>(maxLength) + 1, '\0');
    const int length = LoadStringA(instance, id, text.data(), maxLength + 1);
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return text;
}

// True when the dialog's check box or radio button `id` is checked.
inline bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The product help file QXCON.HLP, beside the program.
inline std::string productHelpFile()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, length);
    const auto slash = dir.find_last_of("\\/:");
    dir.erase(slash == std::string::npos ? 0 : slash + 1);
    return dir + "QXCON.HLP";
}

// True when help file `file` exists. Otherwise tells the user, in a box owned by `owner`, which
// file was looked for and in which folder (instead of the help viewer's own complaint about a
// file it cannot find), and returns false.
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

// Opens help file `file` at the topic `keyword` names: its contents first, then the keyword.
inline void showHelpKeyword(HWND owner, const std::string& file, const char* keyword)
{
    WinHelpA(owner, file.c_str(), HELP_CONTENTS, 0);
    WinHelpA(owner, file.c_str(), HELP_KEY, reinterpret_cast<ULONG_PTR>(keyword));
}

// Lines the mouse wheel scrolls a notch, as the system is set; INT_MAX when it asks for a page.
inline int wheelLinesPerNotch()
{
    UINT lines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    return lines == WHEEL_PAGESCROLL || lines > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(lines);
}

// Registers window class `name` with the program's icon "QXCONICON", the arrow cursor and the
// system colour `background` (COLOR_...) behind it.
inline bool registerWindowClass(HINSTANCE instance, const char* name, WNDPROC proc, UINT style, int background)
{
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, "QXCONICON");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0;
}

// Keeps the wait cursor up while something slow runs and puts the previous one back.
class WaitCursor {
public:
    WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    // Puts the previous cursor back now (before a message box, say); later calls do nothing.
    void restore()
    {
        if (!restored_)
            SetCursor(previous_);
        restored_ = true;
    }

private:
    HCURSOR previous_;
    bool restored_ = false;
};

} // namespace qxcommon
