// The procedure finder's rules: header lines, their entry names and finding a chosen entry.
#include "editor/procedure_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qxedit;

namespace {

// Fills store.lines by index and sets lineCount to the number given.
LineStore storeOf(const std::vector<std::string>& lines)
{
    LineStore store;
    for (std::size_t i = 0; i < lines.size(); ++i)
        store.lines[i] = lines[i];
    store.lineCount = static_cast<int>(lines.size());
    return store;
}

TEST(ProcedureFinder, HeaderLines)
{
    struct Case {
        const char* line;
        int expected;
    };
    // The result is the 1-based column where the name starts, or 0 for no header: "SUB Main" gives
    // 5 for 'M' at index 4. CALLBACK, PRIVATE STATIC and PUBLIC may come first, and keywords match
    // in any case. DECLARE, END SUB, comments, assignments, names starting with a digit, SUBX and
    // a missing name all give 0.
    const Case cases[] = {
        {"SUB Main", 5},
        {"  Function Calc (x AS LONG) AS LONG", 12},
        {"CALLBACK FUNCTION DlgProc()", 19},
        {"PRIVATE STATIC SUB Worker2 (a)", 20},
        {"public   sub   _x", 16},
        {"\tSUB T", 6},
        {"DECLARE SUB Foo", 0},
        {"END SUB", 0},
        {"' SUB Foo", 0},
        {"FUNCTION = 5", 0},
        {"SUB 1abc", 0},
        {"SUBX Foo", 0},
        {"   SUB", 0},
        {"SUB ", 0},
        {"STATIC x AS LONG", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcHeaderStart(c.line), c.expected) << c.line;
}

TEST(ProcedureFinder, EntryNamesInTextOrder)
{
    const LineStore store = storeOf({"SUB Main", "  Function Calc (x AS LONG) AS LONG", "CALLBACK FUNCTION DlgProc()",
                                     "DECLARE SUB Foo", "PRIVATE STATIC SUB Worker2 (a)", "SUB _",
                                     "  Worker (BYVAL n AS LONG)", "SUB Spaced   (a)", "SUB " + std::string(300, 'N')});
    // A name ends at the first space, so "DlgProc()" keeps its parentheses. A lone "_" continues
    // the header on the next line ("Worker"). DECLARE lines give no entry, and a long name is cut
    // to 259 characters.
    const std::vector<std::string> expected = {"Main", "Calc", "DlgProc()", "Worker2", "Worker", "Spaced",
                                               std::string(259, 'N')};
    EXPECT_EQ(procedureEntries(store), expected);
}

TEST(ProcedureFinder, AContinuationOnTheLastLineKeepsTheUnderscore)
{
    // With no next line to continue on, the underscore itself becomes the name.
    EXPECT_EQ(procedureEntries(storeOf({"SUB _"})), std::vector<std::string>{"_"});
}

TEST(ProcedureFinder, TheKthOfEqualNamesGoesToTheKthHeader)
{
    const LineStore store = storeOf({"#IF A", "SUB Init", "END SUB", "#ELSE", "SUB Init", "END SUB", "#ENDIF", "SUB Main"});
    const std::vector<std::string> list = {"(Declarations)", "Init", "Init", "Main"};
    // procedureOrdinal tells which of the equal names list[index] is, counting from 1;
    // "(Declarations)" takes index 0. The #IF branches do not matter, so both Init headers count.
    EXPECT_EQ(procedureOrdinal(list, 1), 1);
    EXPECT_EQ(procedureOrdinal(list, 2), 2);
    EXPECT_EQ(procedureOrdinal(list, 3), 1);
    // procedureLine gives the 0-based line of the k-th header with exactly that name, or -1 if
    // there is none.
    EXPECT_EQ(procedureLine(store, "Init", 1), 1);
    EXPECT_EQ(procedureLine(store, "Init", 2), 4);
    EXPECT_EQ(procedureLine(store, "Init", 3), -1) << "the text changed since the list was filled";
    EXPECT_EQ(procedureLine(store, "init", 1), -1) << "case matters";
    EXPECT_EQ(procedureLine(store, "Main", 1), 7);
}

} // namespace
