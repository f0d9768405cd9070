// The line array of an edit control: loading and collecting whole texts, tab expansion, the
// splitting of over-long lines, and the primitive insert, delete and trim operations.
#include "editor/line_store.h"

#include <algorithm>
#include <cstring>

namespace qxedit {

namespace {

// What the loader appends to the first part of a line it had to split: the language's line
// continuation, so the two parts still compile as one statement.
constexpr std::string_view ContinuationMarker = " _";

bool isBreakCharacter(char c)
{
    switch (c) {
    case ' ': case '&': case '*': case '+': case ',': case '-': case '(': case ')':
        return true;
    default:
        return false;
    }
}

// Length of `text` without its trailing spaces.
std::size_t trimmedLength(std::string_view text)
{
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return n;
}

// Gives the string's memory back: a slot that leaves use should not keep a line's buffer.
void release(std::string& slot)
{
    std::string().swap(slot);
}

// One line of a whole text and where the next one starts.
struct Piece {
    std::string_view text; // without its line end
    std::size_t next;      // offset just after the line end
};

// Cuts the line starting at `pos` off the text. A line ends at CR LF; a lone CR or LF also ends
// one, so that no stored line ever holds either (files written with other line ends load as
// lines instead of one long run that the splitter would chop into pieces).
Piece nextPiece(std::string_view text, std::size_t pos)
{
    const char* base = text.data();
    const std::size_t size = text.size();
    const void* lf = std::memchr(base + pos, '\n', size - pos);
    const std::size_t lfAt = lf ? static_cast<const char*>(lf) - base : size;
    // The usual case is one CR just before the LF; look for a CR earlier than that.
    std::size_t scanEnd = lfAt;
    if (lf && lfAt > pos && base[lfAt - 1] == '\r')
        --scanEnd;
    if (const void* cr = std::memchr(base + pos, '\r', scanEnd - pos)) {
        const std::size_t crAt = static_cast<const char*>(cr) - base;
        return {text.substr(pos, crAt - pos), crAt + 1};
    }
    if (!lf)
        return {text.substr(pos), size};
    return {text.substr(pos, scanEnd - pos), lfAt + 1};
}

// A tab size below 1 cannot place a tab stop; it counts as 1 rather than divide by zero.
std::size_t tabStep(int tabSize)
{
    return static_cast<std::size_t>(std::max(tabSize, 1));
}

// Appends `text` to the line `out` (empty or holding the line's start), each TAB replaced by
// spaces up to the next multiple of `step` columns of the line. Runs between tabs are copied
// whole.
void appendExpanded(std::string& out, std::string_view text, std::size_t step)
{
    for (;;) {
        const std::size_t tab = text.find('\t');
        out.append(text.substr(0, tab));
        if (tab == std::string_view::npos)
            return;
        out.append(step - out.size() % step, ' ');
        text.remove_prefix(tab + 1);
    }
}

} // namespace

int expandTabs(std::string& text, int tabSize)
{
    const std::size_t tabs = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t'));
    if (tabs == 0)
        return 0;
    const std::size_t step = tabStep(tabSize);
    std::string expanded;
    expanded.reserve(text.size() + tabs * (step - 1));
    appendExpanded(expanded, text, step);
    const int added = static_cast<int>(expanded.size() - text.size());
    text.swap(expanded);
    return added;
}

int breakPosition(std::string_view text, int limit)
{
    // Only positions the text has can hold a break character.
    std::size_t position = limit > 0 ? std::min(text.size(), static_cast<std::size_t>(limit)) : 0;
    for (; position >= 1; --position) {
        if (isBreakCharacter(text[position - 1]))
            return static_cast<int>(position);
    }
    return limit;
}

int splitLongLine(std::string& text)
{
    if (text.size() <= static_cast<std::size_t>(MaxLineLength))
        return 0;
    std::string_view rest = text;
    std::string joined;
    joined.reserve(text.size() + 2 * (text.size() / MaxLineLength + 1));
    while (rest.size() > static_cast<std::size_t>(MaxLineLength)) {
        const std::size_t k = static_cast<std::size_t>(breakPosition(rest));
        joined.append(rest.substr(0, trimmedLength(rest.substr(0, k))));
        joined.append("\r\n");
        rest.remove_prefix(k);
    }
    joined.append(rest);
    const int added = static_cast<int>(joined.size()) - static_cast<int>(text.size());
    text.swap(joined);
    return added;
}

LineStore::LineStore()
    : lines(MaxLines + 1)
{
}

int LineStore::loadText(std::string_view text, int tabSize)
{
    // Empty the lines in use but keep their buffers: the new text is assigned into them. Slots
    // the new text does not reach give their memory back at the end.
    const int oldCount = lineCount;
    for (int i = oldCount - 1; i >= 0; --i)
        lines[i].clear();
    lineCount = 0;
    modified = false;
    columnLimit = MaxLineLength;

    // Tabs are rare: the next one is looked for across the rest of the text, not line by line.
    const auto findTab = [text](std::size_t from) { return std::min(text.find('\t', from), text.size()); };
    std::size_t nextTab = findTab(0);
    const std::size_t step = tabStep(tabSize);

    bool dropped = false;
    std::size_t pos = 0;
    // A text ending in a line end leaves nothing after it, so it yields no trailing empty line.
    while (pos < text.size()) {
        if (lineCount >= MaxLines) {
            dropped = true;
            break;
        }
        const Piece piece = nextPiece(text, pos);
        if (nextTab < pos)
            nextTab = findTab(pos);
        std::string* line = &lines[lineCount];
        if (nextTab < pos + piece.text.size()) {
            line->clear();
            appendExpanded(*line, piece.text, step);
        } else if (line->capacity() >= piece.text.size()) {
            line->assign(piece.text); // a reused slot keeps its buffer
        } else {
            *line = std::string(piece.text); // one exact allocation instead of growing the slot
        }
        pos = piece.next;
        // Over-long lines go on in the next slot, the first part ending in the continuation.
        while (line->size() > static_cast<std::size_t>(MaxLineLength)) {
            const std::size_t k = static_cast<std::size_t>(breakPosition(*line));
            std::string& restSlot = lines[lineCount + 1]; // exists: lineCount < MaxLines here
            if (lineCount + 1 < MaxLines)
                restSlot.assign(*line, k, std::string::npos);
            else
                dropped = true; // no line left for the rest
            line->resize(k);
            line->append(ContinuationMarker);
            if (dropped)
                break;
            ++lineCount;
            line = &restSlot;
        }
        ++lineCount;
        if (dropped)
            break;
    }
    for (int i = lineCount; i < oldCount; ++i)
        release(lines[i]);
    return dropped ? 1 : 0;
}

std::string LineStore::collectText(const std::function<void(std::string&)>& convert) const
{
    std::size_t total = 0;
    for (int i = 0; i < lineCount; ++i)
        total += lines[i].size() + 2;
    std::string text(total, ' ');
    std::size_t written = 0;
    std::string converted; // one scratch copy for the converter, reused line after line
    for (int i = 0; i < lineCount; ++i) {
        std::string_view line(lines[i].data(), trimmedLength(lines[i]));
        if (convert) {
            converted.assign(line);
            convert(converted);
            line = converted;
        }
        // A converter keeps a line's length; should one lengthen it, grow rather than overrun.
        if (written + line.size() + 2 > text.size())
            text.resize(std::max(2 * text.size(), written + line.size() + 2));
        std::memcpy(text.data() + written, line.data(), line.size());
        written += line.size();
        text[written++] = '\r';
        text[written++] = '\n';
    }
    text.resize(written);
    // Trailing empty lines are not written: the text ends with exactly one CR LF.
    while (text.size() >= 4 && text.compare(text.size() - 4, 4, "\r\n\r\n") == 0)
        text.resize(text.size() - 2);
    return text;
}

void LineStore::insertLines(int index, int n, std::string_view text)
{
    // Callers check the line limit first; these guards only keep a wrong call from writing
    // outside the array or leaving a gap of lines that were never inserted.
    if (n < 1 || index < 0 || index > lineCount || n > MaxLines - lineCount)
        return;
    // The n empty slots after the last line come round to `index`; the lines move, not copy.
    std::rotate(lines.begin() + index, lines.begin() + lineCount, lines.begin() + lineCount + n);
    if (n == 1)
        lines[index].assign(text);
    lineCount += n;
}

void LineStore::deleteLines(int index, int n)
{
    if (index < 0 || index >= lineCount || n < 1)
        return;
    n = std::min(n, lineCount - index);
    // The deleted lines go round to the end of the range in use, where their slots are emptied.
    std::rotate(lines.begin() + index, lines.begin() + index + n, lines.begin() + lineCount);
    for (int i = lineCount - n; i < lineCount; ++i)
        release(lines[i]);
    lineCount = std::max(lineCount - n, 0);
    modified = true;
}

void LineStore::trimLines(bool all)
{
    for (int i = 0; i < lineCount; ++i) {
        std::string& line = lines[i];
        const std::size_t keep = trimmedLength(line);
        if (keep == line.size() || (keep == 0 && !all))
            continue;
        line.resize(keep);
    }
}

} // namespace qxedit
