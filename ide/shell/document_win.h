// Document windows: one MDI child per open file, holding one edit control.
#pragma once

#include "shell/shell_services_win.h"

#include <windows.h>

#include <string>

namespace qxshell {

// Hangs in a document window's user data from WM_CREATE to WM_DESTROY.
struct DocumentRecord {
    char Path[260]; // the full file name, or "NoName<n>.Bas" for a new document
    HWND Edit;      // the document's edit control (child id 300)
};

// Registers the document window class; 0 on failure.
ATOM registerDocumentClass(HINSTANCE instance);

DocumentRecord* documentRecord(HWND document);

// Opens a document window for `path` (loading the file unless it is a new document's name);
// with `addToRecent` the path goes to the top of the recent files. Returns the window or 0
// when it could not be made (the user has been told why).
HWND OpenDocumentWindow(const std::string& path, DWORD style, bool addToRecent);

// Command 3074: an empty document named NoName<n>.Bas.
HWND NewFile();

// The open document whose path equals `name` (trimmed; exactly or without regard to case), or 0.
HWND findOpenDocument(const std::string& name, bool ignoreCase);

// Makes a document the active one unless it already is.
void showDocument(HWND document);

// After Save As: the document takes the new name, in its record and its title.
void renameDocument(HWND document, const std::string& path);

// Menus and toolbar for the number of open documents; then the active document gets the focus.
void updateMenusForDocumentCount();

// Enables or greys a command's menu item and toolbar button.
void enableCommand(int id, bool enabled);

// Closes every document, last opened first; false when one refused.
bool closeAllDocuments();

} // namespace qxshell
