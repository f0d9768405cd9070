// The parser: tokens to the syntax tree, refusing every construct outside the compiled subset.
#pragma once

#include "ast.h"
#include "lexer.h"

#include <vector>

namespace qxcon {

// Deepest nesting of blocks and of parentheses in expressions.
inline constexpr int maxNesting = 64;

Program parseProgram(const std::vector<Token>& tokens);

} // namespace qxcon
