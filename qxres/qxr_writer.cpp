// Sorts the resource table, lays out the .QXR directories and strings in memory, and writes
// the file with each resource's data taken straight from the loaded .RES bytes.
#include "qxr_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <ostream>
#include <stdexcept>
#include <unordered_map>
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

// True when no two records in lo..hi have equal keys: their sorted order is then the same
// whatever sort produces it.
template <class Key>
bool keysDistinct(const ResourceSet& set, std::ptrdiff_t lo, std::ptrdiff_t hi, Key key)
{
    std::vector<ResId> keys;
    keys.reserve(static_cast<std::size_t>(hi - lo + 1));
    for (std::ptrdiff_t k = lo; k <= hi; ++k)
        keys.push_back(key(set.resources[static_cast<std::size_t>(k)]));
    auto less = [&](ResId a, ResId b) { return compareResIds(set, a, b) < 0; };
    std::sort(keys.begin(), keys.end(), less);
    return std::adjacent_find(keys.begin(), keys.end(), [&](ResId a, ResId b) { return !less(a, b); }) == keys.end();
}

// Middle-pivot quicksort over records lo..hi (inclusive) on the ResId that `key` picks; the
// order it leaves equal keys in is part of the output. The smaller part is sorted by recursion
// and the larger by the loop, which keeps the stack shallow; the parts are disjoint, so the
// order in which they are sorted changes nothing. Some input orders drive this pivot choice
// into quadratic time: after `depthLeft` partitions a range whose keys are all distinct is
// handed to std::sort, which can only give the same result.
template <class Key>
void quickSort(ResourceSet& set, std::ptrdiff_t lo, std::ptrdiff_t hi, Key key, int depthLeft)
{
    auto& r = set.resources;
    while (lo < hi) {
        if (depthLeft-- == 0) {
            if (keysDistinct(set, lo, hi, key)) {
                std::sort(r.begin() + lo, r.begin() + hi + 1, [&](const ResourceRecord& a, const ResourceRecord& b) {
                    return compareResIds(set, key(a), key(b)) < 0;
                });
                return;
            }
        }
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
            quickSort(set, lo, j, key, depthLeft);
            lo = i;
        } else {
            quickSort(set, i, hi, key, depthLeft);
            hi = j;
        }
    }
}

// Sorts lo..hi by the key; a balanced run needs about 2 log2(n) levels of partitions.
template <class Key>
void quickSortRange(ResourceSet& set, std::size_t lo, std::size_t hi, Key key)
{
    int depth = 16;
    for (std::size_t n = hi - lo + 1; n > 1; n >>= 1)
        depth += 2;
    quickSort(set, static_cast<std::ptrdiff_t>(lo), static_cast<std::ptrdiff_t>(hi), key, depth);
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

// Every directory counts its named and its numbered entries in 16 bits. Checked before
// anything is sorted, so that an impossible file is refused at once.
void checkDirectoryLimits(const ResourceSet& set)
{
    struct Counts {
        std::size_t named = 0;
        std::size_t numbered = 0;
        bool fits() const { return named <= 0xFFFF && numbered <= 0xFFFF; }
    };
    Counts root;
    std::unordered_map<ResId, Counts> perType;
    for (const ResourceRecord& r : set.resources) {
        auto [type, added] = perType.try_emplace(r.type);
        if (added)
            ++(isNumeric(r.type) ? root.numbered : root.named);
        ++(isNumeric(r.name) ? type->second.numbered : type->second.named);
    }
    bool fits = root.fits();
    for (const auto& entry : perType)
        fits = fits && entry.second.fits();
    if (!fits)
        throw ImageLimitError("Error: more than 65535 entries in one resource directory");
}

void putDirectoryHeader(std::vector<unsigned char>& out, std::size_t at, std::size_t named, std::size_t numbered)
{
    putU32(out, at, 0);
    putU32(out, at + 4, DirectoryTimeStamp);
    putU16(out, at + 8, 0);
    putU16(out, at + 10, 0);
    putU16(out, at + 12, static_cast<std::uint16_t>(named));
    putU16(out, at + 14, static_cast<std::uint16_t>(numbered));
}

void putDirectoryEntry(std::vector<unsigned char>& out, std::size_t at, std::uint32_t name, std::uint32_t offset)
{
    putU32(out, at, name);
    putU32(out, at + 4, offset);
}

// A .QXR file before its resource data: everything up to the end of the string table, and
// where in the file each sorted resource's data goes.
struct QxrLayout {
    std::vector<unsigned char> head; // magic, relocations, directories, data entries, strings
    std::vector<std::uint64_t> dataAt; // file offset of each resource's data, in sorted order
    std::uint64_t fileSize = 0;        // ends with the last byte of data (or of the strings)
};

// Sorts the resources and lays out the file around them.
QxrLayout layOut(ResourceSet& set)
{
    checkDirectoryLimits(set);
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
    const std::uint64_t headerSize = 8 + 4 * n;

    QxrLayout layout;
    layout.dataAt.reserve(res.size());
    std::uint64_t imageSize = stringStart + strings.size();
    std::uint64_t data = alignUp4(imageSize);
    for (const ResourceRecord& r : res) {
        layout.dataAt.push_back(headerSize + data);
        if (r.size > 0)
            imageSize = data + r.size;
        data = alignUp4(data + r.size);
    }
    if (imageSize > MaxImageSize || n > MaxImageSize / 4)
        throw ImageLimitError("Error: the resources are too large for one resource image");
    layout.fileSize = headerSize + imageSize;

    auto& out = layout.head;
    out.assign(static_cast<std::size_t>(headerSize + stringStart + strings.size()), 0);
    const auto S = static_cast<std::uint32_t>(stringStart);
    auto img = [&](std::uint64_t offset) { return static_cast<std::size_t>(headerSize + offset); };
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
    std::uint64_t rootEntry = DirectoryHeaderSize;
    std::uint64_t typeDir = typeDirStart;
    std::uint64_t langDir = langDirStart;
    std::uint64_t dataEntry = dataEntryStart;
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
            putU32(out, img(dataEntry), static_cast<std::uint32_t>(layout.dataAt[k] - headerSize));
            putU32(out, img(dataEntry + 4), r.size);
            putU32(out, relocation, static_cast<std::uint32_t>(dataEntry));
            relocation += 4;
            dataEntry += DataEntrySize;
        }
    }
    return layout;
}

// Hands the file to `write` in order: the head, then each resource's data behind the zero
// bytes that align it. The data goes straight from the loaded .RES bytes.
template <class Write>
void emit(const ResourceSet& set, const QxrLayout& layout, Write write)
{
    static const unsigned char zeros[4] = {};
    write(layout.head.data(), layout.head.size());
    std::uint64_t at = layout.head.size();
    for (std::size_t k = 0; k < set.resources.size(); ++k) {
        const std::string_view bytes = set.data(set.resources[k]);
        if (bytes.empty())
            continue;
        write(zeros, static_cast<std::size_t>(layout.dataAt[k] - at));
        write(bytes.data(), bytes.size());
        at = layout.dataAt[k] + bytes.size();
    }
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
    quickSortRange(set, 0, r.size() - 1, [](const ResourceRecord& x) { return x.type; });
    std::size_t runStart = 0;
    for (std::size_t i = 1; i <= r.size(); ++i) {
        if (i == r.size() || compareResIds(set, r[i].type, r[runStart].type) != 0) {
            quickSortRange(set, runStart, i - 1, [](const ResourceRecord& x) { return x.name; });
            runStart = i;
        }
    }
}

std::vector<unsigned char> buildQxrFile(ResourceSet& set)
{
    const QxrLayout layout = layOut(set);
    std::vector<unsigned char> file;
    file.reserve(static_cast<std::size_t>(layout.fileSize));
    emit(set, layout, [&](const void* bytes, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        file.insert(file.end(), p, p + size);
    });
    return file;
}

int WriteQxrFile(const std::string& outputName, ResourceSet& set, std::ostream& console)
{
    QxrLayout layout;
    try {
        layout = layOut(set);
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
    bool written = true;
    emit(set, layout, [&](const void* bytes, std::size_t size) {
        written = written && std::fwrite(bytes, 1, size, out) == size;
    });
    if (std::fclose(out) != 0 || !written) {
        std::remove(outputName.c_str());
        console << "Error: unable to write output file " << outputName << '\n';
        return 1;
    }
    return 0;
}

} // namespace qxres
