// The QXRES command: reads the command tail, converts the named .RES file and reports on the console.
#pragma once

#include <iosfwd>
#include <string>

namespace qxres {

// The command tail rebuilt from the C runtime's arguments: argv[1..] joined by single blanks.
std::string commandTail(int argc, const char* const* argv);

// The tail trimmed of blanks, with a leading double quote removed together with a trailing one.
std::string inputArgument(const std::string& tail);

// The .QXR name for an argument as typed: its extension cut off, ".qxr" appended.
std::string outputNameFor(const std::string& argument);

// Runs the whole command. Returns the process exit code: 0 after a conversion or the usage
// text, 1 when nothing was written.
int runQxres(const std::string& tail, std::ostream& console);

} // namespace qxres
