// Text moving in and out of the editor as a block: line ends made uniform, the selected text
// as copied, and a text checked and shaped for pasting.
#include "editor/clipboard_text.h"

#include "editor/keyword_case.h"

#include <algorithm>
#include <utility>

namespace qxedit {

namespace {

constexpr std::string_view LineBreak = "\r\n";

// Line `index` of the store; slots past the array read as empty lines, as unused slots are.
std::string lineAt(const LineStore& store, int index, KeywordCase mode)
{
    if (index < 0 || static_cast<std::size_t>(index) >= store.lines.size())
        return {};
    std::string line = store.lines[static_cast<std::size_t>(index)];
    // The whole line is converted before any part is cut from it, so that a keyword the
    // selection cuts through is still recognised and written in the chosen case.
    if (mode != KeywordCase::Unchanged)
        applyKeywordCase(line, mode);
    return line;
}

// The part of `line` from `from` up to `to` (excluded), blanks standing in for the columns
// beyond the line's end.
std::string columns(const std::string& line, int from, int to)
{
    std::string part;
    if (to <= from)
        return part;
    part.assign(static_cast<std::size_t>(to - from), ' ');
    const std::size_t begin = static_cast<std::size_t>(from);
    if (begin < line.size())
        line.copy(part.data(), std::min(line.size(), static_cast<std::size_t>(to)) - begin, begin);
    return part;
}

void rightTrim(std::string& text)
{
    text.erase(text.find_last_not_of(' ') + 1);
}

} // namespace

std::string normaliseLineEnds(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out.push_back(c);
            continue;
        }
        // The other line-end character right after this one belongs to the same line end.
        const char partner = c == '\r' ? '\n' : '\r';
        if (i + 1 < text.size() && text[i + 1] == partner)
            ++i;
        out.append(LineBreak);
    }
    return out;
}

std::string selectedText(const LineStore& store, int firstLine, int firstCol, int lastLine, int lastCol, KeywordCase mode)
{
    // Columns left of the line's start do not exist.
    firstCol = std::max(firstCol, 0);
    lastCol = std::max(lastCol, 0);
    if (lastLine < firstLine || (lastLine == firstLine && lastCol < firstCol)) {
        std::swap(firstLine, lastLine);
        std::swap(firstCol, lastCol);
    }

    if (firstLine == lastLine)
        return columns(lineAt(store, firstLine, mode), firstCol, lastCol);

    std::string text;
    const std::string first = lineAt(store, firstLine, mode);
    if (static_cast<std::size_t>(firstCol) < first.size())
        text.assign(first, static_cast<std::size_t>(firstCol));
    rightTrim(text);
    text.append(LineBreak);
    for (int index = firstLine + 1; index < lastLine; ++index) {
        text.append(lineAt(store, index, mode));
        text.append(LineBreak);
    }
    text.append(columns(lineAt(store, lastLine, mode), 0, lastCol));
    return text;
}

PreparedPaste preparePaste(std::string_view text, int headLength, int tabSize)
{
    PreparedPaste prepared;
    // The pieces are what lies between line breaks; a final line break ends the last piece
    // rather than starting an empty one, and is given back at the end.
    const bool endsWithBreak = text.size() >= LineBreak.size() && text.substr(text.size() - LineBreak.size()) == LineBreak;
    std::string_view rest = endsWithBreak ? text.substr(0, text.size() - LineBreak.size()) : text;
    prepared.text.reserve(text.size());

    for (bool firstPiece = true;; firstPiece = false) {
        const std::size_t end = rest.find(LineBreak);
        std::string piece(rest.substr(0, end));
        expandTabs(piece, tabSize);
        if (firstPiece) {
            // The first piece joins the caret line, which must stay within the line length.
            if (static_cast<long long>(headLength) + static_cast<long long>(piece.size()) > MaxLineLength) {
                prepared.fits = false;
                prepared.text.clear();
                return prepared;
            }
        } else {
            prepared.text.append(LineBreak);
            // Later pieces become lines of their own: an over-long one is cut into several.
            splitLongLine(piece);
        }
        prepared.text.append(piece);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + LineBreak.size());
    }

    if (endsWithBreak)
        prepared.text.append(LineBreak);
    return prepared;
}

} // namespace qxedit
