// Small text rules the IDE's portable code shares: ASCII upper case, comparing without regard to
// case, and trimming. Plain C++, used in both trees.
#pragma once

#include <string>
#include <string_view>

namespace qxcommon {

// a-z in upper case; every other byte as it is.
constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upperCase(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = upperAscii(c);
    return upper;
}

// Equal when a-z and A-Z are taken as the same.
constexpr bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

// True when `text` starts with `prefix`, a-z and A-Z taken as the same.
constexpr bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// Blank and tab: what most of the IDE's texts are trimmed of.
constexpr std::string_view Blanks = " \t";

// `text` without the characters of `chars` at its start, its end, or both.
constexpr std::string_view trimLeft(std::string_view text, std::string_view chars = Blanks)
{
    const auto first = text.find_first_not_of(chars);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

constexpr std::string_view trimRight(std::string_view text, std::string_view chars = Blanks)
{
    const auto last = text.find_last_not_of(chars);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

constexpr std::string_view trim(std::string_view text, std::string_view chars = Blanks)
{
    return trimRight(trimLeft(text, chars), chars);
}

} // namespace qxcommon
