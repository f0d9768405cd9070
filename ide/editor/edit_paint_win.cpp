// Draws the edit control's rows: each line in its colours, one TextOut per colour present,
// with the selection drawn over the displayed text.
#include "editor/edit_window_win.h"
#include "editor/row_layout.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qxedit {

namespace {

// The colours of all edit controls, refreshed at every WM_PAINT.
struct ColourTable {
    COLORREF text = 0;
    COLORREF background = 0;
    COLORREF selectedText = 0;
    COLORREF selectedBackground = 0;
    COLORREF keyword = RGB(0, 0, 192);
    COLORREF assembler = RGB(192, 0, 0);
    COLORREF comment = RGB(0, 127, 0);
};

ColourTable& colours()
{
    static ColourTable table = [] {
        ColourTable t;
        t.text = GetSysColor(COLOR_WINDOWTEXT);
        t.background = GetSysColor(COLOR_WINDOW);
        t.selectedText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        t.selectedBackground = GetSysColor(COLOR_HIGHLIGHT);
        return t;
    }();
    return table;
}

COLORREF colourOf(TextColour c)
{
    switch (c) {
    case TextColour::Keyword:
        return colours().keyword;
    case TextColour::Assembler:
        return colours().assembler;
    case TextColour::Comment:
        return colours().comment;
    case TextColour::Text:
        break;
    }
    return colours().text;
}

void textOut(HDC dc, int x, int y, std::string_view text)
{
    TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
}

// The part of `line`'s displayed text that the selection covers: [from, to).
bool selectedSpan(const Editor& editor, int line, int length, int& from, int& to)
{
    const EditState& s = editor.state();
    if (!s.hasSelection)
        return false;
    const OrderedSelection sel = editor.orderedSelection();
    if (line < sel.firstLine || line > sel.lastLine)
        return false;
    from = line == sel.firstLine ? sel.firstCol : 0;
    to = line == sel.lastLine ? sel.lastCol : length;
    from = std::clamp(from, 0, length);
    to = std::clamp(to, 0, length);
    return to > from;
}

// Draws screen row `row` of the control at height `y` of the DC. The row is laid out in runs
// of equal colour and drawn in one TextOut per colour present, over the visible columns
// only: the text colour first and opaque, with the other colours' characters left blank,
// then each other colour transparently over its blanks. A GDI call costs far more than the
// characters it draws, so a row of many short keywords drawn run by run would cost many
// times a plain row; this way it costs about two.
void paintRow(HDC dc, EditWindow& window, int row, int y)
{
    Editor& editor = window.editor();
    const EditState& s = editor.state();
    const EditorSettings& settings = editor.settings();
    const int line = s.topLine + row;
    SetTextColor(dc, colours().text);
    SetBkColor(dc, colours().background);
    const std::string empty;
    const std::string& text = line >= 0 && line <= MaxLines ? s.store.lines[static_cast<std::size_t>(line)] : empty;
    if (text.empty()) {
        const RECT row{0, y, (s.visibleCols + 1) * s.charWidth, y + s.charHeight};
        ExtTextOutA(dc, 0, y, ETO_OPAQUE, &row, " ", 1, nullptr); // clears what the row showed before
        return;
    }
    const RowStyle style{s.sourceMode, settings.highlight, settings.highContrast, settings.keywordCase};
    const RowLayout layout = layoutRow(text, style);
    const int length = static_cast<int>(layout.displayed.size());

    // Each displayed cell's colour; the cell after the last character is wiped too.
    static std::vector<TextColour> cellColour; // reused from row to row: painting is on one thread
    cellColour.assign(static_cast<std::size_t>(length), TextColour::Text);
    for (const ColourRun& run : layout.runs)
        std::fill_n(cellColour.begin() + run.column, run.text.size(), run.colour);
    const int from = std::max(s.leftColumn, 0);
    const int to = std::min(length + 1, s.leftColumn + s.visibleCols + 1);
    if (from >= to) {
        // The line ends left of the window: the row is only cleared.
        const RECT cleared{0, y, (s.visibleCols + 1) * s.charWidth, y + s.charHeight};
        ExtTextOutA(dc, 0, y, ETO_OPAQUE, &cleared, "", 0, nullptr);
    } else {
        // The displayed text with the space after it; characters of other colours blanked per pass.
        static std::string shown;
        static std::string pass;
        shown.assign(layout.displayed).push_back(' ');
        for (const TextColour colour : {TextColour::Text, TextColour::Keyword, TextColour::Assembler, TextColour::Comment}) {
            int first = to;
            int last = from - 1;
            for (int i = from; i < std::min(to, length); ++i) {
                if (cellColour[static_cast<std::size_t>(i)] == colour && shown[static_cast<std::size_t>(i)] != ' ') {
                    first = std::min(first, i);
                    last = i;
                }
            }
            const bool opaque = colour == TextColour::Text;
            if (last < first && !opaque)
                continue;
            if (opaque && last < first)
                first = last = from; // nothing in the text colour: only the background
            pass.assign(shown, static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
            for (int i = first; i <= last && i < length; ++i)
                if (cellColour[static_cast<std::size_t>(i)] != colour)
                    pass[static_cast<std::size_t>(i - first)] = ' ';
            // The text pass fills every visible cell of the row with the background.
            // The rest of the row to the right edge is cleared too, so nothing removed stays on screen.
            const RECT cells{(from - s.leftColumn) * s.charWidth, y, (s.visibleCols + 1) * s.charWidth, y + s.charHeight};
            SetBkMode(dc, opaque ? OPAQUE : TRANSPARENT);
            SetTextColor(dc, colourOf(colour));
            ExtTextOutA(dc, (first - s.leftColumn) * s.charWidth, y, opaque ? ETO_OPAQUE : 0, opaque ? &cells : nullptr,
                        pass.data(), static_cast<UINT>(pass.size()), nullptr);
        }
    }
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, colours().text);

    int selFrom = 0;
    int selTo = 0;
    if (selectedSpan(editor, line, length, selFrom, selTo)) {
        const int saved = SaveDC(dc);
        SetTextColor(dc, colours().selectedText);
        SetBkColor(dc, colours().selectedBackground);
        textOut(dc, (selFrom - s.leftColumn) * s.charWidth, y,
                std::string_view(layout.displayed).substr(static_cast<std::size_t>(selFrom), static_cast<std::size_t>(selTo - selFrom)));
        RestoreDC(dc, saved);
    }
}

} // namespace

void refreshColours()
{
    ColourTable& t = colours();
    t.text = GetSysColor(COLOR_WINDOWTEXT);
    t.background = GetSysColor(COLOR_WINDOW);
    t.selectedText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    t.selectedBackground = GetSysColor(COLOR_HIGHLIGHT);
}

void paintRowRange(HDC dc, EditWindow& window, int first, int last)
{
    const int height = window.editor().state().charHeight;
    const HGDIOBJ oldFont = SelectObject(dc, window.font());
    for (int row = std::max(first, 0); row <= last; ++row)
        paintRow(dc, window, row, row * height);
    SelectObject(dc, oldFont);
}

void paintRows(HDC dc, EditWindow& window, PaintMode mode, const RECT* update)
{
    Editor& editor = window.editor();
    const RowRange rows = editor.rowsToPaint(mode, update ? update->top : 0, update ? update->bottom : 0);
    paintRowRange(dc, window, rows.first, rows.last);
    if (window.hasFocus()) {
        editor.caretUpdate();
        window.setScrollPosition(ScrollBar::Vertical, editor.state().topLine);
    }
}

} // namespace qxedit
