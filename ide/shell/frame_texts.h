// Texts the frame shows that follow rules of their own: the caret field, the help line of a
// window-list entry, new document names and the file-dialog filter.
#pragma once

#include <string>
#include <string_view>

namespace qxshell {

// The status bar's caret field: " 12 : 5" for line 12, column 5 (each number with a leading
// blank when it is not negative).
std::string caretPositionText(int line, int column);

// The help line of an entry of the MDI window list ("&2 D:\src\prog.bas").
std::string windowListHelp(std::string_view itemText);

// The name of the n-th new document: "NoName" n ".Bas".
std::string newDocumentName(int number);

// The open and save dialogs' filter, descriptions and patterns separated by '|'.
std::string fileFilter();
// The same with every '|' turned into a NUL and one NUL after the last pattern; the string's own
// terminator makes the second NUL the file dialogs look for.
std::string dialogFilter(std::string_view filter);
// Whether entry `index` (counted from 1) of a '|'-separated filter shows every file ("*.*").
bool filterShowsAllFiles(std::string_view filter, int index);
// What a save dialog's answer is saved as: a program source document gets ".bas" on a name
// typed without any extension, unless every file was shown (the "All files" filter). A name
// ending in "." has one and stays as typed.
std::string sourceSaveName(const std::string& chosen, bool sourceMode, bool allFilesShown);

} // namespace qxshell
