// The token reader, the reading of typed numbers, rounding, and the decimal text of values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "debugger/eval_number.h"
#include "debugger/eval_token.h"

using namespace qxdebug;

// Each case gives the text, the upper-cased name, the type number its suffix selects, the count of
// leading @ signs, and where pos ends. A name with no suffix has AnyType. Reading stops before '.'
// or '(', so "a.b" ends at 1 and "s$(1)" at 2. Leading spaces are skipped and counted, so "
// total%" ends at 8.
TEST(EvalToken, ReadsNamesWithSuffixAndPrefix)
{
    struct Case {
        const char* text;
        const char* name;
        int type;
        int derefs;
        std::size_t end;
    };
    const Case cases[] = {
        {"  total%", "TOTAL", 4, 0, 8},  {"x?", "X", 0, 0, 2},     {"x??", "X", 1, 0, 3},
        {"x???", "X", 2, 0, 4},          {"n&", "N", 5, 0, 2},     {"n&&", "N", 8, 0, 3},
        {"f!", "F", 10, 0, 2},           {"d#", "D", 11, 0, 2},    {"e##", "E", 12, 0, 3},
        {"c@", "C", 13, 0, 2},           {"c@@", "C", 14, 0, 3},   {"s$(1)", "S", 23, 0, 2},
        {"@@pp_2 ", "PP_2", AnyType, 2, 6}, {"a.b", "A", AnyType, 0, 1}, {"@", "", AnyType, 1, 1},
    };
    for (const Case& c : cases) {
        std::size_t pos = 0;
        const Token t = readToken(c.text, pos);
        EXPECT_EQ(t.kind, TokenKind::Identifier) << c.text;
        EXPECT_EQ(t.text, c.name) << c.text;
        EXPECT_EQ(t.type, c.type) << c.text;
        EXPECT_EQ(t.derefs, c.derefs) << c.text;
        EXPECT_EQ(pos, c.end) << c.text;
    }
}

// A number token takes digits and every dot, so " 12.5.3x" gives "12.5.3" with pos 7. A string
// token drops its quotes and pos moves past the closing one; an unclosed string runs to the end.
TEST(EvalToken, ReadsNumbersStringsAndNothingElse)
{
    std::size_t pos = 0;
    Token t = readToken(" 12.5.3x", pos);
    EXPECT_EQ(t.kind, TokenKind::Number);
    EXPECT_EQ(t.text, "12.5.3");
    EXPECT_EQ(pos, 7u);

    pos = 0;
    t = readToken("\"a b\"c", pos);
    EXPECT_EQ(t.kind, TokenKind::String);
    EXPECT_EQ(t.text, "a b");
    EXPECT_EQ(pos, 5u);

    pos = 0;
    t = readToken("\"open", pos);
    EXPECT_EQ(t.text, "open");
    EXPECT_EQ(pos, 5u);

    // A sign or a leading dot gives Other here, even though parseNumber below accepts both.
    for (const char* other : {"", "   ", "-1", "(", ".5"}) {
        pos = 0;
        t = readToken(other, pos);
        EXPECT_EQ(t.kind, TokenKind::Other) << other;
        EXPECT_TRUE(t.text.empty());
    }
}

// Whole values of up to 15 digits print in full. Past that, the mantissa is rounded to 15
// significant digits with an E exponent of at least two digits: 1234567890123456 gives
// 1.23456789012346E+15, because the sixteenth digit 6 rounds the 5 up. Fractions stay fixed down
// to 0.0001 and switch to E form at 0.00001.
TEST(EvalNumber, FormatsAtMostFifteenSignificantDigits)
{
    struct Case {
        long double value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {-0.0L, "0"},
        {7, "7"},
        {-32768, "-32768"},
        {4294967295.0L, "4294967295"},
        {999999999999999.0L, "999999999999999"},
        {1234567890123456.0L, "1.23456789012346E+15"},
        {9223372036854775807.0L, "9.22337203685478E+18"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1.0L / 3, "0.333333333333333"},
        {0.0001L, "0.0001"},
        {0.00001L, "1E-05"},
        {-1.5e-7L, "-1.5E-07"},
        {1e300L, "1E+300"},
        {1e-300L, "1E-300"},
        {123.456L, "123.456"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDecimal(c.value), c.text) << double(c.value);
    EXPECT_EQ(formatDecimal(std::numeric_limits<long double>::infinity()), "INF");
    EXPECT_EQ(formatDecimal(-std::numeric_limits<long double>::infinity()), "-INF");
}

// 0.1f prints as 0.1 and not as the longer decimal of its widened binary value; 16777216, which is
// 2 to the 24th, prints whole.
TEST(EvalNumber, SinglesShowNoNoiseDigits)
{
    EXPECT_EQ(formatSingle(0.1f), "0.1");
    EXPECT_EQ(formatSingle(-3.25f), "-3.25");
    EXPECT_EQ(formatSingle(16777216.0f), "16777216");
    EXPECT_EQ(formatSingle(1e20f), "1E+20");
    EXPECT_EQ(formatSingle(0), "0");
}

// Reading stops at the first character that can't continue, so "12abc" gives 12. Text with no
// digits gives 0, a bare "1e" or "1e+" keeps 1, and an exponent far too small gives 0.
TEST(EvalNumber, ReadsTypedValues)
{
    struct Case {
        const char* text;
        long double value;
    };
    const Case cases[] = {
        {"42", 42},      {"  -3.5", -3.5}, {"+7", 7},     {".5", 0.5},    {"1e3", 1000},
        {"2D2", 200},    {"1.25E-1", 0.125}, {"&HFF", 255}, {"&h10", 16},   {"12abc", 12},
        {"abc", 0},      {"", 0},          {"-", 0},      {"1e", 1},      {"1e+", 1},
        {"1e-99999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseNumber(c.text), c.value) << c.text;
    // Full extended precision, and decimal scaling without a binary rounding step.
    EXPECT_EQ(parseNumber("0.1"), 0.1L);
    // The second argument moves the decimal point before conversion: "1.23445" with 4 gives
    // exactly 12344.5.
    EXPECT_EQ(parseNumber("1.23445", 4), 12344.5L);
    EXPECT_EQ(parseNumber("-3.5E-1", 2), -35);
    EXPECT_TRUE(std::isinf(parseNumber("1e99999")));
    EXPECT_TRUE(std::isinf(parseNumber("&H123456789ABCDEF01")));
}

// Only exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.5001 gives 3.
TEST(EvalNumber, RoundsHalvesToEven)
{
    struct Case {
        long double value;
        std::int64_t rounded;
    };
    const Case cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {0.5, 0}, {-0.4, 0},
        {-9223372036854775808.0L, std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.rounded) << double(c.value);
    // Values outside the int64 range, NaN and infinity give a result that tests false.
    EXPECT_FALSE(roundHalfEven(9223372036854775808.0L));
    EXPECT_FALSE(roundHalfEven(1e30L));
    EXPECT_FALSE(roundHalfEven(std::numeric_limits<long double>::quiet_NaN()));
    EXPECT_FALSE(roundHalfEven(std::numeric_limits<long double>::infinity()));
}
