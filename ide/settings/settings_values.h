// The settings as the registry holds them: key names, the values each key starts with, and the
// encodings that turn stored strings into booleans, numbers, lists and paths.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qxsettings {

// The product's own key under both hives, and the one of this program.
constexpr char ProductKey[] = "Software\\Velbrook";
constexpr char BaseKey[] = "Software\\Velbrook\\QX/CON";

// The two keys the IDE reads its settings from, under HKEY_CURRENT_USER; `version` is the
// product version string ("2.10").
std::string editorKeyPath(const std::string& version);
std::string compilerKeyPath(const std::string& version);

// A named value and the text it starts with.
using DefaultValue = std::pair<const char*, std::string>;

// The values a new Editor key is given, in the order they are written.
std::vector<DefaultValue> editorDefaults();
// The values a new Compiler key is given, in the order they are written. `ideDirectory` ends
// with a backslash; `includePath` is the include path the compiler starts with.
std::vector<DefaultValue> compilerDefaults(const std::string& ideDirectory, const std::string& includePath);

// "Yes" is true; anything else, a missing value included, is false.
bool decodeBool(std::string_view stored);
const char* encodeBool(bool value);

// Ordinary decimal conversion: leading blanks, a sign and digits; anything else reads as 0.
int decodeNumber(std::string_view stored);

// The animation delay never reads below 0.
int decodeAnimateDelay(std::string_view stored);

// The main window's last placement: left, top, width, height, maximized flag.
struct WindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int maximized = 0;
};
WindowPlacement decodeLastPos(std::string_view stored);
std::string encodeLastPos(const WindowPlacement& placement);

// An include list with the blanks around each ";"-separated entry removed and an unterminated
// quoted entry closed.
std::string normaliseInclude(std::string_view stored);

// The include path the compiler starts with: the "WINAPI" folder beside the IDE's own folder.
// `ideDirectory` ends with a backslash.
std::string includeDefault(std::string_view ideDirectory);

// The editor font's height for CreateFont: -(points x pixels per inch / 72); 0 points is 9.
int fontHeight(int points, int pixelsPerInch);

} // namespace qxsettings
