// qxdump: prints a debugger symbol file in readable form (header fields, source files,
// segments, the line map, procedures, names with their instances and members), or one line
// saying why it cannot.
#pragma once

#include "debugger/symbol_file.h"

#include <ostream>
#include <string>

namespace qxdump {

// The first damage found in a loaded file: a list reference that leads outside the data, a
// list that loops, a record that runs past its block, a stream shorter than the lines need.
// Empty for a sound file.
std::string checkSymbolFile(const qxdebug::SymbolFile& file);

// Writes the readable form of a loaded file.
void dumpSymbolFile(const qxdebug::SymbolFile& file, std::ostream& out);

// The command: qxdump FILE. Returns the exit code: 0 printed, 1 the file is unreadable,
// refused or damaged (one line on err), 2 wrong usage.
int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace qxdump
