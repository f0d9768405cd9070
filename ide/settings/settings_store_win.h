// The registry side of the settings: the primitives every part reads and writes settings with,
// the values new keys start with, and the getters that need more than one value.
#pragma once

#include "settings/settings_values.h"

#include <windows.h>

#include <string>

namespace qxsettings {

// The key paths and the program's own place, fixed once at start-up.
struct SettingsPlace {
    std::string version;      // "2.10"
    std::string editorKey;    // under HKEY_CURRENT_USER
    std::string compilerKey;  // under HKEY_CURRENT_USER
    std::string ideDirectory; // the running program's folder, with its trailing backslash
    std::string programPath;  // the running program's full file name
};
void initSettingsPlace(const std::string& version, const std::string& programPath);
const SettingsPlace& settingsPlace();

// Primitives. Keys are opened and created with full access; 0 stands for no key.
HKEY CreateKey(HKEY hive, const std::string& path);
HKEY OpenKey(HKEY hive, const std::string& path);
bool SetString(HKEY key, const std::string& name, const std::string& text);
bool SetDword(HKEY key, const std::string& name, DWORD value);
std::string QueryString(HKEY key, const std::string& name);
std::string GetString(const std::string& keyPath, const std::string& name);
bool GetBool(const std::string& keyPath, const std::string& name);
std::string GetStringMachine(const std::string& keyPath, const std::string& name);
// Writes one value under HKEY_CURRENT_USER, creating the key when needed; skipped silently
// when the key cannot be created.
bool PutString(const std::string& keyPath, const std::string& name, const std::string& text);

// Typed getters of the Editor and Compiler keys.
std::string editorString(const char* name);
bool editorBool(const char* name);
int editorNumber(const char* name);
bool compilerBool(const char* name);
std::string compilerString(const char* name);
void putEditorString(const char* name, const std::string& text);

int animateDelay();
WindowPlacement ideLastPos();
std::string includePath();
std::string rcIncludePath();
// `Compiler`, `RcCompiler` or `QxRes`: the stored file when it exists, else the default file
// beside the IDE when that exists, else empty.
std::string toolPath(const char* valueName, const char* defaultFile);

// Writes the product keys and, for a key that does not exist yet, the Editor and Compiler
// values new keys start with. An existing key is never completed value by value.
bool writeStartupDefaults();

// The editor font from `Font` and `FontSize`; the stock OEM fixed font when there is no face
// or the font cannot be made. `owned` tells whether the caller must delete it.
HFONT createEditorFont(int pixelsPerInch, bool& owned);

} // namespace qxsettings
