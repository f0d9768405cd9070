// The watch list and the Evaluate dialog's value.
#include "debugger/watch_list.h"

#include "common/text.h"
#include "debugger/evaluator.h"

#include <algorithm>

namespace qxdebug {

std::size_t WatchList::count() const
{
    std::lock_guard hold(lock_);
    return entries_.size();
}

WatchList::Entry WatchList::operator[](std::size_t i) const
{
    std::lock_guard hold(lock_);
    // An index past the end gives an empty Entry instead of failing.
    return i < entries_.size() ? entries_[i] : Entry{};
}

std::vector<WatchList::Entry> WatchList::entries() const
{
    std::lock_guard hold(lock_);
    return entries_;
}

bool WatchList::add(std::string_view text)
{
    // The name is trimmed before the lock is taken.
    const std::string_view name = qxcommon::trim(text);
    std::lock_guard hold(lock_);
    // The list is capped at MaxWatches (201), and a name matching an existing one in any letter
    // case is refused.
    if (name.empty() || entries_.size() >= MaxWatches)
        return false;
    for (const Entry& entry : entries_)
        if (qxcommon::equalsNoCase(entry.name, name))
            return false;
    entries_.push_back({std::string(name), {}});
    return true;
}

bool WatchList::remove(std::string_view text)
{
    const std::string_view name = qxcommon::trim(text);
    std::lock_guard hold(lock_);
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& entry) { return qxcommon::equalsNoCase(entry.name, name); });
    // An empty name is refused even if an empty entry could match.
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
    // The names are copied under the lock, and the lock is released before evaluating, so the
    // user-interface thread is not blocked while the program's memory is read.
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
    // A value is written back only where the entry at the same position still has the same name.
    // After an add or remove during the evaluation, shifted entries keep their old values until
    // the next refresh.
    for (std::size_t i = 0; i < entries_.size() && i < names.size(); ++i)
        if (entries_[i].name == names[i])
            entries_[i].value = values[i];
}

std::string dialogValue(Evaluator& evaluator, std::string_view name)
{
    name = name.substr(0, std::min(name.size(), MaxDialogText));
    // ERR in any case is answered from the error code, not by evaluating a name.
    std::string value = qxcommon::equalsNoCase(name, "ERR") ? std::to_string(evaluator.errorCode()) : evaluator.evaluate(name);
    // A value opening with a double quote loses its first and last characters: "\"abc\"" of 5
    // characters gives abc, and a lone quote gives the empty string.
    if (!value.empty() && value.front() == '"')
        value = value.size() == 1 ? std::string() : value.substr(1, value.size() - 2);
    if (value.size() > MaxDialogText)
        value.resize(MaxDialogText);
    return value;
}

} // namespace qxdebug
