// The Watch dialog's Add and the Evaluate dialog's Modify, in terms of the watch list and the
// evaluator.
#include "debugger/variable_dialogs.h"

#include "common/text.h"
#include "debugger/evaluator.h"
#include "debugger/watch_list.h"

#include <algorithm>

namespace qxdebug {

// The list's own add decides first; the checks after it only tell a failed add apart, because add
// returns false for three different reasons.
WatchAddOutcome addWatch(WatchList& list, std::string_view text)
{
    if (list.add(text))
        return WatchAddOutcome::Added;
    const std::string_view name = qxcommon::trim(text);
    // An add that failed while the list still has room can only mean an empty or duplicate name,
    // so both give Ignored without a scan.
    if (name.empty() || list.count() < MaxWatches)
        return WatchAddOutcome::Ignored;
    // The list is full here, but a name it already holds is still reported as Ignored, not Full.
    for (const WatchList::Entry& entry : list.entries())
        if (qxcommon::equalsNoCase(entry.name, name))
            return WatchAddOutcome::Ignored;
    return WatchAddOutcome::Full;
}

bool isNumberText(std::string_view text)
{
    // Blanks around the text are dropped first, so " 12 " counts as a number.
    text = qxcommon::trim(text);
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto isHexDigit = [&](char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
    // "&H" needs at least one digit after it; a bare "&H" falls to the decimal path and fails
    // there.
    if (text.size() > 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h'))
        return std::all_of(text.begin() + 2, text.end(), isHexDigit);

    std::size_t i = 0;
    // Reading past the end gives '\0', which matches no digit, sign or letter, so the scans below
    // stop at the end without a bounds check of their own.
    auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    auto digits = [&] {
        const std::size_t first = i;
        while (isDigit(at(i)))
            ++i;
        return i - first;
    };
    if (at(i) == '-' || at(i) == '+')
        ++i;
    std::size_t mantissa = digits();
    if (at(i) == '.') {
        ++i;
        mantissa += digits();
    }
    // A point alone is not a number, but ".5" and "5." are; "-1.5D+3" passes all checks.
    if (mantissa == 0)
        return false;
    // An exponent letter must be followed by at least one digit, so "1E" and "1E+" fail.
    if (const char e = at(i); e == 'E' || e == 'e' || e == 'D' || e == 'd') {
        ++i;
        if (at(i) == '-' || at(i) == '+')
            ++i;
        if (digits() == 0)
            return false;
    }
    // Any character left over, such as the "x" in "12x", makes the whole text fail.
    return i == text.size();
}

ModifyOutcome modifyVariable(Evaluator& evaluator, std::string_view name, std::string_view value)
{
    name = name.substr(0, std::min(name.size(), MaxDialogText));
    value = value.substr(0, std::min(value.size(), MaxDialogText));
    const auto variable = evaluator.find(name);
    if (!variable)
        return ModifyOutcome::NotFound;
    // Only variables whose type is below TypeZString have their text checked; string variables
    // take any text.
    if (variable->type < TypeZString && !isNumberText(value))
        return ModifyOutcome::NotANumber;
    evaluator.modify(name, value);
    return ModifyOutcome::Written;
}

} // namespace qxdebug
