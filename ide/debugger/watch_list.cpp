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

std::size_t WatchList::count() const
{
    std::lock_guard hold(lock_);
    return entries_.size();
}

WatchList::Entry WatchList::operator[](std::size_t i) const
{
    std::lock_guard hold(lock_);
    return i < entries_.size() ? entries_[i] : Entry{};
}

std::vector<WatchList::Entry> WatchList::entries() const
{
    std::lock_guard hold(lock_);
    return entries_;
}

bool WatchList::add(std::string_view text)
{
    const std::string_view name = trimmed(text);
    std::lock_guard hold(lock_);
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
    std::lock_guard hold(lock_);
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& entry) { return sameName(entry.name, name); });
    if (name.empty() || found == entries_.end())
        return false;
    entries_.erase(found);
    return true;
}

void WatchList::clear()
{
    std::lock_guard hold(lock_);
    entries_.clear();
}

void WatchList::refresh(Evaluator& evaluator)
{
    std::vector<std::string> names;
    {
        std::lock_guard hold(lock_);
        for (const Entry& entry : entries_)
            names.push_back(entry.name);
    }
    std::vector<std::string> values;
    for (const std::string& name : names)
        values.push_back(evaluator.evaluate(name));
    std::lock_guard hold(lock_);
    for (std::size_t i = 0; i < entries_.size() && i < names.size(); ++i)
        if (entries_[i].name == names[i])
            entries_[i].value = values[i];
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
