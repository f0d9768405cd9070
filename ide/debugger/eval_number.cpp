// Decimal text of the debugger's values and the reading of typed values.
#include "debugger/eval_number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <limits>

namespace qxdebug {
namespace {

// Lays out significant digits d1 d2 ... (value d1.d2... x 10^exponent) as decimal text.
std::string layoutDigits(bool negative, std::string digits, int exponent)
{
    // Trailing zeros are dropped but one digit always stays, so digits "15000000000000" with
    // exponent 20 reach the layout below as "15".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = negative ? "-" : "";
    // Exponent form for very small or large values: digits "15", exponent 20 give "1.5E+20";
    // digits "25", exponent -7 give "2.5E-07", the exponent padded to two digits.
    if (exponent < -4 || exponent >= 15) {
        out += digits[0];
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        const int shown = exponent < 0 ? -exponent : exponent;
        out += exponent < 0 ? "E-" : "E+";
        if (shown < 10)
            out += '0';
        out += std::to_string(shown);
    } else if (exponent >= 0) {
        // Plain form with the point after exponent+1 digits: digits "1234", exponent 2 give
        // "123.4"; digits "5", exponent 2 are padded to "500".
        const std::size_t whole = std::size_t(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits + std::string(whole - digits.size(), '0');
        } else {
            out += digits.substr(0, whole) + "." + digits.substr(whole);
        }
    } else {
        // Negative exponents from -1 to -4 get leading zeros: digits "25", exponent -3 give
        // "0.0025".
        out += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    }
    return out;
}

// Splits scientific text "-d.ddde+XX" from to_chars into its digits and exponent.
std::string layoutScientific(const char* first, const char* last)
{
    bool negative = false;
    if (first != last && *first == '-') {
        negative = true;
        ++first;
    }
    std::string digits;
    const char* p = first;
    // Everything before the 'e' except the point is a digit, so "-1.2500e+03" gives digits "12500"
    // and, after the exponent is read, exponent 3.
    for (; p != last && *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    int exponent = 0;
    if (p != last) {
        ++p;
        if (p != last && *p == '+')
            ++p;
        // from_chars takes no leading '+', so that sign is skipped above; it reads a '-' itself.
        std::from_chars(p, last, exponent);
    }
    // All-zero or missing digits print as "0" and never reach layoutDigits, which reads digits[0].
    if (digits.empty() || digits.find_first_not_of('0') == std::string::npos)
        return "0";
    return layoutDigits(negative, digits, exponent);
}

std::string specialText(long double v)
{
    if (std::isnan(v))
        return "NAN";
    // Only non-finite values arrive here, so anything that is not NaN is an infinity.
    return v < 0 ? "-INF" : "INF";
}

} // namespace

std::string formatDecimal(long double v)
{
    if (!std::isfinite(v))
        return specialText(v);
    if (v == 0)
        return "0";
    char buffer[64];
    // Fourteen digits after the point give the 15 significant digits the layout allows.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 14);
    return layoutScientific(buffer, result.ptr);
}

std::string formatSingle(float v)
{
    if (!std::isfinite(v))
        return specialText(v);
    if (v == 0)
        return "0";
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same float.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    return layoutScientific(buffer, result.ptr);
}

long double parseNumber(std::string_view text, int shift)
{
    std::size_t i = 0;
    // Reads past the end give '\0', so the lookahead below needs no bounds checks.
    auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (at(i) == ' ' || at(i) == '\t')
        ++i;

    // Hexadecimal takes no sign: "&HFF" gives 255, and reading stops at the first non-hex
    // character.
    if (at(i) == '&' && (at(i + 1) == 'H' || at(i + 1) == 'h')) {
        std::uint64_t value = 0;
        for (i += 2; i < text.size(); ++i) {
            const char c = text[i];
            int digit;
            if (isDigit(c))
                digit = c - '0';
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else
                break;
            // A value of 2^60 or more would lose its top bits on the next shift, so a 17th
            // significant hex digit gives infinity; leading zeros keep value at 0 and never
            // trigger this.
            if (value >> 60)
                return std::numeric_limits<long double>::infinity();
            value = value << 4 | std::uint64_t(digit);
        }
        return static_cast<long double>(value) * std::pow(10.0L, shift);
    }

    // Significant digits into a 64-bit mantissa (19 digits at most; later ones only move the
    // decimal exponent), then one multiplication or division by an exact power of ten. Done
    // here rather than by the runtime, whose reading of long doubles is not everywhere exact.
    const bool negative = at(i) == '-';
    if (at(i) == '-' || at(i) == '+')
        ++i;
    std::uint64_t mantissa = 0;
    int kept = 0;      // significant digits in the mantissa
    long exponent = shift;
    bool anyDigit = false;
    auto digit = [&](char c, bool fraction) {
        anyDigit = true;
        // Leading zeros are not significant; after the point they only lower the exponent, so
        // "0.005" gives mantissa 5, exponent -3.
        if (mantissa == 0 && c == '0') {
            if (fraction)
                --exponent;
            return;
        }
        // "1.23445" with shift 4 gives mantissa 123445 and exponent 4 - 5 = -1, then one exact
        // division: 12344.5.
        if (kept < 19) {
            mantissa = mantissa * 10 + std::uint64_t(c - '0');
            ++kept;
            if (fraction)
                --exponent;
        } else if (!fraction) {
            ++exponent;
        }
    };
    while (isDigit(at(i)))
        digit(text[i++], false);
    if (at(i) == '.') {
        ++i;
        while (isDigit(at(i)))
            digit(text[i++], true);
    }
    // No digit at all ("abc", "-", ".") reads as 0.
    if (!anyDigit)
        return 0;
    const char e = at(i);
    // An exponent letter with no digits after it adds nothing, so "1E" reads as 1.
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
        std::size_t j = i + 1;
        const bool negativeExponent = at(j) == '-';
        if (at(j) == '-' || at(j) == '+')
            ++j;
        long written = 0;
        for (; isDigit(at(j)); ++j)
            written = std::min(written * 10 + (text[j] - '0'), 100000L);
        exponent += negativeExponent ? -written : written;
    }

    long double value = static_cast<long double>(mantissa);
    // Exponents this far out go straight to 0 or infinity, since a mantissa below 10^19 cannot
    // bring them back.
    if (mantissa == 0 || exponent < -6000)
        value = 0;
    else if (exponent > 6000)
        value = std::numeric_limits<long double>::infinity();
    else if (exponent >= -27 && exponent <= 27) {
        // Every power of ten up to 10^27 is exact in a 64-bit mantissa.
        long double power = 1;
        for (long k = 0; k < (exponent < 0 ? -exponent : exponent); ++k)
            power *= 10;
        value = exponent < 0 ? value / power : value * power;
    } else {
        // Beyond ±27 the power of ten comes from pow and is itself rounded.
        value *= std::pow(10.0L, static_cast<long double>(exponent));
    }
    return negative ? -value : value;
}

std::optional<std::int64_t> roundHalfEven(long double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    // 2.5 gives whole 2 and fraction 0.5, and 2 is even, so it stays 2; 3.5 becomes 4; -2.5 floors
    // to -3, odd, so it becomes -2.
    long double whole = std::floor(v);
    const long double fraction = v - whole;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0))
        whole += 1;
    // 2^63 is exactly representable; anything from it on does not fit.
    constexpr long double limit = 9223372036854775808.0L;
    // The low bound is inclusive because -2^63 is the smallest int64.
    if (whole >= limit || whole < -limit)
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

} // namespace qxdebug
