// Key names, default values and the encodings of the stored settings.
#include "settings/settings_values.h"

#include "common/text.h"

namespace qxsettings {

using qxcommon::trimLeft;
using qxcommon::trimRight;

// Example: version "2.10" gives BaseKey followed by "\2.10\Editor".
std::string editorKeyPath(const std::string& version) { return std::string(BaseKey) + "\\" + version + "\\Editor"; }

std::string compilerKeyPath(const std::string& version) { return std::string(BaseKey) + "\\" + version + "\\Compiler"; }

std::vector<DefaultValue> editorDefaults()
{
    return {
        {"AutosaveEdit", "Yes"}, {"BakEdit", "Yes"},    {"AskOverwrite", "Yes"},   {"AskExit", "No"},
        {"AutoHighLight", "Yes"}, {"OpenPath", "WIN32.HLP"}, {"AutoIndent", "Yes"}, {"TabSize", "4"},
        {"KeyWordCase", "1"},     {"Font", "Courier New"}, {"FontSize", "12"},     {"IDEState", "1"},
        {"NewFileWindow", "0"},   {"IDELastPos", "0,0,0,0,0"}, {"NoLineExtension", "0"},
    };
}

std::vector<DefaultValue> compilerDefaults(const std::string& ideDirectory, const std::string& includePath)
{
    return {
        {"Compiler", ideDirectory + "QXCON.EXE"},
        {"RcCompiler", ideDirectory + "RC.EXE"},
        {"QxRes", ideDirectory + "QXRES.EXE"},
        {"Include", includePath},
        {"RcInclude", includePath},
        {"DispResults", "Yes"},
        {"BeepDone", "No"},
        {"CreateLog", "Yes"},
        {"MinimizeIde", "Yes"},
        {"AnimateDelay", "500"},
    };
}

// The match is exact and case-sensitive, so "yes" and " Yes" both read false.
bool decodeBool(std::string_view stored) { return stored == "Yes"; }

const char* encodeBool(bool value) { return value ? "Yes" : "No"; }

// Trace of "  -42x": the blanks are skipped, the minus is noted, 4 and 2 are read, and the x stops
// the loop, giving -42. Only one sign is taken, so "--5" gives 0.
int decodeNumber(std::string_view stored)
{
    std::string_view s = trimLeft(stored);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Digits build up in 64 bits and clamp once they pass INT_MAX. "99999999999" gives
        // 2147483647 and "-99999999999" gives -2147483648.
        if (value > 0x7FFFFFFFLL)
            return negative ? -0x7FFFFFFF - 1 : 0x7FFFFFFF; // a number too large stays at the limit
    }
    return static_cast<int>(negative ? -value : value);
}

int decodeAnimateDelay(std::string_view stored)
{
    const int delay = decodeNumber(stored);
    return delay < 0 ? 0 : delay;
}

WindowPlacement decodeLastPos(std::string_view stored)
{
    // Missing fields stay 0, so "10,20" gives 10,20,0,0,0. Fields past the fifth are ignored.
    std::array<int, 5> fields{};
    for (int& field : fields) {
        const auto comma = stored.find(',');
        field = decodeNumber(stored.substr(0, comma));
        if (comma == std::string_view::npos) {
            stored = {};
            break;
        }
        stored.remove_prefix(comma + 1);
    }
    return {fields[0], fields[1], fields[2], fields[3], fields[4]};
}

std::string encodeLastPos(const WindowPlacement& p)
{
    return std::to_string(p.left) + "," + std::to_string(p.top) + "," + std::to_string(p.width) + "," +
           std::to_string(p.height) + "," + std::to_string(p.maximized);
}

// Trace of ` "C:\a b" ; D:\x ;E`: the quoted entry is kept whole, the blanks around each ";" go,
// and the result is `"C:\a b";D:\x;E`.
std::string normaliseInclude(std::string_view stored)
{
    std::string result;
    std::string_view text = trimRight(trimLeft(stored));
    while (!text.empty()) {
        if (text.front() == '"') {
            const auto close = text.find('"', 1);
            if (close == std::string_view::npos) {
                result.append(text).push_back('"');
                break;
            }
            result.append(text.substr(0, close + 1));
            text = trimLeft(text.substr(close + 1));
            // Text between a closing quote and the next ";" is dropped, so `"a"b;c` becomes
            // `"a";c`.
            const auto separator = text.find(';');
            if (separator == std::string_view::npos)
                break;
            result.push_back(';');
            text = trimLeft(text.substr(separator + 1));
            continue;
        }
        const auto separator = text.find(';');
        if (separator == std::string_view::npos) {
            result.append(text);
            break;
        }
        result.append(trimRight(text.substr(0, separator))).push_back(';');
        text = trimLeft(text.substr(separator + 1));
    }
    return result;
}

// Example: "C:\QX\IDE\" becomes "C:\QX\IDE", then "C:\QX\" plus "\WINAPI", which collapses to
// "C:\QX\WINAPI". With no separator at all, the result is "\WINAPI".
std::string includeDefault(std::string_view ideDirectory)
{
    std::string_view dir = ideDirectory;
    while (!dir.empty() && dir.back() == '\\')
        dir.remove_suffix(1);
    const auto separator = dir.find_last_of("\\:");
    std::string result(separator == std::string_view::npos ? std::string_view{} : dir.substr(0, separator + 1));
    result += "\\WINAPI";
    // Doubled separators collapse; the two that open a network name stay.
    const std::size_t from = result.starts_with("\\\\") ? 2 : 0;
    // at is not advanced after an erase, so a run of three backslashes also collapses to one.
    for (std::size_t at = result.find("\\\\", from); at != std::string::npos; at = result.find("\\\\", at))
        result.erase(at, 1);
    return result;
}

// Example: 12 points at 96 pixels per inch gives -(12*96/72) = -16. 0 points at 96 gives -12.
int fontHeight(int points, int pixelsPerInch) { return -((points == 0 ? 9 : points) * pixelsPerInch / 72); }

} // namespace qxsettings
