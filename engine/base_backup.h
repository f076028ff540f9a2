#pragma once

// Backups of the knowledge base: before the first save of a knowledge-base file in a run, the
// files of Base go to Base/Backup/<date-time>/ (the newest seven are kept), so that a base spoiled
// by learning, by hand or by a disk can be put back. Also the start-up test that finds a file that
// can no longer be read as text, and the restore.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kvelar::backup {

inline constexpr int kKept = 7;

// The first call in a run for the current working folder copies the knowledge-base files and the
// learning journal to a new backup and drops the oldest beyond kKept; later calls do nothing.
// Never throws: a copy that cannot be made is handed to `report` (Windows-1251) and the caller
// goes on with its save.
void beforeSave(const std::function<void(const std::string&)>& report);

// Makes a backup now; returns its name. Throws PlatformError::cannotCreate.
std::string makeBackup();

// Names of the backups in Base/Backup, newest first.
std::vector<std::string> list();

// A knowledge-base file that exists but cannot be read as text (unreadable, binary, a torn RTF
// document), with the newest backup holding a copy that can be (empty when there is none).
struct Unreadable {
    std::string file; // "Words.Dat"
    std::string backup; // a name from list(), or empty
};
std::vector<Unreadable> unreadableFiles();

// True when the bytes can be read as a knowledge-base file: no NUL byte, and an RTF document's
// groups all close (bytes after its closing brace are not part of it: an append leaves its tail
// there until the one byte that joins it is written).
bool readableAsText(std::string_view bytes) noexcept;

// Puts back the files of the backup `name` (only a backup folder directly under Base/Backup,
// named as list() names it; "Base/Backup/<name>" is accepted too). files: the knowledge-base file
// names to restore ("Words.Dat"); empty restores every file of the backup. The current files are
// backed up first. Returns the restored names. Throws PlatformError (cannotOpen for a name that is
// no backup, cannotCreate when a file cannot be written).
std::vector<std::string> restore(std::string_view name, const std::vector<std::string>& files = {});

} // namespace kvelar::backup
