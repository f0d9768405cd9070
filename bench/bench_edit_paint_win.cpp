// Times painting a full edit window of highlighted source against drawing the same rows with
// one plain TextOut each, in the same run and the same window. Prints both and their ratio.
#include "editor/edit_protocol.h"
#include "editor/edit_window_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace qxedit;

namespace {

// Rows and Columns size the window's client area and both drawing loops; Rounds is the number of
// full-window paints in each of the five timed runs.
constexpr int Rows = 60;
constexpr int Columns = 200;
constexpr int Rounds = 200;

// Realistic statements, repeated and padded to the full width of a row.
std::string sourceRow(int i)
{
    static const char* const pieces[] = {
        "FOR i = 1 TO 10 : PRINT \"Value \"; x(i) : NEXT i ",
        "IF a$ = \"yes\" THEN CALL Process(a$, b&) ELSE b& = b& + 1 ",
        "x# = SIN(y#) * 3.5E+2 + LEN(name$) ' compute the scale ",
        "LOCAL buffer AS STRING * 64, count AS LONG, flags AS DWORD ",
        "! mov eax, [ebx+4] ",
        "SELECT CASE key% : CASE 13 : EXIT LOOP : END SELECT ",
    };
    std::string row;
    // Starting at piece i makes consecutive rows begin with different statements. Pieces are
    // appended until the row reaches Columns characters and then cut to exactly Columns, which the
    // plain TextOutA call relies on when it draws Columns bytes of each row.
    for (int k = i; row.size() < Columns; ++k)
        row += pieces[k % 6];
    row.resize(Columns);
    return row;
}

double seconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency)
{
    // Counter ticks over ticks per second: 3,000,000 ticks at a frequency of 10,000,000 give 0.3
    // seconds.
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

} // namespace

int main()
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!registerEditControl(instance)) {
        std::printf("could not register the edit control\n");
        return 1;
    }
    editorSettings().keywordCase = KeywordCase::Upper;
    HWND edit = CreateWindowA(EditClassName, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, instance,
                              nullptr);
    EditWindow* window = reinterpret_cast<EditWindow*>(GetWindowLongPtrA(edit, GWLP_USERDATA));
    const EditState& s = window->editor().state();
    // The client area is Columns characters wide and one row more than Rows high;
    // AdjustWindowRectEx grows it to the outer size for this window's style before SetWindowPos
    // applies it.
    RECT frame{0, 0, Columns * s.charWidth, (Rows + 1) * s.charHeight};
    AdjustWindowRectEx(&frame, GetWindowLongA(edit, GWL_STYLE), FALSE, GetWindowLongA(edit, GWL_EXSTYLE));
    SetWindowPos(edit, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);

    std::string text;
    std::vector<std::string> rows;
    for (int i = 0; i < Rows; ++i) {
        rows.push_back(sourceRow(i));
        text += rows.back() + "\r\n";
    }
    SendMessageA(edit, EDM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text));
    UpdateWindow(edit);

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    // Each run keeps the smaller time, so the printed figures are the best of five runs.
    double highlighted = 1e9;
    double plain = 1e9;
    HDC dc = GetDC(edit);
    // The plain loop draws with the editor's own font, so both loops render the same glyphs; the
    // old font is put back before the DC is released.
    const HGDIOBJ oldFont = SelectObject(dc, window->font());
    for (int round = 0; round < 5; ++round) {
        QueryPerformanceCounter(&start);
        for (int i = 0; i < Rounds; ++i)
            paintRowRange(dc, *window, 0, Rows - 1);
        // GdiFlush makes batched GDI drawing finish before the counter is read, so queued work is
        // not charged to the next loop.
        GdiFlush();
        QueryPerformanceCounter(&end);
        highlighted = std::min(highlighted, seconds(start, end, frequency));

        QueryPerformanceCounter(&start);
        for (int i = 0; i < Rounds; ++i)
            for (int r = 0; r < Rows; ++r)
                TextOutA(dc, 0, r * s.charHeight, rows[static_cast<std::size_t>(r)].data(), Columns);
        GdiFlush();
        QueryPerformanceCounter(&end);
        plain = std::min(plain, seconds(start, end, frequency));
    }
    SelectObject(dc, oldFont);
    ReleaseDC(edit, dc);
    DestroyWindow(edit);

    // Best run's seconds per paint, in milliseconds: 0.4 s over 200 paints is 2 ms per window.
    const double perWindowHighlighted = highlighted / Rounds * 1000.0;
    const double perWindowPlain = plain / Rounds * 1000.0;
    std::printf("window of %d rows x %d columns, best of 5 runs of %d paints\n", Rows, Columns, Rounds);
    std::printf("highlighted: %.3f ms per window\n", perWindowHighlighted);
    std::printf("plain TextOut per row: %.3f ms per window\n", perWindowPlain);
    std::printf("SUMMARY: highlighted/plain = %.2f\n", perWindowHighlighted / perWindowPlain);
    return 0;
}
