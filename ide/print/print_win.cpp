// The print job: the print dialog, the printer's fonts and measures, the pages laid out by
// PageLayout drawn one by one, and the "Printing" dialog whose Cancel stops after the page.
#include "print/print_win.h"

#include "common/window_guard_win.h"
#include "editor/edit_protocol.h"
#include "editor/editor.h"
#include "editor/editor_settings.h"
#include "print/page_layout.h"
#include "print/print_header.h"
#include "resources/resource_ids.h"
#include "shell/shell_services_win.h"

#include <commdlg.h>

#include <optional>
#include <string>
#include <vector>

namespace qxprint {

namespace {

constexpr std::size_t MaxTitleLength = 256;

// One job at a time; both live for the job and are read by the abort procedure.
bool abortFlag = false;        // the user pressed Cancel in the "Printing" dialog
HWND abortDialog = nullptr;    // the "Printing" dialog, 0 once it is gone
bool jobRunning = false;

INT_PTR CALLBACK ABORTDLGPROC(HWND dialog, UINT msg, WPARAM, LPARAM)
{
    return qxcommon::guardedMessage(dialog, msg, FALSE, [&]() -> LRESULT {
        switch (msg) {
        case WM_INITDIALOG:
            EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
            return TRUE;
        case WM_COMMAND:
            abortFlag = true;
            DestroyWindow(dialog);
            return TRUE;
        case WM_DESTROY:
            abortDialog = nullptr;
            return TRUE;
        default:
            return FALSE;
        }
    });
}

// Called between pages: lets the "Printing" dialog and the rest of the program handle their
// messages, and says whether the job goes on.
BOOL CALLBACK ABORTPROC(HDC, int)
{
    MSG msg;
    while (!abortFlag && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // for the program's own loop
            break;
        }
        if (!abortDialog || !IsDialogMessageA(abortDialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return !abortFlag;
}

// Widths as the printer draws them, in the font of the row.
class PrinterMeasure : public WidthMeasure {
public:
    PrinterMeasure(HDC dc, HFONT normal, HFONT bold, int width, int averageCharWidth)
        : dc_(dc), normal_(normal), bold_(bold), width_(width), averageCharWidth_(averageCharWidth)
    {
    }

    std::size_t fittingCount(std::string_view text, bool bold) const override
    {
        if (text.empty())
            return 0;
        const HGDIOBJ previous = SelectObject(dc_, bold ? bold_ : normal_);
        int fit = 0;
        SIZE size{};
        const BOOL measured =
            GetTextExtentExPointA(dc_, text.data(), static_cast<int>(text.size()), width_, &fit, nullptr, &size);
        SelectObject(dc_, previous);
        if (!measured || fit < 0)
            fit = averageCharWidth_ > 0 ? width_ / averageCharWidth_ : 1;
        return static_cast<std::size_t>(fit);
    }

private:
    HDC dc_;
    HFONT normal_;
    HFONT bold_;
    int width_;
    int averageCharWidth_;
};

// The print request as the edit control gives it.
struct PrintRequest {
    std::string title;                 // the document window's caption, at most 256 characters
    SelectionLines selection;
    int count = 0;                     // the document's lines
    const std::string* lines = nullptr;
    bool source = false;               // program source: keywords are cased
};

PrintRequest requestFrom(HWND edit)
{
    PrintRequest request;
    char title[MaxTitleLength + 1] = {};
    GetWindowTextA(GetParent(edit), title, sizeof title);
    request.title = title;

    qxedit::RangeInfo info{};
    SendMessageA(edit, qxedit::EDM_GETRANGEINFO, reinterpret_cast<WPARAM>(&info), 0);
    request.selection.startLine = static_cast<int>(info.selStartLine);
    request.selection.endLine = static_cast<int>(info.selEndLine);
    request.count = static_cast<int>(info.lineCount);
    request.lines = reinterpret_cast<const std::string*>(info.lines);
    request.source = SendMessageA(edit, qxedit::EDM_GETSOURCEMODE, 0, 0) != 0;
    return request;
}

// True when the selection's later end stands at the start of its line, which then holds
// nothing selected: the selected text ends with the line break.
bool selectionEndsAtLineStart(HWND edit)
{
    std::string text;
    SendMessageA(edit, qxedit::EDM_GETSELTEXT, reinterpret_cast<WPARAM>(&text), 0);
    return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
}

// Size and local modification time of the file, when it is on disk.
std::optional<FileStamp> fileStamp(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    FILETIME local{};
    SYSTEMTIME time{};
    if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &time))
        return std::nullopt;
    FileStamp stamp;
    stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.year = time.wYear;
    stamp.month = time.wMonth;
    stamp.day = time.wDay;
    stamp.hour = time.wHour;
    stamp.minute = time.wMinute;
    return stamp;
}

HFONT printerFont(HDC dc, int weight)
{
    const int height = -(12 * GetDeviceCaps(dc, LOGPIXELSY) / 72);
    return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
}

// What the job owns from the dialog on; released on every path.
struct JobResources {
    HWND owner = nullptr;
    bool ownerDisabled = false;
    HDC dc = nullptr;
    HFONT normal = nullptr;
    HFONT bold = nullptr;
    HGDIOBJ previousFont = nullptr;

    ~JobResources()
    {
        if (ownerDisabled)
            EnableWindow(owner, TRUE);
        if (abortDialog)
            DestroyWindow(abortDialog);
        abortDialog = nullptr;
        if (dc && previousFont)
            SelectObject(dc, previousFont);
        if (normal)
            DeleteObject(normal);
        if (bold)
            DeleteObject(bold);
        if (dc)
            DeleteDC(dc);
        if (ownerDisabled && owner)
            SetActiveWindow(owner);
    }
};

// Draws one laid-out page; false when the printer refused it.
bool printPage(HDC dc, const std::vector<PrintedRow>& rows, const JobResources& job, int pageRight, int lineHeight)
{
    if (StartPage(dc) <= 0)
        return false;
    int top = 0;
    for (const PrintedRow& row : rows) {
        if (!row.text.empty()) {
            RECT line{0, top, pageRight, top + lineHeight};
            SelectObject(dc, row.header ? job.bold : job.normal);
            DrawTextA(dc, row.text.data(), static_cast<int>(row.text.size()), &line,
                      (row.header ? DT_CENTER : DT_LEFT) | DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP);
        }
        top += lineHeight;
    }
    return EndPage(dc) > 0;
}

bool runJob(HWND edit)
{
    JobResources job;
    job.owner = qxshell::frameWindow();
    if (!job.owner)
        job.owner = GetAncestor(edit, GA_ROOT);

    PrintRequest request = requestFrom(edit);

    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = job.owner;
    dialog.Flags = PD_RETURNDC | PD_COLLATE | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
    dialog.Flags |= offersSelection(request.selection) ? PD_SELECTION : PD_NOSELECTION;
    dialog.nCopies = 1;
    const BOOL chosen = PrintDlgA(&dialog);
    if (dialog.hDevMode)
        GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames)
        GlobalFree(dialog.hDevNames);
    job.dc = dialog.hDC;
    if (!chosen || !job.dc)
        return false;

    // The dialog ran its own message loop: read the document again as it stands now.
    request = requestFrom(edit);
    const bool selectionChosen = (dialog.Flags & PD_SELECTION) != 0;
    if (selectionChosen)
        request.selection.endsAtLineStart = selectionEndsAtLineStart(edit);
    const LineRange range = printRange(request.selection, request.count, selectionChosen);
    if (range.last - range.first <= 0 || !request.lines)
        return true;
    // The job lets other windows run between pages; it prints its own copy of the lines.
    const std::vector<std::string> lines(request.lines + range.first, request.lines + range.last);

    EnableWindow(job.owner, FALSE);
    job.ownerDisabled = true;
    abortFlag = false;
    SetAbortProc(job.dc, ABORTPROC);
    abortDialog = CreateDialogA(GetModuleHandleA(nullptr), "ABORTPRINTDLG", job.owner, ABORTDLGPROC);

    const std::string documentName = fileNamePart(request.title);

    job.normal = printerFont(job.dc, FW_NORMAL);
    job.bold = printerFont(job.dc, FW_BOLD);
    if (!job.normal || !job.bold)
        return false;
    job.previousFont = SelectObject(job.dc, job.normal);
    TEXTMETRICA metrics{};
    GetTextMetricsA(job.dc, &metrics);
    const int pageRight = GetDeviceCaps(job.dc, HORZRES) - 1;
    const int pageBottom = GetDeviceCaps(job.dc, VERTRES) - 1;
    const PageGeometry geometry{rowsPerPage(pageBottom + 1, metrics.tmHeight),
                                wrapIndentLimit(pageRight + 1, metrics.tmAveCharWidth)};

    const std::string header = headerText(request.title, fileStamp(request.title));
    const qxedit::KeywordCase keywordCase =
        request.source ? qxedit::editorSettings().keywordCase : qxedit::KeywordCase::Unchanged;
    const PrinterMeasure measure(job.dc, job.normal, job.bold, pageRight, metrics.tmAveCharWidth);
    PageLayout layout(lines.data(), {0, static_cast<int>(lines.size())}, header, keywordCase, geometry, measure);
    if (!layout.pageHoldsARow()) {
        qxshell::messageBox(job.owner, "The printer's page is too small for one line of text.", "Print File",
                            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    DOCINFOA document{};
    document.cbSize = sizeof document;
    document.lpszDocName = documentName.c_str();
    if (StartDocA(job.dc, &document) <= 0)
        return false;

    bool printed = true;
    std::vector<PrintedRow> rows;
    while (layout.nextPage(rows)) {
        if (!printPage(job.dc, rows, job, pageRight, metrics.tmHeight)) {
            printed = false;
            break;
        }
        if (!ABORTPROC(job.dc, 0))
            break;
    }
    if (printed)
        EndDoc(job.dc); // a cancelled job keeps the pages printed so far
    else
        AbortDoc(job.dc);
    return printed && !abortFlag;
}

} // namespace

bool PrintDocument(HWND edit)
{
    if (!edit || !IsWindow(edit) || jobRunning)
        return false;
    jobRunning = true;
    bool result = false;
    try {
        result = runJob(edit);
    } catch (...) {
        jobRunning = false;
        throw; // the frame's guard reports it; the job's resources are already released
    }
    jobRunning = false;
    return result;
}

} // namespace qxprint
