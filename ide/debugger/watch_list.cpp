// The watch list and the Evaluate dialog's value.
#include "watch_list.h"

#include <algorithm>

#include "evaluator.h"

namespace qxdebug {
namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool sameName(std::string_view a, std::string_view b)
{
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

} // namespace

bool WatchList::add(std::string_view text)
{
    const std::string_view name = trimmed(text);
    if (name.empty() || entries_.size() >= MaxWatches)
        return false;
    for (const Entry& entry : entries_)
        if (sameName(entry.name, name))
            return false;
    entries_.push_back({std::string(name), {}});
    return true;
}

bool WatchList::remove(std::string_view text)
{
    const std::string_view name = trimmed(text);
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& entry) { return sameName(entry.name, name); });
    if (name.empty() || found == entries_.end())
        return false;
    entries_.erase(found);
    return true;
}

void WatchList::refresh(Evaluator& evaluator)
{
    for (Entry& entry : entries_)
        entry.value = evaluator.evaluate(entry.name);
}

std::string dialogValue(Evaluator& evaluator, std::string_view name)
{
    name = name.substr(0, std::min(name.size(), MaxDialogText));
    std::string value = sameName(name, "ERR") ? std::to_string(evaluator.errorCode()) : evaluator.evaluate(name);
    if (!value.empty() && value.front() == '"')
        value = value.size() == 1 ? std::string() : value.substr(1, value.size() - 2);
    if (value.size() > MaxDialogText)
        value.resize(MaxDialogText);
    return value;
}

} // namespace qxdebug
