// Test-side readers of .RES files and .QXR images, written apart from the converter so that
// tests can check what it wrote against what the resource compiler wrote.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace walk {

using Bytes = std::vector<unsigned char>;

// A file of the build's fixture folder (named by QX_FIXTURES when the tests run).
inline std::string fixturePath(const std::string& name)
{
    const char* dir = std::getenv("QX_FIXTURES");
    return std::string(dir ? dir : "fixtures") + "/" + name;
}

inline Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline std::uint32_t u16(const Bytes& b, std::size_t at)
{
    if (at + 2 > b.size())
        throw std::runtime_error("u16 read past the end at " + std::to_string(at));
    return b[at] | (b[at + 1] << 8);
}

inline std::uint32_t u32(const Bytes& b, std::size_t at) { return u16(b, at) | (u16(b, at + 2) << 16); }

// A resource type or name: "#n" for a number, else the characters (tests use ASCII names).
using Ident = std::string;

struct Resource {
    Ident type;
    Ident name;
    std::uint32_t language = 0;
    Bytes data;
    bool operator==(const Resource&) const = default;
};

// Every entry of a .RES file after the leading empty one, in file order.
inline std::vector<Resource> readRes(const Bytes& b)
{
    std::vector<Resource> out;
    std::size_t at = 32;
    while (at + 8 <= b.size()) {
        const std::uint32_t dataSize = u32(b, at);
        const std::uint32_t headerSize = u32(b, at + 4);
        std::size_t p = at + 8;
        auto ident = [&]() {
            if (u16(b, p) == 0xFFFF) {
                const auto id = u16(b, p + 2);
                p += 4;
                return "#" + std::to_string(id);
            }
            std::string s;
            for (std::uint32_t c; (c = u16(b, p)) != 0; p += 2)
                s += static_cast<char>(c);
            p += 2;
            return s;
        };
        Resource r;
        r.type = ident();
        r.name = ident();
        p = (p + 3) & ~std::size_t{3};
        r.language = u16(b, p + 6); // after DataVersion (4) and MemoryFlags (2)
        const std::size_t data = at + headerSize;
        r.data.assign(b.begin() + static_cast<std::ptrdiff_t>(data),
                      b.begin() + static_cast<std::ptrdiff_t>(data + dataSize));
        out.push_back(r);
        at = (data + dataSize + 3) & ~std::size_t{3};
    }
    return out;
}

// A .QXR file taken apart: its resources in directory order, with facts about the layout.
struct Image {
    std::vector<std::uint32_t> relocations; // as listed in the header
    std::vector<std::uint32_t> dataEntries; // data entry offsets reached through the directories
    std::vector<Resource> resources;        // in directory order
    std::uint32_t rootNamed = 0;
    std::uint32_t rootNumbered = 0;
    Bytes image; // the bytes after the relocation header
};

// Follows the three directory levels from the root and collects every resource's bytes.
// Throws on anything that does not hold together.
inline Image walkQxr(const Bytes& file)
{
    Image out;
    if (u32(file, 0) != 0x52430500)
        throw std::runtime_error("bad magic");
    const std::uint32_t count = u32(file, 4);
    for (std::uint32_t i = 0; i < count; ++i)
        out.relocations.push_back(u32(file, 8 + 4 * i));
    out.image.assign(file.begin() + 8 + 4 * count, file.end());
    const Bytes& img = out.image;

    auto stringAt = [&](std::uint32_t nameField) -> Ident {
        if (!(nameField & 0x80000000u)) {
            if (nameField > 0xFFFF)
                throw std::runtime_error("numeric entry name out of range");
            return "#" + std::to_string(nameField);
        }
        const std::size_t at = nameField & 0x7FFFFFFFu;
        std::string s;
        const std::uint32_t length = u16(img, at);
        for (std::uint32_t i = 0; i < length; ++i)
            s += static_cast<char>(u16(img, at + 2 + 2 * i));
        return s;
    };
    // Reads a directory, checks its header and that named entries come first; returns its entries.
    auto directory = [&](std::size_t at, std::uint32_t* named, std::uint32_t* numbered) {
        if (u32(img, at) != 0 || u32(img, at + 4) != 0x3339CAE4 || u32(img, at + 8) != 0)
            throw std::runtime_error("bad directory header at " + std::to_string(at));
        const std::uint32_t n = u16(img, at + 12);
        const std::uint32_t i = u16(img, at + 14);
        if (named)
            *named = n;
        if (numbered)
            *numbered = i;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
        for (std::uint32_t k = 0; k < n + i; ++k) {
            const std::uint32_t name = u32(img, at + 16 + 8 * k);
            if (((name & 0x80000000u) != 0) != (k < n))
                throw std::runtime_error("named and numbered entries mixed at " + std::to_string(at));
            entries.emplace_back(name, u32(img, at + 16 + 8 * k + 4));
        }
        return entries;
    };
    auto subdirectory = [](std::uint32_t offset) {
        if (!(offset & 0x80000000u))
            throw std::runtime_error("entry does not point at a directory");
        return offset & 0x7FFFFFFFu;
    };

    for (const auto& [typeName, typeOffset] : directory(0, &out.rootNamed, &out.rootNumbered)) {
        for (const auto& [resName, resOffset] : directory(subdirectory(typeOffset), nullptr, nullptr)) {
            std::uint32_t langNamed = 0;
            const auto langs = directory(subdirectory(resOffset), &langNamed, nullptr);
            if (langs.size() != 1 || langNamed != 0)
                throw std::runtime_error("language directory must hold exactly one numbered entry");
            const auto [language, dataEntry] = langs[0];
            if (dataEntry & 0x80000000u)
                throw std::runtime_error("language entry points at a directory");
            const std::uint32_t dataAt = u32(img, dataEntry);
            const std::uint32_t size = u32(img, dataEntry + 4);
            if (u32(img, dataEntry + 8) != 0 || u32(img, dataEntry + 12) != 0)
                throw std::runtime_error("data entry code page or reserved field set");
            // An empty resource may point at the aligned end of the image, where nothing was written.
            const std::uint64_t end = static_cast<std::uint64_t>(dataAt) + size;
            if (size == 0 ? end > ((img.size() + 3) & ~std::size_t{3}) : end > img.size())
                throw std::runtime_error("resource data runs past the image");
            if (dataAt % 4 != 0)
                throw std::runtime_error("resource data not aligned to 4 bytes");
            Resource r;
            r.type = stringAt(typeName);
            r.name = stringAt(resName);
            r.language = language;
            r.data.assign(img.begin() + dataAt, img.begin() + dataAt + size);
            out.resources.push_back(r);
            out.dataEntries.push_back(dataEntry);
        }
    }
    return out;
}

} // namespace walk
