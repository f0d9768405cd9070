// The resource build from the IDE: dialog script to resource script, resource script to .RES
// with the resource compiler, .RES to .QXR with the converter.
#pragma once

#include <string>

namespace qxbuild {

// Runs the steps the file's extension asks for, each only when the one before succeeded, with
// the file's directory as the current directory. Every step reports its own failure.
void BuildResourceFile(const std::string& file);

// Step 1: writes the resource script for a dialog script (an older .RES kept as .r16).
bool WrapDialogScript(const std::string& dialogScript, std::string& resourceScript);

// Step 2: compiles a resource script into a .RES file with the resource compiler.
bool CompileResourceScript(const std::string& resourceScript, std::string& resourceFile);

// Step 3: converts a .RES file into a .QXR file with the converter.
bool ConvertResourceFile(const std::string& resourceFile, std::string& convertedFile);

// Opens the resource script at the line of the log's first error line.
void ShowResourceError(const std::string& resourceScript, const std::string& log, const std::string& includePath);

} // namespace qxbuild
