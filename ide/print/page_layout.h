// How a document falls onto printed pages: which lines print, the rows of each page, where a
// long line wraps and how far its rest is indented. Widths come from a measure the caller
// supplies (the printer's fonts in the program, a fixed pitch in tests).
#pragma once

#include "editor/editor_settings.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qxprint {

// The selection's lines as the edit control reports them; both 0 when there is no selection.
struct SelectionLines {
    int startLine = 0;            // 0-based, where the selection was begun
    int endLine = 0;              // 0-based, where it ends; may lie before startLine
    bool endsAtLineStart = false; // nothing of the later end line is selected (column 0)
};

// Lines first to last - 1 (0-based) are printed.
struct LineRange {
    int first = 0;
    int last = 0;
};

// True when the print dialog offers "Selection": the selection spans more than one line.
bool offersSelection(const SelectionLines& selection);

// The lines to print: the selected lines when the user chose the selection, else all of them.
LineRange printRange(const SelectionLines& selection, int lineCount, bool selectionChosen);

// Rows of one line height that fit between the top of the page and its last pixel row.
int rowsPerPage(int pageHeight, int lineHeight);

// Indents at or beyond this many blanks are not kept for wrapped rests: two thirds of the
// characters of average width that fit across the page, rounded.
std::size_t wrapIndentLimit(int pageWidth, int averageCharWidth);

// How many leading characters of a text fit across the page.
class WidthMeasure {
public:
    virtual ~WidthMeasure() = default;
    // `bold` is set for the heading, which prints in the bold font.
    virtual std::size_t fittingCount(std::string_view text, bool bold) const = 0;
};

// One printed row; an empty text is an empty row.
struct PrintedRow {
    std::string text;
    bool header = false; // the heading: bold and centred; other rows are left-aligned
};

struct PageGeometry {
    int rowsPerPage = 0;
    std::size_t wrapIndentLimit = 0; // blanks
};

// Lays the lines out page by page, so that a job can stop after any page. Row k of a page lies
// k line heights below the page's top.
class PageLayout {
public:
    // `lines` must stay valid and unchanged while pages are taken. The heading prints once, at
    // the top of the first page, followed by an empty row; an empty heading leaves its row empty.
    PageLayout(const std::string* lines, LineRange range, std::string header, qxedit::KeywordCase keywordCase,
               PageGeometry geometry, const WidthMeasure& measure);

    // False when no page can hold a row (nothing would ever print).
    bool pageHoldsARow() const { return geometry_.rowsPerPage > 0; }

    // The rows of the next page; false (and no rows) when everything has been laid out.
    bool nextPage(std::vector<PrintedRow>& rows);

private:
    std::string takeLine();
    PrintedRow wrap(std::string text, bool header);

    const std::string* lines_;
    int next_;  // 0-based index of the next line to take
    int last_;  // end of the range, excluded
    qxedit::KeywordCase keywordCase_;
    PageGeometry geometry_;
    const WidthMeasure& measure_;
    std::string pending_;           // the heading, or the rest of a wrapped line
    bool pendingIsHeader_ = true;
    bool blankLeft_ = false;        // the empty row after the heading is out
    bool finished_ = false;
    std::size_t indent_ = 0;        // blanks before a wrapped rest of the current line
    std::size_t lastIndentBelowLimit_ = 0;
    bool carry_ = false;            // the previous line ended in "_": its indent goes on
    std::size_t carriedIndent_ = 0;
};

// Every page at once (tests, benchmarks).
std::vector<std::vector<PrintedRow>> layoutPages(const std::string* lines, LineRange range, const std::string& header,
                                                 qxedit::KeywordCase keywordCase, PageGeometry geometry,
                                                 const WidthMeasure& measure);

} // namespace qxprint
