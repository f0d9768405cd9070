// The list of the most recently used files: its stored form, the rules for adding a file, and
// the File menu items that show it. The frame turns the items into menu calls.
#pragma once

#include "resources/resource_ids.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qxshell {

// The entries are the commands IDM_FILE_RECENT_FIRST (the oldest) on; they stand in front of
// the File menu's IDM_FILE_DOSPROMPT item.
constexpr int MaxRecentFiles = IDM_FILE_RECENT_LAST - IDM_FILE_RECENT_FIRST + 1;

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

    // Takes `name` (compared without regard to case) out of the list; false when it was not in it.
    bool remove(std::string_view name);

    // The stored form: the entries from the oldest to the newest, each followed by a TAB.
    std::string serialise() const;

    int count() const { return count_; }

    // Entry `index`, 0 the newest; index < count().
    const std::string& entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }

    // The menu items, in the order to insert them: id IDM_FILE_RECENT_FIRST holds the oldest
    // entry with the highest number, id IDM_FILE_DOSPROMPT + count the newest with number 1;
    // texts "&" + number + " " + name. After inserting the first item, a separator goes in front
    // of item IDM_FILE_DOSPROMPT.
    std::vector<RecentMenuItem> menuItems() const;

    // The file a recent-file command (IDM_FILE_RECENT_FIRST to IDM_FILE_DOSPROMPT + count) stands
    // for; empty for other ids.
    std::string fileForCommand(int id) const;

private:
    std::array<std::string, MaxRecentFiles> entries_;
    int count_ = 0;
};

// The name a recent-file menu item's text stands for: the text trimmed of blanks, without its
// first three characters ("&", the number and the blank).
std::string nameFromRecentMenuText(std::string_view text);

} // namespace qxshell
