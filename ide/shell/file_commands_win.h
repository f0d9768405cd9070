// Opening, inserting and saving files, the recent-files list in the File menu, and opening a
// file at a line for error navigation.
#pragma once

#include "shell/shell_services_win.h"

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

// The recent-files list: read from the settings into the File menu, and a file put on top.
void LoadRecentFiles();
void AddRecentFile(const std::string& name);

} // namespace qxshell
