// The recent-files list: loading, adding, storing, and its menu items.
#include "shell/recent_files.h"

#include <gtest/gtest.h>

using namespace qxshell;

namespace {

// Collects the names in index order, newest first.
std::vector<std::string> entries(const RecentFiles& recent)
{
    std::vector<std::string> names;
    for (int i = 0; i < recent.count(); ++i)
        names.push_back(recent.entry(i));
    return names;
}

using Names = std::vector<std::string>;

} // namespace

TEST(RecentFiles, LoadsOldestFirstText)
{
    RecentFiles recent;
    // Stored text lists names oldest first, each ended by a TAB, so loading reverses them.
    recent.load("D:\\a.bas\tD:\\b.bas\t");
    EXPECT_EQ(entries(recent), (Names{"D:\\b.bas", "D:\\a.bas"}));

    // At most four names from the front; empty names and text after the last TAB are skipped.
    recent.load("1\t\t2\t3\t4\t5\t");
    // The empty name is skipped without being counted, so 1 to 4 are read and 5 is left out.
    EXPECT_EQ(entries(recent), (Names{"4", "3", "2", "1"}));
    recent.load("x\ttail");
    EXPECT_EQ(entries(recent), Names{"x"});
    recent.load("");
    EXPECT_EQ(recent.count(), 0);
}

TEST(RecentFiles, AddMovesToTopAndDropsTheOldest)
{
    RecentFiles recent;
    for (const char* name : {"a", "b", "c", "d"})
        recent.add(name);
    EXPECT_EQ(entries(recent), (Names{"d", "c", "b", "a"}));

    // The list holds four names, so a fifth pushes out the oldest.
    recent.add("e");
    EXPECT_EQ(entries(recent), (Names{"e", "d", "c", "b"}));

    // Re-adding moves the entry to the top without changing the count; the new spelling stays.
    recent.add("C");
    EXPECT_EQ(entries(recent), (Names{"C", "e", "d", "b"}));
    // An entry from the middle moves to the top, and adding the top entry again changes nothing.
    recent.add("b");
    EXPECT_EQ(entries(recent), (Names{"b", "C", "e", "d"}));
    recent.add("b");
    EXPECT_EQ(entries(recent), (Names{"b", "C", "e", "d"}));

    RecentFiles partial;
    partial.add("x");
    partial.add("y");
    partial.add("X");
    // Names match without regard to case, and an empty name is not added.
    partial.add("");
    EXPECT_EQ(entries(partial), (Names{"X", "y"}));
}

TEST(RecentFiles, RemoveTakesOneEntryOutInAnyCase)
{
    RecentFiles recent;
    recent.load("D:\\a.bas\tD:\\b.bas\tD:\\c.bas\t");
    // Removal matches in any case and reports false for a name not in the list. The order and
    // stored text of the remaining entries are unchanged.
    EXPECT_TRUE(recent.remove("d:\\B.BAS"));
    EXPECT_EQ(entries(recent), (Names{"D:\\c.bas", "D:\\a.bas"}));
    EXPECT_EQ(recent.serialise(), "D:\\a.bas\tD:\\c.bas\t");
    EXPECT_FALSE(recent.remove("D:\\b.bas"));
    EXPECT_TRUE(recent.remove("D:\\a.bas"));
    EXPECT_TRUE(recent.remove("D:\\c.bas"));
    EXPECT_EQ(recent.count(), 0);
    EXPECT_EQ(recent.serialise(), "");
    // A list emptied by removal still accepts new names.
    recent.add("D:\\d.bas");
    EXPECT_EQ(entries(recent), Names{"D:\\d.bas"});
}

TEST(RecentFiles, StoredTextRoundTrips)
{
    RecentFiles recent;
    recent.add("D:\\a.bas");
    recent.add("D:\\b.bas");
    // Serialising writes oldest first with a TAB after each name, and an empty list gives empty
    // text.
    EXPECT_EQ(recent.serialise(), "D:\\a.bas\tD:\\b.bas\t");

    RecentFiles again;
    again.load(recent.serialise());
    EXPECT_EQ(entries(again), entries(recent));
    EXPECT_EQ(RecentFiles().serialise(), "");
}

TEST(RecentFiles, MenuItemsNumberTheNewestOne)
{
    RecentFiles recent;
    recent.load("D:\\a.bas\tD:\\b.bas\tD:\\c.bas\t");
    // Items come oldest first. Command ids run from 3081 upward while the &n label counts down
    // from the entry count, so with three names the oldest is 3081 labelled &3 and the newest is
    // 3083 labelled &1. Each item goes before the id one below its own.
    const auto items = recent.menuItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, 3081);
    EXPECT_EQ(items[0].text, "&3 D:\\a.bas");
    EXPECT_EQ(items[0].beforeId, 3080);
    EXPECT_EQ(items[2].id, 3083);
    EXPECT_EQ(items[2].text, "&1 D:\\c.bas");
    EXPECT_EQ(items[2].beforeId, 3082);

    EXPECT_EQ(recent.fileForCommand(3083), "D:\\c.bas");
    EXPECT_EQ(recent.fileForCommand(3081), "D:\\a.bas");
    // Ids outside the range the items use map to no file.
    EXPECT_EQ(recent.fileForCommand(3084), "");
    EXPECT_EQ(recent.fileForCommand(3080), "");

    // The name parsed back from each label matches the file its command opens. The leading token
    // and outer blanks are removed, and a label with nothing after its number gives an empty name.
    for (const auto& item : items)
        EXPECT_EQ(nameFromRecentMenuText(item.text), recent.fileForCommand(item.id));
    EXPECT_EQ(nameFromRecentMenuText("  &1 D:\\x y.bas "), "D:\\x y.bas");
    EXPECT_EQ(nameFromRecentMenuText("&1"), "");
}
