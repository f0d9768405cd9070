// Writes the .QXR file: a relocatable image of a resource section (type, name and language
// directories, data entries, name strings, data) behind a header listing the places to relocate.
#pragma once

#include "res_reader.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace qxres {

constexpr std::uint32_t QxrMagic = 0x52430500;
constexpr std::uint32_t DirectoryTimeStamp = 0x3339CAE4;
constexpr std::uint32_t OutputLanguage = 0x409;

// Orders two ResIds: strings before numbers, strings by their stored bytes (unsigned, a prefix
// first), numbers by their 16-bit id. Returns <0, 0 or >0.
int compareResIds(const ResourceSet& set, ResId a, ResId b);

// Sorts the resources by type, then each run of equal type by name, with a middle-pivot
// quicksort that exchanges whole records (the order of equal keys follows from its exchanges).
void sortResources(ResourceSet& set);

// Sorts the resources and returns the whole .QXR file: header, relocations and image.
// Fills each resource's name offset.
std::vector<unsigned char> buildQxrFile(ResourceSet& set);

// Builds the file and writes it under `outputName`. Returns 0 on success; otherwise prints why,
// leaves no partial file behind and returns 1.
int WriteQxrFile(const std::string& outputName, ResourceSet& set, std::ostream& console);

} // namespace qxres
