// Writes a complete 32-bit console executable: headers, code, import table and data.
#pragma once

#include "resource_image.h"
#include "x86_asm.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qxcon {

inline constexpr std::uint32_t imageBase = 0x00400000;
inline constexpr std::uint32_t codeRva = 0x1000;

struct ImageInput {
    std::vector<std::uint8_t> code;           // placed at codeRva
    std::vector<Fixup> fixups;
    std::uint32_t entryOffset = 0;            // entry point, from the start of the code
    std::vector<std::uint8_t> data;           // initialised data
    std::uint32_t dataSize = 0;               // whole data section, zero-filled past data
    std::string dllName;
    std::vector<std::string> imports;         // function names, in slot order
    ResourceImage resources;                  // the .rsrc section; none when its image is empty
};

struct ImageLayout {
    std::uint32_t dataRva = 0;
    std::uint32_t importRva = 0;
    std::uint32_t iatRva = 0;
    std::uint32_t resourceRva = 0;            // 0 without resources
};

// The executable's bytes; layout receives where the sections went.
std::vector<std::uint8_t> buildImage(const ImageInput& in, ImageLayout* layout);

} // namespace qxcon
