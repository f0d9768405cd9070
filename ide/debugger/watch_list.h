// The watch list the watch pane shows and every stop refreshes, and the value the Evaluate
// dialog shows for a name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qxdebug {

class Evaluator;

constexpr std::size_t MaxWatches = 201;      // entries the list holds
constexpr std::size_t MaxDialogText = 255;   // characters of a name or value in the Evaluate dialog

class WatchList {
public:
    struct Entry {
        std::string name;  // as entered, without leading and trailing blanks
        std::string value; // the text of its last value
    };

    std::size_t count() const { return entries_.size(); }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }
    const std::vector<Entry>& entries() const { return entries_; }

    // Appends the name (trimmed). False, and the list unchanged, when the name is empty, is
    // already in the list (in any letter case), or the list is full. The caller refreshes.
    bool add(std::string_view text);
    // Removes the entry with the name (trimmed, any letter case); later entries move up.
    // False when there is none. The caller refreshes.
    bool remove(std::string_view text);
    void clear() { entries_.clear(); }

    // Evaluates every name again in the stopped program.
    void refresh(Evaluator& evaluator);

private:
    std::vector<Entry> entries_;
};

// The value the Evaluate dialog shows for a name: "ERR" (any case) gives the program's error
// number; otherwise the name's value, a string without its double quotes. The name and the
// value are cut to MaxDialogText characters.
std::string dialogValue(Evaluator& evaluator, std::string_view name);

} // namespace qxdebug
