// Reads the main source and its #INCLUDE files into one sequence of lines in compile order,
// with the segments (runs of lines of one file) that the symbol file describes.
#pragma once

#include "compile_error.h"

#include <string>
#include <vector>

namespace qxcon {

// Longest physical line and most lines per file that the compiler accepts.
inline constexpr std::size_t maxLineLength = 1024;
inline constexpr int maxLinesPerFile = 65520;
inline constexpr int maxIncludeDepth = 16;

struct SourceLine {
    int file = 1;          // file number, counted from 1
    int line = 1;          // line in that file, counted from 1
    std::string text;      // without its line end
};

struct SourceSegment {
    int file = 1;
    int lineCount = 0;
};

struct LoadedSource {
    std::vector<std::string> files;      // file 1 is the main source; names as found
    std::vector<SourceLine> lines;       // compile order; index + 1 is the global line index
    std::vector<SourceSegment> segments; // compile order
};

// Loads mainPath and everything it includes. Include names are tried as given (absolute, or
// relative to the current directory) and then in each include directory. Throws CompileError.
LoadedSource loadSource(const std::string& mainPath, const std::vector<std::string>& includeDirs);

// The quoted file name of an #INCLUDE / $INCLUDE line, or "" when the line is none.
std::string includeName(const std::string& text, bool* isInclude);

} // namespace qxcon
