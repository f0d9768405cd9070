// Starting the program a build produced.
#include "build/launch.h"

namespace qxbuild {

std::string launchCommandLine(std::string_view target, std::string_view arguments)
{
    return "\"" + std::string(target) + "\" " + std::string(arguments);
}

bool isExecutableName(std::string_view target)
{
    if (target.size() < 4)
        return false;
    const std::string_view ext = target.substr(target.size() - 4);
    constexpr std::string_view Exe = ".EXE";
    for (std::size_t i = 0; i < 4; ++i) {
        char c = ext[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != Exe[i])
            return false;
    }
    return true;
}

} // namespace qxbuild
