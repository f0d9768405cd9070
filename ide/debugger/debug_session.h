// The state of one debugger, shared by the user-interface thread and the debug thread: the
// stepping state, the loaded symbols, the program's paths and image base, the output pane's
// lines and the last error code. Each field says which thread writes it. Also the texts a debug
// run writes: the program's command line, the begin and end lines with their time stamps.
#pragma once

#include "debugger/line_stop.h"
#include "debugger/symbol_file.h"
#include "debugger/watch_list.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qxdebug {

constexpr std::size_t DebugPathSize = 260;      // bytes of the program and symbol path buffers
constexpr std::size_t MaxCommandLine = 259;     // characters of the program's command line
constexpr std::size_t MaxDebugString = 1023;    // bytes of one debug string taken from the program
constexpr char ConsoleTitle[] = "QX/CON Debugger"; // the program's console title, and its key

// The output pane's lines: at most 500, the oldest dropped first. The debug thread appends while
// the output pane paints, so every access takes the list's lock and readers get copies.
class OutputList {
public:
    static constexpr std::size_t MaxLines = 500;

    void clear();
    // Appends one line, dropping the oldest when 500 are held.
    void append(std::string_view text);
    std::size_t size() const;
    // Line `index` (0-based, oldest first); empty outside the list.
    std::string line(std::size_t index) const;
    // Lines first to first + count - 1 (0-based), clipped to the list.
    std::vector<std::string> lines(std::size_t first, std::size_t count) const;
    std::vector<std::string> all() const;
    // Lines appended since the list was last made empty (grows past 500): the pane follows the
    // end when this changes.
    std::uint64_t appendedCount() const;

private:
    mutable std::mutex lock_;
    std::deque<std::string> lines_;
    std::uint64_t appended_ = 0;
};

// A local date and time as the begin and end lines show it.
struct LocalStamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// "hh:mm:ss" (24-hour clock) and "mm-dd-yyyy".
std::string stampTime(const LocalStamp& when);
std::string stampDate(const LocalStamp& when);
// "Begin Debug at <time> on <date>" and "End Debug at <time> on <date>".
std::string beginDebugLine(const LocalStamp& when);
std::string endDebugLine(const LocalStamp& when);
// The lines that close a debug run's log, after the end line.
std::vector<std::string> closingLines(const LocalStamp& when);

// The program's command line: the path alone when args is empty, else the quoted path, one blank
// and args; cut to MaxCommandLine characters.
std::string programCommandLine(std::string_view programPath, std::string_view args);
// The program path as its 260-byte buffer holds it (cut to 259 characters), and the symbol
// path: that path + ".QXD", whole (a symbol path too long to open is a symbol file not found).
std::string programPathFor(std::string_view target);
std::string symbolPathFor(std::string_view programPath);
// True when the last four characters, upper-cased, are ".EXE".
bool isExecutableName(std::string_view target);

// The text of a debug string read from the program: `read` bytes (at most MaxDebugString),
// up to the first zero byte.
std::string debugStringText(const std::uint8_t* bytes, std::size_t read);

// Everything the two threads share during debugging. One per process: debugSession().
struct DebugSession {
    // Run mode, stopped flag, saved frame base, stop table, displayed file, current position:
    // the rules of who writes what are LineStopper's.
    LineStopper stopper;
    // Loaded by the user-interface thread before the debug thread starts; only read while a
    // debug thread runs.
    SymbolFile symbols;
    // Written by the user-interface thread before a run.
    std::string programPath;
    std::string symbolPath;
    std::string commandArgs;
    // Written by the debug thread at the program's creation; read by both.
    std::atomic<std::uint32_t> imageBase{0};
    // The program's error number at the last stop; written by the debug thread, painted by the
    // watch pane.
    std::atomic<int> errorCode{0};
    // Appended by the debug thread, read by the output pane.
    OutputList output;
    // The watches: names changed by the Watch dialog (user-interface thread, program stopped);
    // values refreshed by whichever thread holds the stopped program, painted by the watch pane.
    WatchList watches;
    // Counts debug runs; written by the user-interface thread when a run starts. A run's end
    // message carries its number, so the end of an earlier run never ends a later one.
    std::atomic<std::uint32_t> runNumber{0};
};

DebugSession& debugSession();

} // namespace qxdebug
