// Build and Execute, the program's command-line arguments and the primary module.
#pragma once

#include <windows.h>

#include <string>

namespace qxbuild {

// The arguments the started program gets; empty at start-up, at most 255 characters.
std::string& CmdArgs();

// Command 3107: compiles, then starts the produced program without waiting.
void BuildAndExecute(HWND owner);

// Starts `Target` in its own folder with `CmdArgs`, telling the user when it cannot.
void launchTarget(HWND owner);

// Command 3109: the modal "Command Line" dialog.
void showCommandLineDialog(HWND owner);

// Command 3108: the modal "Primary Source File" dialog.
void showPrimaryModuleDialog(HWND owner);

INT_PTR CALLBACK CMDLINEDLG_WNDPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PRIMARYSOURCE_WNDPROC(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace qxbuild
