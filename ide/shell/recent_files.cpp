// The recent-files list: loading, adding, storing and its menu items.
#include "shell/recent_files.h"

#include "shell/file_names.h"

namespace qxshell {

void RecentFiles::load(std::string_view stored)
{
    entries_ = {};
    count_ = 0;
    std::size_t tab;
    // Each name is shifted in at index 0, so the last one read ends newest: "a\tb\tc\t" gives
    // entries c, b, a with count 3. Text after the last TAB is never found by find and is dropped.
    while (count_ < MaxRecentFiles && (tab = stored.find('\t')) != std::string_view::npos) {
        const auto name = stored.substr(0, tab);
        stored.remove_prefix(tab + 1);
        // An empty name uses up its TAB but not a place, so it does not count toward the four.
        if (name.empty())
            continue;
        for (int i = count_; i > 0; --i)
            entries_[static_cast<std::size_t>(i)] = std::move(entries_[static_cast<std::size_t>(i - 1)]);
        entries_[0] = std::string(name);
        ++count_;
    }
}

void RecentFiles::add(std::string_view name)
{
    if (name.empty())
        return;
    int found = -1;
    for (int i = 0; i < count_ && found < 0; ++i) {
        if (sameNameNoCase(entries_[static_cast<std::size_t>(i)], name))
            found = i;
    }
    // Entries in front of the old place (or all but a full list's last) move down one place.
    const int last = found >= 0 ? found : (count_ < MaxRecentFiles ? count_ : MaxRecentFiles - 1);
    for (int i = last; i > 0; --i)
        entries_[static_cast<std::size_t>(i)] = std::move(entries_[static_cast<std::size_t>(i - 1)]);
    entries_[0] = std::string(name);
    if (found < 0 && count_ < MaxRecentFiles)
        ++count_;
}

bool RecentFiles::remove(std::string_view name)
{
    for (int i = 0; i < count_; ++i) {
        if (!sameNameNoCase(entries_[static_cast<std::size_t>(i)], name))
            continue;
        for (int k = i; k + 1 < count_; ++k)
            entries_[static_cast<std::size_t>(k)] = std::move(entries_[static_cast<std::size_t>(k + 1)]);
        // After the shift, the last used slot is emptied and count shrinks by one.
        entries_[static_cast<std::size_t>(--count_)].clear();
        return true;
    }
    return false;
}

std::string RecentFiles::serialise() const
{
    std::string text;
    // Walks from the oldest so that load, which puts each name read at the front, rebuilds the
    // same order.
    for (int i = count_ - 1; i >= 0; --i) {
        const auto& name = entries_[static_cast<std::size_t>(i)];
        if (name.empty())
            continue;
        text += name;
        text += '\t';
    }
    return text;
}

std::vector<RecentMenuItem> RecentFiles::menuItems() const
{
    std::vector<RecentMenuItem> items;
    for (int i = 0; i < count_; ++i) {
        // Item i shows entry count-1-i with number count-i. With three entries, i=0 is id
        // IDM_FILE_RECENT_FIRST, "&3 " plus the oldest name; i=2 is "&1 " plus the newest.
        items.push_back({IDM_FILE_RECENT_FIRST + i,
                         "&" + std::to_string(count_ - i) + " " + entries_[static_cast<std::size_t>(count_ - 1 - i)],
                         IDM_FILE_DOSPROMPT + i});
    }
    return items;
}

std::string RecentFiles::fileForCommand(int id) const
{
    const int i = id - IDM_FILE_RECENT_FIRST;
    if (i < 0 || i >= count_)
        return {};
    // Inverse of the mapping in menuItems: offset 0 from IDM_FILE_RECENT_FIRST is the oldest
    // entry.
    return entries_[static_cast<std::size_t>(count_ - 1 - i)];
}

std::string nameFromRecentMenuText(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // "  &2 C:\a.txt " trims to "&2 C:\a.txt" and gives "C:\a.txt"; a trimmed text of three
    // characters or fewer gives an empty name.
    return text.size() > 3 ? std::string(text.substr(3)) : std::string();
}

} // namespace qxshell
