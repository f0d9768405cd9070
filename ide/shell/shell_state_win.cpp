// The shell's process-wide state and the small services other windows use.
#include "shell/shell_state_win.h"

#include "common/win32_helpers_win.h"
#include "shell/document_win.h"

#include <commctrl.h>

namespace qxshell {

ShellState& shell()
{
    // A function-local static: built on the first call and shared by every caller until the
    // process ends.
    static ShellState state;
    return state;
}

HWND frameWindow() { return shell().frame; }

HWND activeEditControl() { return editOf(activeDocument()); }

std::string helpFile()
{
    return qxcommon::productHelpFile();
}

void showHelpContents()
{
    // The help file name is built on each call and checked, owned by the frame, before WinHelp is
    // asked for its contents.
    const std::string file = helpFile();
    if (qxcommon::helpFileAvailable(shell().frame, file))
        WinHelpA(shell().frame, file.c_str(), HELP_FINDER, 0);
}

void showHelpKeyword(HWND owner, const char* keyword)
{
    const std::string file = helpFile();
    // The check falls back to the frame as owner, but the help call itself is passed the owner as
    // given, including 0.
    if (!qxcommon::helpFileAvailable(owner ? owner : shell().frame, file))
        return;
    qxcommon::showHelpKeyword(owner, file, keyword);
}

std::string productShortName() { return shell().productShortName; }

void forEachEditor(const std::function<void(HWND document, HWND edit)>& visit)
{
    // A copy: a visit may open or close documents.
    const std::vector<HWND> documents = shell().DocumentList;
    // Only documents that have an edit control are visited.
    for (HWND document : documents)
        if (HWND edit = editOf(document))
            visit(document, edit);
}

HWND primaryModule() { return shell().PrimaryModule; }

void setPrimaryModule(HWND document) { shell().PrimaryModule = document; }

HWND activeDocument()
{
    // Before the MDI client exists there is no active document, so no message is sent.
    if (!shell().mdiClient)
        return nullptr;
    // WM_MDIGETACTIVE returns the active child window's handle as its result.
    return reinterpret_cast<HWND>(SendMessageA(shell().mdiClient, WM_MDIGETACTIVE, 0, 0));
}

HWND editOf(HWND document)
{
    const DocumentRecord* record = documentRecord(document);
    return record ? record->Edit : nullptr;
}

std::string documentPath(HWND document)
{
    const DocumentRecord* record = documentRecord(document);
    return record ? std::string(record->Path) : std::string();
}

void setStatusText(int part, const std::string& text)
{
    // Without a status bar the text is dropped.
    if (shell().statusBar)
        SendMessageA(shell().statusBar, SB_SETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.c_str()));
}

int messageBox(HWND owner, const std::string& text, const std::string& caption, UINT style)
{
    // An owner of 0 falls back to the frame; before the frame exists, both are 0 and the box has
    // no owner.
    return MessageBoxA(owner ? owner : shell().frame, text.c_str(), caption.c_str(), style);
}

int messageBox(const std::string& text, const std::string& caption, UINT style)
{
    return messageBox(nullptr, text, caption, style);
}

} // namespace qxshell
