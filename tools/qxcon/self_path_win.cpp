// The compiler's folder from the module file name.
#include "self_path.h"

#include <windows.h>

namespace qxcon {

std::string selfDirectory(const char*)
{
    char buffer[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    std::string path(buffer, n < MAX_PATH ? n : 0);
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace qxcon
