// Compiling small sources in a fresh folder for the compiler's tests, and reading the
// program image it writes.
#pragma once

#include "compiler.h"
#include "temp_dir.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace qxtest {

using Files = std::vector<std::pair<std::string, std::string>>;

inline void writeText(const TempDir& dir, const std::string& name, const std::string& text)
{
    dir.write(name, std::vector<unsigned char>(text.begin(), text.end()));
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the files (the first is the main source), puts a run-time library stand-in beside
// them and compiles the first one.
inline qxcon::CompileResult compileFiles(const TempDir& dir, const Files& files, bool debug = false,
                                         std::vector<std::string> includeDirs = {})
{
    for (const auto& [name, text] : files)
        writeText(dir, name, text);
    writeText(dir, "QXRT.DLL", "stand-in");
    qxcon::CompileRequest request;
    request.source = dir.path(files.front().first);
    request.debug = debug;
    request.includeDirs = std::move(includeDirs);
    request.runtimeDir = dir.path("");
    return qxcon::compileFile(request);
}

inline qxcon::CompileResult compileSource(const TempDir& dir, const std::string& text, bool debug = false)
{
    return compileFiles(dir, {{"main.bas", text}}, debug);
}

// Whether the log holds the error line the IDE looks for: "Error", digits, " in ", a name,
// then "(line:column)" on the same line.
inline bool hasErrorLine(const std::string& log)
{
    auto digits = [&](std::size_t& i) {
        const std::size_t from = i;
        while (i < log.size() && log[i] >= '0' && log[i] <= '9')
            ++i;
        return i > from;
    };
    for (std::size_t at = log.find("Error "); at != std::string::npos; at = log.find("Error ", at + 1)) {
        std::size_t i = at + 6;
        if (!digits(i) || log.compare(i, 4, " in ") != 0)
            continue;
        const std::size_t end = log.find_first_of("\r\n", i);
        const std::string line = log.substr(i + 4, end == std::string::npos ? std::string::npos : end - i - 4);
        const std::size_t open = line.rfind('(');
        if (open == std::string::npos || open == 0 || line.back() != ')')
            continue;
        const std::string inner = line.substr(open + 1, line.size() - open - 2);
        const std::size_t colon = inner.find(':');
        if (colon != std::string::npos && colon > 0 && colon + 1 < inner.size() &&
            inner.find_first_not_of("0123456789:") == std::string::npos && inner.find(':', colon + 1) == std::string::npos)
            return true;
    }
    return false;
}

// A program image read back: bytes at a relative virtual address.
class PeImage {
public:
    explicit PeImage(std::string bytes) : b_(std::move(bytes)) {}
    bool valid() const { return b_.size() > 0x200 && b_[0] == 'M' && b_[1] == 'Z'; }
    std::uint32_t u32(std::size_t at) const
    {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(b_.at(at + static_cast<std::size_t>(i)));
        return v;
    }
    std::uint16_t u16(std::size_t at) const
    {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(b_.at(at)) | static_cast<unsigned char>(b_.at(at + 1)) << 8);
    }
    std::uint32_t imageBase() const { return u32(pe() + 52); }
    std::uint32_t entryRva() const { return u32(pe() + 40); }
    // The byte at an RVA, or -1 when no section holds it in the file.
    int byteAt(std::uint32_t rva) const
    {
        const std::size_t sections = pe() + 24 + u16(pe() + 20);
        for (unsigned i = 0; i < u16(pe() + 6); ++i) {
            const std::size_t h = sections + 40 * i;
            const std::uint32_t va = u32(h + 12), rawSize = u32(h + 16), raw = u32(h + 20);
            if (rva >= va && rva < va + rawSize)
                return static_cast<unsigned char>(b_.at(raw + (rva - va)));
        }
        return -1;
    }

private:
    std::size_t pe() const { return u32(0x3C); }
    std::string b_;
};

} // namespace qxtest
