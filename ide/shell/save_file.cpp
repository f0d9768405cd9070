// The steps of saving a document: temporary file, backup renames, and the way back on failure.
#include "shell/save_file.h"

#include "shell/file_names.h"

namespace qxshell {

std::string temporarySaveName(std::string_view target)
{
    return std::string(target) + ".QXsave";
}

SaveOutcome saveTextToFile(SaveFileSystem& fs, const std::string& target, std::string_view text, bool backup)
{
    const auto targetKind = fs.kind(target);
    if (targetKind == SaveFileSystem::Kind::Directory)
        return {SaveStage::Create, FileErrorAccess};
    if (targetKind == SaveFileSystem::Kind::ReadOnlyFile)
        return {SaveStage::Create, FileErrorPermissionDenied};

    const auto temp = temporarySaveName(target);
    if (fs.kind(temp) != SaveFileSystem::Kind::Missing)
        fs.remove(temp);
    if (const int code = fs.create(temp))
        return {SaveStage::Create, code};
    if (const int code = fs.writeAndClose(text)) {
        fs.remove(temp);
        return {SaveStage::Write, code};
    }

    // A target whose own extension is "BAK" would be its own backup: it is replaced directly.
    const auto backupName = ChangeExtension(target, "BAK");
    if (!backup || targetKind != SaveFileSystem::Kind::File || sameNameNoCase(backupName, target)) {
        if (const int code = fs.rename(temp, target, true)) {
            fs.remove(temp);
            return {SaveStage::Write, code};
        }
        return {};
    }

    if (fs.kind(backupName) != SaveFileSystem::Kind::Missing) {
        if (const int code = fs.remove(backupName)) {
            fs.remove(temp);
            return {SaveStage::Backup, code};
        }
    }
    if (const int code = fs.rename(target, backupName, false)) {
        fs.remove(temp);
        return {SaveStage::Backup, code};
    }
    if (const int code = fs.rename(temp, target, false)) {
        // The old content goes back to its name; should that be refused as well, it stays in
        // the backup.
        fs.rename(backupName, target, false);
        fs.remove(temp);
        return {SaveStage::Backup, code};
    }
    return {};
}

} // namespace qxshell
