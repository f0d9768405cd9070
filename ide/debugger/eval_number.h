// Numbers as the debugger shows and reads them: decimal text with at most 15 significant
// digits, the reading of a typed value, and rounding to the nearest integer with halves to even.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qxdebug {

// Decimal text of v: no leading blank, "-" for negatives, at most 15 significant digits,
// exponent form ("1.5E+20", "2.5E-07") when the exponent is below -4 or 15 and above.
std::string formatDecimal(long double v);

// A 32-bit float in its shortest text that reads back as the same float (at most 9 digits),
// laid out as formatDecimal does; a single's noise digits are never shown.
std::string formatSingle(float v);

// The numeric value of a typed text: blanks, an optional sign, digits with an optional point,
// an optional exponent (E or D), or &H and hexadecimal digits. Reading stops at the first
// character that does not fit; a text that starts with no number gives 0. With shift, the
// value times 10^shift, scaled in decimal so that "1.23445" shifted by 4 is exactly 12344.5.
long double parseNumber(std::string_view text, int shift = 0);

// v rounded to the nearest integer, halves to even; nothing when v is not finite or does not
// fit in a signed 64-bit integer.
std::optional<std::int64_t> roundHalfEven(long double v);

} // namespace qxdebug
