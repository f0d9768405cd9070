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

// Opens help file `file` at the topic `keyword` names: its contents first, then the keyword.
inline void showHelpKeyword(HWND owner, const std::string& file, const char* keyword)
{
    WinHelpA(owner, file.c_str(), HELP_CONTENTS, 0);
    WinHelpA(owner, file.c_str(), HELP_KEY, reinterpret_cast<ULONG_PTR>(keyword));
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
