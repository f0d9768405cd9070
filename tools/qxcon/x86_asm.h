// A small x86-32 assembler: raw bytes, labels with 32-bit relative jumps, and address fixups
// that the image writer resolves once the sections are placed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxcon {

// What a 32-bit field in the code holds until the image is laid out.
enum class FixupKind {
    Data,     // image base + data section + value
    Import,   // image base + the import address slot of runtime function number value
    Code,     // image base + code section + value
};

struct Fixup {
    std::uint32_t at = 0;     // offset of the field in the code
    FixupKind kind = FixupKind::Data;
    std::uint32_t value = 0;
};

class Asm {
public:
    using Label = int;

    std::uint32_t size() const { return static_cast<std::uint32_t>(code_.size()); }
    const std::vector<std::uint8_t>& bytes() const { return code_; }
    const std::vector<Fixup>& fixups() const { return fixups_; }

    void byte(std::uint8_t b) { code_.push_back(b); }
    void bytes(std::initializer_list<std::uint8_t> bs) { code_.insert(code_.end(), bs); }
    void dword(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            code_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void patch32(std::uint32_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            code_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void fixup(FixupKind kind, std::uint32_t value)
    {
        fixups_.push_back({size(), kind, value});
        dword(0);
    }

    Label newLabel()
    {
        labels_.push_back(-1);
        return static_cast<Label>(labels_.size() - 1);
    }
    void bind(Label l) { labels_[l] = static_cast<std::int64_t>(size()); }
    bool bound(Label l) const { return labels_[l] >= 0; }
    std::uint32_t labelOffset(Label l) const { return static_cast<std::uint32_t>(labels_[l]); }

    // jmp / jcc / call to a label (rel32); cc is the low nibble of the 0F 8x opcode.
    void jmp(Label l) { byte(0xE9); rel(l); }
    void jcc(std::uint8_t cc, Label l) { bytes({0x0F, static_cast<std::uint8_t>(0x80 | cc)}); rel(l); }
    void call(Label l) { byte(0xE8); rel(l); }
    // call dword [import slot]
    void callImport(std::uint32_t index) { bytes({0xFF, 0x15}); fixup(FixupKind::Import, index); }

    // Resolves every jump; false when a label was never bound.
    bool resolve()
    {
        for (const auto& [at, label] : pending_) {
            if (labels_[label] < 0)
                return false;
            patch32(at, static_cast<std::uint32_t>(labels_[label] - (static_cast<std::int64_t>(at) + 4)));
        }
        pending_.clear();
        return true;
    }

    // Common instructions.
    void pushEax() { byte(0x50); }
    void popEax() { byte(0x58); }
    void popEcx() { byte(0x59); }
    void popEdx() { byte(0x5A); }
    void pushImm(std::uint32_t v) { byte(0x68); dword(v); }
    void movEaxImm(std::uint32_t v) { byte(0xB8); dword(v); }
    void movEcxEax() { bytes({0x89, 0xC1}); }
    void addEsp(std::uint32_t n) { if (n) { bytes({0x81, 0xC4}); dword(n); } }
    void subEsp(std::uint32_t n) { if (n) { bytes({0x81, 0xEC}); dword(n); } }
    void leaEaxEbp(std::int32_t d) { bytes({0x8D, 0x85}); dword(static_cast<std::uint32_t>(d)); }
    void movEaxEbp(std::int32_t d) { bytes({0x8B, 0x85}); dword(static_cast<std::uint32_t>(d)); }
    void movEbpEax(std::int32_t d) { bytes({0x89, 0x85}); dword(static_cast<std::uint32_t>(d)); }
    void int3() { byte(0xCC); }

private:
    void rel(Label l)
    {
        pending_.push_back({size(), l});
        dword(0);
    }

    std::vector<std::uint8_t> code_;
    std::vector<std::int64_t> labels_;
    std::vector<std::pair<std::uint32_t, Label>> pending_;
    std::vector<Fixup> fixups_;
};

// Condition nibbles for jcc / setcc.
namespace cc {
inline constexpr std::uint8_t B = 0x2, AE = 0x3, E = 0x4, NE = 0x5, BE = 0x6, A = 0x7;
inline constexpr std::uint8_t L = 0xC, GE = 0xD, LE = 0xE, G = 0xF;
} // namespace cc

} // namespace qxcon
