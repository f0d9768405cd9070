// Reads a 32-bit .RES file into the resource table, name table and data that the .QXR writer converts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace qxres {

// A resource type or name. Numeric when its low 16 bits are 0xFFFF (the id is then in the high
// 16 bits, exactly as the 4-byte field lies in the file); otherwise a 1-based name table index.
using ResId = std::uint32_t;

constexpr bool isNumeric(ResId id) { return (id & 0xFFFFu) == 0xFFFFu; }
constexpr std::uint16_t numericValue(ResId id) { return static_cast<std::uint16_t>(id >> 16); }
constexpr ResId numericResId(std::uint16_t id) { return (static_cast<ResId>(id) << 16) | 0xFFFFu; }

// The dialog-include type: such entries are neither counted nor kept.
constexpr std::uint16_t DialogIncludeType = 17;

// One kept resource.
struct ResourceRecord {
    ResId type = 0;
    ResId name = 0;
    std::uint16_t wordAfterName = 0; // the header word after the Name field; carried, never written
    std::int32_t index = 0;          // 1-based position among the kept resources, in file order
    std::uint32_t size = 0;          // bytes of data
    std::uint32_t nameOffset = 0;    // offset of the name's string in the .QXR string table (writer)
    std::size_t dataStart = 0;       // byte offset of the data in ResourceSet::fileBytes
};

// Everything read from one .RES file.
struct ResourceSet {
    std::vector<unsigned char> fileBytes;  // the whole file as loaded; resource data lives here
    std::vector<std::string> names;        // name table: UTF-16LE bytes with the terminating zero char
    std::vector<ResourceRecord> resources; // kept resources, in file order until the writer sorts them

    // The stored bytes of a string ResId (index 1 is names[0]).
    const std::string& nameBytes(ResId id) const { return names[id - 1]; }
    std::string_view data(const ResourceRecord& r) const
    {
        if (r.size == 0)
            return {};
        return {reinterpret_cast<const char*>(fileBytes.data()) + r.dataStart, r.size};
    }
};

// Adds ".res" when the name has no extension.
std::string withResExtension(const std::string& fileName);

// Position of the extension's "." in a file name, or npos when a "\", "/" or ":" comes first
// scanning back from the end.
std::size_t extensionPosition(const std::string& fileName);

// Interprets the bytes of a .RES file already in memory. Prints the reason on `console` and
// returns 0 when nothing can be converted; otherwise returns the number of kept resources.
// `set.fileBytes` must hold the file; `displayName` is the name used in messages.
std::size_t parseResFile(ResourceSet& set, const std::string& displayName, std::ostream& console);

// Loads and interprets a .RES file (".res" is added when the name has no extension).
// Returns the number of kept resources, or 0 after printing why there are none.
std::size_t ReadResFile(const std::string& fileName, ResourceSet& set, std::ostream& console);

} // namespace qxres
