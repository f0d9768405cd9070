// The search over an edit control's lines: start rules, direction, no wrap-around.
#include "search/find_engine.h"

#include "editor/case_fold.h"
#include "editor/line_store.h"
#include "editor/text_match.h"

#include <algorithm>

namespace qxsearch {

using qxedit::KeywordCase;

std::string& lastFindText()
{
    static std::string text;
    return text;
}

FindFlags& findFlags()
{
    static FindFlags flags;
    return flags;
}

std::optional<FindMatch> findInLines(const std::string* lines, int lineCount, FindStart start, std::string_view text,
                                     const FindFlags& flags, KeywordCase lineCase)
{
    const bool matchCase = flags.matchCase != 0;
    const bool wholeWord = flags.wholeWord != 0;
    const int lastLine = std::clamp(lineCount, 0, qxedit::MaxLines);
    int line = std::clamp(start.line, 0, lastLine);
    int column = std::max(start.column, 0);
    const int length = static_cast<int>(text.size());
    const std::string pattern = matchCase ? std::string(text) : qxedit::foldCase(text);
    auto compared = [&](int l) { return qxedit::comparableText(lines[l], matchCase, lineCase); };

    if (flags.searchUp) {
        // Occurrences starting before the caret count on its line; a text longer than the
        // caret's column cannot end before it, so the search starts on the line above.
        bool wholeLine = false;
        int limit = column - 1;
        if (length > column) {
            if (--line < 0)
                return std::nullopt;
            wholeLine = true;
        }
        for (;; --line) {
            const std::string t = compared(line);
            const int p = qxedit::findBackward(t, pattern, wholeLine ? static_cast<int>(t.size()) : limit, wholeWord);
            if (p >= 0)
                return FindMatch{line, p};
            if (line == 0)
                return std::nullopt;
            wholeLine = true;
        }
    }

    // Down: a selected match is skipped by starting one column after its start.
    if (start.hasSelection)
        ++column;
    for (;; ++line) {
        const int p = qxedit::findForward(compared(line), pattern, column, wholeWord);
        if (p >= 0)
            return FindMatch{line, p};
        if (line >= lastLine)
            return std::nullopt;
        column = 0;
    }
}

bool selectionMatches(std::string_view selected, std::string_view what, bool matchCase, KeywordCase lineCase)
{
    if (!matchCase)
        return qxedit::foldCase(selected) == qxedit::foldCase(what);
    return qxedit::comparableText(selected, true, lineCase) == what;
}

std::string firstLineOf(std::string_view selected) { return std::string(selected.substr(0, selected.find("\r\n"))); }

} // namespace qxsearch
