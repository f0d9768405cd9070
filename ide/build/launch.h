// Starting the program a build produced: its command line and the test that it is a program.
#pragma once

#include <string>
#include <string_view>

namespace qxbuild {

// The program in double quotes, one blank, then the arguments (the blank also without them).
std::string launchCommandLine(std::string_view target, std::string_view arguments);

// Whether a name ends in ".EXE", in any case.
bool isExecutableName(std::string_view target);

} // namespace qxbuild
