// The list of the most recently used files: its stored form, the rules for adding a file, and
// the File menu items that show it. The frame turns the items into menu calls.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qxshell {

constexpr int MaxRecentFiles = 4;
constexpr int FirstRecentFileId = 3081;  // menu id of the oldest entry
constexpr int DosPromptId = 3080;        // the File menu item the entries stand in front of

// One File menu item of the list: insert `text` with `id` in front of the item `beforeId`.
struct RecentMenuItem {
    int id;
    std::string text;
    int beforeId;
};

// Up to four full file names, index 0 the most recent.
class RecentFiles {
public:
    // Replaces the list with the stored text: names from the oldest to the newest, each followed
    // by a TAB. At most four names are taken, from the front; empty names are skipped, as is
    // text after the last TAB.
    void load(std::string_view stored);

    // Puts `name` at the top. A name already in the list (compared without regard to case) moves
    // up instead of being added twice; a full list drops its oldest entry. An empty name is
    // ignored.
    void add(std::string_view name);

    // The stored form: the entries from the oldest to the newest, each followed by a TAB.
    std::string serialise() const;

    int count() const { return count_; }

    // Entry `index`, 0 the newest; index < count().
    const std::string& entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }

    // The menu items, in the order to insert them: id 3081 holds the oldest entry with the
    // highest number, id 3080 + count the newest with number 1; texts "&" + number + " " + name.
    // After inserting the first item, a separator goes in front of item 3080.
    std::vector<RecentMenuItem> menuItems() const;

    // The file a recent-file command (3081 to 3080 + count) stands for; empty for other ids.
    std::string fileForCommand(int id) const;

private:
    std::array<std::string, MaxRecentFiles> entries_;
    int count_ = 0;
};

// The name a recent-file menu item's text stands for: the text trimmed of blanks, without its
// first three characters ("&", the number and the blank).
std::string nameFromRecentMenuText(std::string_view text);

} // namespace qxshell
