// The debugger's shared state, its output list and the texts of a debug run.
#include "debugger/debug_session.h"

#include <algorithm>
#include <cstdio>

namespace qxdebug {

void OutputList::clear()
{
    std::lock_guard<std::mutex> hold(lock_);
    lines_.clear();
    // The append counter restarts at zero, so the pane sees a change on the next append.
    appended_ = 0;
}

void OutputList::append(std::string_view text)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (lines_.size() >= MaxLines)
        lines_.pop_front();
    lines_.emplace_back(text);
    // Counts dropped lines too, so this can exceed size().
    ++appended_;
}

std::size_t OutputList::size() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return lines_.size();
}

std::string OutputList::line(std::size_t index) const
{
    std::lock_guard<std::mutex> hold(lock_);
    return index < lines_.size() ? lines_[index] : std::string();
}

std::vector<std::string> OutputList::lines(std::size_t first, std::size_t count) const
{
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<std::string> out;
    for (std::size_t i = first; i < lines_.size() && i - first < count; ++i)
        out.push_back(lines_[i]);
    return out;
}

std::vector<std::string> OutputList::all() const
{
    std::lock_guard<std::mutex> hold(lock_);
    // The copy is made under the lock, so the caller never touches the deque while the debug
    // thread appends.
    return {lines_.begin(), lines_.end()};
}

std::uint64_t OutputList::appendedCount() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return appended_;
}

namespace {

std::string twoDigits(int value)
{
    char text[16];
    // %02d pads to two digits (7 becomes "07"); larger values print in full. Sixteen bytes hold
    // any int.
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

std::string stampTime(const LocalStamp& when)
{
    return twoDigits(when.hour) + ":" + twoDigits(when.minute) + ":" + twoDigits(when.second);
}

std::string stampDate(const LocalStamp& when)
{
    char year[16];
    // Pads the year to four digits, so 7 becomes "0007".
    std::snprintf(year, sizeof year, "%04d", when.year);
    return twoDigits(when.month) + "-" + twoDigits(when.day) + "-" + year;
}

std::string beginDebugLine(const LocalStamp& when)
{
    return "Begin Debug at " + stampTime(when) + " on " + stampDate(when);
}

std::string endDebugLine(const LocalStamp& when)
{
    return "End Debug at " + stampTime(when) + " on " + stampDate(when);
}

std::vector<std::string> closingLines(const LocalStamp& when)
{
    return {endDebugLine(when), "Press Shift+F5 to reset program", "-----", ""};
}

std::string programCommandLine(std::string_view programPath, std::string_view args)
{
    std::string line;
    if (args.empty())
        line = programPath;
    else
        line = "\"" + std::string(programPath) + "\" " + std::string(args);
    if (line.size() > MaxCommandLine)
        line.resize(MaxCommandLine);
    return line;
}

std::string programPathFor(std::string_view target)
{
    // Keeps at most DebugPathSize - 1 (259) characters; shorter targets come back whole.
    return std::string(target.substr(0, std::min(target.size(), DebugPathSize - 1)));
}

std::string symbolPathFor(std::string_view programPath)
{
    // Never cut: a program path near the limit would lose ".QXD" and name the program itself,
    // which would then be read as its own symbol file. A name too long to open is reported
    // as a symbol file not found.
    return programPathFor(programPath) + ".QXD";
}

bool isExecutableName(std::string_view target)
{
    // A name shorter than four characters cannot end in ".EXE".
    if (target.size() < 4)
        return false;
    std::string tail(target.substr(target.size() - 4));
    // Upper-cases ASCII letters only, so "prog.exe" and "PROG.Exe" both match.
    for (char& c : tail)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return tail == ".EXE";
}

std::string debugStringText(const std::uint8_t* bytes, std::size_t read)
{
    read = std::min(read, MaxDebugString);
    // Takes bytes up to the first zero, or all read bytes (capped at MaxDebugString) when there is
    // no zero.
    const std::uint8_t* end = std::find(bytes, bytes + read, std::uint8_t(0));
    return std::string(reinterpret_cast<const char*>(bytes), std::size_t(end - bytes));
}

DebugSession& debugSession()
{
    // Built on the first call; C++ makes this initialization thread-safe, and both threads then
    // share the same object.
    static DebugSession session;
    return session;
}

} // namespace qxdebug
