// Draws the edit control's rows: each line as runs of equal colour, one TextOut per run,
// with the selection drawn over the displayed text.
#include "editor/edit_window_win.h"
#include "editor/row_layout.h"

#include <algorithm>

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

void paintRow(HDC dc, EditWindow& window, int row)
{
    Editor& editor = window.editor();
    const EditState& s = editor.state();
    const EditorSettings& settings = editor.settings();
    const int line = s.topLine + row;
    const int y = row * s.charHeight;
    SetTextColor(dc, colours().text);
    SetBkColor(dc, colours().background);
    const std::string empty;
    const std::string& text = line >= 0 && line <= MaxLines ? s.store.lines[static_cast<std::size_t>(line)] : empty;
    if (text.empty()) {
        textOut(dc, 0, y, " "); // wipes the cell a deleted last character leaves
        return;
    }
    const RowStyle style{s.sourceMode, settings.highlight, settings.highContrast, settings.keywordCase};
    const RowLayout layout = layoutRow(text, style);
    for (const ColourRun& run : layout.runs) {
        SetTextColor(dc, colourOf(run.colour));
        textOut(dc, (run.column - s.leftColumn) * s.charWidth, y, run.text);
    }
    const int length = static_cast<int>(layout.displayed.size());
    SetTextColor(dc, colours().text);
    textOut(dc, (length - s.leftColumn) * s.charWidth, y, " ");

    int from = 0;
    int to = 0;
    if (selectedSpan(editor, line, length, from, to)) {
        const int saved = SaveDC(dc);
        SetTextColor(dc, colours().selectedText);
        SetBkColor(dc, colours().selectedBackground);
        textOut(dc, (from - s.leftColumn) * s.charWidth, y,
                std::string_view(layout.displayed).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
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
    const HGDIOBJ oldFont = SelectObject(dc, window.font());
    for (int row = std::max(first, 0); row <= last; ++row)
        paintRow(dc, window, row);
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
