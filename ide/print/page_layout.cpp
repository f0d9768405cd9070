// Printed pages: the range, the rows, wrapping at delimiters with the indentation kept.
#include "print/page_layout.h"

#include "editor/keyword_case.h"

#include <algorithm>
#include <cmath>

namespace qxprint {

namespace {

// A long line breaks after the last of these that fits.
bool isBreakCharacter(char c)
{
    switch (c) {
    case ' ':
    case '&':
    case '*':
    case '+':
    case ',':
    case '-':
    case '(':
    case ')':
        return true;
    default:
        return false;
    }
}

std::string_view trimmedBlanks(std::string_view text)
{
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return {};
    const std::size_t end = text.find_last_not_of(' ');
    return text.substr(begin, end - begin + 1);
}

} // namespace

bool offersSelection(const SelectionLines& selection) { return selection.startLine != selection.endLine; }

LineRange printRange(const SelectionLines& selection, int lineCount, bool selectionChosen)
{
    lineCount = std::max(lineCount, 0);
    if (!selectionChosen || !offersSelection(selection))
        return {0, lineCount};
    const int first = std::min(selection.startLine, selection.endLine);
    const int lastLine = std::max(selection.startLine, selection.endLine);
    const int last = selection.endsAtLineStart ? lastLine : lastLine + 1;
    return {std::clamp(first, 0, lineCount), std::clamp(last, 0, lineCount)};
}

int rowsPerPage(int pageHeight, int lineHeight)
{
    if (lineHeight <= 0 || pageHeight <= 1)
        return 0;
    return (pageHeight - 1) / lineHeight;
}

std::size_t wrapIndentLimit(int pageWidth, int averageCharWidth)
{
    if (pageWidth <= 0 || averageCharWidth <= 0)
        return 0;
    const int across = pageWidth / averageCharWidth;
    return static_cast<std::size_t>(std::lround(across * 2.0 / 3.0));
}

PageLayout::PageLayout(const std::string* lines, LineRange range, std::string header, qxedit::KeywordCase keywordCase,
                       PageGeometry geometry, const WidthMeasure& measure)
    : lines_(lines), next_(range.first), last_(range.last), keywordCase_(keywordCase), geometry_(geometry),
      measure_(measure), pending_(std::move(header))
{
    finished_ = range.last <= range.first || !lines_ || !pageHoldsARow();
}

bool PageLayout::nextPage(std::vector<PrintedRow>& rows)
{
    rows.clear();
    while (!finished_ && static_cast<int>(rows.size()) < geometry_.rowsPerPage) {
        if (!pending_.empty()) {
            rows.push_back(wrap(std::move(pending_), pendingIsHeader_));
        } else if (!blankLeft_) {
            // The row after the heading stays empty; it is the first row when there is no heading.
            blankLeft_ = true;
            pendingIsHeader_ = false;
            rows.emplace_back();
            continue;
        } else {
            rows.push_back(wrap(takeLine(), false));
        }
        finished_ = pending_.empty() && next_ >= last_;
    }
    return !rows.empty();
}

std::string PageLayout::takeLine()
{
    std::string line = lines_[next_++];
    const std::size_t end = line.find_last_not_of(' ');
    line.resize(end == std::string::npos ? 0 : end + 1);
    const std::size_t leading = line.empty() ? 0 : line.find_first_not_of(' ');

    std::size_t indent = carry_ ? carriedIndent_ : leading;
    if (indent >= geometry_.wrapIndentLimit) {
        // Too deep to repeat before every wrapped rest: the line starts at the margin and its
        // rests take the last indent that was not too deep.
        line.erase(0, leading);
        indent = lastIndentBelowLimit_;
    } else {
        lastIndentBelowLimit_ = indent;
    }
    carry_ = !line.empty() && line.back() == '_';
    if (carry_)
        carriedIndent_ = indent;
    indent_ = indent;

    if (trimmedBlanks(line).empty() || trimmedBlanks(line) == "_")
        return {};
    if (keywordCase_ != qxedit::KeywordCase::Unchanged)
        qxedit::applyKeywordCase(line, keywordCase_);
    return line;
}

PrintedRow PageLayout::wrap(std::string text, bool header)
{
    const std::size_t fit = measure_.fittingCount(text, header);
    if (text.size() <= fit)
        return {std::move(text), header};

    // Break after the last delimiter that fits; the blanks of the indent do not count, so every
    // row takes at least one character of the text and a wrapped rest always shrinks.
    const std::size_t start = text.find_first_not_of(' ');
    std::size_t cut = 0;
    for (std::size_t p = std::min(fit, text.size()); p > start; --p) {
        if (isBreakCharacter(text[p - 1])) {
            cut = p;
            break;
        }
    }
    if (cut == 0)
        cut = std::max(fit, start + 1);

    const std::string_view rest = trimmedBlanks(std::string_view(text).substr(cut));
    pending_ = rest.empty() ? std::string() : std::string(indent_, ' ') + std::string(rest);
    text.resize(cut);
    return {std::move(text), header};
}

std::vector<std::vector<PrintedRow>> layoutPages(const std::string* lines, LineRange range, const std::string& header,
                                                 qxedit::KeywordCase keywordCase, PageGeometry geometry,
                                                 const WidthMeasure& measure)
{
    std::vector<std::vector<PrintedRow>> pages;
    PageLayout layout(lines, range, header, keywordCase, geometry, measure);
    std::vector<PrintedRow> rows;
    while (layout.nextPage(rows))
        pages.push_back(rows);
    return pages;
}

} // namespace qxprint
