// The dialect's keywords and the case-insensitive lookup that also brings a word into the
// chosen keyword case.
#pragma once

#include "editor/editor_settings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qxedit {

class KeywordTable {
public:
    // The program's table, built on first use.
    static const KeywordTable& instance();

    std::size_t size() const { return display_.size(); } // 463
    std::string_view displayForm(std::size_t i) const { return display_[i]; }
    std::string_view upperForm(std::size_t i) const { return upper_[i]; }
    std::size_t longestLength() const { return longest_; }

    // True when `word` is a keyword; then it is rewritten in `mode` (upper case, the display
    // form, or left as it is).
    bool isKeyword(std::string& word, KeywordCase mode) const;

private:
    KeywordTable();
    std::vector<std::string> display_;
    std::vector<std::string> upper_;
    std::size_t longest_ = 0;
    bool firstTwo_[26][26] = {};
    struct PrefixGroup {
        std::uint32_t prefix; // first four upper-case characters, first in the top byte
        std::uint32_t first;  // index of the group's first entry
    };
    std::vector<PrefixGroup> prefixes_; // sorted by prefix
    std::vector<std::uint32_t> byPrefix_; // entry indices ordered by prefix
};

// The lookup with the program's keyword case mode.
bool isKeyword(std::string& word);

} // namespace qxedit
