// Reads a 32-bit .RES file: loads it whole, checks every header against the loaded bytes,
// and builds the resource table and the name table.
#include "res_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <unordered_map>

namespace qxres {

namespace {

// A 32-bit .RES file starts with an empty entry: DataSize 0, HeaderSize 32.
constexpr unsigned char ResSignature[8] = {0, 0, 0, 0, 0x20, 0, 0, 0};
constexpr std::size_t FirstEntryOffset = 32;

std::uint16_t readU16(const std::vector<unsigned char>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t readU32(const std::vector<unsigned char>& b, std::size_t at)
{
    return static_cast<std::uint32_t>(readU16(b, at)) | (static_cast<std::uint32_t>(readU16(b, at + 2)) << 16);
}

// A Type or Name field as it lies in a header.
struct HeaderField {
    std::size_t start = 0; // file offset
    std::size_t size = 0;  // bytes: 4 for a numeric field, 2 x (characters + 1) for a string
    bool numeric = false;
    std::uint32_t raw = 0; // the 4 bytes of a numeric field
};

// One resource entry, checked to lie wholly within the loaded bytes.
struct EntryView {
    HeaderField type;
    HeaderField name;
    std::uint16_t wordAfterName = 0;
    std::uint32_t dataSize = 0;
    std::size_t dataStart = 0;
};

enum class FieldResult { Ok, Truncated, Unterminated };

// Reads a Type or Name field at `at`, within the file.
FieldResult readField(const std::vector<unsigned char>& b, std::size_t at, HeaderField& field)
{
    field.start = at;
    if (at + 2 > b.size())
        return FieldResult::Truncated;
    if (readU16(b, at) == 0xFFFF) {
        if (at + 4 > b.size())
            return FieldResult::Truncated;
        field.numeric = true;
        field.raw = readU32(b, at);
        field.size = 4;
        return FieldResult::Ok;
    }
    for (std::size_t p = at; p + 2 <= b.size(); p += 2) {
        if (readU16(b, p) == 0) {
            field.size = p + 2 - at;
            return FieldResult::Ok;
        }
    }
    return FieldResult::Unterminated;
}

bool allZero(const std::vector<unsigned char>& b, std::size_t from)
{
    for (std::size_t p = from; p < b.size(); ++p)
        if (b[p] != 0)
            return false;
    return true;
}

// Walks and checks every entry after the leading empty one. On damage, prints why and
// returns nothing. Zero bytes after the last entry are taken as padding.
std::optional<std::vector<EntryView>> scanEntries(const std::vector<unsigned char>& b, const std::string& displayName,
                                                  std::ostream& console)
{
    std::vector<EntryView> entries;
    auto damaged = [&](std::size_t at, const char* why) {
        console << "Error: " << displayName << " is damaged: the resource entry at offset " << at << ' ' << why
                << '\n';
        return std::nullopt;
    };
    std::size_t at = FirstEntryOffset;
    while (at < b.size()) {
        if (allZero(b, at))
            break;
        if (at + 8 > b.size())
            return damaged(at, "runs past the end of the file");
        EntryView e;
        e.dataSize = readU32(b, at);
        const std::uint64_t headerSize = readU32(b, at + 4);
        FieldResult fields = readField(b, at + 8, e.type);
        if (fields == FieldResult::Ok)
            fields = readField(b, e.type.start + e.type.size, e.name);
        if (fields == FieldResult::Truncated)
            return damaged(at, "runs past the end of the file");
        if (fields == FieldResult::Unterminated)
            return damaged(at, "has a name without its terminating zero");
        const std::size_t fieldsEnd = e.name.start + e.name.size;
        if (headerSize < fieldsEnd - at)
            return damaged(at, "has a header shorter than its own fields");
        const std::uint64_t dataStart = at + headerSize;
        const std::uint64_t dataEnd = dataStart + e.dataSize;
        if (dataEnd > b.size())
            return damaged(at, "runs past the end of the file");
        if (fieldsEnd + 2 <= dataStart)
            e.wordAfterName = readU16(b, fieldsEnd);
        e.dataStart = static_cast<std::size_t>(dataStart);
        entries.push_back(e);
        at = static_cast<std::size_t>((dataEnd + 3) & ~std::uint64_t{3});
    }
    return entries;
}

bool isDialogInclude(const HeaderField& type) { return type.numeric && numericValue(type.raw) == DialogIncludeType; }

bool isTypeZero(const HeaderField& type) { return type.numeric && numericValue(type.raw) == 0; }

std::size_t buildTables(ResourceSet& set, const std::vector<EntryView>& entries, std::size_t counted)
{
    const auto& b = set.fileBytes;
    std::size_t stringFields = 0;
    for (const EntryView& e : entries) {
        stringFields += e.type.numeric ? 0 : 1;
        stringFields += (!isDialogInclude(e.type) && !e.name.numeric) ? 1 : 0;
    }
    set.resources.clear();
    set.names.clear();
    set.resources.reserve(counted);
    set.names.reserve(stringFields);

    // Every stored string maps to its first index: a type takes the first equal entry, type or name.
    std::unordered_map<std::string, ResId> firstIndex;
    firstIndex.reserve(stringFields);
    auto fieldBytes = [&](const HeaderField& f) {
        return std::string(reinterpret_cast<const char*>(b.data()) + f.start, f.size);
    };
    auto append = [&](std::string bytes) {
        set.names.push_back(std::move(bytes));
        const auto index = static_cast<ResId>(set.names.size());
        firstIndex.emplace(set.names.back(), index);
        return index;
    };

    for (const EntryView& e : entries) {
        if (isDialogInclude(e.type) || isTypeZero(e.type))
            continue;
        ResourceRecord r;
        if (e.type.numeric) {
            r.type = e.type.raw;
        } else {
            std::string bytes = fieldBytes(e.type);
            auto found = firstIndex.find(bytes);
            r.type = found != firstIndex.end() ? found->second : append(std::move(bytes));
        }
        r.name = e.name.numeric ? e.name.raw : append(fieldBytes(e.name));
        r.wordAfterName = e.wordAfterName;
        r.index = static_cast<std::int32_t>(set.resources.size() + 1);
        r.size = e.dataSize;
        r.dataStart = e.dataStart;
        set.resources.push_back(r);
    }
    return set.resources.size();
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

enum class LoadResult { Ok, NotFound, OpenFailed, ReadFailed };

LoadResult loadFile(const std::string& name, std::vector<unsigned char>& bytes)
{
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name.c_str(), "rb"));
    if (!file)
        return errno == ENOENT || errno == ENOTDIR ? LoadResult::NotFound : LoadResult::OpenFailed;
    bytes.clear();
    long length = -1;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        length = std::ftell(file.get());
        std::rewind(file.get());
    }
    // The first block is read on its own: a folder can open and report any size, and the
    // size is trusted only once reading works. The rest then goes straight into place.
    bytes.resize(1 << 16);
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    while (got == bytes.size()) {
        const int next = std::fgetc(file.get()); // exactly full: is there more?
        if (next == EOF)
            break;
        const std::size_t expected = length > 0 ? static_cast<std::size_t>(length) : 0;
        const std::size_t want = expected > got + 1 ? expected : (got + 1) * 2;
        bytes.resize(want);
        bytes[got++] = static_cast<unsigned char>(next);
        got += std::fread(bytes.data() + got, 1, want - got, file.get());
    }
    bytes.resize(got);
    return std::ferror(file.get()) ? LoadResult::ReadFailed : LoadResult::Ok;
}

} // namespace

std::size_t extensionPosition(const std::string& fileName)
{
    for (std::size_t p = fileName.size(); p-- > 0;) {
        const char c = fileName[p];
        if (c == '\\' || c == '/' || c == ':')
            return std::string::npos;
        if (c == '.')
            return p;
    }
    return std::string::npos;
}

std::string withResExtension(const std::string& fileName)
{
    return extensionPosition(fileName) == std::string::npos ? fileName + ".res" : fileName;
}

std::size_t parseResFile(ResourceSet& set, const std::string& displayName, std::ostream& console)
{
    const auto& b = set.fileBytes;
    if (b.size() < sizeof ResSignature || !std::equal(std::begin(ResSignature), std::end(ResSignature), b.begin())) {
        console << "Error: Not a 32-bit Resource File\n"
                << "(make sure you are using the 32-bit Resource Compiler)\n";
        return 0;
    }
    if (b.size() < FirstEntryOffset) {
        console << "Error: " << displayName << " is damaged: its first entry runs past the end of the file\n";
        return 0;
    }
    const auto entries = scanEntries(b, displayName, console);
    if (!entries)
        return 0;
    std::size_t counted = 0;
    for (const EntryView& e : *entries)
        counted += isDialogInclude(e.type) ? 0 : 1;
    // Type 0 entries are counted but never kept, so a file of nothing else has no objects either.
    if (counted == 0 || buildTables(set, *entries, counted) == 0) {
        console << "Error: " << displayName << " has no objects!\n";
        return 0;
    }
    return set.resources.size();
}

std::size_t ReadResFile(const std::string& fileName, ResourceSet& set, std::ostream& console)
{
    const std::string name = withResExtension(fileName);
    try {
        switch (loadFile(name, set.fileBytes)) {
        case LoadResult::NotFound:
            console << "File not found:  Unable to locate " << name << '\n';
            return 0;
        case LoadResult::OpenFailed:
            console << "Error opening file " << name << '\n';
            return 0;
        case LoadResult::ReadFailed:
            console << "Error reading from file " << name << '\n';
            return 0;
        case LoadResult::Ok:
            break;
        }
        return parseResFile(set, name, console);
    } catch (const std::bad_alloc&) {
        set = ResourceSet{};
        console << "Error: not enough memory\n";
        return 0;
    }
}

} // namespace qxres
