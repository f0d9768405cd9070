// The compiler's folder from /proc/self/exe, or from argv[0].
#include "self_path.h"

#include <filesystem>

namespace qxcon {

std::string selfDirectory(const char* argv0)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        p = std::filesystem::absolute(argv0 ? argv0 : ".", ec);
    return p.parent_path().string();
}

} // namespace qxcon
