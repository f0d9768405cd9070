// The frame's rule-bound texts.
#include "shell/frame_texts.h"

#include <gtest/gtest.h>

using namespace qxshell;

TEST(FrameTexts, CaretFieldHasABlankBeforeEachNumberAndAColonBetween)
{
    // Each number is written with a leading blank, or its minus sign in that place, and the two
    // are joined by " :". So 12 and 5 give " 12" + " :" + " 5", while -1 starts the text directly.
    EXPECT_EQ(caretPositionText(12, 5), " 12 : 5");
    EXPECT_EQ(caretPositionText(65520, 256), " 65520 : 256");
    EXPECT_EQ(caretPositionText(-1, 0), "-1 : 0");
}

TEST(FrameTexts, WindowListHelpNamesTheWindowWithoutItsNumber)
{
    // Blanks around the item are trimmed and its first blank-separated word is dropped whatever it
    // is, so "&More Windows..." leaves "Windows...".
    const std::pair<const char*, const char*> cases[] = {
        {"&1 D:\\src\\prog.bas", "Make 'D:\\src\\prog.bas' the active window"},
        {"  &2   C:\\a b\\x.inc  ", "Make 'C:\\a b\\x.inc' the active window"},
        {"&More Windows...", "Make 'Windows...' the active window"},
        {"", "Make '' the active window"},
    };
    for (const auto& [item, help] : cases)
        EXPECT_EQ(windowListHelp(item), help) << item;
}

TEST(FrameTexts, NamesAndFilters)
{
    EXPECT_EQ(newDocumentName(3), "NoName3.Bas");
    // The dialog form replaces the separators with NULs, so the first 32 characters are the first
    // description and its terminator.
    const std::string filter = dialogFilter(fileFilter());
    EXPECT_EQ(filter.substr(0, 32), std::string("Source files (*.bas,*.bi,*.inc)\0", 32));
    EXPECT_EQ(filter.substr(filter.size() - 5), std::string("\0*.*\0", 5)); // c_str() adds the second NUL
}

TEST(FrameTexts, OnlyTheAllFilesEntryShowsEveryFile)
{
    // Entries are numbered from 1, and only the fourth, the all-files pair, reports true. Index 0
    // and indexes past the last pair are false, even in a list whose only pattern is *.*.
    const std::string filter = fileFilter();
    EXPECT_FALSE(filterShowsAllFiles(filter, 1));
    EXPECT_FALSE(filterShowsAllFiles(filter, 3));
    EXPECT_TRUE(filterShowsAllFiles(filter, 4));
    EXPECT_FALSE(filterShowsAllFiles(filter, 0));
    EXPECT_FALSE(filterShowsAllFiles(filter, 5));
    EXPECT_FALSE(filterShowsAllFiles("All|*.*|", 2));
}

TEST(FrameTexts, ASourceDocumentSavedWithoutAnExtensionBecomesBasic)
{
    // The .bas extension is added only in source mode, with a filter other than all files, to a
    // file name that has no extension. A dot in a folder does not count as an extension, a
    // trailing dot does, and an empty name stays empty.
    struct Case {
        const char* chosen;
        bool sourceMode, allFiles;
        const char* saved;
    } const cases[] = {
        {"C:\\work\\hello", true, false, "C:\\work\\hello.bas"},
        {"C:\\work.d\\hello", true, false, "C:\\work.d\\hello.bas"},
        {"C:\\work\\hello.txt", true, false, "C:\\work\\hello.txt"},
        {"C:\\work\\hello.", true, false, "C:\\work\\hello."},
        {"C:\\work\\hello", true, true, "C:\\work\\hello"},
        {"C:\\work\\notes", false, false, "C:\\work\\notes"},
        {"", true, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sourceSaveName(c.chosen, c.sourceMode, c.allFiles), c.saved) << c.chosen;
}
