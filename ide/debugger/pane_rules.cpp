// The debugger panes' arithmetic.
#include "debugger/pane_rules.h"

#include <algorithm>

namespace qxdebug {

int scrollTopLine(int request, int thumb, int top, int page, int count)
{
    switch (request) {
    case ScrollThumbPosition:
    case ScrollThumbTrack: return thumb;
    case ScrollTop: return 1;
    case ScrollBottom: return std::max(1, count - page + 1);
    case ScrollPageUp: return std::max(top - page, 1);
    case ScrollPageDown: return std::max(1, std::min(top + page, count - page + 1));
    case ScrollLineUp: return top > 1 ? top - 1 : top;
    case ScrollLineDown: return top + page - 1 < count ? top + 1 : top;
    default: return top;
    }
}

// Example: pending 0, delta 240, 3 lines a notch, page 10, top 20: two notches of min(3, 9) lines
// give 6, positive, so the view goes up to top 14. Two turns of -60 scroll nothing at first, then
// one notch down.
int wheelTopLine(int& pending, int delta, int linesPerNotch, int top, int page, int count)
{
    constexpr int Notch = 120;
    if ((pending > 0 && delta < 0) || (pending < 0 && delta > 0))
        pending = 0;
    pending += delta;
    // Division truncates towards zero, so the remainder keeps the sign of pending for the next
    // turn.
    const int notches = pending / Notch;
    pending -= notches * Notch;
    if (notches == 0 || linesPerNotch <= 0)
        return top;
    const long long lines = static_cast<long long>(notches) * std::min(linesPerNotch, std::max(page - 1, 1));
    if (lines > 0)
        return static_cast<int>(std::max<long long>(top - lines, 1));
    // Going down the top line never moves up and never passes count - page + 1.
    const int lowest = std::max(top, count - page + 1); // the top line-down stops at
    return static_cast<int>(std::min<long long>(top - lines, lowest));
}

PaneView showLineView(int e, int top, int rows, int count)
{
    // e is 0-based and top 1-based: rows 20, count 100, top 1, e 50 gives row 50, out of view, so
    // top becomes min(31, 80) = 31 and row 19.
    int row = e - (top - 1);
    if (row < 0 || row > rows) {
        top = std::max(1, std::min(e - rows + 1, count - rows));
        row = e - (top - 1);
    }
    // Row 19 lies in the last two rows, so top moves on by half a pane to 41 and the caret sits at
    // row 9.
    if (row > rows - 2)
        top += rows / 2;
    return {top, e - (top - 1)};
}

PaneView gotoLineView(int line)
{
    const int top = std::max(line - 3, 1);
    return {top, line - top};
}

int outputLineAtRow(int rowFromBottom, int top, int rows, int count)
{
    const int index = top + rows - rowFromBottom - 1;
    // Row k shows index top + rows - k - 1; indexes outside 1..count give 0, a blank row.
    return index < 1 || index > count ? 0 : index;
}

int outputTopAfterAppend(int top, int rows, int count)
{
    if (rows < 1)
        return top;
    return count > top + rows - 1 ? count - (rows - 1) : top;
}

std::string rowText(std::string_view line, int leftColumn, int width)
{
    if (width <= 0)
        return {};
    // A left column of 1 or less starts at the line's first character.
    const std::size_t from = leftColumn > 1 ? std::size_t(leftColumn - 1) : 0;
    std::string text(from < line.size() ? line.substr(from) : std::string_view());
    text.resize(std::size_t(width), ' ');
    return text;
}

std::vector<std::string> paneLines(std::string_view text, bool& truncated)
{
    truncated = false;
    std::vector<std::string> lines;
    std::string current;
    bool pending = false; // a line has begun since the last break
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // The cap is tested before each push, so at most MaxPaneLines lines are kept and
            // truncated is set only when text follows the last kept line.
            if (lines.size() == MaxPaneLines) {
                truncated = true;
                return lines;
            }
            lines.push_back(std::move(current));
            current.clear();
            pending = false;
            // CR LF counts as a single break; a break at the very end of the text adds no empty
            // line, because pending is then false.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        if (c == '\t')
            current += "    ";
        else
            current += c;
        pending = true;
    }
    if (pending) {
        if (lines.size() == MaxPaneLines)
            truncated = true;
        else
            lines.push_back(std::move(current));
    }
    return lines;
}

std::string truncatedSourceLine(std::string_view path)
{
    // The number written here is the value of MaxPaneLines.
    return "Only the first 65520 lines of " + std::string(path) + " are shown.";
}

} // namespace qxdebug
