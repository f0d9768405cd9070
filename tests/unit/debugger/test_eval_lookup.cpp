// Finding variables by name: suffix and array fitting, locals before globals, storage flags,
// pointers, array elements through their descriptor, and members of user-defined types.
#include <gtest/gtest.h>

#include "eval_fixture.h"

using namespace evaltest;

TEST(EvalLookup, SuffixAndParenthesisChooseTheInstance)
{
    EvalProgram p;
    const auto shortA = p.global("A", 4, 0x10);   // a%
    const auto longA = p.global("A", 5, 0x20);    // a&
    const auto arrayA = p.global("A", 4 + 32, 0x30); // a%()
    p.target.putValue<std::int16_t>(shortA, -7);
    p.target.putValue<std::int32_t>(longA, 100000);
    p.descriptor(arrayA, DataBase + 0x200, 2, {{0, 5, 0}});
    p.target.putValue<std::int16_t>(DataBase + 0x200 + 2 * 2, 31);
    p.global("S", 23, 0x40); // only a scalar S
    p.build();

    EXPECT_EQ(p.evaluate("a%"), "-7");
    EXPECT_EQ(p.evaluate("a&"), "100000");
    // Without suffix a scalar of any type fits; the last fitting global wins.
    EXPECT_EQ(p.evaluate("a"), "100000");
    EXPECT_EQ(p.evaluate("a(2)"), "31");
    EXPECT_EQ(p.evaluate("A%(2)"), "31");
    EXPECT_EQ(p.evaluate("a  (2)"), "31");
    EXPECT_EQ(p.evaluate("a!"), "????");  // wrong suffix
    EXPECT_EQ(p.evaluate("s(1)"), "????"); // a(...) needs an array
    EXPECT_EQ(p.evaluate("nothing"), "????");
}

TEST(EvalLookup, LocalOfTheCurrentProcedureBeforeTheGlobal)
{
    EvalProgram p;
    const auto global = p.global("COUNT", 5, 0x10);
    const auto local = p.local("COUNT", 2, 5, -8);
    p.local("ONLYLOCAL", 2, 5, -12);
    p.target.putValue<std::int32_t>(global, 1);
    p.target.putValue<std::int32_t>(local, 2);
    p.build();

    p.stopIn(2);
    EXPECT_EQ(p.evaluate("count&"), "2");
    EXPECT_EQ(p.evaluate("onlylocal"), "0");
    p.stopIn(1);
    EXPECT_EQ(p.evaluate("count&"), "1");
    EXPECT_EQ(p.evaluate("onlylocal"), "????"); // a local of another procedure
    p.stopIn(0);
    EXPECT_EQ(p.evaluate("count"), "1");
}

TEST(EvalLookup, StorageFlagsAndHiddenNames)
{
    EvalProgram p;
    // A parameter passed by reference: the frame slot holds the variable's address.
    p.local("PARAM", 1, 5, 8, 0, ByReference);
    p.target.putValue<std::uint32_t>(FrameBase + 8, DataBase + 0x300);
    p.target.putValue<std::int32_t>(DataBase + 0x300, 4242);
    // A global without storage flags is no candidate; one with hidden-name flags is not shown.
    p.global("NOWHERE", 5, 0x10, 0, 0, 0);
    p.declare("HIDDEN", {5, 0, InData, 0x14, 0, 0}, 0x01);
    p.build();

    p.stopIn(1);
    EXPECT_EQ(p.evaluate("param"), "4242");
    EXPECT_EQ(p.evaluate("nowhere"), "????");
    EXPECT_EQ(p.evaluate("hidden"), "????");
}

TEST(EvalLookup, PointersShowThemselvesOrWhatTheyPointAt)
{
    EvalProgram p;
    const auto ptr = p.global("P", 5, 0x10, 0, 0, InData | Pointer);
    const auto pp = p.global("PP", 5, 0x14, 0, 0, InData | Pointer);
    p.target.putValue<std::uint32_t>(ptr, Heap + 0x100);
    p.target.putValue<std::uint32_t>(pp, ptr);
    for (int i = 0; i < 16; ++i)
        p.target.putValue<std::int32_t>(Heap + 0x100 + 4 * i, 10 * i);
    p.global("I", 5, 0x18);
    p.target.putValue<std::int32_t>(DataBase + 0x18, 5);
    p.build();

    struct Case {
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {"p", "7340288"}, // 0x00700100 as an unsigned number
        {"@p", "0"},
        {"@p[3]", "30"},
        {"@p[ 3 ]", "30"},
        {"@p[i]", "50"},
        {"@p[2.5]", "20"},            // rounded, half to even
        {"@p[1, 2 OF 3]", "90"},      // 1 + 2 x (3 + 1)
        {"@p[1 OF 9, 2 OF 3]", "90"}, // the first bound is not used
        {"@@pp[4]", "40"},
        {"@p[3", "????"},             // the closing ] is required
        {"@p[1, 2]", "????"},         // OF is required after the second term
        {"@p[-1]", "????"},           // no sign in a pointer index
        {"@p[\"x\"]", "????"},
        {"@p[nothing]", "????"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(p.evaluate(c.text), c.value) << c.text;
}

TEST(EvalLookup, ArrayElementsAreCheckedPerDimension)
{
    EvalProgram p;
    // m(0 TO 3, 2 TO 5) of 32-bit integers, stored with dimension 0 varying fastest.
    const auto m = p.global("M", 5 + 32, 0x10);
    p.descriptor(m, Heap, 4, {{0, 3, 1}, {2, 5, 4}});
    for (int j = 2; j <= 5; ++j)
        for (int i = 0; i <= 3; ++i)
            p.target.putValue<std::int32_t>(Heap + 4 * ((j - 2) * 4 + i), 100 * i + j);
    // n(-2 TO 2) of 16-bit integers.
    const auto n = p.global("N", 4 + 32, 0x100);
    p.descriptor(n, Heap + 0x200, 2, {{-2, 2, 0}});
    p.target.putValue<std::int16_t>(Heap + 0x200, -99);
    const auto gone = p.global("GONE", 5 + 32, 0x180);
    p.descriptor(gone, Heap, 4, {{0, 3, 1}}, false);
    p.global("K", 4, 0x1F0);
    p.target.putValue<std::int16_t>(DataBase + 0x1F0, 3);
    p.build();

    struct Case {
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {"m(0, 5)", "5"},
        {"m(3,2)", "302"},
        {"m(k, 4)", "304"},
        {"m(1.5, 2)", "202"},    // rounded half to even
        {"m(0, 1)", "????"},     // below the second dimension's bounds
        {"m(4, 2)", "????"},     // above the first's
        {"m(2)", "????"},        // too few subscripts
        {"m(1, 2, 3)", "????"},  // too many
        {"n(-2)", "-99"},
        {"n(+2)", "0"},
        {"n(99999999999999999999)", "????"},
        {"n(\"1\")", "????"},
        {"gone(1)", "????"},     // not allocated
    };
    for (const Case& c : cases)
        EXPECT_EQ(p.evaluate(c.text), c.value) << c.text;
}

TEST(EvalLookup, DamagedDescriptorsGiveNoValue)
{
    EvalProgram p;
    const auto a = p.global("A", 5 + 32, 0x10);
    const auto b = p.global("B", 5 + 32, 0x100);
    const auto c = p.global("C", 5 + 32, 0x200);
    p.descriptor(a, Heap, 4, {{0, 3, 1}});
    p.target.putValue<std::uint8_t>(a + 7, 200); // dimension count past the descriptor
    p.descriptor(b, 0xFFFFFFF0, 0x7FFFFFFF, {{std::int32_t(0x80000000), 0x7FFFFFFF, 1}});
    p.descriptor(c, Heap, 4, {{5, 1, 1}}); // lower bound above the upper
    // An array whose descriptor lies outside the program's memory reads as zeros: not allocated.
    p.global("D", 5 + 32, 0x7FFF0000);
    p.build();

    EXPECT_EQ(p.evaluate("a(1)"), "????");
    EXPECT_EQ(p.evaluate("b(2147483647)"), "0"); // wraps in the 32-bit space; unreadable reads 0
    EXPECT_EQ(p.evaluate("b(2147483648)"), "????");
    EXPECT_EQ(p.evaluate("c(3)"), "????");
    EXPECT_EQ(p.evaluate("d(0)"), "????");
}

TEST(EvalLookup, MembersOfUserDefinedTypesNest)
{
    EvalProgram p;
    // TYPE INNER: z AS LONG at 4, name AS STRING * 6 at 8, w AS INTEGER at 14
    // TYPE OUTER: a AS INTEGER at 0, y AS INNER at 2, v(1 TO 3) AS LONG at 18
    p.description.types = {
        {7, {{"Z", 5, 0, 4}, {"NAME", 22, 0, 8}, {"W", 4, 0, 14}}},
        {9, {{"A", 4, 0, 0}, {"Y", 20, 7, 2}, {"V", 5, 0, 18, true, 4, 1, 3}}},
    };
    const auto x = p.global("X", 20, 0x10, 30, 9);
    p.target.putValue<std::int16_t>(x, 11);
    p.target.putValue<std::int32_t>(x + 2 + 4, 123456);
    p.target.putText(x + 2 + 8, "HELLO!");
    p.target.putValue<std::int16_t>(x + 2 + 14, -1);
    p.target.putValue<std::int32_t>(x + 18 + 4 * 1, 77);
    p.global("Q", 20, 0x40, 16, 3); // a type with no members
    p.build();

    struct Case {
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {"x.a", "11"},
        {"x.y.z", "123456"},
        {"x . y . z", "123456"},
        {"x.y.name", "\"HELLO!\""}, // up to the next member of its type
        {"x.y.w", "-1"},
        {"x.v(2)", "77"},
        {"x.v(4)", "????"},         // outside the member's bounds
        {"x.z", "????"},            // z belongs to another type
        {"x.y", "????"},            // a record has no text of its own
        {"x", "????"},
        {"x.", "????"},
        {"q.a", "????"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(p.evaluate(c.text), c.value) << c.text;
}

TEST(EvalLookup, TermsThatAreNoVariables)
{
    EvalProgram p;
    p.build();
    EXPECT_EQ(p.evaluate("12.5"), "12.5");
    EXPECT_EQ(p.evaluate("\"text\" rest"), "\"text\"");
    EXPECT_EQ(p.evaluate("-1"), "????");
    EXPECT_EQ(p.evaluate(""), "????");
}
