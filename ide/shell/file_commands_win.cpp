// Opening, inserting and saving files and the recent-files list.
#include "shell/file_commands_win.h"

#include "editor/edit_protocol.h"
#include "resources/resource_ids.h"
#include "settings/settings_store_win.h"
#include "shell/document_win.h"
#include "shell/file_io_win.h"
#include "shell/file_names.h"
#include "shell/frame_texts.h"
#include "shell/recent_files.h"
#include "shell/shell_state_win.h"

#include <commdlg.h>

#include <cstring>

using namespace qxedit;

namespace qxshell {

namespace {

// copyTo keeps at most 255 characters of any text so it fits one of these buffers with its
// terminator.
constexpr DWORD DialogBufferSize = 256; // bytes of each file dialog buffer

// Shared by the helpers below. Menu items are always removed while the list still has its old
// count, then reinserted after the list changes, so the menu and the list stay in step.
RecentFiles recentFiles;

// The buffer starts zeroed, so a failed call yields an empty string.
std::string currentDirectory()
{
    char dir[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof dir, dir);
    return dir;
}

void copyTo(char* buffer, const std::string& text)
{
    const std::size_t length = std::min<std::size_t>(text.size(), DialogBufferSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// The open or save dialog; the chosen full name, or empty when it was cancelled. A title of
// nullptr leaves the system's; *filterIndex receives the filter chosen (from 1).
std::string fileDialog(bool save, const std::string& initialDir, const std::string& initialName, const char* defaultExt,
                       DWORD flags, const char* dialogTitle = nullptr, DWORD* filterIndex = nullptr)
{
    const std::string filter = dialogFilter(shell().fileFilter);
    char file[DialogBufferSize] = {};
    char title[DialogBufferSize] = {};
    char dir[DialogBufferSize] = {};
    copyTo(file, initialName);
    // An empty initial folder falls back to the process's current directory.
    copyTo(dir, initialDir.empty() ? currentDirectory() : initialDir);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = shell().frame;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = DialogBufferSize;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = DialogBufferSize;
    ofn.lpstrInitialDir = dir;
    ofn.Flags = flags;
    ofn.lpstrDefExt = defaultExt;
    ofn.lpstrTitle = dialogTitle;
    // filterIndex is written even when the dialog is cancelled.
    const BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    if (filterIndex)
        *filterIndex = ofn.nFilterIndex;
    return chosen ? std::string(file) : std::string();
}

// The user may pick only an existing file, and "bas" is the default extension.
std::string openDialog(const std::string& initialDir)
{
    return fileDialog(false, initialDir, "", "bas", OFN_LONGNAMES | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
}

// A missing file gives INVALID_FILE_ATTRIBUTES and counts as not read-only, so only existing
// read-only files are refused.
bool isReadOnly(const std::string& name)
{
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

void showReadOnly(const std::string& name)
{
    messageBox(name + "\r\nThis file exists with Read Only attributes.\r\nPlease use a different file name.", "Save File",
               MB_ICONEXCLAMATION);
}

// The File menu: the first menu-bar entry, the second when a maximized document shows its
// system menu in front.
HMENU fileMenu()
{
    BOOL maximized = FALSE;
    SendMessageA(shell().mdiClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
    return GetSubMenu(shell().mainMenu, maximized ? 1 : 0);
}

constexpr int RecentSeparatorPosition = 10; // of the separator left over once the entries are gone

// Each entry goes before the command id that menuItems names. After the first entry one separator
// is added before the DOS prompt item, so a non-empty list has exactly one separator and an empty
// list has none.
void insertRecentMenuItems()
{
    HMENU menu = fileMenu();
    bool first = true;
    for (const RecentMenuItem& item : recentFiles.menuItems()) {
        InsertMenuA(menu, static_cast<UINT>(item.beforeId), MF_BYCOMMAND | MF_STRING, static_cast<UINT_PTR>(item.id),
                    item.text.c_str());
        if (first)
            InsertMenuA(menu, IDM_FILE_DOSPROMPT, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
        first = false;
    }
}

// Entry ids run on from IDM_FILE_RECENT_FIRST, one per entry. The separator goes by fixed position
// only when entries exist, which mirrors insertRecentMenuItems.
void removeRecentMenuItems()
{
    HMENU menu = fileMenu();
    for (int i = 0; i < recentFiles.count(); ++i)
        DeleteMenu(menu, static_cast<UINT>(IDM_FILE_RECENT_FIRST + i), MF_BYCOMMAND);
    if (recentFiles.count() > 0)
        DeleteMenu(menu, RecentSeparatorPosition, MF_BYPOSITION);
}

// The save dialog until a name is final; empty when cancelled. Its title names the document
// (`documentName`), so a dialog raised by a compile's save says which window it is for.
std::string chooseSaveName(const std::string& dir, const std::string& fileName, const std::string& documentName,
                           bool sourceMode)
{
    const std::string title = "Save " + documentName + " As";
    for (;;) {
        DWORD filterIndex = 1;
        std::string chosen = fileDialog(true, dir, fileName, nullptr, OFN_LONGNAMES | OFN_HIDEREADONLY, title.c_str(),
                                        &filterIndex);
        if (chosen.empty())
            return {};
        // The dialog's choice is passed through sourceSaveName with the source mode and with
        // whether the chosen filter shows all files; that result is what gets checked and
        // returned.
        chosen = sourceSaveName(chosen, sourceMode, filterShowsAllFiles(shell().fileFilter, static_cast<int>(filterIndex)));
        // A name that does not exist yet is returned without asking.
        if (!FileExists(chosen))
            return chosen;
        chosen = CanonicalName(chosen);
        // A read-only target brings the dialog back after the warning.
        if (isReadOnly(chosen)) {
            showReadOnly(chosen);
            continue;
        }
        // Every name chosen in the dialog is confirmed before an existing file is replaced,
        // also when the dialog came up because the document's own file was read-only.
        if (messageBox(chosen + "\r\nThis file already exists.\r\nDo you want to replace it?", "Save File",
                       MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES)
            return chosen;
    }
}

// The stage picks the message; SaveStage::None shows nothing.
void showSaveFailure(const SaveOutcome& outcome, const std::string& target)
{
    const std::string error = FileErrorText(outcome.code);
    switch (outcome.stage) {
    case SaveStage::Create:
        messageBox("Unable to create file " + target + "\r\n" + error, "Save File", MB_ICONHAND);
        break;
    case SaveStage::Write:
        messageBox("Error writing to file " + target + "\r\n" + error, "Save File", MB_ICONHAND);
        break;
    case SaveStage::Backup:
        messageBox("Unable to back up existing " + target + "\r\n" + error + "\r\nFile not saved.", "Save File",
                   MB_ICONHAND);
        break;
    case SaveStage::None:
        break;
    }
}

} // namespace

void onOpenFile()
{
    // The dialog starts in the FilePath folder, which AddRecentFile sets to the folder of the last
    // file added.
    const std::string chosen = openDialog(qxsettings::editorString("FilePath"));
    if (chosen.empty())
        return;
    const std::string name = CanonicalName(chosen);
    // Repaints the frame where the dialog was before the file is loaded under the wait cursor.
    UpdateWindow(shell().frame);
    // The match is exact, so an already open file is brought forward instead of being opened in a
    // second window.
    if (HWND open = findOpenDocument(name, false)) {
        showDocument(open);
        return;
    }
    OpenDocumentWindow(name, 0, true);
}

void onInsertFile()
{
    HWND edit = activeEditControl();
    if (!edit)
        return;
    const std::string chosen = openDialog(currentDirectory());
    if (chosen.empty())
        return;
    std::string text;
    std::string name;
    int code = 0;
    {
        WaitCursor wait;
        name = CanonicalName(chosen);
        // Changing into the file's folder means the next insert dialog, which starts in the
        // current directory, opens there.
        ChangeToDirectory(PathPart(name));
        code = readWholeFile(name, text);
    }
    // A file that cannot be read says so and leaves the document as it was.
    if (code != FileErrorNone) {
        messageBox("Unable to read " + name + "\r\n" + FileErrorText(code), "Insert File", MB_ICONEXCLAMATION);
        return;
    }
    // The file's text replaces the active document's selection.
    SendMessageA(edit, EDM_REPLACESEL, reinterpret_cast<WPARAM>(&text), 0);
}

void onRecentFile(int id)
{
    char text[256] = {};
    GetMenuStringA(shell().mainMenu, static_cast<UINT>(id), text, sizeof text, MF_BYCOMMAND);
    // The file name is recovered from the menu item's own text.
    const std::string name = nameFromRecentMenuText(text);
    if (HWND open = findOpenDocument(name, false)) {
        showDocument(open);
        return;
    }
    if (!FileExists(name)) {
        // The entry goes, so a file deleted or moved elsewhere does not trip the user again.
        messageBox("Source file not found!\r\n" + name, "File Error!", MB_ICONEXCLAMATION);
        removeRecentMenuItems();
        recentFiles.remove(name);
        insertRecentMenuItems();
        qxsettings::putEditorString("IDERecentFiles", recentFiles.serialise());
        DrawMenuBar(shell().frame);
        return;
    }
    OpenDocumentWindow(name, 0, true);
}

void openCommandLineFile(const std::string& commandLine)
{
    // A bare name is tried first, then with ".bas" added: for "prog", "prog.bas" is opened only
    // when "prog" itself does not exist.
    std::string name = commandLineFileName(commandLine);
    if (!FileExists(name)) {
        if (!FileExists(name + ".bas")) {
            messageBox("Command Line File Not Found", "Open File Error", MB_ICONINFORMATION);
            return;
        }
        name += ".bas";
    }
    // The document keeps a full name: a relative one would be taken against whatever folder is
    // current later (a compile changes into the source's folder), and the recent files would
    // hold the file under two names.
    std::string full;
    // If normalising fails, a name with no folder part is joined to the current directory, and a
    // name that has a folder part is kept as given.
    if (NormalisePath(name, full) == FileErrorNone)
        name = full;
    else if (PathPart(name).empty())
        name = qualifyWithDirectory(name, currentDirectory());
    OpenDocumentWindow(CanonicalName(name), 0, true);
}

// A null document means the active one. Returns false when there is no edit control, the dialog is
// cancelled, or writing fails.
bool SaveDocument(HWND document, bool saveAs)
{
    if (!document)
        document = activeDocument();
    HWND edit = editOf(document);
    if (!edit)
        return false;
    const std::string oldName = documentPath(document);
    std::string dir;
    std::string fileName;
    // An unnamed document always goes through the dialog, starting in the current directory with
    // an empty file name.
    if (NamePart(oldName).compare(0, 6, "NoName") == 0) {
        dir = currentDirectory();
        saveAs = true;
    } else {
        dir = PathPart(oldName);
        fileName = NamePart(oldName);
    }
    bool sourceMode = SendMessageA(edit, EDM_GETSOURCEMODE, 0, 0) != 0;

    std::string target;
    bool ask = saveAs;
    // A read-only file brings up the dialog instead of being overwritten.
    if (!ask && isReadOnly(oldName)) {
        showReadOnly(oldName);
        ask = true;
    }
    for (;;) {
        target = ask ? chooseSaveName(dir, fileName, NamePart(oldName), sourceMode) : oldName;
        if (target.empty())
            return false;
        // A name without a backslash is joined to the document's folder.
        if (target.find('\\') == std::string::npos)
            target = joinDirectory(dir, target);
        HWND other = findOpenDocument(target, true);
        // Another window holding the target name, compared without regard to case, blocks the
        // save; the document's own current name is always allowed.
        if (!sameNameNoCase(target, oldName) && other && other != document) {
            messageBox(target + "\r\nThis file is already open in another edit window.\r\nPlease use a different file name.",
                       "Save File", MB_ICONEXCLAMATION);
            ask = true;
            continue;
        }
        break;
    }

    const bool backup = qxsettings::editorBool("BakEdit");
    // A change of extension recomputes source mode from the new name, and the edit control is told
    // about it before the text is fetched.
    if (!sameNameNoCase(ExtensionPart(oldName), ExtensionPart(target))) {
        sourceMode = isSourceName(target);
        SendMessageA(edit, EDM_SETSOURCEMODE, static_cast<WPARAM>(flag(sourceMode)), 0);
    }
    std::string text;
    SendMessageA(edit, EDM_GETTEXT, reinterpret_cast<WPARAM>(&text),
                 sourceMode ? qxsettings::editorNumber("KeyWordCase") : 0);
    SaveOutcome outcome;
    {
        WaitCursor wait;
        outcome = writeDocumentFile(target, text, backup);
    }
    if (!outcome.saved()) {
        showSaveFailure(outcome, target);
        return false;
    }
    // The document is renamed only when the name really changed; a change in letter case alone
    // keeps the old title and leaves the recent list as it was.
    if (!sameNameNoCase(target, oldName)) {
        renameDocument(document, target);
        SetFocus(document);
        AddRecentFile(target);
    }
    // Only after a successful write are the modified flag and the undo history cleared.
    SendMessageA(edit, EDM_SETMODIFY, 0, 0);
    SendMessageA(edit, EDM_EMPTYUNDO, 0, 0);
    SetFocus(edit);
    return true;
}

// Goes on past a failed save so every modified document gets its chance. It loops over a copy of
// the list, and afterwards it returns focus to the document that was active before. Save is greyed
// only when every save succeeded.
bool SaveAllModified()
{
    HWND previous = activeDocument();
    bool allSaved = true;
    {
        WaitCursor wait;
        const std::vector<HWND> documents = shell().DocumentList;
        for (HWND document : documents) {
            HWND edit = editOf(document);
            if (edit && SendMessageA(edit, EDM_GETMODIFY, 0, 0) && !SaveDocument(document, false))
                allSaved = false;
        }
    }
    if (previous) {
        showDocument(previous);
        SetFocus(previous);
    }
    if (allSaved) {
        enableCommand(IDM_FILE_SAVE, false);
        UpdateWindow(shell().toolbar);
    }
    return allSaved;
}

// Inserts without removing first, so the menu must hold no recent entries when this is called.
void LoadRecentFiles()
{
    recentFiles.load(qxsettings::editorString("IDERecentFiles"));
    insertRecentMenuItems();
}

// Also saves the list to the IDERecentFiles setting and this file's folder to FilePath, which is
// where the next open dialog starts.
void AddRecentFile(const std::string& name)
{
    removeRecentMenuItems();
    recentFiles.add(name);
    insertRecentMenuItems();
    qxsettings::putEditorString("IDERecentFiles", recentFiles.serialise());
    qxsettings::putEditorString("FilePath", PathPart(name));
    DrawMenuBar(shell().frame);
}

// A full path that is missing fails with its own message; any other name is searched for in
// pathList. If the window cannot be opened, editOf gets null and the result is false; otherwise
// the caret goes to the given line and column.
bool OpenFileAt(const std::string& name, const std::string& pathList, int line, int column)
{
    if (isFullPathName(name) && !FileExists(name)) {
        messageBox("Could not find " + name, "File Open Error!", MB_ICONEXCLAMATION);
        return false;
    }
    const std::string found = FindInPathList(name, pathList);
    if (found.empty()) {
        messageBox("Can't find " + name, "File Open Error", MB_ICONEXCLAMATION);
        return false;
    }
    const std::string canonical = CanonicalName(found);
    HWND document = findOpenDocument(canonical, true);
    if (document)
        showDocument(document);
    else
        document = OpenDocumentWindow(canonical, 0, true);
    HWND edit = editOf(document);
    if (!edit)
        return false;
    SendMessageA(edit, EDM_GOTOLINE, static_cast<WPARAM>(line), column);
    return true;
}

} // namespace qxshell
