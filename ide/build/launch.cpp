// Starting the program a build produced.
#include "build/launch.h"

#include "common/text.h"

namespace qxbuild {

// Target C:\My Apps\X.EXE with arguments -v gives "C:\My Apps\X.EXE" -v; the quotes keep a path
// with blanks as one token.
std::string launchCommandLine(std::string_view target, std::string_view arguments)
{
    return "\"" + std::string(target) + "\" " + std::string(arguments);
}

bool isExecutableName(std::string_view target)
{
    if (target.size() < 4)
        return false;
    return qxcommon::equalsNoCase(target.substr(target.size() - 4), ".EXE");
}

} // namespace qxbuild
