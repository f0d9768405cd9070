// Builds .RES file bytes by hand, for tests that need exact or deliberately broken headers.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace resbytes {

using Bytes = std::vector<unsigned char>;
// A type or name: a number, or an ASCII string stored as UTF-16LE.
using Ident = std::variant<std::uint16_t, std::string>;

inline void u16(Bytes& b, std::uint32_t v)
{
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

inline void u32(Bytes& b, std::uint32_t v)
{
    u16(b, v & 0xFFFF);
    u16(b, v >> 16);
}

inline void ident(Bytes& b, const Ident& id)
{
    if (const auto* n = std::get_if<std::uint16_t>(&id)) {
        u16(b, 0xFFFF);
        u16(b, *n);
        return;
    }
    for (char c : std::get<std::string>(id))
        u16(b, static_cast<unsigned char>(c));
    u16(b, 0);
}

// The empty entry every 32-bit .RES file starts with.
inline Bytes signature()
{
    Bytes b;
    u32(b, 0);
    u32(b, 32);
    ident(b, std::uint16_t{0});
    ident(b, std::uint16_t{0});
    b.resize(32, 0);
    return b;
}

// Appends one well-formed entry as a resource compiler writes it.
inline void entry(Bytes& b, const Ident& type, const Ident& name, const std::string& data,
                  std::uint16_t language = 0x409)
{
    Bytes header;
    ident(header, type);
    ident(header, name);
    while (header.size() % 4 != 0)
        header.push_back(0);
    u32(header, 0);          // DataVersion
    u16(header, 0x1030);     // MemoryFlags
    u16(header, language);   // LanguageId
    u32(header, 0);          // Version
    u32(header, 0);          // Characteristics
    u32(b, static_cast<std::uint32_t>(data.size()));
    u32(b, static_cast<std::uint32_t>(header.size() + 8));
    b.insert(b.end(), header.begin(), header.end());
    b.insert(b.end(), data.begin(), data.end());
    while (b.size() % 4 != 0)
        b.push_back(0);
}

struct Entry {
    Ident type;
    Ident name;
    std::string data;
    std::uint16_t language = 0x409;
};

inline Bytes file(const std::vector<Entry>& entries)
{
    Bytes b = signature();
    for (const Entry& e : entries)
        entry(b, e.type, e.name, e.data, e.language);
    return b;
}

} // namespace resbytes
