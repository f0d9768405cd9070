// The save steps against an in-memory file system that can refuse any single step: whatever
// fails, the previous content stays at the target or in its backup and no temporary file is left.
#include "shell/save_file.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace qxshell;

namespace {

// These are the names the save code is expected to use: the backup swaps the extension, and the
// temporary file adds a suffix to the whole target name.
const std::string Target = "C:\\src\\prog.bas";
const std::string Temp = "C:\\src\\prog.bas.QXsave";
const std::string Bak = "C:\\src\\prog.BAK";

// Files by name; one named step ("create", "write", "remove <name>", "rename <from>") can be
// made to fail with a code.
class MemoryFileSystem : public SaveFileSystem {
public:
    // Contents by file name; lookups are case-sensitive.
    std::map<std::string, std::string> files;
    std::set<std::string> directories;
    std::set<std::string> readOnly;
    // The one step that fails, matched against the text each operation builds, and the code that
    // step returns.
    std::string failStep;
    int failCode = 0;
    // Every attempted step in order, including the failing one.
    std::vector<std::string> steps;

    // A directory wins over a file of the same name, and read-only is reported only for files that
    // exist.
    Kind kind(const std::string& name) override
    {
        if (directories.count(name))
            return Kind::Directory;
        if (!files.count(name))
            return Kind::Missing;
        return readOnly.count(name) ? Kind::ReadOnlyFile : Kind::File;
    }
    int create(const std::string& name) override
    {
        if (fails("create"))
            return failCode;
        // Creating empties any file of that name and makes it the target of the next write.
        files[name].clear();
        open_ = name;
        return 0;
    }
    int writeAndClose(std::string_view bytes) override
    {
        // A failed write leaves a partial file behind, so the tests can see that the save code
        // removes it.
        if (fails("write")) {
            files[open_] = "partial";
            return failCode;
        }
        files[open_] = std::string(bytes);
        return 0;
    }
    int remove(const std::string& name) override
    {
        if (fails("remove " + name))
            return failCode;
        // Removing a missing file returns a nonzero code rather than succeeding.
        return files.erase(name) ? 0 : 53;
    }
    int rename(const std::string& from, const std::string& to, bool replace) override
    {
        if (fails("rename " + from))
            return failCode;
        if (!files.count(from))
            return 53;
        // Renaming onto an existing name fails unless replace is set.
        if (files.count(to) && !replace)
            return 58;
        files[to] = files[from];
        files.erase(from);
        return 0;
    }

private:
    bool fails(const std::string& step)
    {
        // Records the step before deciding, so the log also holds the failed attempt.
        steps.push_back(step);
        return step == failStep;
    }
    std::string open_;
};

} // namespace

TEST(SaveFile, BackupKeepsThePreviousContent)
{
    MemoryFileSystem fs;
    fs.files[Target] = "old";
    fs.files[Bak] = "older";
    fs.files[Temp] = "stale";
    // A stale temporary file and an older backup are both replaced. Afterwards the target holds
    // the new text, the backup holds what the target had, and no temporary file remains.
    const auto outcome = saveTextToFile(fs, Target, "new", true);
    EXPECT_TRUE(outcome.saved());
    EXPECT_EQ(fs.files, (std::map<std::string, std::string>{{Target, "new"}, {Bak, "old"}}));
}

TEST(SaveFile, WithoutBackupTheTemporaryFileReplacesTheTarget)
{
    for (bool backup : {false, true}) {
        for (bool existing : {false, true}) {
            SCOPED_TRACE(std::string(backup ? "backup" : "no backup") + (existing ? ", existing" : ", new"));
            // The backup-with-existing-target case is covered above. With no previous target, or
            // without a backup, only the new target remains.
            if (backup && existing)
                continue;
            MemoryFileSystem fs;
            if (existing)
                fs.files[Target] = "old";
            EXPECT_TRUE(saveTextToFile(fs, Target, "new", backup).saved());
            EXPECT_EQ(fs.files, (std::map<std::string, std::string>{{Target, "new"}}));
        }
    }
}

TEST(SaveFile, ATargetNamedLikeItsBackupIsNotDeleted)
{
    MemoryFileSystem fs;
    const std::string target = "C:\\src\\prog.bak";
    fs.files[target] = "old";
    // The backup name differs from this target only in letter case, so no backup is made and the
    // target is not removed before it is replaced.
    EXPECT_TRUE(saveTextToFile(fs, target, "new", true).saved());
    EXPECT_EQ(fs.files, (std::map<std::string, std::string>{{target, "new"}}));
}

TEST(SaveFile, DirectoryOrReadOnlyTargetIsNotTouched)
{
    MemoryFileSystem fs;
    fs.directories.insert(Target);
    // A directory target is refused at the create stage with its own code.
    auto outcome = saveTextToFile(fs, Target, "new", true);
    EXPECT_EQ(outcome.stage, SaveStage::Create);
    EXPECT_EQ(outcome.code, 75);

    MemoryFileSystem ro;
    ro.files[Target] = "old";
    ro.readOnly.insert(Target);
    outcome = saveTextToFile(ro, Target, "new", false);
    EXPECT_EQ(outcome.stage, SaveStage::Create);
    EXPECT_EQ(outcome.code, 70);
    EXPECT_EQ(ro.files, (std::map<std::string, std::string>{{Target, "old"}}));
    // A read-only target is refused before any file operation, so the step log stays empty and the
    // old text is untouched.
    EXPECT_TRUE(ro.steps.empty());
}

TEST(SaveFile, EveryFailingStepLeavesThePreviousContent)
{
    struct Case {
        bool backup;
        std::string failStep;
        SaveStage stage;
        const char* targetAfter;  // content at the target afterwards
        const char* bakAfter;     // content of the backup afterwards, "" for none
    };
    // With a backup the steps run in this order: create and write the temporary file, remove the
    // old backup, rename the target to the backup, then rename the temporary file to the target.
    // Once the old backup is removed, later failures leave none. Without a backup, a failed final
    // rename is reported at the write stage and the old backup is not touched.
    const Case cases[] = {
        {true, "create", SaveStage::Create, "old", "older"},
        {true, "write", SaveStage::Write, "old", "older"},
        {true, "remove " + Bak, SaveStage::Backup, "old", "older"},
        {true, "rename " + Target, SaveStage::Backup, "old", ""},
        // The new text could not take the target's place: the old content is put back.
        {true, "rename " + Temp, SaveStage::Backup, "old", ""},
        {false, "create", SaveStage::Create, "old", "older"},
        {false, "write", SaveStage::Write, "old", "older"},
        {false, "rename " + Temp, SaveStage::Write, "old", "older"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.backup ? "backup, " : "no backup, ") + c.failStep);
        MemoryFileSystem fs;
        fs.files[Target] = "old";
        fs.files[Bak] = "older";
        fs.failStep = c.failStep;
        fs.failCode = 61;
        const auto outcome = saveTextToFile(fs, Target, "new", c.backup);
        EXPECT_EQ(outcome.stage, c.stage);
        // The file system's code is passed through unchanged as the outcome code.
        EXPECT_EQ(outcome.code, 61);
        EXPECT_EQ(fs.files[Target], c.targetAfter);
        EXPECT_EQ(fs.files.count(Bak) ? fs.files[Bak] : "", c.bakAfter);
        // Every failure path removes the temporary file.
        EXPECT_EQ(fs.files.count(Temp), 0u);
    }
}

TEST(SaveFile, WhenPuttingTheOldContentBackFailsItStaysInTheBackup)
{
    // The temporary file cannot become the target, and the backup cannot go back either.
    class Stubborn : public MemoryFileSystem {
    public:
        // Both renames that would put text at the target fail, so the previous content survives
        // only under the backup name and the target is gone.
        int rename(const std::string& from, const std::string& to, bool replace) override
        {
            if (from == Temp || from == Bak)
                return 70;
            return MemoryFileSystem::rename(from, to, replace);
        }
    } fs;
    fs.files[Target] = "old";
    const auto outcome = saveTextToFile(fs, Target, "new", true);
    EXPECT_EQ(outcome.stage, SaveStage::Backup);
    EXPECT_EQ(outcome.code, 70);
    EXPECT_EQ(fs.files, (std::map<std::string, std::string>{{Bak, "old"}}));
}
