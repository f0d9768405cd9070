// Name parts, command-line names, path lists, lexical resolution and error texts.
#include "shell/file_names.h"

#include <gtest/gtest.h>

using namespace qxshell;

TEST(FileNames, PartsOfNames)
{
    struct Case {
        const char* name;
        const char* path;
        const char* base;
        const char* ext;
    };
    // The path part runs up to the last backslash or a drive colon. The extension starts at the
    // last dot of the name part only, so a dot in a folder gives none. A name whose only dot comes
    // first is all extension, and a trailing backslash leaves an empty name.
    const Case cases[] = {
        {"D:\\src\\prog.bas", "D:\\src\\", "prog.bas", ".bas"},
        {"D:prog.tar.gz", "D:", "prog.tar.gz", ".gz"},
        {"prog", "", "prog", ""},
        {"D:\\src.dir\\prog", "D:\\src.dir\\", "prog", ""},
        {"\\\\server\\share\\.profile", "\\\\server\\share\\", ".profile", ".profile"},
        {"D:\\src\\", "D:\\src\\", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PathPart(c.name), c.path);
        EXPECT_EQ(NamePart(c.name), c.base);
        EXPECT_EQ(ExtensionPart(c.name), c.ext);
    }
}

TEST(FileNames, ChangeExtensionOnlyTouchesTheFileName)
{
    // The new extension may be given with or without its dot. Only the last extension of the file
    // name is replaced, a dot in a folder is ignored, and a bare trailing dot is reused rather
    // than doubled.
    EXPECT_EQ(ChangeExtension("D:\\src\\prog.bas", "BAK"), "D:\\src\\prog.BAK");
    EXPECT_EQ(ChangeExtension("D:\\src\\prog.bas", ".BAK"), "D:\\src\\prog.BAK");
    EXPECT_EQ(ChangeExtension("D:\\src.old\\prog", "BAK"), "D:\\src.old\\prog.BAK");
    EXPECT_EQ(ChangeExtension("prog.tar.gz", "BAK"), "prog.tar.BAK");
    EXPECT_EQ(ChangeExtension("prog.", "BAK"), "prog.BAK");
}

TEST(FileNames, SourceModeFollowsTheExtensionInAnyCase)
{
    // The extensions .bas, .bi and .inc count in any letter case. A longer extension, no
    // extension, or a matching extension on a folder does not.
    for (const char* name : {"a.bas", "A.BAS", "x\\y.Bi", "y.inc", "D:NoName1.Bas"})
        EXPECT_TRUE(isSourceName(name)) << name;
    for (const char* name : {"a.txt", "a.basic", "bas", "d.bas\\readme", "a.qxi", "a.b"})
        EXPECT_FALSE(isSourceName(name)) << name;
}

TEST(FileNames, CommandLineNameDropsItsQuotes)
{
    // Surrounding blanks are removed, and a leading quote is dropped together with its closing
    // one, or alone when there is none.
    EXPECT_EQ(commandLineFileName("\"C:\\My Files\\prog.bas\""), "C:\\My Files\\prog.bas");
    EXPECT_EQ(commandLineFileName("  prog  "), "prog");
    EXPECT_EQ(commandLineFileName("\"prog"), "prog");
    // A closing quote alone is part of the name.
    EXPECT_EQ(commandLineFileName("prog\""), "prog\"");
    EXPECT_EQ(commandLineFileName("\""), "");

    // A separator is added between folder and name only when the folder lacks one, and a name with
    // its own drive letter is returned as given.
    EXPECT_EQ(qualifyWithDirectory("prog.bas", "C:\\work\\"), "C:\\work\\prog.bas");
    EXPECT_EQ(qualifyWithDirectory("prog.bas", "C:\\work"), "C:\\work\\prog.bas");
    EXPECT_EQ(qualifyWithDirectory("D:prog.bas", "C:\\work"), "D:prog.bas");
}

TEST(FileNames, PathListCandidatesInSearchOrder)
{
    using List = std::vector<std::string>;
    // The current folder comes first, then each list entry in order, trimmed. Empty entries are
    // skipped, a bare drive is joined without a backslash, and a trailing backslash is not
    // doubled.
    EXPECT_EQ(pathListCandidates("inc\\a.bi", "C:\\work", " D:\\lib ;;E:;F:\\x\\; "),
              (List{"C:\\work\\inc\\a.bi", "D:\\lib\\inc\\a.bi", "E:inc\\a.bi", "F:\\x\\inc\\a.bi"}));
    // A name that is already full, with a drive and ":\" or a UNC prefix, yields just itself.
    EXPECT_EQ(pathListCandidates("C:\\a.bi", "D:\\", "E:\\lib"), List{"C:\\a.bi"});
    EXPECT_EQ(pathListCandidates("\\\\srv\\s\\a.bi", "D:\\", "E:\\lib"), List{"\\\\srv\\s\\a.bi"});
    // Only a drive with ":\" makes a name full; "C:a.bi" is searched for like any other.
    EXPECT_EQ(pathListCandidates("C:a.bi", "D:\\", ""), List{"D:\\C:a.bi"});
}

TEST(FileNames, NormaliseResolvesAgainstTheCurrentDirectory)
{
    struct Case {
        const char* name;
        const char* cwd;
        const char* expected;
    };
    // Forward slashes become backslashes, doubled separators and . segments vanish, and .. climbs
    // one folder. A drive-relative name on the current drive, matched in any case, resolves
    // against the current folder, while one on another drive starts at that drive's root. A
    // trailing separator is kept, and for UNC names the share acts as the root.
    const Case cases[] = {
        {"prog.bas", "C:\\work", "C:\\work\\prog.bas"},
        {"prog.bas", "C:\\work\\", "C:\\work\\prog.bas"},
        {".\\src/../inc//a.bi", "C:\\work", "C:\\work\\inc\\a.bi"},
        {"..\\..", "C:\\a\\b", "C:\\"},
        {"\\tools\\x.exe", "D:\\work\\deep", "D:\\tools\\x.exe"},
        {"C:\\a\\.\\b\\..\\c", "D:\\", "C:\\a\\c"},
        {"c:prog.bas", "C:\\work", "C:\\work\\prog.bas"},
        {"E:prog.bas", "C:\\work", "E:\\prog.bas"},
        {"dir\\", "C:\\work", "C:\\work\\dir\\"},
        {"\\\\srv\\share\\a\\..\\b", "C:\\", "\\\\srv\\share\\b"},
        {"x", "\\\\srv\\share\\dir", "\\\\srv\\share\\dir\\x"},
        {"\\x", "\\\\srv\\share\\dir", "\\\\srv\\share\\x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sentinel shows whether the output was written; the refusal test checks that it stays
        // as it was.
        std::string out = "untouched";
        ASSERT_EQ(normalisePathAgainst(c.name, c.cwd, out), FileErrorNone);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(FileNames, NormaliseRefusesWhatCannotBeResolved)
{
    struct Case {
        const char* name;
        const char* cwd;
    };
    // These are refused: an empty name, .. climbing above a drive root or a UNC share, a server
    // with no share, wildcards, a pipe, a colon not after a drive letter, a tab, and a current
    // folder that is empty or not full.
    const Case cases[] = {
        {"", "C:\\work"},
        {"..\\..\\x", "C:\\work"},
        {"C:\\..", "D:\\"},
        {"\\\\srv\\share\\..\\other", "C:\\"},
        {"\\\\srv", "C:\\"},
        {"a*.bas", "C:\\work"},
        {"a?.bas", "C:\\work"},
        {"a|b", "C:\\work"},
        {"ab:c", "C:\\work"},
        {"C:\\a\tb", "C:\\work"},
        {"prog.bas", "work"},
        {"prog.bas", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "untouched";
        EXPECT_EQ(normalisePathAgainst(c.name, c.cwd, out), FileErrorPathNotFound);
        EXPECT_EQ(out, "untouched");
    }
}

TEST(FileNames, ErrorTexts)
{
    // Listed codes map to fixed texts. Any other code, negative ones included, gives the generic
    // text with the number appended.
    EXPECT_EQ(FileErrorText(0), "No error");
    EXPECT_EQ(FileErrorText(51), "Internal error: Please report to Velbrook, Inc.");
    EXPECT_EQ(FileErrorText(61), "Disk full");
    EXPECT_EQ(FileErrorText(70), "Permission denied");
    EXPECT_EQ(FileErrorText(76), "Path not found");
    EXPECT_EQ(FileErrorText(242), "Memory corruption");
    EXPECT_EQ(FileErrorText(73), "Unknown error, code = 73");
    EXPECT_EQ(FileErrorText(-1), "Unknown error, code = -1");
}
