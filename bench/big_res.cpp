// Generates a large, deterministic 32-bit .RES file: many types, string and numeric names,
// several languages and data sizes from empty to large, as a big project's resources look.
#include "big_res.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

namespace qxbench {

namespace {

// splitmix64: tiny, fast and the same on every platform, unlike the standard distributions.
class Random {
public:
    explicit Random(std::uint64_t start) : state_(start) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A number in [lo, hi].
    std::uint64_t between(std::uint64_t lo, std::uint64_t hi) { return lo + next() % (hi - lo + 1); }

private:
    std::uint64_t state_;
};

// Numeric types whose data resource compilers carry as raw bytes (RCDATA, HTML, DLGINIT,
// user-defined numbers and so on), so random data is as valid as any. Types with a structure
// (menus, dialogs, string tables, icon groups, version) are left out, and so is the
// dialog-include type, which the converter drops.
constexpr std::array<std::uint16_t, 10> NumericTypes = {10, 23, 240, 2, 11, 19, 256, 300, 1000, 0x7FFF};

// Stems of string type names. Each appears bare and with numbers ("MYDATA", "MYDATA12"), so
// that some type names are prefixes of others.
constexpr std::array<std::string_view, 12> TypeStems = {"MYDATA", "SCRIPT", "LEVEL", "SOUND", "SHADER", "TILESET",
                                                        "PALETTE", "CONFIG", "TEXT", "MODEL", "MIDI", "BLOB"};
constexpr std::size_t StringTypeCount = 36;

// Stems of string resource names; no digits and no "_", which keeps generated names unique.
constexpr std::array<std::string_view, 16> NameStems = {"MAIN", "TITLE", "LOGO", "HELP", "INTRO", "OUTRO",
                                                        "PLAYER", "ENEMY", "WORLD", "HUD", "CREDITS", "MENU",
                                                        "BACKGROUND", "FONT", "CURSORSET", "X"};

constexpr std::array<std::uint16_t, 7> Languages = {0x409, 0x409, 0x409, 0x407, 0x40C, 0x411, 0x000};

// The numeric names of one type: a stride through 1..65533 that visits each id once, so the
// ids are unique within the type and arrive out of order.
constexpr std::uint64_t NumericIdSpan = 65533;
constexpr std::uint64_t NumericIdStride = 7919; // prime, shares no factor with 65533 = 13 x 71 x 71

std::string stringTypeName(std::size_t i)
{
    const std::string stem(TypeStems[i % TypeStems.size()]);
    return i < TypeStems.size() ? stem : stem + std::to_string(i);
}

// One resource before its data size is fixed.
struct Entry {
    std::size_t type = 0;          // index into the type list: numeric types first, then string types
    std::uint16_t numericName = 0; // the name's id, or 0 when the name is a string
    std::string stringName;        // upper-case ASCII, as resource compilers store names
    std::uint16_t language = 0;
    std::uint64_t weight = 0; // share of the total data
    std::uint64_t size = 0;   // bytes of data
};

// A weight for the data size: some empty, many small, many medium, some large, a few very large.
std::uint64_t drawWeight(Random& random)
{
    const std::uint64_t kind = random.next() % 100;
    if (kind < 4)
        return 0;
    if (kind < 44)
        return random.between(1, 300);
    if (kind < 84)
        return random.between(300, 20'000);
    if (kind < 98)
        return random.between(20'000, 500'000);
    return random.between(1'000'000, 4'000'000);
}

// The string name number `k` of a type. The same k gives the same name in every type, so many
// names repeat across types; within a type every k, and so every name, is different. The first
// few names of each type are string type names, which the reader's shared name table meets too.
std::string stringName(std::size_t type, std::uint64_t k)
{
    if (k < 4)
        return stringTypeName((type * 7 + k) % StringTypeCount);
    std::string name(NameStems[(k * 2654435761u >> 7) % NameStems.size()]);
    name += '_';
    name += std::to_string(k);
    if (k % 17 == 0)
        name += "_WITH_A_RATHER_LONG_DESCRIPTIVE_SUFFIX";
    return name;
}

std::vector<Entry> drawEntries(const BigResShape& shape)
{
    Random random(shape.mix);
    const std::size_t typeCount = NumericTypes.size() + StringTypeCount;
    std::vector<std::uint64_t> numericNext(typeCount, 0);
    std::vector<std::uint64_t> stringNext(typeCount, 0);
    std::vector<Entry> entries(shape.resourceCount);
    for (Entry& e : entries) {
        // A quarter RCDATA, some other numeric types, the rest string types skewed towards the
        // first ones, so a few types are crowded and others hold a handful.
        const std::uint64_t pick = random.next() % 100;
        if (pick < 25) {
            e.type = 0;
        } else if (pick < 40) {
            e.type = 1 + random.next() % (NumericTypes.size() - 1);
        } else {
            const std::uint64_t a = random.next() % StringTypeCount;
            const std::uint64_t b = random.next() % StringTypeCount;
            e.type = NumericTypes.size() + std::min(a, b);
        }
        if (random.next() % 2 == 0 && numericNext[e.type] < NumericIdSpan) {
            const std::uint64_t k = numericNext[e.type]++;
            e.numericName = static_cast<std::uint16_t>(1 + k * NumericIdStride % NumericIdSpan);
        } else {
            e.stringName = stringName(e.type, stringNext[e.type]++);
        }
        e.language = Languages[random.next() % Languages.size()];
        e.weight = drawWeight(random);
    }
    return entries;
}

// Shares the total out in proportion to the weights. Cumulative rounding keeps the sum on the
// total; a non-zero weight gets at least one byte, so only the empty ones stay empty.
void fixSizes(std::vector<Entry>& entries, std::uint64_t totalBytes)
{
    double weightSum = 0;
    for (const Entry& e : entries)
        weightSum += static_cast<double>(e.weight);
    if (weightSum == 0)
        return;
    const double scale = static_cast<double>(totalBytes) / weightSum;
    double cumulative = 0;
    std::uint64_t given = 0;
    for (Entry& e : entries) {
        cumulative += static_cast<double>(e.weight);
        const auto upTo = static_cast<std::uint64_t>(std::floor(cumulative * scale));
        e.size = upTo > given ? upTo - given : 0;
        if (e.weight > 0 && e.size == 0)
            e.size = 1;
        given += e.size;
    }
}

void putU16(std::vector<unsigned char>& out, std::uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void putU32(std::vector<unsigned char>& out, std::uint32_t v)
{
    putU16(out, static_cast<std::uint16_t>(v));
    putU16(out, static_cast<std::uint16_t>(v >> 16));
}

// A Type or Name field: 0xFFFF and the id, or the characters in UTF-16LE with a terminating zero.
void putField(std::vector<unsigned char>& out, std::uint16_t id, const std::string& name)
{
    if (name.empty()) {
        putU16(out, 0xFFFF);
        putU16(out, id);
        return;
    }
    for (char c : name)
        putU16(out, static_cast<unsigned char>(c));
    putU16(out, 0);
}

// The entry's header and data, padded to a multiple of 4 bytes.
void encodeEntry(const Entry& e, std::uint16_t typeId, const std::string& typeName, Random& random,
                 std::vector<unsigned char>& out)
{
    out.clear();
    putU32(out, static_cast<std::uint32_t>(e.size));
    putU32(out, 0); // header size, filled in below
    putField(out, typeId, typeName);
    putField(out, e.numericName, e.stringName);
    while (out.size() % 4 != 0)
        out.push_back(0);
    putU32(out, 0);      // data version
    putU16(out, 0x1030); // memory flags: movable, pure, discardable
    putU16(out, e.language);
    putU32(out, 0); // version
    putU32(out, 0); // characteristics
    const auto headerSize = static_cast<std::uint32_t>(out.size());
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<unsigned char>(headerSize >> (8 * i));

    // Data: random bytes, written eight at a time.
    const std::size_t dataStart = out.size();
    out.resize(dataStart + static_cast<std::size_t>(e.size));
    for (std::size_t at = dataStart; at < out.size(); at += 8) {
        std::uint64_t bits = random.next();
        for (std::size_t i = at; i < std::min(at + 8, out.size()); ++i, bits >>= 8)
            out[i] = static_cast<unsigned char>(bits);
    }
    while (out.size() % 4 != 0)
        out.push_back(0);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

bool writeBigRes(const std::string& path, const BigResShape& shape, BigResSummary& summary)
{
    if (shape.totalDataBytes > MaxTotalDataBytes)
        return false;
    std::vector<Entry> entries = drawEntries(shape);
    fixSizes(entries, shape.totalDataBytes);

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    auto fail = [&] {
        file.reset();
        std::remove(path.c_str());
        return false;
    };

    // The leading empty entry that marks a 32-bit .RES file.
    const unsigned char emptyEntry[32] = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
    if (std::fwrite(emptyEntry, 1, sizeof emptyEntry, file.get()) != sizeof emptyEntry)
        return fail();

    summary = BigResSummary{};
    summary.fileBytes = sizeof emptyEntry;
    Random dataRandom(shape.mix ^ 0xDA7Aull);
    std::set<std::size_t> typesUsed;
    std::vector<unsigned char> bytes;
    for (const Entry& e : entries) {
        const bool numericType = e.type < NumericTypes.size();
        const std::uint16_t typeId = numericType ? NumericTypes[e.type] : 0;
        const std::string typeName = numericType ? std::string() : stringTypeName(e.type - NumericTypes.size());
        encodeEntry(e, typeId, typeName, dataRandom, bytes);
        if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
            return fail();
        typesUsed.insert(e.type);
        summary.dataBytes += e.size;
        summary.fileBytes += bytes.size();
    }
    if (std::fclose(file.release()) != 0) {
        std::remove(path.c_str());
        return false;
    }
    summary.resources = entries.size();
    for (std::size_t type : typesUsed)
        ++(type < NumericTypes.size() ? summary.numericTypes : summary.stringTypes);
    return true;
}

} // namespace qxbench
