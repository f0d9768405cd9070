// Generates a large, deterministic 32-bit .RES file for timing the converter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qxbench {

// Largest total of data a shape may ask for: every size must fit the 32-bit DataSize field,
// and a converted image must stay within 2 GB.
constexpr std::uint64_t MaxTotalDataBytes = 0x7FFFFFFF;

// What the generated file should look like. The same shape always gives the same bytes.
struct BigResShape {
    std::size_t resourceCount = 10'000;        // resources after the leading empty entry
    std::uint64_t totalDataBytes = 50'000'000; // resource data in all, padding not counted (approximate)
    std::uint64_t mix = 0x5158524553ull;       // varies the mix while keeping it reproducible
};

// What was written.
struct BigResSummary {
    std::size_t resources = 0;
    std::size_t stringTypes = 0;   // distinct string type names used
    std::size_t numericTypes = 0;  // distinct numeric types used
    std::uint64_t dataBytes = 0;   // resource data, padding not counted
    std::uint64_t fileBytes = 0;   // size of the whole file
};

// Writes the file. Returns false when the shape asks for more than MaxTotalDataBytes or the
// file cannot be created or written completely; a partial file is removed.
bool writeBigRes(const std::string& path, const BigResShape& shape, BigResSummary& summary);

} // namespace qxbench
