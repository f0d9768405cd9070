// The converted resource file (.QXR) a program names with #RESOURCE: read, checked, and made
// into the program's resource section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxcon {

// A resource section image whose data-entry addresses are relative to the section's start.
struct ResourceImage {
    std::vector<std::uint8_t> image;        // the directories, data entries, names and data
    std::vector<std::uint32_t> relocations; // offsets of the OffsetToData fields to move
};

// Reads the bytes of a .QXR file. False, with the reason in `why`, when they do not hold
// together: a wrong magic, a relocation list or a directory, data entry, name or data that runs
// past the end, or a relocation that is not the address field of a data entry.
bool readResourceImage(const std::vector<std::uint8_t>& file, ResourceImage& out, std::string& why);

// The section's bytes for the place `sectionRva`: each listed address gets the section's place
// added, and the image is padded with zeros to a multiple of 4 bytes.
std::vector<std::uint8_t> placeResourceImage(const ResourceImage& image, std::uint32_t sectionRva);

} // namespace qxcon
