// Sorts the resource table and lays out the .QXR file in memory, then writes it in one piece.
#include "qxr_writer.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace qxres {

namespace {

constexpr std::uint32_t HighBit = 0x80000000u;
constexpr std::uint64_t MaxImageSize = 0x7FFFFFFFu; // directory offsets must keep the high bit clear
constexpr std::size_t DirectoryHeaderSize = 16;
constexpr std::size_t DirectoryEntrySize = 8;
constexpr std::size_t DataEntrySize = 16;

// Raised when the resources cannot be represented in a resource image.
struct ImageLimitError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::uint64_t alignUp4(std::uint64_t v) { return (v + 3) & ~std::uint64_t{3}; }

void putU16(std::vector<unsigned char>& out, std::size_t at, std::uint16_t v)
{
    out[at] = static_cast<unsigned char>(v);
    out[at + 1] = static_cast<unsigned char>(v >> 8);
}

void putU32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t v)
{
    putU16(out, at, static_cast<std::uint16_t>(v));
    putU16(out, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// Middle-pivot quicksort over records lo..hi (inclusive) on the ResId that `key` picks.
// The smaller part is sorted by recursion and the larger by the loop, which keeps the stack
// shallow; the parts are disjoint, so the order in which they are sorted changes nothing.
template <class Key>
void quickSort(ResourceSet& set, std::ptrdiff_t lo, std::ptrdiff_t hi, Key key)
{
    auto& r = set.resources;
    while (lo < hi) {
        const ResId pivot = key(r[static_cast<std::size_t>((lo + hi) / 2)]);
        std::ptrdiff_t i = lo;
        std::ptrdiff_t j = hi;
        do {
            while (compareResIds(set, key(r[static_cast<std::size_t>(i)]), pivot) < 0)
                ++i;
            while (compareResIds(set, pivot, key(r[static_cast<std::size_t>(j)])) < 0)
                --j;
            if (i <= j) {
                std::swap(r[static_cast<std::size_t>(i)], r[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            quickSort(set, lo, j, key);
            lo = i;
        } else {
            quickSort(set, i, hi, key);
            hi = j;
        }
    }
}

// One distinct type of the sorted table.
struct TypeGroup {
    ResId type = 0;
    std::uint32_t stringOffset = 0; // offset of a string type's name in the string table
    std::size_t first = 0;          // index of its first resource in sorted order
    std::size_t count = 0;
    std::size_t named = 0;    // resources named by strings
    std::size_t numbered = 0; // resources named by numbers
};

// Appends a name to the string table as a character count and its UTF-16LE characters.
std::uint32_t appendString(std::vector<unsigned char>& table, const std::string& stored)
{
    const std::size_t chars = (stored.size() - 2) / 2;
    if (chars > 0xFFFF)
        throw ImageLimitError("Error: a resource name is longer than 65535 characters");
    const auto offset = static_cast<std::uint32_t>(table.size());
    table.push_back(static_cast<unsigned char>(chars));
    table.push_back(static_cast<unsigned char>(chars >> 8));
    table.insert(table.end(), stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(chars * 2));
    return offset;
}

std::vector<TypeGroup> groupTypes(ResourceSet& set, std::vector<unsigned char>& strings)
{
    std::vector<TypeGroup> groups;
    auto& res = set.resources;
    for (std::size_t i = 0; i < res.size(); ++i) {
        if (i == 0 || res[i].type != res[i - 1].type) {
            TypeGroup g;
            g.type = res[i].type;
            g.first = i;
            if (!isNumeric(g.type))
                g.stringOffset = appendString(strings, set.nameBytes(g.type));
            groups.push_back(g);
        }
        TypeGroup& g = groups.back();
        ++g.count;
        if (isNumeric(res[i].name)) {
            ++g.numbered;
        } else {
            ++g.named;
            res[i].nameOffset = appendString(strings, set.nameBytes(res[i].name));
        }
    }
    return groups;
}

std::uint16_t directoryCount(std::size_t count)
{
    if (count > 0xFFFF)
        throw ImageLimitError("Error: more than 65535 entries in one resource directory");
    return static_cast<std::uint16_t>(count);
}

void putDirectoryHeader(std::vector<unsigned char>& out, std::size_t at, std::size_t named, std::size_t numbered)
{
    putU32(out, at, 0);
    putU32(out, at + 4, DirectoryTimeStamp);
    putU16(out, at + 8, 0);
    putU16(out, at + 10, 0);
    putU16(out, at + 12, directoryCount(named));
    putU16(out, at + 14, directoryCount(numbered));
}

void putDirectoryEntry(std::vector<unsigned char>& out, std::size_t at, std::uint32_t name, std::uint32_t offset)
{
    putU32(out, at, name);
    putU32(out, at + 4, offset);
}

} // namespace

int compareResIds(const ResourceSet& set, ResId a, ResId b)
{
    const bool numericA = isNumeric(a);
    const bool numericB = isNumeric(b);
    if (numericA && numericB)
        return static_cast<int>(numericValue(a)) - static_cast<int>(numericValue(b));
    if (numericA != numericB)
        return numericA ? 1 : -1;
    // std::string compares bytes as unsigned values, and a prefix before the longer string.
    const int c = set.nameBytes(a).compare(set.nameBytes(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void sortResources(ResourceSet& set)
{
    auto& r = set.resources;
    if (r.empty())
        return;
    quickSort(set, 0, static_cast<std::ptrdiff_t>(r.size()) - 1, [](const ResourceRecord& x) { return x.type; });
    std::size_t runStart = 0;
    for (std::size_t i = 1; i <= r.size(); ++i) {
        if (i == r.size() || compareResIds(set, r[i].type, r[runStart].type) != 0) {
            quickSort(set, static_cast<std::ptrdiff_t>(runStart), static_cast<std::ptrdiff_t>(i) - 1,
                      [](const ResourceRecord& x) { return x.name; });
            runStart = i;
        }
    }
}

std::vector<unsigned char> buildQxrFile(ResourceSet& set)
{
    sortResources(set);
    std::vector<unsigned char> strings;
    const std::vector<TypeGroup> groups = groupTypes(set, strings);
    const auto& res = set.resources;
    const std::uint64_t types = groups.size();
    const std::uint64_t n = res.size();

    const std::uint64_t typeDirStart = DirectoryHeaderSize + DirectoryEntrySize * types;
    const std::uint64_t langDirStart = typeDirStart + DirectoryHeaderSize * types + DirectoryEntrySize * n;
    const std::uint64_t dataEntryStart = 16 * (types + n + 1) + 8 * (2 * n + types);
    const std::uint64_t stringStart = dataEntryStart + DataEntrySize * n;
    const std::uint64_t firstData = alignUp4(stringStart + strings.size());

    // The image ends with the last byte written: the string table or the last non-empty data.
    std::uint64_t imageSize = stringStart + strings.size();
    for (std::uint64_t at = firstData; const ResourceRecord& r : res) {
        if (r.size > 0)
            imageSize = at + r.size;
        at = alignUp4(at + r.size);
    }
    if (imageSize > MaxImageSize || n > 0xFFFFFFFFu / 4)
        throw ImageLimitError("Error: the resources are too large for one resource image");

    const std::size_t headerSize = 8 + 4 * static_cast<std::size_t>(n);
    std::vector<unsigned char> out(headerSize + static_cast<std::size_t>(imageSize), 0);
    const auto S = static_cast<std::uint32_t>(stringStart);
    auto img = [&](std::uint64_t offset) { return headerSize + static_cast<std::size_t>(offset); };
    auto entryName = [&](ResId id, std::uint32_t stringOffset) {
        return isNumeric(id) ? std::uint32_t{numericValue(id)} : HighBit + S + stringOffset;
    };

    if (!strings.empty())
        std::memcpy(&out[img(stringStart)], strings.data(), strings.size());
    std::size_t namedTypes = 0;
    for (const TypeGroup& g : groups)
        namedTypes += isNumeric(g.type) ? 0 : 1;
    putDirectoryHeader(out, img(0), namedTypes, groups.size() - namedTypes);

    putU32(out, 0, QxrMagic);
    putU32(out, 4, static_cast<std::uint32_t>(n));
    std::size_t relocation = 8;
    auto rootEntry = DirectoryHeaderSize;
    auto typeDir = typeDirStart;
    auto langDir = langDirStart;
    auto dataEntry = dataEntryStart;
    auto data = firstData;
    for (const TypeGroup& g : groups) {
        putDirectoryEntry(out, img(rootEntry), entryName(g.type, g.stringOffset), HighBit + static_cast<std::uint32_t>(typeDir));
        rootEntry += DirectoryEntrySize;
        putDirectoryHeader(out, img(typeDir), g.named, g.numbered);
        typeDir += DirectoryHeaderSize;
        for (std::size_t k = g.first; k < g.first + g.count; ++k) {
            const ResourceRecord& r = res[k];
            putDirectoryEntry(out, img(typeDir), entryName(r.name, r.nameOffset), HighBit + static_cast<std::uint32_t>(langDir));
            typeDir += DirectoryEntrySize;
            putDirectoryHeader(out, img(langDir), 0, 1);
            putDirectoryEntry(out, img(langDir + DirectoryHeaderSize), OutputLanguage, static_cast<std::uint32_t>(dataEntry));
            langDir += DirectoryHeaderSize + DirectoryEntrySize;
            putU32(out, img(dataEntry), static_cast<std::uint32_t>(data));
            putU32(out, img(dataEntry + 4), r.size);
            putU32(out, relocation, static_cast<std::uint32_t>(dataEntry));
            relocation += 4;
            dataEntry += DataEntrySize;
            const std::string_view bytes = set.data(r);
            if (!bytes.empty())
                std::memcpy(&out[img(data)], bytes.data(), bytes.size());
            data = alignUp4(data + r.size);
        }
    }
    return out;
}

int WriteQxrFile(const std::string& outputName, ResourceSet& set, std::ostream& console)
{
    std::vector<unsigned char> file;
    try {
        file = buildQxrFile(set);
    } catch (const ImageLimitError& e) {
        console << e.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        console << "Error: not enough memory\n";
        return 1;
    }
    std::FILE* out = std::fopen(outputName.c_str(), "wb");
    if (!out) {
        console << "Error: unable to open output file " << outputName << '\n';
        return 1;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !written) {
        std::remove(outputName.c_str());
        console << "Error: unable to write output file " << outputName << '\n';
        return 1;
    }
    return 0;
}

} // namespace qxres
