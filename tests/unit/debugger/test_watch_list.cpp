// The watch list and the value the Evaluate dialog shows.
#include <gtest/gtest.h>

#include "debugger/watch_list.h"

#include "eval_fixture.h"

using namespace evaltest;
using qxdebug::WatchList;

// add trims blanks and refuses blank names and names already present in any letter case. remove
// trims and ignores case too, so " B " deletes "b"; it returns false for an absent name.
TEST(WatchList, AddsTrimmedNewNamesAndDeletesByName)
{
    WatchList list;
    EXPECT_TRUE(list.add("  a% "));
    EXPECT_TRUE(list.add("b"));
    EXPECT_TRUE(list.add("c$"));
    EXPECT_FALSE(list.add("   "));
    EXPECT_FALSE(list.add("A%")); // the same name in another letter case
    ASSERT_EQ(list.count(), 3u);
    EXPECT_EQ(list[0].name, "a%");

    EXPECT_FALSE(list.remove("d"));
    EXPECT_TRUE(list.remove(" B "));
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list[1].name, "c$"); // the names after it moved up
}

// MaxWatches is 201. A full list refuses new names; removing one frees a slot, and the new name is
// appended at index 200.
TEST(WatchList, HoldsAtMost201Entries)
{
    WatchList list;
    for (std::size_t i = 0; i < qxdebug::MaxWatches; ++i)
        ASSERT_TRUE(list.add("v" + std::to_string(i)));
    EXPECT_FALSE(list.add("one_more"));
    EXPECT_EQ(list.count(), 201u);
    EXPECT_TRUE(list.remove("v0"));
    EXPECT_TRUE(list.add("one_more"));
    EXPECT_EQ(list[200].name, "one_more");
}

// refresh evaluates every entry again. With a global N of 5 and a local N of 6 in procedure 1, "n"
// shows 5 until stopIn(1), and then it resolves to the local.
TEST(WatchList, RefreshEvaluatesEveryNameInTheStoppedFrame)
{
    EvalProgram p;
    const auto g = p.global("N", 5, 0x10);
    const auto l = p.local("N", 1, 5, -8);
    p.target.putValue<std::int32_t>(g, 5);
    p.target.putValue<std::int32_t>(l, 6);
    p.target.putValue<std::uint8_t>(FrameBase - 116, 9);
    p.build();

    WatchList list;
    list.add("n");
    list.add("ERR"); // only the dialog and the pane's own row give the error code
    list.add("12");
    qxdebug::Evaluator evaluator(p.symbols, p.target);
    list.refresh(evaluator);
    EXPECT_EQ(list[0].value, "5");
    EXPECT_EQ(list[1].value, "????");
    EXPECT_EQ(list[2].value, "12");
    p.stopIn(1);
    list.refresh(evaluator);
    EXPECT_EQ(list[0].value, "6");
}

TEST(WatchList, DialogValueDropsQuotesAndKnowsErr)
{
    EvalProgram p;
    p.dynamicString(p.global("S", 23, 0x10), 0x10, "hello");
    p.global("E", 23, 0x20); // handle 0
    p.global("N", 5, 0x30);
    p.target.putValue<std::int32_t>(DataBase + 0x30, -4);
    p.target.putValue<std::uint8_t>(FrameBase - 116, 200);
    p.dynamicString(p.global("LONG", 23, 0x40), 0x100, std::string(300, 'x'));
    p.build();

    qxdebug::Evaluator evaluator(p.symbols, p.target);
    EXPECT_EQ(qxdebug::dialogValue(evaluator, "s$"), "hello");
    EXPECT_EQ(qxdebug::dialogValue(evaluator, "e$"), "");
    EXPECT_EQ(qxdebug::dialogValue(evaluator, "n"), "-4");
    EXPECT_EQ(qxdebug::dialogValue(evaluator, "err"), "200");
    EXPECT_EQ(qxdebug::dialogValue(evaluator, "\""), "");
    EXPECT_EQ(qxdebug::dialogValue(evaluator, "nothing"), "????");
    EXPECT_EQ(qxdebug::dialogValue(evaluator, "long$"), std::string(255, 'x'));
}
