// The folder the compiler's own executable lies in.
#pragma once

#include <string>

namespace qxcon {

std::string selfDirectory(const char* argv0);

} // namespace qxcon
