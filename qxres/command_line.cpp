// The QXRES command: argument handling, the usage text, and the read-then-write sequence.
#include "command_line.h"

#include "qxr_writer.h"
#include "res_reader.h"

#include <ostream>

namespace qxres {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void printUsage(std::ostream& console)
{
    console << "QXRES - Velbrook Resource Converter\n"
            << "Copyright (C) Velbrook Software. All rights reserved.\n"
            << "\n"
            << "Usage:  QXRES filename[.res]\n";
}

} // namespace

// Skips argv[0] and joins the rest with single blanks, so the original spacing is lost:
// {"qxres","a","b"} gives "a b".
std::string commandTail(int argc, const char* const* argv)
{
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            tail += ' ';
        tail += argv[i];
    }
    return tail;
}

std::string inputArgument(const std::string& tail)
{
    std::size_t begin = 0;
    std::size_t end = tail.size();
    while (begin < end && isBlank(tail[begin]))
        ++begin;
    while (end > begin && isBlank(tail[end - 1]))
        --end;
    std::string arg = tail.substr(begin, end - begin);
    // The trailing quote is dropped only after a leading one: "\"my file\"" gives "my file", and a
    // lone quote gives an empty argument, which shows the usage.
    if (!arg.empty() && arg.front() == '"') {
        arg.erase(0, 1);
        if (!arg.empty() && arg.back() == '"')
            arg.pop_back();
    }
    return arg;
}

std::string outputNameFor(const std::string& argument)
{
    const std::size_t dot = extensionPosition(argument);
    // For "app.res" this gives "app.qxr". A dot before the last separator doesn't count, so
    // "dir.x\\app" gives "dir.x\\app.qxr".
    return (dot == std::string::npos ? argument : argument.substr(0, dot)) + ".qxr";
}

int runQxres(const std::string& tail, std::ostream& console)
{
    const std::string arg = inputArgument(tail);
    // "/?" anywhere in the argument shows the usage and exits with 0.
    if (arg.empty() || arg.find("/?") != std::string::npos) {
        printUsage(console);
        return 0;
    }
    ResourceSet set;
    // Zero means the reader has already printed why. It adds ".res" itself, but the output name
    // comes from the argument as typed.
    if (ReadResFile(arg, set, console) == 0)
        return 1;
    const std::string output = outputNameFor(arg);
    if (WriteQxrFile(output, set, console) != 0)
        return 1;
    console << output << " created successfully\n";
    return 0;
}

} // namespace qxres
