// Files on a real (Wine) file system: saving with and without a backup, refused and failing
// saves, canonical names, path search and reading.
#include "shell/file_io_win.h"
#include "shell/file_names.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace qxshell;

namespace {

// Converts every forward slash to a backslash, so the names compared in the tests are in Windows
// form.
std::string backslashed(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// A folder with names in Windows form.
class Folder {
public:
    // Joins name under the temporary folder. root() gives the folder itself with a trailing
    // separator.
    std::string path(const std::string& name) const { return backslashed(dir_.path(name)); }
    std::string root() const { return backslashed(dir_.path("")); }

    void put(const std::string& name, const std::string& content) const
    {
        // Binary mode writes "\r\n" and NUL bytes unchanged; trunc replaces any earlier content.
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out << content;
    }

private:
    TempDir dir_;
};

// A failed read gives a marker text that no expected content uses, not even the empty string.
std::string contentOf(const std::string& name)
{
    std::string bytes;
    return readWholeFile(name, bytes) == 0 ? bytes : "<unreadable>";
}

// True for files and directories alike.
bool exists(const std::string& name)
{
    return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Restores the current directory when a test changed it.
class KeepCurrentDirectory {
public:
    KeepCurrentDirectory() { GetCurrentDirectoryA(MAX_PATH, saved_); }
    // Restores the directory saved at construction even when an ASSERT leaves the test early.
    ~KeepCurrentDirectory() { SetCurrentDirectoryA(saved_); }

private:
    char saved_[MAX_PATH] = {};
};

} // namespace

TEST(SaveDocument, BackupKeepsThePreviousVersion)
{
    Folder dir;
    const auto target = dir.path("prog.bas");
    dir.put("prog.bas", "first\r\n");
    // The stale ".QXsave" file sits at the name formed by appending ".QXsave" to the target; a
    // successful save leaves nothing there.
    dir.put("prog.bas.QXsave", "stale");

    ASSERT_TRUE(writeDocumentFile(target, "second\r\n", true).saved());
    EXPECT_EQ(contentOf(target), "second\r\n");
    // The backup name replaces the extension with ".BAK" and holds the content the target had
    // before the save.
    EXPECT_EQ(contentOf(dir.path("prog.BAK")), "first\r\n");
    EXPECT_FALSE(exists(dir.path("prog.bas.QXsave")));

    // A second save replaces the backup.
    ASSERT_TRUE(writeDocumentFile(target, "third\r\n", true).saved());
    EXPECT_EQ(contentOf(target), "third\r\n");
    EXPECT_EQ(contentOf(dir.path("prog.BAK")), "second\r\n");
}

TEST(SaveDocument, NoBackupForANewFileOrWithoutBackups)
{
    Folder dir;
    const auto target = dir.path("new.bas");
    // The content includes a NUL byte, which must reach the file byte for byte.
    ASSERT_TRUE(writeDocumentFile(target, std::string("a\0b\r\n", 5), true).saved());
    EXPECT_EQ(contentOf(target), std::string("a\0b\r\n", 5));

    ASSERT_TRUE(writeDocumentFile(target, "replaced\r\n", false).saved());
    EXPECT_EQ(contentOf(target), "replaced\r\n");
    EXPECT_FALSE(exists(dir.path("new.BAK")));
    EXPECT_FALSE(exists(dir.path("new.bas.QXsave")));

    // An empty text makes an empty file.
    ASSERT_TRUE(writeDocumentFile(target, "", false).saved());
    EXPECT_EQ(contentOf(target), "");
}

TEST(SaveDocument, RefusedTargetsStayAsTheyWere)
{
    Folder dir;
    dir.put("locked.bas", "old");
    SetFileAttributesA(dir.path("locked.bas").c_str(), FILE_ATTRIBUTE_READONLY);
    CreateDirectoryA(dir.path("folder.bas").c_str(), nullptr);

    struct Case {
        std::string target;
        bool backup;
        int code;
    };
    // Each refused target expects its own error code at the Create stage: a read-only file, a
    // directory with a file-like name, and a file in a missing folder.
    const Case cases[] = {
        {dir.path("locked.bas"), true, 70},
        {dir.path("locked.bas"), false, 70},
        {dir.path("folder.bas"), true, 75},
        {dir.path("folder.bas"), false, 75},
        {dir.path("missing\\prog.bas"), true, 76},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + (c.backup ? " with backup" : ""));
        const auto outcome = writeDocumentFile(c.target, "new", c.backup);
        EXPECT_EQ(outcome.stage, SaveStage::Create);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_FALSE(exists(c.target + ".QXsave"));
    }
    EXPECT_EQ(contentOf(dir.path("locked.bas")), "old");
    EXPECT_FALSE(exists(dir.path("locked.BAK")));
    EXPECT_TRUE(GetFileAttributesA(dir.path("folder.bas").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    // Clears the read-only attribute again, because Windows refuses to delete a read-only file.
    SetFileAttributesA(dir.path("locked.bas").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SaveDocument, TargetInUseKeepsItsContent)
{
    // Another program holds the file open without letting it be renamed or deleted.
    Folder dir;
    const auto target = dir.path("busy.bas");
    dir.put("busy.bas", "old");
    // Sharing only reads forbids writing, renaming or deleting the file while the handle is open.
    const HANDLE holder = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    for (bool backup : {true, false}) {
        SCOPED_TRACE(backup ? "with backup" : "without backup");
        const auto outcome = writeDocumentFile(target, "new", backup);
        EXPECT_FALSE(outcome.saved());
        // With a backup the save fails while making the backup; without one it fails while
        // writing.
        EXPECT_EQ(outcome.stage, backup ? SaveStage::Backup : SaveStage::Write);
        EXPECT_EQ(outcome.code, 70);
        EXPECT_FALSE(exists(target + ".QXsave"));
    }
    CloseHandle(holder);
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_FALSE(exists(dir.path("busy.BAK")));
}

TEST(SaveDocument, BackupInUseLeavesTheTarget)
{
    Folder dir;
    const auto target = dir.path("prog.bas");
    dir.put("prog.bas", "old");
    dir.put("prog.BAK", "older");
    // Holding the old backup open stops it from being replaced, so the save ends at the Backup
    // stage and both files keep their content.
    const HANDLE holder =
        CreateFileA(dir.path("prog.BAK").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    const auto outcome = writeDocumentFile(target, "new", true);
    CloseHandle(holder);
    EXPECT_EQ(outcome.stage, SaveStage::Backup);
    EXPECT_EQ(outcome.code, 70);
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(contentOf(dir.path("prog.BAK")), "older");
    EXPECT_FALSE(exists(target + ".QXsave"));
}

TEST(SaveDocument, ATargetWithTheBackupExtensionIsKept)
{
    Folder dir;
    // Replacing the extension of "notes.bak" with ".BAK" names the target itself on a
    // case-insensitive file system; the save still succeeds.
    const auto target = dir.path("notes.bak");
    dir.put("notes.bak", "old");
    ASSERT_TRUE(writeDocumentFile(target, "new", true).saved());
    EXPECT_EQ(contentOf(target), "new");
}

// A full disk: QX_SMALL_DISK names a small filesystem that the ctest test
// test_file_io_full_disk mounts for this program.
TEST(FullDisk, FailedWriteKeepsTheOldFile)
{
    const char* disk = std::getenv("QX_SMALL_DISK");
    if (disk == nullptr || *disk == '\0')
        GTEST_SKIP() << "no small filesystem given (QX_SMALL_DISK); the ctest test test_file_io_full_disk provides one";
    const std::string root = backslashed(disk);
    // The "mounted" marker file is checked to confirm the filesystem really is mounted.
    if (!exists(root + "\\mounted"))
        GTEST_SKIP() << "a small filesystem could not be mounted at " << root << " (mounting needs root rights)";

    // 256 KiB of content that the small filesystem is expected not to hold.
    const std::string big(256 * 1024, 'x');
    for (bool backup : {true, false}) {
        SCOPED_TRACE(backup ? "with backup" : "without backup");
        const auto target = root + "\\prog.bas";
        {
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out << "old";
        }
        const auto outcome = writeDocumentFile(target, big, backup);
        EXPECT_EQ(outcome.stage, SaveStage::Write);
        EXPECT_EQ(outcome.code, 61);
        EXPECT_EQ(FileErrorText(outcome.code), "Disk full");
        EXPECT_EQ(contentOf(target), "old");
        EXPECT_FALSE(exists(target + ".QXsave"));
        EXPECT_FALSE(exists(root + "\\prog.BAK"));

        // A new file that does not fit leaves nothing behind.
        const auto fresh = root + "\\fresh.bas";
        EXPECT_EQ(writeDocumentFile(fresh, big, backup).code, 61);
        EXPECT_FALSE(exists(fresh));
        EXPECT_FALSE(exists(fresh + ".QXsave"));
        // Removes the target so the next round starts from a fresh "old" file.
        DeleteFileA(target.c_str());
    }
}

TEST(FileNamesOnDisk, CanonicalNameTakesTheCaseOnDisk)
{
    Folder dir;
    CreateDirectoryA(dir.path("Mixed Case Folder").c_str(), nullptr);
    dir.put("Mixed Case Folder\\LongSourceName.Bas", "x");
    const auto root = dir.root();  // ends in "\"

    // Each component found on disk takes the case stored there, and forward slashes become
    // backslashes.
    EXPECT_EQ(CanonicalName(root + "mixed case folder\\LONGSOURCENAME.BAS"),
              CanonicalName(root) + "Mixed Case Folder\\LongSourceName.Bas");
    std::string forward = root + "MIXED CASE FOLDER/longsourcename.bas";
    EXPECT_EQ(CanonicalName(forward), CanonicalName(root) + "Mixed Case Folder\\LongSourceName.Bas");
    // From the first component not found on, the name stays as typed.
    EXPECT_EQ(CanonicalName(root + "MIXED CASE FOLDER\\no such\\File.BAS"),
              CanonicalName(root) + "Mixed Case Folder\\no such\\File.BAS");
    EXPECT_EQ(CanonicalName(root + "mixed case folder\\*.bas"), CanonicalName(root) + "Mixed Case Folder\\*.bas");
    // The drive is kept as typed.
    const auto lowerDrive = std::string(1, static_cast<char>(std::tolower(root[0]))) + root.substr(1);
    EXPECT_EQ(CanonicalName(lowerDrive).substr(0, 2), lowerDrive.substr(0, 2));

    EXPECT_TRUE(FileExists(root + "mixed case folder\\longsourcename.bas"));
    EXPECT_TRUE(FileExists(root + "mixed case folder"));
    // A wildcard name does not count as an existing file, although CanonicalName keeps it as
    // written.
    EXPECT_FALSE(FileExists(root + "mixed case folder\\*.bas"));
    EXPECT_FALSE(FileExists(root + "nothing.bas"));
}

TEST(FileNamesOnDisk, FindInPathListSearchesInOrder)
{
    KeepCurrentDirectory keep;
    Folder dir;
    for (const char* folder : {"cur", "first", "second", "empty"})
        CreateDirectoryA(dir.path(folder).c_str(), nullptr);
    dir.put("first\\lib.bi", "1");
    dir.put("second\\lib.bi", "2");
    dir.put("second\\only.bi", "2");
    ASSERT_TRUE(ChangeToDirectory(dir.path("cur")));

    // The list holds an empty folder, an empty entry between ";;", then "second" before "first",
    // which has a trailing backslash. "lib.bi" is found in "second" because it comes earlier in
    // the list.
    const auto list = dir.path("empty") + ";;" + dir.path("second") + ";" + dir.path("first") + "\\";
    EXPECT_EQ(FindInPathList("lib.bi", list), dir.path("second\\lib.bi"));
    EXPECT_EQ(FindInPathList("..\\first\\lib.bi", list), dir.path("first\\lib.bi"));
    EXPECT_EQ(FindInPathList("none.bi", list), "");

    // The current directory comes first.
    dir.put("cur\\lib.bi", "0");
    EXPECT_EQ(FindInPathList("lib.bi", list), dir.path("cur\\lib.bi"));

    // A full name is taken as it is, found or not.
    EXPECT_EQ(FindInPathList(dir.path("second\\only.bi"), ""), dir.path("second\\only.bi"));
    EXPECT_EQ(FindInPathList(dir.path("first\\only.bi"), list), "");
}

TEST(FileNamesOnDisk, NormaliseAndChangeDirectory)
{
    KeepCurrentDirectory keep;
    Folder dir;
    CreateDirectoryA(dir.path("sub").c_str(), nullptr);
    ASSERT_TRUE(ChangeToDirectory(dir.path("sub") + "\\"));

    std::string full;
    ASSERT_EQ(NormalisePath("..\\sub\\.\\x.bas", full), 0);
    EXPECT_TRUE(sameNameNoCase(full, dir.path("sub\\x.bas"))) << full;
    // A drive letter with a colon but no backslash resolves against the current directory, "sub".
    ASSERT_EQ(NormalisePath(dir.root().substr(0, 2) + "y.bas", full), 0);
    EXPECT_TRUE(sameNameNoCase(full, dir.path("sub\\y.bas"))) << full;
    // Fifteen ".." components after a single folder give code 76 instead of a name.
    EXPECT_EQ(NormalisePath("a\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..", full), 76);

    EXPECT_FALSE(ChangeToDirectory(dir.path("nowhere")));
    // An empty name is accepted.
    EXPECT_TRUE(ChangeToDirectory(""));
}

TEST(FileNamesOnDisk, ReadWholeFileGivesBytesOrACode)
{
    Folder dir;
    std::string bytes;
    // All 256 byte values, so every byte must come back unchanged.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    dir.put("all.bin", bytes);

    std::string read = "previous";
    ASSERT_EQ(readWholeFile(dir.path("all.bin"), read), 0);
    EXPECT_EQ(read, bytes);

    read = "previous";
    // A failed read leaves the output string as it was and gives distinct codes for a missing
    // file, a missing folder and a directory.
    EXPECT_EQ(readWholeFile(dir.path("none.bas"), read), 53);
    EXPECT_EQ(readWholeFile(dir.path("none\\none.bas"), read), 76);
    EXPECT_EQ(readWholeFile(dir.root(), read), 70);
    EXPECT_EQ(read, "previous");
}
