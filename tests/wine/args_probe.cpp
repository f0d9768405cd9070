// A program for the launch tests: writes the command line it was started with and its current
// folder to args.txt beside itself.
#include <windows.h>

#include <string>

int main()
{
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string out = module;
    out = out.substr(0, out.find_last_of('\\') + 1) + "args.txt";
    char dir[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof dir, dir);
    const std::string text = std::string(GetCommandLineA()) + "\n" + dir;
    HANDLE file = CreateFileA(out.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
