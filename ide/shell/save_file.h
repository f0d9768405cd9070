// Writing a document's text to its file so that a failure never costs the file on disk: the
// text always goes to a temporary file beside the target first, and only a complete temporary
// file takes the target's place. The file system is reached through a small interface, which
// the Win32 side implements with real files.
#pragma once

#include <string>
#include <string_view>

namespace qxshell {

// The file operations a save needs. Every operation returns a file error code (0 on success).
class SaveFileSystem {
public:
    enum class Kind { Missing, File, ReadOnlyFile, Directory };

    virtual ~SaveFileSystem() = default;
    virtual Kind kind(const std::string& name) = 0;
    // Creates (or empties) `name` for writing; it stays the open output until writeAndClose.
    virtual int create(const std::string& name) = 0;
    // Writes all of `bytes` to the open output, flushes and closes it (closed on failure too).
    virtual int writeAndClose(std::string_view bytes) = 0;
    virtual int remove(const std::string& name) = 0;
    // Renames `from` to `to`; with `replace` an existing `to` is replaced in the same step.
    virtual int rename(const std::string& from, const std::string& to, bool replace) = 0;
};

// Which step of a save failed.
enum class SaveStage {
    None,    // saved
    Create,  // the file could not be created (or the target is a directory or read-only)
    Write,   // the text could not be written or could not take the target's place
    Backup,  // the backup renames failed
};

struct SaveOutcome {
    SaveStage stage = SaveStage::None;
    int code = 0;  // file error code; 0 when saved
    bool saved() const { return stage == SaveStage::None; }
};

// The temporary file a save writes first: the target + ".QXsave".
std::string temporarySaveName(std::string_view target);

// Writes `text` to `target`. The text goes to the temporary file (a stale one is deleted
// first). With `backup` and an existing target, the old backup (target with extension "BAK") is
// deleted, the target renamed to it and the temporary file renamed to the target; otherwise the
// temporary file replaces the target (or becomes it) in one rename. On any failure the
// temporary file is removed and the previous content is still at the target, or in the backup
// when putting it back was refused too.
SaveOutcome saveTextToFile(SaveFileSystem& fs, const std::string& target, std::string_view text, bool backup);

} // namespace qxshell
