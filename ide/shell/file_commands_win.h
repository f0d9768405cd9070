// Opening, inserting and saving files, the recent-files list in the File menu, and opening a
// file at a line for error navigation.
#pragma once

#include <windows.h>

#include <string>

namespace qxshell {

// Command 3072: the open dialog, then the chosen file's document (an open one is activated).
void onOpenFile();
// Command 3073: the open dialog, then the chosen file's text at the caret.
void onInsertFile();
// Commands 3081 to 3084: that recent file's document.
void onRecentFile(int id);
// The file named on the command line.
void openCommandLineFile(const std::string& commandLine);

// Saves a document (0: the active one); with `saveAs` the save dialog chooses the name. True when
// the file was written.
bool SaveDocument(HWND document, bool saveAs);
// Saves every modified document; true when none failed or was cancelled.
bool SaveAllModified();

// The recent-files list: read from the settings into the File menu, and a file put on top.
void LoadRecentFiles();
void AddRecentFile(const std::string& name);

// Finds `name` in the current directory or along `pathList`, shows its document and puts the
// caret at the 1-based line and column. False when the file was not found (the user was told).
bool OpenFileAt(const std::string& name, const std::string& pathList, int line, int column);

} // namespace qxshell
