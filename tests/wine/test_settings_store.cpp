// The settings in the real registry: what a new profile gets, what a second start leaves
// alone, and how stored texts read back.
#include "settings/settings_store_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace qxsettings;

namespace {

// Each test works under a version of its own, so keys from earlier runs never interfere.
class SettingsStoreTest : public testing::Test {
protected:
    // The version joins the process id and the tick count, so process 1200 at tick 5000 works
    // under "t1200-5000". The IDE path given here is what the first test expects back as
    // "Filename" and what the compiler defaults are built from.
    void SetUp() override
    {
        version_ = "t" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
        initSettingsPlace(version_, "C:\\QX\\BIN\\QXIDE.EXE");
    }
    void TearDown() override
    {
        // The version's tree is removed from both hives, because the tests read values under it on
        // the machine side as well as the user side; a tree that is missing in either hive is left
        // as it is.
        RegDeleteTreeA(HKEY_CURRENT_USER, (std::string(BaseKey) + "\\" + version_).c_str());
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(BaseKey) + "\\" + version_).c_str());
    }

    // The values of a key, by name (the registry keeps values sorted by name, so the order in
    // which they were written is checked on the portable list).
    using Values = std::vector<std::pair<std::string, std::string>>;
    // Values are fetched by index until RegEnumValueA stops returning success, and each one is
    // read as text through QueryString. The list is then sorted by name so it lines up with the
    // sorted defaults. A key that cannot be opened gives an empty list.
    static Values valuesOf(const std::string& path)
    {
        Values values;
        HKEY key = OpenKey(HKEY_CURRENT_USER, path);
        if (!key)
            return values;
        for (DWORD i = 0;; ++i) {
            char name[256];
            // RegEnumValueA overwrites the size with the length it wrote, so the size is reset to
            // the full buffer on every pass.
            DWORD nameSize = sizeof name;
            // The type and data pointers are null, so only the name is fetched here, and
            // QueryString reads the text.
            if (RegEnumValueA(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            values.emplace_back(name, QueryString(key, name));
        }
        RegCloseKey(key);
        std::sort(values.begin(), values.end());
        return values;
    }

    // Each DefaultValue is converted to a name and text pair and sorted the same way as the actual
    // list. A size mismatch stops the test before any element is compared. Each failing pair
    // reports its index or its name.
    static void expectSame(const Values& actual, const std::vector<DefaultValue>& defaults)
    {
        Values expected(defaults.begin(), defaults.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(actual[i].first, expected[i].first) << i;
            EXPECT_EQ(actual[i].second, expected[i].second) << expected[i].first;
        }
    }

    std::string version_;
};

TEST_F(SettingsStoreTest, NewProfileGetsExactlyTheDefaultsAndASecondStartWritesNothing)
{
    // The first call runs on an empty version, so every default is written.
    ASSERT_TRUE(writeStartupDefaults());
    const SettingsPlace& p = settingsPlace();
    expectSame(valuesOf(p.editorKey), editorDefaults());
    expectSame(valuesOf(p.compilerKey), compilerDefaults("C:\\QX\\BIN\\", "C:\\QX\\WINAPI"));
    EXPECT_EQ(GetStringMachine(std::string(BaseKey) + "\\" + version_, "Filename"), "C:\\QX\\BIN\\QXIDE.EXE");
    EXPECT_EQ(GetStringMachine(std::string(BaseKey) + "\\" + version_, "Version"), version_);
    // Only the length of this value is checked.
    EXPECT_EQ(GetStringMachine(ProductKey, "Last Update").size(), 4u);

    // A key that exists is never completed: a value taken away stays away and reads false.
    HKEY editor = OpenKey(HKEY_CURRENT_USER, p.editorKey);
    ASSERT_NE(editor, nullptr);
    // AutoIndent is removed and TabSize is changed before the second start, to show that an
    // existing key is left exactly as it is found.
    RegDeleteValueA(editor, "AutoIndent");
    SetString(editor, "TabSize", "8");
    RegCloseKey(editor);
    ASSERT_TRUE(writeStartupDefaults());
    EXPECT_FALSE(editorBool("AutoIndent"));
    EXPECT_EQ(editorNumber("TabSize"), 8);
    // The count is one less than the defaults because AutoIndent was not written back.
    EXPECT_EQ(valuesOf(p.editorKey).size(), editorDefaults().size() - 1);
}

TEST_F(SettingsStoreTest, StoredTextsReadByTheirEncodings)
{
    const SettingsPlace& p = settingsPlace();
    HKEY key = CreateKey(HKEY_CURRENT_USER, p.compilerKey);
    ASSERT_NE(key, nullptr);
    SetString(key, "AnimateDelay", "-20");
    SetString(key, "Include", "  C:\\A ; \"C:\\B C\" ;D:\\E ");
    SetString(key, "BeepDone", "yes");
    SetDword(key, "Raw", 0x01020304);
    const std::string expand = "%QX_TEST_DIR%\\x";
    // The size includes the terminating zero. The variable is set only after the value is written,
    // so the expansion must happen when the value is read.
    RegSetValueExA(key, "Expanded", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand.c_str()),
                   static_cast<DWORD>(expand.size() + 1));
    RegCloseKey(key);
    SetEnvironmentVariableA("QX_TEST_DIR", "C:\\here");

    // A stored "-20" reads back as 0.
    EXPECT_EQ(animateDelay(), 0);
    // The spaces around each ';' and at both ends are dropped, while the quoted entry keeps its
    // inner space.
    EXPECT_EQ(includePath(), "C:\\A;\"C:\\B C\";D:\\E");
    // Lower-case "yes" is not read as true.
    EXPECT_FALSE(compilerBool("BeepDone"));
    EXPECT_FALSE(compilerBool("CreateLog")); // missing
    // Read as text, a REG_DWORD comes back as its four bytes in memory order, and on x86 that
    // order puts the low byte first.
    EXPECT_EQ(compilerString("Raw"), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(compilerString("Expanded"), "C:\\here\\x");
    EXPECT_EQ(GetString("Software\\Velbrook\\no such key", "x"), "");
}

TEST_F(SettingsStoreTest, LongNamesAndTextsAreCutToTheirLimits)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, settingsPlace().editorKey);
    ASSERT_NE(key, nullptr);
    // A 300-character name and a 1500-character text are both accepted. Reading back shows the
    // name cut to its first 254 characters and the text to its first 1023.
    EXPECT_TRUE(SetString(key, std::string(300, 'n'), std::string(1500, 't')));
    EXPECT_EQ(QueryString(key, std::string(254, 'n')), std::string(1023, 't'));
    RegCloseKey(key);
}

TEST_F(SettingsStoreTest, ToolPathFallsBackToTheIdeFolderAndThenToNothing)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string dir = std::string(temp) + "qxtool" + version_ + "\\";
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
    // The IDE is placed in this fresh folder so that the fallback "IDE folder" holds nothing but
    // what the test creates.
    initSettingsPlace(version_, dir + "QXIDE.EXE");
    PutString(settingsPlace().compilerKey, "Compiler", dir + "gone.exe");

    // The configured compiler does not exist and nothing lies beside the IDE, so the path is
    // empty.
    EXPECT_EQ(toolPath("Compiler", "QXCON.EXE"), "");
    const std::string beside = dir + "QXCON.EXE";
    // CREATE_NEW makes an empty file, and its handle is closed at once; existing is enough for the
    // fallback to pick it.
    CloseHandle(CreateFileA(beside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    EXPECT_EQ(toolPath("Compiler", "QXCON.EXE"), beside);
    PutString(settingsPlace().compilerKey, "Compiler", beside);
    // Once the setting names an existing file, that file is returned.
    EXPECT_EQ(toolPath("Compiler", "QXCON.EXE"), beside);

    DeleteFileA(beside.c_str());
    RemoveDirectoryA(dir.c_str());
}

} // namespace
