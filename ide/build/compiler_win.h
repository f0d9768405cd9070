// Building the current document with the console compiler, and going to the first error.
#pragma once

#include <windows.h>

#include <string>

namespace qxbuild {

// The program the last successful compile produced; empty before the first and after every
// attempt that did not succeed.
std::string& Target();

// Compiles the primary module, or else the active document, after saving what must be saved.
// True when a program was produced.
bool BuildCurrent(bool debug);

// Runs the compiler on `source` (the current directory is the source's) and reads its log.
bool CompileSource(const std::string& source, bool debug);

// Opens the file the log's first error line names, at its line and column.
void ShowCompileError(const std::string& log, const std::string& includePath);

// Starts a program from a command line, waiting for it when asked; 0 or the system's error code.
DWORD RunProgram(const std::string& commandLine, bool wait);

// Runs a tool and waits for it with the frame disabled and the wait cursor up, then gives the
// frame the focus back; 0 or the system's error code.
DWORD RunToolWaiting(const std::string& commandLine);

// The system's text for an error code, or "Unknown error, code = &H" and 8 hex digits.
std::string SystemErrorText(DWORD code);

} // namespace qxbuild
