// The watch list the watch pane shows and every stop refreshes, and the value the Evaluate
// dialog shows for a name.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qxdebug {

class Evaluator;

constexpr std::size_t MaxWatches = 201;      // entries the list holds
constexpr std::size_t MaxDialogText = 255;   // characters of a name or value in the Evaluate dialog

// The debug thread refreshes the values at a stop while the user-interface thread may be
// painting them, so every access takes the list's lock and readers get copies.
class WatchList {
public:
    struct Entry {
        std::string name;  // as entered, without leading and trailing blanks
        std::string value; // the text of its last value
    };

    std::size_t count() const;
    Entry operator[](std::size_t i) const;
    std::vector<Entry> entries() const;

    // Appends the name (trimmed). False, and the list unchanged, when the name is empty, is
    // already in the list (in any letter case), or the list is full. The caller refreshes.
    bool add(std::string_view text);
    // Removes the entry with the name (trimmed, any letter case); later entries move up.
    // False when there is none. The caller refreshes.
    bool remove(std::string_view text);
    void clear();

    // Evaluates every name again in the stopped program. The lock is not held while the
    // program's memory is read.
    void refresh(Evaluator& evaluator);

private:
    mutable std::mutex lock_;
    std::vector<Entry> entries_;
};

// The value the Evaluate dialog shows for a name: "ERR" (any case) gives the program's error
// number; otherwise the name's value, a string without its double quotes. The name and the
// value are cut to MaxDialogText characters.
std::string dialogValue(Evaluator& evaluator, std::string_view name);

} // namespace qxdebug
