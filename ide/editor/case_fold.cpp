// The fixed upper-casing table used wherever case is ignored.
#include "editor/case_fold.h"

#include <array>

namespace qxedit {

namespace {

// Builds the table at compile time in three passes: every byte maps to itself, then a-z to A-Z,
// then each listed pair's first byte to its second. A byte named in no pass, upper-case letters
// included, folds to itself.
constexpr std::array<unsigned char, 256> makeFoldTable()
{
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - 'a' + 'A');
    // Lower-case accented letters and their capitals.
    constexpr unsigned char pairs[][2] = {{0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A}, {0x82, 0x90},
                                          {0xA4, 0xA5}, {0x86, 0x8F}, {0x87, 0x80}};
    for (const auto& p : pairs)
        table[p[0]] = p[1];
    return table;
}

constexpr std::array<unsigned char, 256> FoldTable = makeFoldTable();

} // namespace

// The byte is cast to unsigned char before indexing, so a byte at or above 0x80, negative where
// char is signed, still lands in 0..255.
char foldChar(char c) { return static_cast<char>(FoldTable[static_cast<unsigned char>(c)]); }

std::string foldCase(std::string_view text)
{
    std::string out(text);
    foldInPlace(out);
    return out;
}

void foldInPlace(std::string& text)
{
    for (char& c : text)
        c = static_cast<char>(FoldTable[static_cast<unsigned char>(c)]);
}

} // namespace qxedit
