// The settings as stored strings: what each encoding reads back, and what a new key starts with.
#include "settings/settings_values.h"

#include <gtest/gtest.h>

using namespace qxsettings;

namespace {

// Only the exact spelling Yes decodes as true. The loop checks that other letter cases, an empty
// string, No, a digit and a trailing blank all read false, and encoding writes the two words back.
TEST(SettingsValues, OnlyAnExactYesIsTrue)
{
    EXPECT_TRUE(decodeBool("Yes"));
    for (const char* stored : {"yes", "YES", "", "No", "1", "Yes "})
        EXPECT_FALSE(decodeBool(stored)) << stored;
    EXPECT_STREQ(encodeBool(true), "Yes");
    EXPECT_STREQ(encodeBool(false), "No");
}

TEST(SettingsValues, NumbersReadAsDecimalAndTheDelayNeverBelowZero)
{
    // Leading blanks are skipped and reading stops at the first non-digit, so "  7x" gives 7. Text
    // with no digits reads 0, and a value too large for int reads as INT_MAX (0x7FFFFFFF) rather
    // than wrapping.
    const std::pair<const char*, int> cases[] = {
        {"12", 12}, {"", 0}, {"abc", 0}, {"  7x", 7}, {"-20", -20}, {"+3", 3}, {"99999999999", 0x7FFFFFFF},
    };
    for (const auto& [stored, value] : cases)
        EXPECT_EQ(decodeNumber(stored), value) << stored;
    // The animation delay is decoded the same way, but a negative result is clamped to 0.
    EXPECT_EQ(decodeAnimateDelay("-20"), 0);
    EXPECT_EQ(decodeAnimateDelay("500"), 500);
}

TEST(SettingsValues, LastPositionHasFiveFieldsAndMissingOnesReadZero)
{
    // The five comma-separated fields fill left, top, width, height and maximized in that order,
    // and encoding writes the same text back.
    const WindowPlacement p = decodeLastPos("10,20,640,480,1");
    EXPECT_EQ(p.left, 10);
    EXPECT_EQ(p.top, 20);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    EXPECT_EQ(p.maximized, 1);
    // With only two fields given, every later field defaults to 0.
    const WindowPlacement q = decodeLastPos("5,6");
    EXPECT_EQ(q.top, 6);
    EXPECT_EQ(q.width, 0);
    EXPECT_EQ(q.maximized, 0);
    EXPECT_EQ(encodeLastPos(p), "10,20,640,480,1");
}

TEST(SettingsValues, IncludeListsLoseTheirBlanksAndKeepTheirQuotes)
{
    // Each semicolon-separated entry loses the blanks around it and keeps its quotes. An unclosed
    // leading quote gets its closing one, and a trailing empty entry keeps its separator, so "A ;
    // " becomes "A;".
    const std::pair<const char*, const char*> cases[] = {
        {"  C:\\QX\\INC ;  \"C:\\My Inc\" ;D:\\X  ", "C:\\QX\\INC;\"C:\\My Inc\";D:\\X"},
        {"\"C:\\Open", "\"C:\\Open\""},
        {"A;B", "A;B"},
        {"", ""},
        {"\"Q\"", "\"Q\""},
        {"A ; ", "A;"},
    };
    for (const auto& [stored, normal] : cases)
        EXPECT_EQ(normaliseInclude(stored), normal) << stored;
}

TEST(SettingsValues, NewKeysStartWithTheirValuesInOrder)
{
    const auto editor = editorDefaults();
    // The count and the positions checked here fix the order in which a new editor key is filled;
    // entry 8 stores 1 for upper-case keywords.
    ASSERT_EQ(editor.size(), 15u);
    EXPECT_STREQ(editor.front().first, "AutosaveEdit");
    EXPECT_STREQ(editor[6].first, "AutoIndent");
    EXPECT_EQ(editor[8].second, "1") << "keywords in upper case";
    EXPECT_STREQ(editor.back().first, "NoLineExtension");

    // Entries 0 and 2 join the IDE folder, given with its trailing backslash, to a file name, and
    // entry 4 is the include argument unchanged.
    const auto compiler = compilerDefaults("C:\\QX\\", "C:\\QX\\INC");
    ASSERT_EQ(compiler.size(), 10u);
    EXPECT_EQ(compiler[0].second, "C:\\QX\\QXCON.EXE");
    EXPECT_EQ(compiler[2].second, "C:\\QX\\QXRES.EXE");
    EXPECT_EQ(compiler[4].second, "C:\\QX\\INC");
    EXPECT_STREQ(compiler.back().first, "AnimateDelay");

    // The version string is placed between a fixed prefix and the Editor or Compiler leaf.
    EXPECT_EQ(editorKeyPath("2.10"), "Software\\Velbrook\\QX/CON\\2.10\\Editor");
    EXPECT_EQ(compilerKeyPath("2.10"), "Software\\Velbrook\\QX/CON\\2.10\\Compiler");
}

TEST(SettingsValues, FontHeightFollowsTheScreenAndZeroPointsIsNine)
{
    // The height is minus points times dpi over 72. So 12*96/72 gives -16, and 0 points is taken
    // as 9, giving -12. For 10*120/72 the result is 16.67, and the expected -16 shows the fraction
    // is dropped.
    EXPECT_EQ(fontHeight(12, 96), -16);
    EXPECT_EQ(fontHeight(0, 96), -12);
    EXPECT_EQ(fontHeight(10, 120), -16);
}

} // namespace

TEST(SettingsValues, IncludeDefaultIsTheWinapiFolderBesideTheIdeFolder)
{
    // Trailing backslashes are dropped, then the last folder is replaced by WINAPI. A bare drive
    // root has no folder to drop and simply gains WINAPI, and a UNC name keeps its server and
    // share parts.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\QX\\BIN\\", "C:\\QX\\WINAPI"},
        {"C:\\QX\\BIN\\\\", "C:\\QX\\WINAPI"},
        {"C:\\BIN\\", "C:\\WINAPI"},
        {"C:\\", "C:\\WINAPI"},
        {"\\\\server\\share\\qx\\", "\\\\server\\share\\WINAPI"},
    };
    for (const auto& [ide, include] : cases)
        EXPECT_EQ(includeDefault(ide), include) << ide;
}
