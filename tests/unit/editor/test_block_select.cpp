// Control blocks: which lines open one, and where it closes with nesting of the same kind.
#include "editor/block_select.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qxedit;

namespace {

// Each element ends with CRLF, so the store holds one line per element.
LineStore storeOf(const std::vector<std::string>& lines)
{
    LineStore store;
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    store.loadText(text, 4);
    return store;
}

// Leading blanks and letter case are ignored. IF opens a block only when THEN ends the line,
// trailing blanks allowed; the keyword must be a whole word ("FORMAT$" is not FOR). "FUNCTION = 5"
// is a result assignment, and END or ELSEIF lines open nothing.
TEST(BlockSelect, LinesThatOpenABlock)
{
    const std::pair<const char*, bool> cases[] = {
        {"    if a then", true},      {"IF a THEN b", false},       {"IF a THEN   ", true},
        {"x = 1", false},             {"DO", true},                 {"do while x", true},
        {"FOR i = 1 TO 3", true},     {"FORMAT$(x)", false},        {"WHILE x", true},
        {"SELECT CASE a", true},      {"SUB Foo", true},            {"TYPE Point", true},
        {"UNION U", true},            {"CALLBACK FUNCTION cb()", true}, {"FUNCTION f() AS LONG", true},
        {"FUNCTION = 5", false},      {"", false},                  {"   ", false},
        {"END IF", false},            {"ELSEIF a THEN", false},
    };
    for (const auto& [line, opens] : cases)
        EXPECT_EQ(isBlockStart(line), opens) << line;
}

// start is the line handed to findBlockEnd; end is the line expected to close it, or -1 when none
// does.
struct BlockCase {
    const char* what;
    std::vector<std::string> lines;
    int start;
    int end;
};

// Nested openings of the same kind as the start line are counted, so the closing line is the one
// that balances them. One-line IFs and function-result assignments do not nest. END IF matches
// with extra blanks or a trailing remark, but ENDIF as one word does not. NEXT with a variable and
// LOOP UNTIL both close. The result is -1 when nothing closes or the start line opens nothing,
// while an IF start line without THEN still finds its END IF.
TEST(BlockSelect, FindsTheClosingLineSkippingNestedBlocksOfTheSameKind)
{
    const BlockCase cases[] = {
        {"nested FOR", {"x", "FOR i = 1 TO 3", "FOR j = 1 TO 2", "NEXT", "NEXT", "y"}, 1, 4},
        {"NEXT with a variable", {"for i = 1 to 3", "  print i", "next i"}, 0, 2},
        {"one-line IF does not nest", {"x", "IF a THEN", "IF b THEN c", "END IF"}, 1, 3},
        {"block IF nests", {"IF a THEN", "IF b THEN", "END IF", "END  IF"}, 0, 3},
        {"END IF with a remark", {"IF a THEN", "END IF ' done"}, 0, 1},
        {"ENDIF does not close", {"IF a THEN", "ENDIF", "END IF"}, 0, 2},
        {"function result does not nest", {"x", "FUNCTION f() AS LONG", "FUNCTION = 5", "END FUNCTION"}, 1, 3},
        {"CALLBACK is a FUNCTION block", {"CALLBACK FUNCTION cb()", "END FUNCTION"}, 0, 1},
        {"DO without LOOP", {"DO", "x = 1"}, 0, -1},
        {"DO on the last line", {"x", "DO"}, 1, -1},
        {"LOOP UNTIL closes", {"DO", "DO", "LOOP", "LOOP UNTIL x"}, 0, 3},
        {"WHILE and WEND", {"WHILE a", "WHILE b", "WEND", "WEND"}, 0, 3},
        {"SELECT", {"SELECT CASE a", "CASE 1", "END SELECT"}, 0, 2},
        {"TYPE", {"TYPE P", "x AS LONG", "END TYPE"}, 0, 2},
        {"UNION", {"UNION U", "END UNION"}, 0, 1},
        {"SUB", {"SUB s", "END SUB"}, 0, 1},
        {"no block here", {"x = 1", "END IF"}, 0, -1},
        {"start line IF needs no THEN", {"IF a", "END IF"}, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findBlockEnd(storeOf(c.lines), c.start), c.end) << c.what;
}

} // namespace
