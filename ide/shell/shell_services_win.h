// What the shell offers the subsystems below it (settings, build, search, debugger, printing):
// the frame, the open documents and their edit controls, message boxes and help. This is the
// only shell header those subsystems include; the shell defines every function here, and test
// programs that host one subsystem without the shell define the ones they use.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace qxshell {

// ---- windows ----

// The main frame window (owner of message boxes and modeless dialogs); 0 before it exists.
HWND frameWindow();

// The edit control of the active document window; 0 when no document is open.
HWND activeEditControl();

// ---- messages and help ----

// The product's short name, the caption of the IDE's own message boxes.
std::string productShortName();

// A message box owned by `owner`, or by the frame when `owner` is 0; the button chosen.
int messageBox(HWND owner, const std::string& text, const std::string& caption, UINT style);
// A message box owned by the frame.
int messageBox(const std::string& text, const std::string& caption, UINT style);

// The product help file opened at the topic `keyword` names, owned by `owner`.
void showHelpKeyword(HWND owner, const char* keyword);

// ---- open documents ----

// Calls `visit` with each open document window and its edit control, in the order they were
// opened.
void forEachEditor(const std::function<void(HWND document, HWND edit)>& visit);

// The document window that is active in the MDI client, or 0.
HWND activeDocument();
// The edit control of a document window, or 0.
HWND editOf(HWND document);
// A document window's file name.
std::string documentPath(HWND document);
// A document's path without blanks around it, as documents are compared and listed by.
std::string trimmedDocumentPath(HWND document);

// The document chosen as the primary module (compiled whatever document is active), or 0.
HWND primaryModule();
void setPrimaryModule(HWND document);

// Saves a document (0: the active one); with `saveAs` the save dialog chooses the name. True when
// the file was written.
bool SaveDocument(HWND document, bool saveAs);
// Saves every modified document; true when none failed or was cancelled.
bool SaveAllModified();

// Finds `name` in the current directory or along `pathList`, shows its document and puts the
// caret at the 1-based line and column. False when the file was not found (the user was told).
bool OpenFileAt(const std::string& name, const std::string& pathList, int line, int column);

} // namespace qxshell
