// The code generator: checks the syntax tree and turns it into x86-32 code and data for the
// image writer, with what the symbol file needs to describe the program.
#pragma once

#include "ast.h"
#include "pe_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qxcon {

struct SymbolVariable {
    std::string name;         // upper case
    std::uint8_t type = 0;    // type code, + 32 for an array
    std::uint16_t procedure = 0;
    std::uint16_t storage = 0;
    std::int32_t address = 0; // data offset or frame offset
    std::uint16_t size = 0;
    std::uint16_t typeNumber = 0;
};

struct SymbolMember {
    std::string name;
    std::uint8_t type = 0;
    std::uint16_t typeNumber = 0;
    std::uint32_t offset = 0;
    bool array = false;
    std::uint16_t elementSize = 0;
    std::int32_t lower = 0, upper = 0;
};

struct SymbolType {
    std::uint16_t number = 0;
    std::vector<SymbolMember> members;
};

struct SymbolProcedure {
    std::uint16_t number = 0;
    std::uint32_t start = 0;  // code offset
    std::uint32_t size = 0;   // code bytes
};

struct GeneratedProgram {
    ImageInput image;
    // Per global line (index 0 = line 1): code offset of the line's first byte and its size.
    std::vector<std::uint32_t> lineStart;
    std::vector<std::uint32_t> lineSize;
    std::uint32_t resetOffset = 0;
    std::vector<SymbolProcedure> procedures;
    std::vector<SymbolVariable> variables;
    std::vector<SymbolType> types;
};

// Throws CompileError. lineCount is the number of global lines; debug puts an int3 first in
// every line that has code and keeps the frame's error byte current.
GeneratedProgram generateProgram(const Program& program, int lineCount, bool debug);

} // namespace qxcon
