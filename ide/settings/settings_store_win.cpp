// Settings in the registry: primitives, start-up defaults and the composite getters.
#include "settings/settings_store_win.h"

namespace qxsettings {

namespace {

// Filled by initSettingsPlace. Every editor and compiler getter below takes its key path from
// here, so that call must come first; until then the paths are empty.
SettingsPlace place;

// Each read fills a stack buffer of this many bytes. RegQueryValueExA fails on a larger value, so
// such a value reads as empty.
constexpr DWORD QueryBufferSize = 2048; // bytes read of one value
// SetString cuts value names to this many characters and texts to MaxTextLength before writing.
constexpr std::size_t MaxNameLength = 254;
constexpr std::size_t MaxTextLength = 1023;
// The program path is cut to this length before it is stored as Filename.
constexpr std::size_t MaxFilenameLength = 255;
// Stored as a DWORD. When a maker key holds a stamp that compares lower, its texts are rewritten.
constexpr DWORD LastUpdateStamp = 0x20011030;

constexpr char ProductCaption[] = "Velbrook 32-bit Console Compiler for Windows";
constexpr char UserProductCaption[] = "Velbrook Console Compiler for Windows";
constexpr char Slogan[] = "Velbrook - tools for BASIC programmers";

// The maker's contact values under HKEY_LOCAL_MACHINE, in the order they are written.
constexpr std::pair<const char*, const char*> Contacts[] = {
    {"Address", "Velbrook, Inc., Software Tools Division"},
    {"Phone", "+1 555 0142"},
    {"Web", "https://www.velbrook.example/"},
    {"FTP", "ftp://ftp.velbrook.example/"},
    {"Email", "info@velbrook.example"},
    {"Support", "support@velbrook.example"},
    {"Sales", "sales@velbrook.example"},
};

// Closes a key when it goes out of scope.
class KeyHolder {
public:
    // Takes ownership of the handle. nullptr is accepted and means there is nothing to close.
    explicit KeyHolder(HKEY key) : key_(key) {}
    ~KeyHolder()
    {
        if (key_)
            RegCloseKey(key_);
    }
    // Copying is deleted, so exactly one holder closes each key.
    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;
    HKEY get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }

private:
    HKEY key_;
};

// Writes the values in vector order. A failed write is skipped and the rest are still written.
void writeValues(HKEY key, const std::vector<DefaultValue>& values)
{
    for (const auto& [name, text] : values)
        SetString(key, name, text);
}

// FindFirstFileA also matches directories and wildcard patterns, so any match counts as existing.
bool fileExists(const std::string& name)
{
    WIN32_FIND_DATAA data;
    HANDLE found = FindFirstFileA(name.c_str(), &data);
    if (found == INVALID_HANDLE_VALUE)
        return false;
    FindClose(found);
    return true;
}

} // namespace

// Example: "C:\QX\QXIDE.EXE" gives ideDirectory "C:\QX\". A ":" also counts as a separator, so
// "D:QXIDE.EXE" gives "D:". With neither, the directory is empty and toolPath looks for default
// files by bare name.
void initSettingsPlace(const std::string& version, const std::string& programPath)
{
    place.version = version;
    place.editorKey = editorKeyPath(version);
    place.compilerKey = compilerKeyPath(version);
    place.programPath = programPath;
    const auto separator = programPath.find_last_of("\\:");
    place.ideDirectory = separator == std::string::npos ? std::string() : programPath.substr(0, separator + 1);
}

const SettingsPlace& settingsPlace() { return place; }

// The caller owns the returned handle and must close it; the KeyHolder wrappers below do this.
HKEY CreateKey(HKEY hive, const std::string& path)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(hive, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY OpenKey(HKEY hive, const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(hive, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

bool SetString(HKEY key, const std::string& name, const std::string& text)
{
    if (!key)
        return false;
    const std::string shortName = name.substr(0, MaxNameLength);
    const std::string shortText = text.substr(0, MaxTextLength);
    // The size includes the terminating zero, which REG_SZ data carries.
    return RegSetValueExA(key, shortName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(shortText.c_str()),
                          static_cast<DWORD>(shortText.size() + 1)) == ERROR_SUCCESS;
}

bool SetDword(HKEY key, const std::string& name, DWORD value)
{
    if (!key)
        return false;
    // The value is stored as its four bytes in machine order.
    return RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

std::string QueryString(HKEY key, const std::string& name)
{
    if (!key)
        return {};
    char buffer[QueryBufferSize];
    DWORD type = 0;
    DWORD size = sizeof buffer;
    // A missing value, one larger than the buffer and an empty one all read as an empty string.
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        size == 0)
        return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return std::string(buffer, size);
    std::string text(buffer, size);
    // The text ends at the first zero, which drops the terminator and anything after it.
    if (const auto end = text.find('\0'); end != std::string::npos)
        text.resize(end);
    if (type == REG_SZ)
        return text;
    char expanded[QueryBufferSize];
    // The returned length includes the terminating zero. Zero means failure and a larger value
    // means the result did not fit; both give an empty string.
    const DWORD length = ExpandEnvironmentStringsA(text.c_str(), expanded, sizeof expanded);
    if (length == 0 || length > sizeof expanded)
        return {};
    return expanded;
}

std::string GetString(const std::string& keyPath, const std::string& name)
{
    // If the key cannot be opened, the holder gets nullptr and QueryString returns empty, so a
    // missing key and a missing value look the same.
    KeyHolder key(OpenKey(HKEY_CURRENT_USER, keyPath));
    return QueryString(key.get(), name);
}

bool GetBool(const std::string& keyPath, const std::string& name) { return decodeBool(GetString(keyPath, name)); }

std::string GetStringMachine(const std::string& keyPath, const std::string& name)
{
    KeyHolder key(OpenKey(HKEY_LOCAL_MACHINE, keyPath));
    return QueryString(key.get(), name);
}

bool PutString(const std::string& keyPath, const std::string& name, const std::string& text)
{
    KeyHolder key(CreateKey(HKEY_CURRENT_USER, keyPath));
    return SetString(key.get(), name, text);
}

std::string editorString(const char* name) { return GetString(place.editorKey, name); }
bool editorBool(const char* name) { return GetBool(place.editorKey, name); }
int editorNumber(const char* name) { return decodeNumber(editorString(name)); }
bool compilerBool(const char* name) { return GetBool(place.compilerKey, name); }
std::string compilerString(const char* name) { return GetString(place.compilerKey, name); }
void putEditorString(const char* name, const std::string& text) { PutString(place.editorKey, name, text); }

int animateDelay() { return decodeAnimateDelay(compilerString("AnimateDelay")); }
WindowPlacement ideLastPos() { return decodeLastPos(editorString("IDELastPos")); }
std::string includePath() { return normaliseInclude(compilerString("Include")); }
std::string rcIncludePath() { return compilerString("RcInclude"); }

std::string toolPath(const char* valueName, const char* defaultFile)
{
    const std::string stored = compilerString(valueName);
    if (!stored.empty() && fileExists(stored))
        return stored;
    // Example: with ideDirectory "C:\QX\" and defaultFile "QXCON.EXE", the fallback is
    // "C:\QX\QXCON.EXE".
    const std::string beside = place.ideDirectory + defaultFile;
    return fileExists(beside) ? beside : std::string();
}

bool writeStartupDefaults()
{
    const std::string productKey = ProductKey;
    const std::string baseKey = BaseKey;

    // The maker's key: its texts are refreshed when an older stamp is found.
    {
        KeyHolder key(OpenKey(HKEY_LOCAL_MACHINE, productKey));
        HKEY maker = key.get();
        // The key is created only when opening failed. Both holders close whatever they hold at
        // the end of the block.
        KeyHolder created(key ? nullptr : CreateKey(HKEY_LOCAL_MACHINE, productKey));
        if (!maker)
            maker = created.get();
        DWORD stamp = 0;
        if (key) {
            const std::string raw = QueryString(maker, "Last Update");
            // SetDword wrote the stamp, so QueryString returns its four raw bytes, reassembled
            // here low byte first. A new key or a missing value leaves the stamp at 0, which is
            // lower, so the texts get written.
            for (std::size_t i = 0; i < 4 && i < raw.size(); ++i)
                stamp |= static_cast<DWORD>(static_cast<unsigned char>(raw[i])) << (8 * i);
        }
        if (maker && stamp < LastUpdateStamp) {
            SetString(maker, "", Slogan);
            SetDword(maker, "Last Update", LastUpdateStamp);
            for (const auto& [name, text] : Contacts)
                SetString(maker, name, text);
        }
    }
    {
        KeyHolder key(OpenKey(HKEY_LOCAL_MACHINE, baseKey));
        // The caption is written only when the key is first created; an existing key keeps its
        // default value.
        if (!key) {
            KeyHolder created(CreateKey(HKEY_LOCAL_MACHINE, baseKey + "\\"));
            SetString(created.get(), "", ProductCaption);
        }
    }
    {
        // Opened or created on every start, so Filename and Version always describe the program
        // that is running.
        KeyHolder key(CreateKey(HKEY_LOCAL_MACHINE, baseKey + "\\" + place.version));
        SetString(key.get(), "Filename", place.programPath.substr(0, MaxFilenameLength));
        SetString(key.get(), "Version", place.version);
    }
    {
        KeyHolder key(OpenKey(HKEY_CURRENT_USER, productKey));
        if (!key) {
            KeyHolder created(CreateKey(HKEY_CURRENT_USER, productKey));
            SetString(created.get(), "", Slogan);
        }
    }
    {
        KeyHolder key(OpenKey(HKEY_CURRENT_USER, baseKey + "\\"));
        if (!key) {
            KeyHolder created(CreateKey(HKEY_CURRENT_USER, baseKey + "\\"));
            SetString(created.get(), "", UserProductCaption);
        }
    }
    {
        KeyHolder key(OpenKey(HKEY_CURRENT_USER, productKey + "\\QX/DLL\\" + place.version));
        if (!key) {
            KeyHolder created(CreateKey(HKEY_CURRENT_USER, baseKey + "\\" + place.version));
            SetString(created.get(), "", ProductCaption);
        }
    }
    {
        // Computed before the check, although it is used only when the Compiler key is new.
        const std::string include = includeDefault(place.ideDirectory);
        KeyHolder key(OpenKey(HKEY_CURRENT_USER, place.compilerKey));
        if (!key) {
            KeyHolder created(CreateKey(HKEY_CURRENT_USER, place.compilerKey));
            writeValues(created.get(), compilerDefaults(place.ideDirectory, include));
        }
    }
    {
        KeyHolder key(OpenKey(HKEY_CURRENT_USER, place.editorKey));
        if (!key) {
            KeyHolder created(CreateKey(HKEY_CURRENT_USER, place.editorKey));
            writeValues(created.get(), editorDefaults());
        }
    }
    // Every failure above is silent, so the result is always true.
    return true;
}

HFONT createEditorFont(int pixelsPerInch, bool& owned)
{
    owned = false;
    const std::string face = editorString("Font");
    // Stock objects are not deleted by their users, which is why owned stays false whenever this
    // one is returned.
    HFONT stock = static_cast<HFONT>(GetStockObject(OEM_FIXED_FONT));
    if (face.empty())
        return stock;
    // The negative height from fontHeight asks for the character height rather than the cell
    // height. FIXED_PITCH and OUT_TT_PRECIS prefer a monospaced TrueType face.
    HFONT font = CreateFontA(fontHeight(editorNumber("FontSize"), pixelsPerInch), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH,
                             face.c_str());
    if (!font)
        return stock;
    owned = true;
    return font;
}

} // namespace qxsettings
