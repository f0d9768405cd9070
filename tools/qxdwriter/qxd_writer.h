// Writes debugger symbol files (.QXD) from a plain description of a compiled program: its
// source files and segments, the code size of every line, procedures, variables and
// user-defined types. Used by the stand-in compiler and by the tests.
//
// Layout written: a 1274-byte header, then whole 16384-byte blocks. In each block the slot
// words grow upward from offset 2 and the records downward from the block's end; a record
// that does not fit starts the next block. Records are made in this order: file names,
// segments, stream nodes, procedures, then each variable's name record followed by its
// instances, then the members of each user-defined type. Lists and hash chains keep the
// order of the description; bit 16 of every reference is 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qxdwriter {

struct Segment {
    std::uint16_t file = 1;      // source file number, counted from 1
    std::uint16_t lineCount = 0;
    std::uint8_t kind = 1;       // 1 for lines the debugger maps addresses back to
};

struct Procedure {
    std::uint16_t number = 0;    // non-zero
    std::int32_t start = 0;      // absolute address of its code (0: the debugger skips it)
    std::int32_t size = 0;       // code bytes - 1 (the reader takes start + size as the last byte)
};

struct Instance {
    std::uint8_t type = 0;       // type code, + 32 for an array
    std::uint16_t procedure = 0; // 0 for a global
    std::uint16_t storage = 0;   // storage flags
    std::int32_t address = 0;    // address or offset, by the storage flags
    std::uint16_t size = 0;      // bytes, for the types whose size is not fixed
    std::uint32_t typeNumber = 0; // user-defined type number (written as 4 bytes for a global, 2 for a local)
};

struct Variable {
    std::string name;            // stored as given: give it in upper case
    std::uint8_t flags = 0;
    std::vector<Instance> instances;
};

struct Member {
    std::string name;            // upper case
    std::uint8_t type = 0;       // member type code
    std::uint16_t typeNumber = 0; // the member's own user-defined type, when it is one
    std::uint32_t offset = 0;    // bytes from the start of the owner
    bool array = false;          // an array member: the three fields below are written
    std::uint16_t elementSize = 0;
    std::int32_t lowerBound = 0;
    std::int32_t upperBound = 0;
};

struct UserType {
    std::uint16_t number = 0;
    std::vector<Member> members;
};

struct SymbolDescription {
    std::uint16_t writerMajor = 0x0210;
    std::uint8_t writerMinor = 0x20;
    std::uint16_t oldestReaderMajor = 0x0210;
    std::uint8_t oldestReaderMinor = 0x20;
    std::uint32_t dataBase = 0;
    std::uint32_t resetAddress = 0;

    std::vector<std::string> files;   // full paths; file 1 first (at most 250 bytes each)
    std::vector<Segment> segments;    // compile order
    // The line-size stream: firstLineOffset is the code offset of global line 1 from the image
    // base, lineSizes[i] the code bytes of global line i + 1 (0 for a line without code).
    std::uint32_t firstLineOffset = 0;
    std::vector<std::uint32_t> lineSizes;
    // When set, these bytes are the stream as they are, in place of the encoded numbers.
    std::optional<std::vector<std::uint8_t>> rawStream;

    std::vector<Procedure> procedures;
    std::vector<Variable> variables;
    std::vector<UserType> types;
};

// The shortest bytes this writer uses for one stream number: 0x80 + n up to 126, else 0xFF
// followed by raw bytes (0x7F adds 126 and goes on; any other byte ends the number).
std::vector<std::uint8_t> encodeNumber(std::uint32_t n);

// The whole file. Empty, with the reason in *error when given, for a description that cannot
// be written (a name over 255 bytes, a path over 250 bytes).
std::vector<std::uint8_t> buildSymbolFile(const SymbolDescription& description,
                                          std::string* error = nullptr);

// Builds the file and writes it to path; false with the reason in *error when given.
bool writeSymbolFile(const SymbolDescription& description, const std::string& path,
                     std::string* error = nullptr);

} // namespace qxdwriter
