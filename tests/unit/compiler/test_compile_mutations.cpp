// Damaged sources: a valid program cut, doubled and sprinkled with stray tokens must always
// compile or end in one error line, never crash (the native build runs this with sanitizers).
#include "compile_helper.h"

#include <gtest/gtest.h>

#include <random>

using namespace qxtest;

namespace {

// A program that compiles cleanly and uses a TYPE with a fixed string and an array, globals, BYVAL
// and array parameters, every loop form, SELECT CASE, pointers and string functions, so random
// edits land in many kinds of syntax.
const char* const base =
    "#COMPILE EXE\n#DIM ALL\nTYPE Pt\n  x AS LONG\n  s AS STRING * 4\n  a(1 TO 2) AS INTEGER\nEND TYPE\n"
    "GLOBAL g AS DOUBLE, v() AS STRING\n"
    "FUNCTION F(BYVAL n AS LONG, t AS STRING) AS DOUBLE\n  F = n / 2 + LEN(t)\nEND FUNCTION\n"
    "SUB S(p AS Pt, w() AS STRING)\n  p.a(2) = p.x: INCR p.x\n  w(0) = LEFT$(p.s, 2)\nEND SUB\n"
    "FUNCTION QxMain () AS LONG\n  LOCAL i AS LONG, q AS Pt, r AS LONG PTR, z AS ASCIIZ * 8\n"
    "  DIM v(0 TO 3)\n  FOR i = 1 TO 3 STEP 1\n    IF i MOD 2 THEN g = g + F(i, \"ab\") ELSE g = -g\n  NEXT i\n"
    "  SELECT CASE i\n    CASE 1 TO 2, IS > 9: PRINT \"a\";\n    CASE ELSE: PRINT i, g\n  END SELECT\n"
    "  DO WHILE i > 0\n    DECR i\n    IF i = 1 THEN EXIT DO\n  LOOP\n  WHILE i < 2: i = i + 1: WEND\n"
    "  r = VARPTR(q.x): @r = 5: S q, v()\n  z = MID$(\"hello\", 2) + STR$(@r[0])\n"
    "  PRINT UCASE$(z); ASC(v(0)); VAL(\"1e3\") * 2 ^ 3; UBOUND(v); ERR\n"
    "  ERROR 7: #DEBUG PRINT \"x\"\n  FUNCTION = 1\nEND FUNCTION\n";

// Stray pieces inserted at random spots: punctuation, keywords, a control character and a number
// too large for a signed 64-bit integer.
const char* const noise[] = {"(", ")", ",", ":", "=", "+", "@", ".", "[", "]", "\"", "_", " AS ", " LONG ",
                             " STRING * ", " TO ", " THEN ", " END ", " NEXT ", " LOOP ", " CASE ", " IF ",
                             " SUB ", " FUNCTION ", "\n", "%", "$", "#", "&H", "1E", "\x01", "9999999999999999999"};

TEST(CompileMutations, DamagedSourcesEndInSuccessOrAnErrorLine)
{
    TempDir dir;
    const auto clean = compileSource(dir, base);
    // The unedited program must build, so any later failure comes from the edits.
    ASSERT_TRUE(clean.ok) << clean.log;
    // A fixed seed makes every run try the same 400 sources.
    std::mt19937 rng(20261212);
    const std::string text = base;
    for (int round = 0; round < 400; ++round) {
        std::string s = text;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // at ranges from 0 to s.size(), so text can also be inserted at the very end.
            const std::size_t at = rng() % (s.size() + 1);
            switch (rng() % 3) {
            case 0: s.insert(at, noise[rng() % std::size(noise)]); break;
            // erase stops at the string's end when fewer characters remain.
            case 1: s.erase(at, rng() % 12); break;
            // Copies up to 39 characters from elsewhere in the text to this spot; substr shortens
            // the copy when it reaches the string's end.
            default: s.insert(at, s.substr(rng() % s.size(), rng() % 40)); break;
            }
        }
        // The third argument is true only on even rounds, so each setting sees half of the
        // sources.
        const auto r = compileSource(dir, s, round % 2 == 0);
        // On failure the message carries the round, the log and the damaged source, so the case
        // can be rebuilt.
        ASSERT_TRUE(r.ok || hasErrorLine(r.log)) << "round " << round << "\n" << r.log << "\n" << s;
        ASSERT_EQ(r.log.find("Error 499"), std::string::npos) << "round " << round << "\n" << r.log << "\n" << s;
    }
}

} // namespace
