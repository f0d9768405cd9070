// What the Watch dialog's Add and the Evaluate dialog's Modify do with the texts typed.
#include <gtest/gtest.h>

#include "debugger/variable_dialogs.h"
#include "debugger/watch_list.h"

#include "eval_fixture.h"

using namespace evaltest;
using qxdebug::ModifyOutcome;
using qxdebug::WatchAddOutcome;

// addWatch trims the text and compares names without regard to letter case, so "A" after " a " is
// Ignored, and so is blank text. Once the list holds MaxWatches entries, only a name not yet
// listed gets Full; a duplicate such as " V7 " or an empty text still gets Ignored.
TEST(WatchDialogAdd, AFullListRefusesOnlyANewName)
{
    qxdebug::WatchList list;
    EXPECT_EQ(qxdebug::addWatch(list, " a "), WatchAddOutcome::Added);
    EXPECT_EQ(qxdebug::addWatch(list, "A"), WatchAddOutcome::Ignored);
    EXPECT_EQ(qxdebug::addWatch(list, "  "), WatchAddOutcome::Ignored);
    // Each name is built from the current count, so every one is new: the first is "v1", because "
    // a " already holds slot 0, and "v7" is among them.
    while (list.count() < qxdebug::MaxWatches)
        ASSERT_EQ(qxdebug::addWatch(list, "v" + std::to_string(list.count())), WatchAddOutcome::Added);
    EXPECT_EQ(qxdebug::addWatch(list, "another"), WatchAddOutcome::Full);
    EXPECT_EQ(qxdebug::addWatch(list, " V7 "), WatchAddOutcome::Ignored) << "already listed";
    EXPECT_EQ(qxdebug::addWatch(list, ""), WatchAddOutcome::Ignored);
    // Neither Full nor Ignored added an entry, so the count stays at the maximum.
    EXPECT_EQ(list.count(), qxdebug::MaxWatches);
}

// Accepted: an optional sign, blanks or tabs around the number, a dot on either side of the
// digits, an exponent with E or D, and &H hexadecimal. Refused: empty text, a lone sign or dot, an
// exponent without digits, a bad hex digit, an inner blank, a comma, a doubled sign and quotes.
TEST(ModifyText, OnlyAWholeNumberIsANumber)
{
    for (const char* yes : {"0", "-12", "+3", " 2.5 ", "1.", ".5", "1E5", "2.5d-3", "&HFF", "&h7fffffff", "\t7"})
        EXPECT_TRUE(qxdebug::isNumberText(yes)) << yes;
    for (const char* no : {"", "  ", "abc", "-", ".", "12abc", "1E", "1e+", "&H", "&HFG", "1 2", "1,5", "--1", "\"5\""})
        EXPECT_FALSE(qxdebug::isNumberText(no)) << no;
}

TEST(ModifyText, NumbersGoToNumericVariablesAnyTextToStrings)
{
    EvalProgram p;
    const auto n = p.global("N", 5, 0x10);
    p.target.putValue<std::int32_t>(n, 77);
    p.dynamicString(p.global("S", 23, 0x20), 0x10, "abcdef");
    const auto f = p.global("F", 22, 0x30, 4);
    p.build();
    qxdebug::Evaluator evaluator(p.symbols, p.target);

    // Text that is not a number is refused for the numeric N, and an unknown name or ERR gives
    // NotFound; the write count of zero below shows that none of these touched the target.
    EXPECT_EQ(qxdebug::modifyVariable(evaluator, "n", "abc"), ModifyOutcome::NotANumber);
    EXPECT_EQ(qxdebug::modifyVariable(evaluator, "n", ""), ModifyOutcome::NotANumber);
    EXPECT_EQ(qxdebug::modifyVariable(evaluator, "nothing", "5"), ModifyOutcome::NotFound);
    EXPECT_EQ(qxdebug::modifyVariable(evaluator, "ERR", "5"), ModifyOutcome::NotFound);
    EXPECT_EQ(p.target.writes, 0);
    EXPECT_EQ(p.target.value<std::int32_t>(n), 77);

    // The name suffix & still finds N, and -3.5 is stored as the whole number -4 in its 32-bit
    // value.
    EXPECT_EQ(qxdebug::modifyVariable(evaluator, "n&", " -3.5 "), ModifyOutcome::Written);
    EXPECT_EQ(p.target.value<std::int32_t>(n), -4);
    // A string takes any text, but the write keeps the string's current length of 6, so "no
    // number" becomes "no num".
    EXPECT_EQ(qxdebug::modifyVariable(evaluator, "s$", "no number"), ModifyOutcome::Written);
    EXPECT_EQ(p.evaluate("s$"), "\"no num\"") << "the string keeps its length";
    // F, declared with size 4, accepts even empty text and is filled with four blanks.
    EXPECT_EQ(qxdebug::modifyVariable(evaluator, "f", ""), ModifyOutcome::Written);
    EXPECT_EQ(p.target.bytes(f, 4), "    ");
}

TEST(ModifyText, NameAndValueAreCutToTheDialogsLength)
{
    EvalProgram p;
    p.dynamicString(p.global("S", 23, 0x20), 0x10, std::string(300, '.'));
    p.build();
    qxdebug::Evaluator evaluator(p.symbols, p.target);
    EXPECT_EQ(qxdebug::modifyVariable(evaluator, "s$" + std::string(300, ' '), std::string(300, 'x')),
              ModifyOutcome::Written);
    // The name's trailing blanks are dropped and the value is cut to 255 characters; the last 45
    // characters of the 300-character string become blanks, not the old dots.
    EXPECT_EQ(p.evaluate("s$"), "\"" + std::string(255, 'x') + std::string(45, ' ') + "\"");
    // A 300-letter name is cut like the value and matches no variable.
    EXPECT_EQ(qxdebug::modifyVariable(evaluator, std::string(300, 'S'), "1"), ModifyOutcome::NotFound);
}
