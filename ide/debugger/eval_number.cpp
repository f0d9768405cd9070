// Decimal text of the debugger's values and the reading of typed values.
#include "eval_number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace qxdebug {
namespace {

// Lays out significant digits d1 d2 ... (value d1.d2... x 10^exponent) as decimal text.
std::string layoutDigits(bool negative, std::string digits, int exponent)
{
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = negative ? "-" : "";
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
        const std::size_t whole = std::size_t(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits + std::string(whole - digits.size(), '0');
        } else {
            out += digits.substr(0, whole) + "." + digits.substr(whole);
        }
    } else {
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
    for (; p != last && *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    int exponent = 0;
    if (p != last) {
        ++p;
        if (p != last && *p == '+')
            ++p;
        std::from_chars(p, last, exponent);
    }
    if (digits.empty() || digits.find_first_not_of('0') == std::string::npos)
        return "0";
    return layoutDigits(negative, digits, exponent);
}

std::string specialText(long double v)
{
    if (std::isnan(v))
        return "NAN";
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
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    return layoutScientific(buffer, result.ptr);
}

long double parseNumber(std::string_view text)
{
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (at(i) == ' ' || at(i) == '\t')
        ++i;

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
            if (value >> 60)
                return std::numeric_limits<long double>::infinity();
            value = value << 4 | std::uint64_t(digit);
        }
        return static_cast<long double>(value);
    }

    // Gather the number in the plain form from_chars reads: [-]digits[.digits][e[-]digits].
    std::string clean;
    if (at(i) == '-' || at(i) == '+') {
        if (text[i] == '-')
            clean += '-';
        ++i;
    }
    bool anyDigit = false;
    while (isDigit(at(i))) {
        clean += text[i++];
        anyDigit = true;
    }
    if (at(i) == '.') {
        clean += text[i++];
        while (isDigit(at(i))) {
            clean += text[i++];
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0;
    const char e = at(i);
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (at(j) == '-' || at(j) == '+')
            exponent += text[j++];
        if (isDigit(at(j))) {
            while (isDigit(at(j)))
                exponent += text[j++];
            clean += exponent;
        }
    }
    long double value = 0;
    const auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large shows as infinite, too small as zero; the exponent's sign tells which.
        const auto ePos = clean.find('e');
        const bool tiny = ePos != std::string::npos && ePos + 1 < clean.size() && clean[ePos + 1] == '-';
        if (tiny)
            return 0;
        return clean[0] == '-' ? -std::numeric_limits<long double>::infinity()
                               : std::numeric_limits<long double>::infinity();
    }
    return value;
}

std::optional<std::int64_t> roundHalfEven(long double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    long double whole = std::floor(v);
    const long double fraction = v - whole;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0))
        whole += 1;
    // 2^63 is exactly representable; anything from it on does not fit.
    constexpr long double limit = 9223372036854775808.0L;
    if (whole >= limit || whole < -limit)
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

} // namespace qxdebug
