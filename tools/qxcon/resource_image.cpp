// Reading and placing the .QXR image: every offset is checked before it is followed, so a
// damaged file is refused instead of giving a program whose resources point anywhere.
#include "resource_image.h"

#include <set>

namespace qxcon {

namespace {

constexpr std::uint32_t Magic = 0x52430500;
// In an entry's name this bit marks a string-name offset; in its offset it marks a subdirectory
// rather than a data entry.
constexpr std::uint32_t SubdirectoryBit = 0x80000000u;
constexpr int Levels = 3; // type, name, language

// Little-endian reads; the caller must keep at + 3 inside b.
std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint16_t get16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Walks the directory tree from offset 0, checking every offset against the image size and
// collecting the data entries it reaches.
class Checker {
public:
    explicit Checker(const std::vector<std::uint8_t>& image) : img_(image) {}

    // Follows one directory and everything below it.
    bool directory(std::uint64_t at, int level, std::string& why)
    {
        // Sums use 64-bit values so an offset near 2^32 cannot wrap past the size check.
        if (at + 16 > img_.size())
            return fail(why, "a directory runs past the end");
        // Refusing a second visit stops a cycle from recursing forever and rejects shared
        // subdirectories.
        if (!visited_.insert(at).second)
            return fail(why, "a directory is reached twice");
        // Named and ID entry counts sit at 12 and 14, with 8-byte entries after the 16-byte
        // header: 2 + 3 entries span at + 16 to at + 56.
        const std::uint64_t entries = std::uint64_t{get16(img_, at + 12)} + get16(img_, at + 14);
        if (at + 16 + 8 * entries > img_.size())
            return fail(why, "a directory's entries run past the end");
        for (std::uint64_t k = 0; k < entries; ++k) {
            const std::size_t entry = static_cast<std::size_t>(at + 16 + 8 * k);
            const std::uint32_t name = get32(img_, entry);
            const std::uint32_t offset = get32(img_, entry + 4);
            // A string name is a 16-bit character count followed by that many 2-byte characters.
            if ((name & SubdirectoryBit) && !nameFits(name & ~SubdirectoryBit))
                return fail(why, "a name runs past the end");
            // Type and name levels must point at subdirectories (bit set), the language level at
            // data entries (bit clear). This bounds the recursion at three levels.
            const bool last = level == Levels - 1;
            if (last != !(offset & SubdirectoryBit))
                return fail(why, "the directory levels do not hold together");
            if (last ? !dataEntry(offset, why) : !directory(offset & ~SubdirectoryBit, level + 1, why))
                return false;
        }
        return true;
    }

    std::set<std::uint32_t> dataEntries; // offsets of the data entries reached

private:
    bool nameFits(std::uint64_t at) const
    {
        return at + 2 <= img_.size() && at + 2 + 2 * std::uint64_t{get16(img_, static_cast<std::size_t>(at))} <= img_.size();
    }

    bool dataEntry(std::uint32_t at, std::string& why)
    {
        // A data entry is 16 bytes, starting with the data offset and the size, both relative to
        // the image start.
        if (std::uint64_t{at} + 16 > img_.size())
            return fail(why, "a data entry runs past the end");
        const std::uint64_t end = std::uint64_t{get32(img_, at)} + get32(img_, at + 4);
        // An empty resource may point at the padded end of the image.
        const std::uint64_t limit = get32(img_, at + 4) == 0 ? (img_.size() + 3) / 4 * 4 : img_.size();
        if (end > limit)
            return fail(why, "a resource's data runs past the end");
        dataEntries.insert(at);
        return true;
    }

    static bool fail(std::string& why, const char* text)
    {
        why = text;
        return false;
    }

    const std::vector<std::uint8_t>& img_;
    std::set<std::uint64_t> visited_;
};

} // namespace

bool readResourceImage(const std::vector<std::uint8_t>& file, ResourceImage& out, std::string& why)
{
    if (file.size() < 8 || get32(file, 0) != Magic) {
        why = "not a converted resource file";
        return false;
    }
    const std::uint64_t count = get32(file, 4);
    // The header is magic, count, then count 4-byte relocation offsets; the rest is the image.
    // 64-bit arithmetic keeps a huge count from wrapping.
    const std::uint64_t header = 8 + 4 * count;
    if (header > file.size()) {
        why = "the relocation list runs past the end";
        return false;
    }
    out.image.assign(file.begin() + static_cast<std::ptrdiff_t>(header), file.end());
    out.relocations.clear();
    for (std::uint64_t i = 0; i < count; ++i)
        out.relocations.push_back(get32(file, static_cast<std::size_t>(8 + 4 * i)));
    Checker check(out.image);
    if (!check.directory(0, 0, why))
        return false;
    // Set equality rejects unreached or extra offsets, and the size comparison rejects repeats.
    // Each relocation is therefore a checked data entry's first field, lying within the image.
    const std::set<std::uint32_t> listed(out.relocations.begin(), out.relocations.end());
    if (listed != check.dataEntries || listed.size() != out.relocations.size()) {
        why = "the relocation list does not name every data entry once";
        return false;
    }
    return true;
}

std::vector<std::uint8_t> placeResourceImage(const ResourceImage& image, std::uint32_t sectionRva)
{
    std::vector<std::uint8_t> section = image.image;
    section.resize((section.size() + 3) / 4 * 4, 0);
    for (std::uint32_t at : image.relocations)
        put32(section, at, get32(section, at) + sectionRva);
    return section;
}

} // namespace qxcon
